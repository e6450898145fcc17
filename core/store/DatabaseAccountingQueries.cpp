// SPDX-License-Identifier: GPL-3.0-or-later
// Accounting queries: every figure is summed by the database in one grouped query. Periods
// are written as ranges of Angemeldet, so the (Anwender, Angemeldet) index serves them;
// they select exactly the entries that Month()/Year()/Day() equality would.
#include "DatabaseAccountingQueries.h"
#include "clsDatabase_p.h"
#include "StoreValues_p.h"

#include "StoreEvents.h"

#include "services/Trace.h"
#include "services/Clock.h"

#include <cmath>

namespace hf {

using namespace storevalues;

namespace {

// Categories of the Spezial column; codes not recognised here fall into Other.
enum class Kind { Work, Drive, Vacation, Sick, OvertimeOff, CompanyOff, Other };

// NULL means plain work; each recognised one-character code selects another kind, and any other
// code gives Other.
Kind kindOf(const QVariant& spezial) {
    if (isNull(spezial))
        return Kind::Work;
    const QString k = clsDatabase::deQuote(spezial);
    if (k == QLatin1String("F"))
        return Kind::Drive;
    if (k == QLatin1String("U"))
        return Kind::Vacation;
    if (k == QLatin1String("K"))
        return Kind::Sick;
    // The code is compared as a single character built from its code point and maps to taken
    // overtime.
    if (k == QString(QChar(0xDC)))
        return Kind::OvertimeOff;
    if (k == QLatin1String("B"))
        return Kind::CompanyOff;
    return Kind::Other;
}

// Adds hours to the kind's field. Other is dropped, so such rows still add to pause and entries in
// sumsOf but to no hours field.
void add(clsDatabase::MonthSums& s, Kind kind, double hours) {
    switch (kind) {
    case Kind::Work: s.work += hours; break;
    case Kind::Drive: s.drive += hours; break;
    case Kind::Vacation: s.vacation += hours; break;
    case Kind::Sick: s.sick += hours; break;
    case Kind::OvertimeOff: s.overtimeOff += hours; break;
    case Kind::CompanyOff: s.companyOff += hours; break;
    case Kind::Other: break;
    }
}

// An invalid day, or the database's no-date value, stands for today as Clock reports it.
QDate untilDay(const QDate& day) {
    if (!day.isValid() || clsDatabase::IsNoDate(QDateTime(day, QTime(0, 0))))
        return Clock::today();
    return day;
}

// Zero-based month within the year: January of Y is Y*12, so i / 12 gives back the year and i % 12
// + 1 the month, as sumsOf does. sumsOf compares the file's Periode column with these indexes
// directly.
int monthIndex(int month, int year) { return year * 12 + (month - 1); }

using MonthSums = clsDatabase::MonthSums;
using ProjectHours = clsDatabase::ProjectHours;
// The facade's text helpers, called as its own members would.
constexpr auto quote = &clsDatabase::quote;
constexpr auto deQuote = &clsDatabase::deQuote;

} // namespace

// The pause column as an SQL expression in days, per dialect. SQL Server casts and adds 2,
// PostgreSQL uses cdbl, and the file uses the plain cast.
QString DatabaseAccountingQueries::sqlPauseDays() const {
    switch (m_db.dialect()) {
    case Dialect::SqlServer:
        return QLatin1Char('(') + m_db.cast(QStringLiteral("[Pause]"), 7) + QStringLiteral("+2)");
    case Dialect::PostgreSQL:
        return QStringLiteral("cdbl(Pause)");
    case Dialect::File:
        break;
    }
    return m_db.cast(QStringLiteral("[Pause]"), 7);
}

// Shared path for the range queries. A missing connection or an empty or reversed interval gives
// an empty list. A failed query is traced, and sumsOf still returns one zeroed MonthSums per
// month.
QList<MonthSums> DatabaseAccountingQueries::sumsBetween(const QString& user, const QDateTime& from, const QDateTime& to,
                                                        const char* label) {
    FuncTrace trace(label);
    if (!m_db.isConnected() || !from.isValid() || !to.isValid() || to <= from)
        return {};
    ResultSetPtr rs = m_db.QuerySQL(sumsSql(user, from, to));
    if (!rs)
        trace.error(QStringLiteral("Information: recStatus is nothing"));
    return sumsOf(rs.get(), from, to);
}

// All shapes select the half-open interval [from, to) on Angemeldet for one user and group by
// month and Spezial. They differ in how the month and the sums are computed.
QString DatabaseAccountingQueries::sumsSql(const QString& user, const QDateTime& from, const QDateTime& to) const {
    const QString where = QStringLiteral(" FROM Status WHERE Anwender='") + quote(user)
                          + QStringLiteral("' AND Angemeldet >= ") + m_db.formatDate(from)
                          + QStringLiteral(" AND Angemeldet < ") + m_db.formatDate(to);
    // On the file every date function is a call into this program per row: the file
    // groups by one month number and reads each date once (four calls a row, not six).
    if (m_db.dialect() == Dialect::PostgreSQL) {
        // One month key and the arithmetic in double precision: Year, Month and cdbl go
        // through EXTRACT, which computes in numeric since PostgreSQL 14, three times a row.
        const QString pause = QStringLiteral("date_part('epoch', Pause - ")
                              + m_db.formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) + QLatin1Char(')');
        // The pause is the number of seconds between Pause and the base day in the code. Summe is
        // gross seconds minus pause, and both are divided by 86400 to give days, so Summe arrives
        // already net.
        return QStringLiteral("SELECT date_part('year', date_trunc('month', Angemeldet))::integer AS Jahr, "
                              "date_part('month', date_trunc('month', Angemeldet))::integer AS Monat, Spezial, "
                              "sum(date_part('epoch', Abgemeldet - Angemeldet) - ")
               + pause + QStringLiteral(") / 86400.0 AS Summe, sum(") + pause
               + QStringLiteral(") / 86400.0 AS PauseSumme, count(*) AS Anzahl") + where
               + QStringLiteral(" GROUP BY date_trunc('month', Angemeldet), Spezial");
    }
    const bool file = m_db.dialect() == Dialect::File;
    // The file returns one MonthIndex per row as Periode and gross days as Brutto, and sumsOf
    // subtracts the pause. Other servers get their net Summe from sqlWorktime and group by Year
    // and Month.
    return file ? QStringLiteral("SELECT MonthIndex(Angemeldet) AS Periode, Spezial, sum(cdbl(Abgemeldet)-cdbl(Angemeldet)) "
                                 "AS Brutto, sum(cdbl(Pause)) AS PauseSumme, count(*) AS Anzahl")
                      + where + QStringLiteral(" GROUP BY MonthIndex(Angemeldet), Spezial")
                : QStringLiteral("SELECT Year(Angemeldet) AS Jahr, Month(Angemeldet) AS Monat, Spezial, ")
                      + m_db.sqlWorktime()
                      + QStringLiteral(", sum(") + sqlPauseDays() + QStringLiteral(") AS PauseSumme, count(*) AS Anzahl")
                      + where + QStringLiteral(" GROUP BY Year(Angemeldet), Month(Angemeldet), Spezial");
}

