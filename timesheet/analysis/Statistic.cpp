// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/analysis/Statistic.h"

#include "services/Clock.h"
#include "services/Localize.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "store/clsDatabase.h"

#include <QSet>

namespace hf::timesheet {

std::optional<DateSpan> SpanOfRange(int timeData, const QDate& today) {
    // The first of today's month anchors every month-based range below.
    const QDate monthStart(today.year(), today.month(), 1);
    switch (timeData) {
    case Range::CurrentMonth:
        // One month on, one day back gives the month's last day, e.g. the 29th for a February of a
        // leap year.
        return DateSpan{monthStart, monthStart.addMonths(1).addDays(-1)};
    case Range::CurrentYear:
        return DateSpan{QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case Range::PreviousMonth: {
        const QDate previous = monthStart.addMonths(-1);
        return DateSpan{previous, monthStart.addDays(-1)};
    }
    case Range::PreviousYear:
        return DateSpan{QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    case Range::Last30Days:
        // Thirty days back through today, 31 days counting both ends.
        return DateSpan{today.addDays(-30), today};
    case Range::LastThreeMonths:
        // Starts at the first of the month two months back, so the current month is one of the
        // three; it ends today, not at month end.
        return DateSpan{monthStart.addMonths(-2), today};
    case Range::LastSixMonths:
        return DateSpan{monthStart.addMonths(-5), today};
    default:
        return std::nullopt;
    }
}

// ---- shared part ---------------------------------------------------------------------------

void StatisticFilter::setTimeData(int timeData) {
    m_timeData = timeData;
    // For 0, 1 or an unknown index the days keep their values; Custom relies on the caller's
    // setTimeVon and setTimeBis.
    if (const auto span = SpanOfRange(timeData, Clock::today())) {
        m_von = span->von;
        m_bis = span->bis;
    }
}

QString StatisticFilter::GetTextString(int n) const {
    // A new localizer per call, set to the program and this class's section.
    clsLocalize loc;
    loc.Init(ProgramName(), QString::fromLatin1(m_section));
    return loc.getRegisteredString(n);
}

void StatisticFilter::fail(const QString& description) {
    m_error = description;
    // The text is kept for lastError and shown with the class's prefix.
    ShowMessage(QStringLiteral("clsStatistics:Go \n") + description, Msg::Information, QStringLiteral("Information"));
}

statistics::EntryFilter StatisticFilter::entryFilter() const {
    statistics::EntryFilter f;
    // With no range the days are left out even when they hold values, as GetRecordSet sets them.
    if (m_timeData != Range::None) {
        f.firstDay = m_von;
        f.lastDay = m_bis;
    }
    f.projects = m_projects;
    f.users = m_users;
    return f;
}

// ---- clsStatistic --------------------------------------------------------------------------

QString clsStatistic::statement() const {
    if (!m_db)
        return {};
    return statistics::SumsStatement(*m_db, query());
}

statistics::SumQuery clsStatistic::query() const {
    statistics::SumQuery q;
    q.filter = entryFilter();
    // The int settings are converted by value into the store's sum enums.
    q.group = static_cast<statistics::SumGroup>(m_groupBy);
    q.period = static_cast<statistics::SumPeriod>(m_aggregation);
    q.kind = static_cast<statistics::SumKind>(m_targetRow);
    return q;
}

bool clsStatistic::Go() {
    FuncTrace trace("clsStatistic.Go");
    // Cleared first, so after a failure lastError describes this run.
    m_report.clear();
    m_error.clear();
    if (!m_db || !m_db->isConnected()) {
        fail(GetTextString(1));
        return false;
    }
    ResultSetPtr rs = statistics::QuerySums(*m_db, query());
    if (!rs) {
        fail(GetTextString(2));
        return false;
    }
    // An empty result counts as success and leaves the list without even the header row.
    if (rs->isEOF())
        return true;
    m_report.append({QStringLiteral("HEADER"), rs->columns()});
    QSet<QString> keys;
    for (; !rs->isEOF(); rs->MoveNext()) {
        ReportRow row;
        for (int c = 0; c < rs->columns().size(); ++c)
            row.values << rs->Fields(c).toString().trimmed();
        // The first column is the key, e.g. the user or the project name.
        row.key = row.values.value(0);
        // A key names one row; with date columns a key repeats and the list cannot hold it.
        if (keys.contains(row.key)) {
            // The message's "%s" takes the repeated key; the rows already appended stay in the
            // list.
            fail(GetTextString(3).replace(QStringLiteral("%s"), row.key));
            return false;
        }
        keys.insert(row.key);
        m_report.append(row);
    }
    return true;
}

double clsStatistic::valueOf(const QString& key) const {
    // Starts at 1 to skip the header row; the value is the row's last column, and text that is no
    // number gives 0.
    for (int i = 1; i < m_report.size(); ++i)
        if (m_report[i].key == key)
            return m_report[i].values.value(m_report[i].values.size() - 1).toDouble();
    return 0.0;
}

// ---- clsSimpleStatistic --------------------------------------------------------------------

QString clsSimpleStatistic::statement() const {
    return m_db ? statistics::EntriesStatement(*m_db, entryFilter()) : QString();
}

ResultSetPtr clsSimpleStatistic::GetRecordSet() {
    FuncTrace trace("clsSimpleStatistic.GetRecordSet");
    m_error.clear();
    if (!m_db || !m_db->isConnected()) {
        fail(GetTextString(1));
        return nullptr;
    }
    if (statement().isEmpty()) {
        // An empty statement means no condition at all, and that unbounded list is refused.
        fail(GetTextString(2));
        return nullptr;
    }
    ResultSetPtr rs = statistics::QueryEntries(*m_db, entryFilter());
    if (!rs) {
        fail(GetTextString(3));
        return nullptr;
    }
    // Only with no range are the days derived, from the first and last rows, as the entries come
    // ordered by start.
    if (TimeData() == Range::None && !rs->isEOF()) {
        const auto startOf = [&rs] {
            const QVariant v = rs->Fields(QStringLiteral("Angemeldet"));
            if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                return v.toDate();
            // Otherwise the first ten characters are read as yyyy-MM-dd; an unreadable text gives
            // an invalid date.
            return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        };
        rs->MoveFirst();
        setTimeVon(startOf());
        rs->MoveLast();
        setTimeBis(startOf());
        // Rewound so the caller reads from the first row.
        rs->MoveFirst();
    }
    return rs;
}

} // namespace hf::timesheet
