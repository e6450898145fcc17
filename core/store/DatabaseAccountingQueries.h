// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The accounting queries behind clsDatabase: a user's hours per day, month and kind, each
// summed by the database. The facade's members are documented there and forward here.
#include "clsDatabase.h"

namespace hf {

class DatabaseAccountingQueries {
public:
    using MonthSums = clsDatabase::MonthSums;
    using ProjectHours = clsDatabase::ProjectHours;

    explicit DatabaseAccountingQueries(clsDatabase& db) : m_db(db) {}
    DatabaseAccountingQueries(const DatabaseAccountingQueries&) = delete;
    DatabaseAccountingQueries& operator=(const DatabaseAccountingQueries&) = delete;

    double GetTimeInDay(const QString& user, const QDate& day);
    double GetWorkInDay(const QString& user, const QDate& day);
    QList<ProjectHours> GetWorkInMonthByProject(const QString& user, int month, int year);
    MonthSums GetMonthSums(const QString& user, int month, int year);
    MonthSums GetMonthSumsUntil(const QString& user, const QDate& day);
    QList<MonthSums> GetMonthlySumsRange(const QString& user, int fromMonth, int fromYear, int toMonth, int toYear);
    bool GetSumsRangeAndUntil(const QString& user, int fromMonth, int fromYear, int toMonth, int toYear,
                              const QDate& day, QList<MonthSums>& range, MonthSums& until,
                              const QString& alsoRead, ResultSetPtr& also);
    double GetWorkInMonth(const QString& user, int month, int year, double drivePercent, double* workNetto);
    double GetWorkInMonthUntil(const QString& user, const QDate& day, double drivePercent);
    double GetSpareTimeInMonth(const QString& user, int month, int year);
    double GetSpareTimeInMonthUntil(const QString& user, const QDate& day);
    double GetTakenOverHoursInMonth(const QString& user, int month, int year);
    double GetTakenOverHoursInMonthUntil(const QString& user, const QDate& day);
    double GetDriveTimeInMonth(const QString& user, int month, int year);
    double GetPauseInMonth(const QString& user, int month, int year);
    double GetHolidayInMonth(const QString& user, int month, int year, double hoursInWeek, int daysInWeek);
    double GetHolidayUntilNow(const QString& user, int month, int year, double hoursInWeek, int daysInWeek);
    double GetSickInMonth(const QString& user, int month, int year, double hoursInWeek, int daysInWeek);
    double GetSickInYear(const QString& user, int month, int year, double hoursInWeek, int daysInWeek);
    bool CanBeSaved(const QString& user, int month, int year);

private:
    // Entries starting in [from, to): one query grouped by month and kind.
    QList<MonthSums> sumsBetween(const QString& user, const QDateTime& from, const QDateTime& to,
                                 const char* label);
    QString sumsSql(const QString& user, const QDateTime& from, const QDateTime& to) const;
    // The months of [from, to) from a result of sumsSql; zeros where it is null.
    QList<MonthSums> sumsOf(ResultSet* rs, const QDateTime& from, const QDateTime& to) const;
    QString sqlPauseDays() const;
    // Drive-time percentage in force for a month: the stored month's, else the user's rules.
    double DriveTimeSettingOf(const QString& user, int month, int year);

    clsDatabase& m_db;
};

} // namespace hf