// Builds one zeroed MonthSums per month from from's month to the month of the last second before
// to, then adds each row into its month; rows outside the range are skipped. Example: the 1st of
// January to the 1st of April gives January, February and March.
QList<MonthSums> DatabaseAccountingQueries::sumsOf(ResultSet* rs, const QDateTime& from, const QDateTime& to) const {
    QList<MonthSums> result;
    const int first = monthIndex(from.date().month(), from.date().year());
    // Stepping back one second stops an exclusive month start from adding an empty extra month.
    const int last = monthIndex(to.addSecs(-1).date().month(), to.addSecs(-1).date().year());
    for (int i = first; i <= last; ++i) {
        MonthSums s;
        s.year = i / 12;
        s.month = i % 12 + 1;
        result.append(s);
    }
    if (!rs)
        return result;
    const bool file = m_db.dialect() == Dialect::File;
    // Columns are looked up by name because the dialects return different shapes. Periode is read
    // only on the file, and Jahr and Monat only elsewhere.
    const int periode = rs->columnIndex(QStringLiteral("Periode"));
    const int jahr = rs->columnIndex(QStringLiteral("Jahr"));
    const int monat = rs->columnIndex(QStringLiteral("Monat"));
    const int spezial = rs->columnIndex(QStringLiteral("Spezial"));
    const int summe = rs->columnIndex(file ? QStringLiteral("Brutto") : QStringLiteral("Summe"));
    const int pause = rs->columnIndex(QStringLiteral("PauseSumme"));
    const int anzahl = rs->columnIndex(QStringLiteral("Anzahl"));
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
        const int i = file ? rs->Fields(periode).toInt() : monthIndex(rs->Fields(monat).toInt(), rs->Fields(jahr).toInt());
        if (i < first || i > last)
            continue;
        MonthSums& s = result[i - first];
        const double pauseDays = toDouble(rs->Fields(pause));
        // On the file Brutto includes the pause, so it is subtracted here. Other dialects' Summe
        // is taken as already net.
        const double days = toDouble(rs->Fields(summe)) - (file ? pauseDays : 0.0);
        // Example: Brutto 0.375 days with PauseSumme 0.025 gives 0.35 days, which is 8.4 hours of
        // the row's kind and 0.6 hours of pause.
        add(s, kindOf(rs->Fields(spezial)), 24.0 * days);
        s.pause += 24.0 * pauseDays;
        s.entries += rs->Fields(anzahl).toInt();
    }
    return result;
}

