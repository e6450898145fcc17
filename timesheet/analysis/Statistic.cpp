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
    const QDate monthStart(today.year(), today.month(), 1);
    switch (timeData) {
    case Range::CurrentMonth:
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
        return DateSpan{today.addDays(-30), today};
    case Range::LastThreeMonths:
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
    if (const auto span = SpanOfRange(timeData, Clock::today())) {
        m_von = span->von;
        m_bis = span->bis;
    }
}

QString StatisticFilter::GetTextString(int n) const {
    clsLocalize loc;
    loc.Init(ProgramName(), QString::fromLatin1(m_section));
    return loc.getRegisteredString(n);
}

void StatisticFilter::fail(const QString& description) {
    m_error = description;
    ShowMessage(QStringLiteral("clsStatistics:Go \n") + description, Msg::Information, QStringLiteral("Information"));
}

QString StatisticFilter::dateCondition() const {
    if (m_timeData == Range::None || !m_db)
        return {};
    const QString from = m_db->formatDate(QDateTime(m_von, QTime(0, 0)));
    // Whole days: everything that ends by the next midnight.
    const QString next = m_db->formatDate(QDateTime(m_bis.addDays(1), QTime(0, 0)));
    return QStringLiteral("Status.Angemeldet >= ") + from + QStringLiteral(" AND Status.Angemeldet < ") + next
        + QStringLiteral(" AND Status.Abgemeldet <= ") + next;
}

namespace {
QString inList(const char* column, const std::optional<QStringList>& names) {
    if (!names)
        return {};
    QStringList quoted;
    for (const QString& n : *names)
        quoted << QLatin1Char('\'') + clsDatabase::quote(n) + QLatin1Char('\'');
    // An empty list matches nothing, which is what restricting to no name means.
    if (quoted.isEmpty())
        return QStringLiteral("1 = 0");
    return QString::fromLatin1(column) + QStringLiteral(" IN (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}
} // namespace

QString StatisticFilter::projectCondition() const { return inList("Status.Projekt", m_projects); }
QString StatisticFilter::userCondition() const { return inList("Status.Anwender", m_users); }

// ---- clsStatistic --------------------------------------------------------------------------

namespace {
QString kindCondition(int targetRow) {
    switch (targetRow) {
    case clsStatistic::Sick: return QStringLiteral("Status.Spezial = 'K'");
    case clsStatistic::Vacation: return QStringLiteral("Status.Spezial = 'U'");
    case clsStatistic::Drive: return QStringLiteral("Status.Spezial = 'F'");
    case clsStatistic::OvertimeTaken: return QStringLiteral("Status.Spezial = 'Ü'");
    default: return QStringLiteral("Status.Spezial IS NULL");
    }
}

QStringList aggregationColumns(int aggregation) {
    QStringList cols;
    if (aggregation >= clsStatistic::PerDay && aggregation <= clsStatistic::PerYear)
        cols << QStringLiteral("Year(Status.Angemeldet)");
    if (aggregation == clsStatistic::PerDay || aggregation == clsStatistic::PerMonth)
        cols << QStringLiteral("Month(Status.Angemeldet)");
    if (aggregation == clsStatistic::PerDay)
        cols << QStringLiteral("Day(Status.Angemeldet)");
    return cols;
}
} // namespace

QString clsStatistic::statement() const {
    if (!m_db)
        return {};
    const QString group = m_groupBy == ByProject ? QStringLiteral("Status.Projekt") : QStringLiteral("Status.Anwender");
    const QStringList dateCols = aggregationColumns(m_aggregation);
    static const char* const aliases[] = {" AS Jahr", " AS Monat", " AS Tag"};
    QStringList select{group};
    for (int i = 0; i < dateCols.size(); ++i)
        select << dateCols[i] + QLatin1String(aliases[i]);
    select << (m_targetRow == Pause ? m_db->sqlPause24() : m_db->sqlWorktime24());

    QStringList where{kindCondition(m_targetRow)};
    for (const QString& c : {dateCondition(), projectCondition(), userCondition()})
        if (!c.isEmpty())
            where << c;
    const QString order = (QStringList{group} + dateCols).join(QStringLiteral(", "));
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM Status WHERE ")
        + where.join(QStringLiteral(" AND ")) + QStringLiteral(" GROUP BY ") + order + QStringLiteral(" ORDER BY ") + order;
}

bool clsStatistic::Go() {
    FuncTrace trace("clsStatistic.Go");
    m_report.clear();
    m_error.clear();
    if (!m_db || !m_db->isConnected()) {
        fail(GetTextString(1));
        return false;
    }
    ResultSetPtr rs = m_db->QuerySQL(statement());
    if (!rs) {
        fail(GetTextString(2));
        return false;
    }
    if (rs->isEOF())
        return true;
    m_report.append({QStringLiteral("HEADER"), rs->columns()});
    QSet<QString> keys;
    for (; !rs->isEOF(); rs->MoveNext()) {
        ReportRow row;
        for (int c = 0; c < rs->columns().size(); ++c)
            row.values << rs->Fields(c).toString().trimmed();
        row.key = row.values.value(0);
        // A key names one row; with date columns a key repeats and the list cannot hold it.
        if (keys.contains(row.key)) {
            fail(GetTextString(3).replace(QStringLiteral("%s"), row.key));
            return false;
        }
        keys.insert(row.key);
        m_report.append(row);
    }
    return true;
}

double clsStatistic::valueOf(const QString& key) const {
    for (int i = 1; i < m_report.size(); ++i)
        if (m_report[i].key == key)
            return m_report[i].values.value(m_report[i].values.size() - 1).toDouble();
    return 0.0;
}

// ---- clsSimpleStatistic --------------------------------------------------------------------

QString clsSimpleStatistic::statement() const {
    if (!m_db)
        return {};
    QStringList where;
    for (const QString& c : {dateCondition(), projectCondition(), userCondition()})
        if (!c.isEmpty())
            where << c;
    if (where.isEmpty())
        return {};
    return QStringLiteral("SELECT Status.* FROM Status WHERE ") + where.join(QStringLiteral(" AND "))
        + QStringLiteral(" ORDER BY Status.Angemeldet ASC");
}

ResultSetPtr clsSimpleStatistic::GetRecordSet() {
    FuncTrace trace("clsSimpleStatistic.GetRecordSet");
    m_error.clear();
    if (!m_db || !m_db->isConnected()) {
        fail(GetTextString(1));
        return nullptr;
    }
    const QString sql = statement();
    if (sql.isEmpty()) {
        fail(GetTextString(2));
        return nullptr;
    }
    ResultSetPtr rs = m_db->QuerySQL(sql);
    if (!rs) {
        fail(GetTextString(3));
        return nullptr;
    }
    if (TimeData() == Range::None && !rs->isEOF()) {
        const auto startOf = [&rs] {
            const QVariant v = rs->Fields(QStringLiteral("Angemeldet"));
            if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                return v.toDate();
            return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        };
        rs->MoveFirst();
        setTimeVon(startOf());
        rs->MoveLast();
        setTimeBis(startOf());
        rs->MoveFirst();
    }
    return rs;
}

} // namespace hf::timesheet
