// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsHolidays.h"

#include "services/Trace.h"
#include "store/clsDatabase.h"

// Reading a calendar's definitions from the store; building it is in clsHolidays.cpp.
namespace hf {
namespace {

// Turns a FixDate field into a QDate: null gives an invalid date, and date or date-time values are
// used as they are. Text is read as ISO, first by its leading ten characters ("2024-05-01
// 00:00:00" gives 1 May 2024), then as a whole ISO date-time.
QDate toDate(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    const QString text = v.toString().trimmed();
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(text, Qt::ISODate).date();
    return d;
}

// Reads through double so that text such as "3" or "3.0" is accepted; the fraction is cut off
// ("3.7" gives 3), and null or non-numeric text gives no value.
std::optional<int> toOptionalInt(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = int(v.toString().trimmed().toDouble(&ok));
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Text counts as true when it is "true", "t" or a non-zero integer such as "-1"; any other text,
// e.g. "false" or "yes", gives false. Null gives no value.
std::optional<bool> toOptionalBool(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("t") || (t.toInt() != 0);
}

} // namespace

HolidayDefinition clsHolidays::DefinitionFromRow(const ResultSet& row) {
    HolidayDefinition def;
    def.name = clsDatabase::deQuote(row.Fields(QStringLiteral("Name")));
    def.refferenz = toOptionalInt(row.Fields(QStringLiteral("Refferenz")));
    // A missing or non-numeric SubAdd counts as 0.
    def.subAdd = toOptionalInt(row.Fields(QStringLiteral("SubAdd"))).value_or(0);
    def.fixDate = toDate(row.Fields(QStringLiteral("FixDate")));
    def.vng = clsDatabase::deQuote(row.Fields(QStringLiteral("VNG")));
    def.system = toOptionalBool(row.Fields(QStringLiteral("System")));
    return def;
}

void clsHolidays::InitByID(clsDatabase& db, int id, int year) {
    FuncTrace trace("clsHolidays.InitByID", QString::number(id) + QLatin1Char(' ') + QString::number(year));
    // Reading and building are separate steps so that GetHolidayCalendar can reuse one read for
    // many years.
    InitFromDefinitions(ReadDefinitions(db, id), year);
}

clsHolidays::Definitions clsHolidays::ReadDefinitions(clsDatabase& db, int id) {
    Definitions defs;
    defs.id = id;
    // Without a positive ID or a connection the result has no rows and keeps the ID it was given.
    if (id <= 0 || !db.isConnected())
        return defs;
    // The state and both lists of rules in one round trip to a server; ordered by ID, as
    // load order decides substitute days and which of two rows wins.
    const QString n = QString::number(id);
    // Country rows are found through the country name of the Laender row, so every state of a
    // country gets the same country rows.
    std::vector<ResultSetPtr> rs =
        db.QueryBatch({QStringLiteral("SELECT * FROM LAENDER WHERE ID=") + n,
                       QStringLiteral("SELECT * FROM LAENDERFEIERTAGE WHERE Land=(SELECT Land FROM LAENDER WHERE ID=") + n
                           + QStringLiteral(") ORDER BY ID"),
                       QStringLiteral("SELECT * FROM BUNDESLANDFEIERTAGE WHERE LaenderID=") + n + QStringLiteral(" ORDER BY ID")});
    // A missing Laender row, or a batch that does not return three results, gives ID 0 and no
    // rows.
    if (rs.size() != 3 || rs[0]->isEOF()) {
        defs.id = 0;
        return defs;
    }
    defs.country = clsDatabase::deQuote(rs[0]->Fields(QStringLiteral("Land")));
    defs.state = clsDatabase::deQuote(rs[0]->Fields(QStringLiteral("Bundesland")));
    // Each result set is walked to its end, one definition per row, in ID order.
    for (ResultSet* r = rs[1].get(); !r->isEOF(); r->MoveNext())
        defs.countryRows.append(DefinitionFromRow(*r));
    for (ResultSet* r = rs[2].get(); !r->isEOF(); r->MoveNext())
        defs.stateRows.append(DefinitionFromRow(*r));
    return defs;
}

void clsHolidays::InitFromDefinitions(const Definitions& defs, int year) {
    InitFromDefinitions(defs.country, defs.state, defs.id, year, defs.countryRows, defs.stateRows);
}

void clsHolidays::Init(clsDatabase& db, const QString& country, const QString& state, int year) {
    FuncTrace trace("clsHolidays.Init", country + QStringLiteral(" / ") + state);
    // The ID is cleared so that GetLaenderID looks it up by name; an unknown pair leaves the
    // calendar empty.
    clear(year);
    m_land = country;
    m_bundesland = state;
    m_id = 0;
    if (GetLaenderID(db) > 0)
        loadHolidays(db);
}

int clsHolidays::GetLaenderID(clsDatabase& db) {
    // The lookup runs only while the ID is unknown (0); once found the ID is kept, so the second
    // call in readDefinitionRows costs no query.
    if (m_id == 0 && db.isConnected()) {
        ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT ID FROM LAENDER WHERE Land='") + clsDatabase::quote(m_land)
                                      + QStringLiteral("' AND Bundesland='") + clsDatabase::quote(m_bundesland)
                                      + QStringLiteral("';"));
        if (rs && !rs->isEOF())
            m_id = toOptionalInt(rs->Fields(QStringLiteral("ID"))).value_or(0);
    }
    return m_id;
}

void clsHolidays::readDefinitionRows(clsDatabase& db, QList<HolidayDefinition>& countryRows,
                                     QList<HolidayDefinition>& stateRows) {
    const auto readRows = [&db](const QString& sql) {
        QList<HolidayDefinition> rows;
        ResultSetPtr rs = db.QuerySQL(sql);
        for (; rs && !rs->isEOF(); rs->MoveNext())
            rows.append(DefinitionFromRow(*rs));
        return rows;
    };
    // Ordered by ID: load order decides substitute days and which of two rows wins.
    countryRows = readRows(QStringLiteral("SELECT * FROM LAENDERFEIERTAGE WHERE Land='") + clsDatabase::quote(m_land)
                           + QStringLiteral("' ORDER BY ID"));
    // State rows are selected by the ID that Init has already looked up by name.
    stateRows = readRows(QStringLiteral("SELECT * FROM BUNDESLANDFEIERTAGE WHERE LaenderID=")
                         + QString::number(GetLaenderID(db)) + QStringLiteral(" ORDER BY ID"));
}

void clsHolidays::loadHolidays(clsDatabase& db) {
    if (!db.isConnected())
        return;
    QList<HolidayDefinition> countryRows, stateRows;
    readDefinitionRows(db, countryRows, stateRows);
    // Passes the object's own fields back in; InitFromDefinitions clears the list and sets the
    // year again before adding.
    InitFromDefinitions(m_land, m_bundesland, m_id, m_year, countryRows, stateRows);
}

} // namespace hf