QList<MonthSums> DatabaseAccountingQueries::GetMonthlySumsRange(const QString& user, int fromMonth, int fromYear,
                                                                int toMonth, int toYear) {
    // From the first of fromMonth to the start of the month after toMonth, so the whole last month
    // is included.
    return sumsBetween(user, monthStart(fromMonth, fromYear), nextMonthStart(toMonth, toYear), "GetMonthlySumsRange");
}

// The range sums and the month-to-date of day in one batch, plus an optional extra statement whose
// result is returned in also. The outputs are reset first, so any failure leaves zeroed months and
// no stale result.
bool DatabaseAccountingQueries::GetSumsRangeAndUntil(const QString& user, int fromMonth, int fromYear, int toMonth,
                                                     int toYear, const QDate& day, QList<MonthSums>& range, MonthSums& until,
                                                     const QString& alsoRead, ResultSetPtr& also) {
    FuncTrace trace("GetSumsRangeAndUntil");
    const QDate d = untilDay(day);
    const QDateTime from = monthStart(fromMonth, fromYear), to = nextMonthStart(toMonth, toYear);
    const QDateTime todayFrom = monthStart(d.month(), d.year()), todayTo = dayStart(d.addDays(1));
    also.reset();
    // A null result set gives the zeroed months of the range.
    range = sumsOf(nullptr, from, to);
    until = MonthSums{};
    until.month = d.month();
    until.year = d.year();
    if (!m_db.isConnected() || !from.isValid() || !to.isValid() || to <= from)
        return false;
    // The second query runs from the start of d's month to the midnight after d.
    QStringList sqls{sumsSql(user, from, to), sumsSql(user, todayFrom, todayTo)};
    if (!alsoRead.isEmpty())
        sqls << alsoRead;
    std::vector<ResultSetPtr> rs = m_db.QueryBatch(sqls);
    // Fewer results than statements counts as failure; range keeps its zeroed months.
    if (rs.size() != std::size_t(sqls.size())) {
        trace.error(QStringLiteral("Information: recStatus is nothing"));
        return false;
    }
    range = sumsOf(rs[0].get(), from, to);
    // The until interval lies within one month, so its only element is taken; month and year are
    // set again from d.
    until = sumsOf(rs[1].get(), todayFrom, todayTo).value(0);
    until.month = d.month();
    until.year = d.year();
    // The third result is moved out only when it was asked for.
    if (!alsoRead.isEmpty())
        also = std::move(rs[2]);
    return true;
}

