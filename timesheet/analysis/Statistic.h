// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filtered queries behind the analysis filter, the filter dialog and the exports:
// grouped sums (clsStatistic) and entry lists (clsSimpleStatistic). No widgets here.
#include "store/ProjectStatistics.h"
#include "store/engines/Engine.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace hf {
class clsDatabase;
}

namespace hf::timesheet {

// Range indexes of TimeData.
namespace Range {
inline constexpr int None = 0;          // no date condition
inline constexpr int Custom = 1;        // TimeVon/TimeBis as the caller set them
inline constexpr int CurrentMonth = 2;
inline constexpr int CurrentYear = 3;
inline constexpr int PreviousMonth = 4;
inline constexpr int PreviousYear = 5;
inline constexpr int Last30Days = 6;
inline constexpr int LastThreeMonths = 7;
inline constexpr int LastSixMonths = 8;
inline constexpr int Count = 9;
} // namespace Range

struct DateSpan {
    QDate von;
    QDate bis;
};
// The days of a computed range index (2 to 8) for the given today; none for 0, 1 and
// anything out of range.
std::optional<DateSpan> SpanOfRange(int timeData, const QDate& today);

// What the two statistics share: store, title, range and constraints.
class StatisticFilter {
public:
    virtual ~StatisticFilter() = default;

    void Init(std::shared_ptr<clsDatabase> db) { m_db = std::move(db); }
    clsDatabase* GetDatabase() const { return m_db.get(); }

    const QString& Title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    int TimeData() const { return m_timeData; }
    // Computes TimeVon and TimeBis at once for the indexes 2 to 8 (today from the clock).
    void setTimeData(int timeData);
    const QDate& TimeVon() const { return m_von; }
    const QDate& TimeBis() const { return m_bis; }
    void setTimeVon(const QDate& d) { m_von = d; }
    void setTimeBis(const QDate& d) { m_bis = d; }
    // None: every project (user); a list, even an empty one, restricts to its names.
    const std::optional<QStringList>& ProjectConstraint() const { return m_projects; }
    void setProjectConstraint(std::optional<QStringList> p) { m_projects = std::move(p); }
    const std::optional<QStringList>& UserConstraint() const { return m_users; }
    void setUserConstraint(std::optional<QStringList> u) { m_users = std::move(u); }

    // Message n of the class's section in the language files.
    QString GetTextString(int n) const;
    // Why the last run gave nothing (empty after a run that worked).
    const QString& lastError() const { return m_error; }

    // What the range and the constraints restrict, for the store's queries.
    statistics::EntryFilter entryFilter() const;

protected:
    explicit StatisticFilter(const char* section) : m_section(section) {}
    // Shows the failure the way both classes report it and keeps it for lastError().
    void fail(const QString& description);

    std::shared_ptr<clsDatabase> m_db;
    QString m_error;

private:
    const char* m_section;
    QString m_title;
    int m_timeData = Range::None;
    QDate m_von;
    QDate m_bis;
    std::optional<QStringList> m_projects;
    std::optional<QStringList> m_users;
};

// One result row of clsStatistic: the key (user or project) and the row's values as
// trimmed texts, the key first. The first row is "HEADER" with the column names.
struct ReportRow {
    QString key;
    QStringList values;
};

class clsStatistic : public StatisticFilter {
public:
    enum GroupBy { ByUser = 0, ByProject = 1 };
    enum Aggregation { NoAggregation = 0, PerDay = 1, PerMonth = 2, PerYear = 3 };
    enum TargetRow { Work = 0, Pause = 1, Sick = 2, Vacation = 3, Drive = 4, OvertimeTaken = 5 };

    clsStatistic() : StatisticFilter("clsStatistic") {}

    int groupBy() const { return m_groupBy; }
    void setGroupBy(int g) { m_groupBy = g; }
    int aggregation() const { return m_aggregation; }
    void setAggregation(int a) { m_aggregation = a; }
    int targetRow() const { return m_targetRow; }
    void setTargetRow(int t) { m_targetRow = t; }

    // The statement Go runs; empty without a store.
    QString statement() const;
    // Runs the statement and fills reportList; false when it failed (the user was told).
    bool Go();
    const QList<ReportRow>& reportList() const { return m_report; }
    // The summed value of a key after Go, 0 when the key has no row.
    double valueOf(const QString& key) const;

private:
    statistics::SumQuery query() const;
    int m_groupBy = ByUser;
    int m_aggregation = NoAggregation;
    int m_targetRow = Work;
    QList<ReportRow> m_report;
};

class clsSimpleStatistic : public StatisticFilter {
public:
    clsSimpleStatistic() : StatisticFilter("clsSimpleStatistic") {}

    // The statement GetRecordSet runs; empty when there is no condition at all.
    QString statement() const;
    // The matching entries ordered by start; none when nothing restricts the query (an
    // unbounded list is refused with a message) or the query failed. With TimeData 0,
    // TimeVon and TimeBis become the start days of the first and the last row.
    ResultSetPtr GetRecordSet();
};

} // namespace hf::timesheet
