// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "clsCurUser.h"
#include "SummaryMath.h"

#include <QChar>
#include <QDateTime>
#include <QString>

#include <memory>

namespace hf {

class clsLocalize;

class clsDatabase;

// One user's accounting of one calendar month, with its rules frozen in Zusammenfassung
// once the month has entries.
class clsSummary {
public:
    clsSummary();
    ~clsSummary();
    clsSummary(const clsSummary&) = delete;
    clsSummary& operator=(const clsSummary&) = delete;

    // Loads the stored month, or calculates it when none is stored. Throws nothing; a
    // failing step is traced and the summary keeps what it reached.
    void Init(clsDatabase& db, const clsCurUser& user, int month, int year);
    bool LoadSummary();
    void SaveSummary();
    void Calculate();

    double CutOvertime(double hours) const;
    double toDays(double hours);
    double toHours(double days);

    // ---- rules of the month ----
    int Month() const { return m_month; }
    int Year() const { return m_year; }
    const QString& User() const { return m_profile.User(); }
    const clsCurUser& profile() const { return m_profile; }
    double HoursInWeek() const { return m_rules.hoursInWeek; }
    void setHoursInWeek(double v);
    int DaysInWeek() const { return m_rules.daysInWeek; }
    void setDaysInWeek(int v);
    int holiday() const { return m_rules.holiday; }
    void setHoliday(int v);
    double DriveTimeSetting() const { return m_rules.driveTimeSetting; }
    void setDriveTimeSetting(double v);
    int Bundesland() const { return m_rules.bundesland; }
    void setBundesland(int v);
    double MaximumOvertime() const { return m_rules.maximumOvertime; }
    void setMaximumOvertime(double v);
    QChar OvertimeKey() const { return m_rules.overtimeKey; }
    void setOvertimeKey(int code);
    const SummaryRules& rules() const { return m_rules; }

    // ---- results ----
    double WorkTimeInMonth() const { return m_res.workTimeInMonth; }
    double WorkTimeInMonthNetto() const { return m_res.workTimeInMonthNetto; }
    double WorkTimeInMonthCurrent() const { return m_res.workTimeInMonthCurrent; }
    double SpareTimeInMonth() const { return m_res.spareTimeInMonth; }
    double SpareTimeInMonthCurrent() const { return m_res.spareTimeInMonthCurrent; }
    double TakeOverHoursInMonth() const { return m_res.takeOverHoursInMonth; }
    double TakeOverHoursInMonthCurrent() const { return m_res.takeOverHoursInMonthCurrent; }
    double PauseInMonth() const { return m_res.pauseInMonth; }
    double DriveTimeInMonth() const { return m_res.driveTimeInMonth; }
    double HolidayInMonth() const { return m_res.holidayInMonth; }
    double HolidayUntilNow() const { return m_res.holidayUntilNow; }
    double HolidayRestUntilNow() const { return m_res.holidayRestUntilNow; }
    double SickInMonth() const { return m_res.sickInMonth; }
    double SickInYear() const { return m_res.sickInYear; }
    double OverHours() const { return m_res.overHours; }
    double OverHoursCurrent() const { return m_res.overHoursCurrent; }
    const SummaryResults& results() const { return m_res; }

    // The day the figures "up to today" were calculated for.
    const QDate& calculatedOn() const { return m_calculatedOn; }

    bool isChanged() const { return m_changed; }
    bool isStored() const { return m_stored; }

private:
    void setOverHours(double v);
    void setHolidayInMonth(double v);
    template <typename T> void setRule(T& field, T value);
    bool connected() const;
    void announce() const;

    clsDatabase* m_db = nullptr;
    clsCurUser m_profile;
    int m_month = 0;
    int m_year = 0;
    SummaryRules m_rules;
    SummaryResults m_res;
    bool m_changed = true;
    bool m_stored = false;        // the month has a row in Zusammenfassung
    SummaryRules m_storedRules;   // ... with these rules
    double m_storedOverHours = 0; // ... and this overtime
    qint64 m_entriesInMonth = -1; // from the last calculation; -1 not yet known
    QDate m_calculatedOn;
    std::unique_ptr<clsLocalize> m_strings;   // section clsSummary, made on first use
};

} // namespace hf