MonthSums DatabaseAccountingQueries::GetMonthSums(const QString& user, int month, int year) {
    const QList<MonthSums> sums =
        sumsBetween(user, monthStart(month, year), nextMonthStart(month, year), "GetMonthSums");
    // value(0) gives a default MonthSums when the interval was rejected, and month and year are
    // set so the result is still labelled.
    MonthSums s = sums.value(0);
    s.month = month;
    s.year = year;
    return s;
}

MonthSums DatabaseAccountingQueries::GetMonthSumsUntil(const QString& user, const QDate& day) {
    const QDate d = untilDay(day);
    // From the first of d's month up to the midnight after d, so all of d counts.
    const QList<MonthSums> sums =
        sumsBetween(user, monthStart(d.month(), d.year()), dayStart(d.addDays(1)), "GetMonthSumsUntil");
    MonthSums s = sums.value(0);
    s.month = d.month();
    s.year = d.year();
    return s;
}

double DatabaseAccountingQueries::GetWorkInMonth(const QString& user, int month, int year, double drivePercent,
                                                 double* workNetto) {
    // The return is MonthSums::credited at the given drive percentage; workNetto, when given,
    // receives the work field alone.
    const MonthSums s = GetMonthSums(user, month, year);
    if (workNetto)
        *workNetto = s.work;
    return s.credited(drivePercent);
}

double DatabaseAccountingQueries::GetWorkInMonthUntil(const QString& user, const QDate& day, double drivePercent) {
    return GetMonthSumsUntil(user, day).credited(drivePercent);
}

double DatabaseAccountingQueries::GetSpareTimeInMonth(const QString& user, int month, int year) {
    return GetMonthSums(user, month, year).spare();
}

double DatabaseAccountingQueries::GetSpareTimeInMonthUntil(const QString& user, const QDate& day) {
    return GetMonthSumsUntil(user, day).spare();
}

double DatabaseAccountingQueries::GetTakenOverHoursInMonth(const QString& user, int month, int year) {
    return GetMonthSums(user, month, year).overtimeOff;
}

double DatabaseAccountingQueries::GetTakenOverHoursInMonthUntil(const QString& user, const QDate& day) {
    return GetMonthSumsUntil(user, day).overtimeOff;
}

double DatabaseAccountingQueries::GetDriveTimeInMonth(const QString& user, int month, int year) {
    return GetMonthSums(user, month, year).drive;
}

double DatabaseAccountingQueries::GetPauseInMonth(const QString& user, int month, int year) {
    return GetMonthSums(user, month, year).pause;
}

double DatabaseAccountingQueries::GetHolidayInMonth(const QString& user, int month, int year, double hoursInWeek,
                                                    int daysInWeek) {
    // Vacation hours divided by hoursPerDay for the week settings give days.
    return GetMonthSums(user, month, year).vacation / hoursPerDay(hoursInWeek, daysInWeek);
}

double DatabaseAccountingQueries::GetSickInMonth(const QString& user, int month, int year, double hoursInWeek,
                                                 int daysInWeek) {
    return GetMonthSums(user, month, year).sick / hoursPerDay(hoursInWeek, daysInWeek);
}

double DatabaseAccountingQueries::GetHolidayUntilNow(const QString& user, int month, int year, double hoursInWeek,
                                                     int daysInWeek) {
    double hours = 0;
    // From January of the year to the end of month, summed over the returned months.
    for (const MonthSums& s : sumsBetween(user, monthStart(1, year), nextMonthStart(month, year), "GetHolidayUntilNow"))
        hours += s.vacation;
    return hours / hoursPerDay(hoursInWeek, daysInWeek);
}

