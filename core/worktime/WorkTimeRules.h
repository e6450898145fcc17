// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace hf::worktime {

// The limits a time record can show. The keys are what profiles store and hfctl takes.
enum class Rule { Break, DailyMax, Average, Rest, Sunday, Holiday };
const QList<Rule>& AllRules();
QString RuleKey(Rule rule);   // "break", "daily", "average", "rest", "sunday", "holiday"
std::optional<Rule> RuleFromKey(const QString& key);

// Where a limit comes from: the law and section, and when that was last checked.
struct Source {
    QString law;
    QDate checked;
};

// More than (or, inclusive, at least) workMinutes of work in a day need breakMinutes.
struct BreakStep {
    int workMinutes = 0;
    bool inclusive = false;
    int breakMinutes = 0;
};

// At most minutesPerWeek on average over fixed reference periods of `weeks` weeks
// (counted from Monday 2001-01-01) or `months` calendar months (from January 2001).
struct AverageLimit {
    int minutesPerWeek = 0;
    int weeks = 0;
    int months = 0;
    Source source;
};

// The limits of one country; a limit of 0 minutes (or an empty list) is absent.
struct CountryRules {
    QString country;
    QList<BreakStep> breakSteps;
    Source breakSource;
    int breakBlockMinutes = 0;       // 0: every interruption counts
    int dailyMaxMinutes = 0;
    Source dailySource;
    QList<AverageLimit> averages;
    int restMinutes = 0;
    Source restSource;
    bool sundayFree = false;
    Source sundaySource;
    bool holidayFree = false;
    QList<QDate> holidayDays;        // day and month only (year 2000); empty: every full holiday
    Source holidaySource;

    bool has(Rule rule) const;
    // Breaks required after that much work, in minutes.
    int requiredBreakMinutes(qint64 workSeconds) const;
};

struct RulesFileProblem {
    int line = 0;                    // 1-based; 0 for the file as a whole
    QString message;
};

struct RulesFileContent {
    QList<CountryRules> countries;
    QList<RulesFileProblem> problems;
    bool ok() const { return problems.isEmpty(); }
    // The section of a country as the profile names it; nullptr when there is none.
    const CountryRules* find(const QString& country) const;
};

// Reads the rules file format (see holidays/worktime.properties): [Country] sections of
// "Key=Value;Law;YYYY-MM-DD" lines, closed by an empty line. A malformed line is left out
// and listed with its number; the rest is read on.
RulesFileContent ParseWorkTimeRules(const QString& text);
// The same from a file; an unreadable or non-UTF-8 file is one problem at line 0.
RulesFileContent ReadWorkTimeRules(const QString& path);
// holidays/worktime.properties beside the programs, else in ../share/horaflux/.
QString WorkTimeRulesPath();

// "rest,sunday" <-> the set; unknown keys are returned in `unknown`.
QSet<Rule> RulesFromKeys(const QString& keys, QStringList* unknown = nullptr);
QString KeysOfRules(const QSet<Rule>& rules);   // in the order of AllRules

} // namespace hf::worktime