double DatabaseAccountingQueries::GetSickInYear(const QString& user, int month, int year, double hoursInWeek,
                                                int daysInWeek) {
    double hours = 0;
    // Same interval as the holiday count, summing sick hours, then converted to days.
    for (const MonthSums& s : sumsBetween(user, monthStart(1, year), nextMonthStart(month, year), "GetSickInYear"))
        hours += s.sick;
    return hours / hoursPerDay(hoursInWeek, daysInWeek);
}

// True when the month holds at least one entry. A missing connection or failed query gives false.
bool DatabaseAccountingQueries::CanBeSaved(const QString& user, int month, int year) {
    FuncTrace trace("CanBeSaved");
    if (!m_db.isConnected())
        return false;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT COUNT(*) as Anzahl FROM Status WHERE Anwender='") + quote(user)
                                    + QStringLiteral("' AND Angemeldet >= ") + m_db.formatDate(monthStart(month, year))
                                    + QStringLiteral(" AND Angemeldet < ")
                                    + m_db.formatDate(nextMonthStart(month, year)));
    if (!rs || rs->isEOF()) {
        trace.error(QStringLiteral("Information: recStatus is nothing"));
        return false;
    }
    return rs->Fields(QStringLiteral("Anzahl")).toLongLong() > 0;
}

double DatabaseAccountingQueries::GetTimeInDay(const QString& user, const QDate& day) {
    FuncTrace trace("GetTimeInDay");
    // An invalid day gives 0 without querying.
    if (!m_db.isConnected() || !day.isValid())
        return 0;
    // Both bounds exclusive: an entry starting at midnight sharp is no entry of the day.
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT ") + m_db.sqlWorktime()
                                    + QStringLiteral(" FROM Status WHERE Anwender='")
                                    + quote(user) + QStringLiteral("' AND Angemeldet > ") + m_db.formatDate(dayStart(day))
                                    + QStringLiteral(" AND Angemeldet < ") + m_db.formatDate(dayStart(day.addDays(1))));
    if (!rs || rs->isEOF()) {
        trace.error(QStringLiteral("Information: recStatus is nothing"));
        return 0;
    }
    // Summe is a day fraction over every kind of entry; multiplying by 24 gives hours.
    return 24.0 * toDouble(rs->Fields(QStringLiteral("Summe")));
}

// Only work and drive rows count. Drive is credited at the month's percentage: 6 h of work and 2 h
// of drive at 50 give 7 h.
double DatabaseAccountingQueries::GetWorkInDay(const QString& user, const QDate& day) {
    FuncTrace trace("GetWorkInDay");
    if (!m_db.isConnected() || !day.isValid())
        return 0;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT Spezial, ") + m_db.sqlWorktime()
                                    + QStringLiteral(" FROM Status WHERE Anwender='") + quote(user)
                                    + QStringLiteral("' AND Angemeldet > ") + m_db.formatDate(dayStart(day))
                                    + QStringLiteral(" AND Angemeldet < ") + m_db.formatDate(dayStart(day.addDays(1)))
                                    + QStringLiteral(" AND (Spezial IS NULL OR Spezial = 'F') GROUP BY Spezial"));
    if (!rs) {
        trace.error(QStringLiteral("Information: recStatus is nothing"));
        return 0;
    }
    double work = 0, drive = 0;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const double hours = 24.0 * toDouble(rs->Fields(QStringLiteral("Summe")));
        (kindOf(rs->Fields(QStringLiteral("Spezial"))) == Kind::Work ? work : drive) += hours;
    }
    // The percentage is looked up only when there is drive time, since the lookup may query the
    // database.
    if (drive != 0)
        work += drive * DriveTimeSettingOf(user, day.month(), day.year()) / 100.0;
    return work;
}

// Work per project in project order, with drive hours added at the month's percentage.
QList<ProjectHours> DatabaseAccountingQueries::GetWorkInMonthByProject(const QString& user, int month, int year) {
    FuncTrace trace("GetWorkInMonthByProject");
    QList<ProjectHours> list;
    if (!m_db.isConnected())
        return list;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT Projekt, Spezial, ") + m_db.sqlWorktime()
                                    + QStringLiteral(" FROM Status WHERE Anwender='") + quote(user)
                                    + QStringLiteral("' AND Angemeldet >= ") + m_db.formatDate(monthStart(month, year))
                                    + QStringLiteral(" AND Angemeldet < ") + m_db.formatDate(nextMonthStart(month, year))
                                    + QStringLiteral(" AND (Spezial IS NULL OR Spezial = 'F') GROUP BY Projekt, Spezial"
                                                     " ORDER BY Projekt"));
    if (!rs) {
        trace.error(QStringLiteral("Information: recStatus is nothing"));
        return list;
    }
    QList<ProjectHours> drive;
    // Find-or-append keeps the order in which projects first appear and merges rows of the same
    // project.
    auto addTo = [](QList<ProjectHours>& l, const QString& project, double hours) {
        for (ProjectHours& p : l)
            if (p.project == project) {
                p.hours += hours;
                return;
            }
        l.append({project, hours});
    };
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString project = deQuote(rs->Fields(QStringLiteral("Projekt")));
        // Entries are recorded to the second: the day-number arithmetic leaves noise below it
        // (7.999999999941791 for 8 hours), which a workbook would show.
        const double hours = std::round(24.0 * 3600.0 * toDouble(rs->Fields(QStringLiteral("Summe")))) / 3600.0;
        // Work rows go to the result; drive rows are collected separately so they can be scaled
        // once the percentage is known.
        addTo(kindOf(rs->Fields(QStringLiteral("Spezial"))) == Kind::Work ? list : drive, project, hours);
    }
    if (!drive.isEmpty()) {
        // Projects with work keep their place; those with drive time only follow them.
        const double factor = DriveTimeSettingOf(user, month, year) / 100.0;
        // Each drive total is scaled, joining an existing project or being appended after it. At
        // factor 0.5, 4 h of drive adds 2 h.
        for (const ProjectHours& d : drive)
            addTo(list, d.project, d.hours * factor);
    }
    return list;
}

// The month's summary holds the percentage; without a cached one, read it where the
// summary would: the stored month, else the user's rules. Saves calculating a whole month
// for one day's total.
double DatabaseAccountingQueries::DriveTimeSettingOf(const QString& user, int month, int year) {
    FuncTrace trace("DriveTimeSettingOf");
    // A registered heldDriveTime hook that returns a value ends the lookup before any query.
    if (const auto& held = GetStoreEvents().heldDriveTime)
        if (const std::optional<double> setting = held(m_db, user, month, year))
            return *setting;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT Fahrtzeitanrechung FROM Zusammenfassung WHERE Anwender='")
                                    + quote(user) + QStringLiteral("' AND Monat = ") + QString::number(month)
                                    + QStringLiteral(" AND Jahr = ") + QString::number(year));
    // A missing row or a NULL percentage falls through to the user's rules.
    if (rs && !rs->isEOF() && !isNull(rs->Fields(QStringLiteral("Fahrtzeitanrechung"))))
        return rs->Fields(QStringLiteral("Fahrtzeitanrechung")).toDouble();
    // Defaults passed to GetRegeln, which may overwrite them; if drive is left untouched the
    // result is 0.
    double hours = 40, drive = 0;
    int days = 5, vacation = 30, state = 0;
    m_db.GetRegeln(user, hours, days, vacation, drive, state);
    return drive;
}

// ---- the facade's accounting queries ----------------------------------------------------

double clsDatabase::GetTimeInDay(const QString& user, const QDate& day) {
    // Each facade method forwards its arguments unchanged to the accounting helper held in d.
    return d->accounting.GetTimeInDay(user, day);
}

double clsDatabase::GetWorkInDay(const QString& user, const QDate& day) {
    return d->accounting.GetWorkInDay(user, day);
}

QList<ProjectHours> clsDatabase::GetWorkInMonthByProject(const QString& user, int month, int year) {
    return d->accounting.GetWorkInMonthByProject(user, month, year);
}

MonthSums clsDatabase::GetMonthSums(const QString& user, int month, int year) {
    return d->accounting.GetMonthSums(user, month, year);
}

MonthSums clsDatabase::GetMonthSumsUntil(const QString& user, const QDate& day) {
    return d->accounting.GetMonthSumsUntil(user, day);
}

QList<MonthSums> clsDatabase::GetMonthlySumsRange(const QString& user, int fromMonth, int fromYear, int toMonth,
                                                  int toYear) {
    return d->accounting.GetMonthlySumsRange(user, fromMonth, fromYear, toMonth, toYear);
}

bool clsDatabase::GetSumsRangeAndUntil(const QString& user, int fromMonth, int fromYear, int toMonth, int toYear,
                                       const QDate& day, QList<MonthSums>& range, MonthSums& until,
                                       const QString& alsoRead, ResultSetPtr& also) {
    return d->accounting.GetSumsRangeAndUntil(user, fromMonth, fromYear, toMonth, toYear, day, range, until,
                                                     alsoRead, also);
}

double clsDatabase::GetWorkInMonth(const QString& user, int month, int year, double drivePercent, double* workNetto) {
    return d->accounting.GetWorkInMonth(user, month, year, drivePercent, workNetto);
}

double clsDatabase::GetWorkInMonthUntil(const QString& user, const QDate& day, double drivePercent) {
    return d->accounting.GetWorkInMonthUntil(user, day, drivePercent);
}

double clsDatabase::GetSpareTimeInMonth(const QString& user, int month, int year) {
    return d->accounting.GetSpareTimeInMonth(user, month, year);
}

double clsDatabase::GetSpareTimeInMonthUntil(const QString& user, const QDate& day) {
    return d->accounting.GetSpareTimeInMonthUntil(user, day);
}

double clsDatabase::GetTakenOverHoursInMonth(const QString& user, int month, int year) {
    return d->accounting.GetTakenOverHoursInMonth(user, month, year);
}

double clsDatabase::GetTakenOverHoursInMonthUntil(const QString& user, const QDate& day) {
    return d->accounting.GetTakenOverHoursInMonthUntil(user, day);
}

double clsDatabase::GetDriveTimeInMonth(const QString& user, int month, int year) {
    return d->accounting.GetDriveTimeInMonth(user, month, year);
}

double clsDatabase::GetPauseInMonth(const QString& user, int month, int year) {
    return d->accounting.GetPauseInMonth(user, month, year);
}

double clsDatabase::GetHolidayInMonth(const QString& user, int month, int year, double hoursInWeek, int daysInWeek) {
    return d->accounting.GetHolidayInMonth(user, month, year, hoursInWeek, daysInWeek);
}

double clsDatabase::GetHolidayUntilNow(const QString& user, int month, int year, double hoursInWeek, int daysInWeek) {
    return d->accounting.GetHolidayUntilNow(user, month, year, hoursInWeek, daysInWeek);
}

double clsDatabase::GetSickInMonth(const QString& user, int month, int year, double hoursInWeek, int daysInWeek) {
    return d->accounting.GetSickInMonth(user, month, year, hoursInWeek, daysInWeek);
}

double clsDatabase::GetSickInYear(const QString& user, int month, int year, double hoursInWeek, int daysInWeek) {
    return d->accounting.GetSickInYear(user, month, year, hoursInWeek, daysInWeek);
}

bool clsDatabase::CanBeSaved(const QString& user, int month, int year) {
    return d->accounting.CanBeSaved(user, month, year);
}

} // namespace hf
