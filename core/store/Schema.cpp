// SPDX-License-Identifier: GPL-3.0-or-later
#include "Schema.h"

#include <QCryptographicHash>

namespace hf::schema {
namespace {

using T = Type;

// Only text columns carry a size; col leaves it at 0, which ColumnType does not use for the other
// types.
Column txt(const char* name, int size) { return {QString::fromLatin1(name), T::Text, size}; }
Column col(const char* name, Type type) { return {QString::fromLatin1(name), type, 0}; }

// Built once through Tables(); the push order is the creation order: the core tables, then the
// holiday tables, then SimpleProjects.
std::vector<Table> makeTables() {
    std::vector<Table> t;
    // Status lists no primary key because its AutoNumber ID already declares one in each dialect's
    // ColumnType.
    t.push_back({QStringLiteral("Status"),
                 {col("ID", T::AutoNumber), txt("Anwender", 50), col("Angemeldet", T::DateTime),
                  col("Abgemeldet", T::DateTime), txt("Projekt", 32), col("Bemerkung", T::Memo),
                  txt("Spezial", 1), col("Pause", T::DateTime)},
                 {},
                 // Every range query of the store asks for one user's entries by start time.
                 {{QStringLiteral("Status_AnwenderZeit"), {QStringLiteral("Anwender"), QStringLiteral("Angemeldet")}},
                  // With the start index it bounds the overlap queries from both sides:
                  // entries starting in an interval, and entries reaching into it. The start
                  // rides along, so the second half is decided in the index alone, without a
                  // row read for each later entry when an old entry is changed.
                  {QStringLiteral("Status_AnwenderEndeZeit"),
                   {QStringLiteral("Anwender"), QStringLiteral("Abgemeldet"), QStringLiteral("Angemeldet")}}}});
    // Regeln and the other per-profile tables below are keyed by Anwender alone, so each profile
    // has at most one row in each of them.
    t.push_back({QStringLiteral("Regeln"),
                 {txt("Anwender", 50), col("Wochenstunden", T::Double), col("Wochentage", T::Long),
                  col("Fahrtzeitanrechung", T::Double), col("Jahresurlaub", T::Long), col("Bundesland", T::Long),
                  col("Selbststaendig", T::YesNo), col("MaxUeberstunden", T::Double), txt("KeyUeberstunden", 1),
                  // Working-time rules turned off for the profile ("rest,sunday"); NULL: none.
                  txt("ArbeitszeitAus", 64)},
                 {QStringLiteral("Anwender")},
                 {}});
    // Version is wider than the historical 16 characters: "ZU-Vuvaduza v1.30" has 17.
    t.push_back({QStringLiteral("Global"),
                 {txt("Version", 32), txt("Admin", 128), col("ZeitBisArbeit", T::DateTime), col("StdPause", T::DateTime)},
                 {},
                 {}});
    // Parameter holds name and value pairs keyed by name; HolidayImportParameter names one of its
    // rows.
    t.push_back({QStringLiteral("Parameter"), {txt("Parameter", 16), txt("Value", 255)}, {QStringLiteral("Parameter")}, {}});
    // One row per profile and month, keyed by the three columns Anwender, Monat and Jahr.
    t.push_back({QStringLiteral("Zusammenfassung"),
                 {txt("Anwender", 50), col("Monat", T::Long), col("Jahr", T::Long), col("Wochenstunden", T::Double),
                  col("Wochentage", T::Long), col("Fahrtzeitanrechung", T::Double), col("Jahresurlaub", T::Long),
                  col("Ueberstunden", T::Double), col("Urlaub", T::Double), col("Bundesland", T::Long),
                  col("MaxUeberstunden", T::Double), txt("KeyUeberstunden", 1)},
                 {QStringLiteral("Anwender"), QStringLiteral("Monat"), QStringLiteral("Jahr")},
                 {}});
    t.push_back({QStringLiteral("Vorgaben"),
                 {txt("Anwender", 50), col("RestUrlaub", T::Double), col("RestUeberstunden", T::Double),
                  col("Krank", T::Double), txt("Name", 128)},
                 {QStringLiteral("Anwender")},
                 {}});
    t.push_back({QStringLiteral("AktAnwender"),
                 {txt("Anwender", 50), col("Anmeldung", T::DateTime), col("Abmeldung", T::DateTime), txt("Computer", 48)},
                 {QStringLiteral("Anwender")},
                 {}});
    t.push_back({QStringLiteral("AnwenderRechte"), {txt("Anwender", 50), col("Rechte", T::Long)}, {QStringLiteral("Anwender")}, {}});
    t.push_back({QStringLiteral("GesperrteAnwender"), {txt("Anwender", 50)}, {QStringLiteral("Anwender")}, {}});
    t.push_back({QStringLiteral("GesperrteComputer"), {txt("Computer", 48)}, {QStringLiteral("Computer")}, {}});
    t.push_back({QStringLiteral("Aenderungsliste"), {txt("Anwender", 50), col("Zeit", T::DateTime)}, {QStringLiteral("Anwender")}, {}});
    // The reference rows carry explicit identifiers, so the key is not numbered by the engine.
    t.push_back({QStringLiteral("Refferenztage"), {col("ID", T::Long), txt("Refferenz", 48)}, {QStringLiteral("ID")}, {}});
    t.push_back({QStringLiteral("Laender"),
                 {col("ID", T::Long), txt("Land", 48), txt("Bundesland", 48), col("System", T::YesNo)},
                 {QStringLiteral("ID")},
                 {}});
    // LaenderFeiertage and BundeslandFeiertage number their own rows, whereas Laender's ID is
    // given explicitly.
    t.push_back({QStringLiteral("LaenderFeiertage"),
                 {col("ID", T::AutoNumber), txt("Land", 48), txt("Name", 48), col("Refferenz", T::Long),
                  col("SubAdd", T::Long), col("FixDate", T::DateTime), txt("VNG", 1), col("System", T::YesNo)},
                 {},
                 {}});
    t.push_back({QStringLiteral("BundeslandFeiertage"),
                 {col("ID", T::AutoNumber), col("LaenderID", T::Long), txt("Name", 48), col("Refferenz", T::Long),
                  col("SubAdd", T::Long), col("FixDate", T::DateTime), txt("VNG", 1), col("System", T::YesNo)},
                 {},
                 {}});
    // SimpleProjects is what the statistics store's SimpleProject functions read and write;
    // Project has the same width as Status.Projekt, 32.
    t.push_back({QStringLiteral("SimpleProjects"),
                 {col("ID", T::AutoNumber), txt("Project", 32), txt("Description", 255)},
                 {},
                 {}});
    return t;
}

} // namespace

const std::vector<Table>& Tables() {
    // A function-local static, so the table list is built once on first use and the returned
    // reference stays valid for the rest of the program.
    static const std::vector<Table> tables = makeTables();
    return tables;
}

const Table* FindTable(const QString& name) {
    // Names compare case-insensitively, so "status" finds Status; the first match wins, and null
    // means there is no such table.
    for (const Table& t : Tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Same order as the first twelve entries of Tables().
QStringList CoreTableNames() {
    return {QStringLiteral("Status"), QStringLiteral("Regeln"), QStringLiteral("Global"), QStringLiteral("Parameter"),
            QStringLiteral("Zusammenfassung"), QStringLiteral("Vorgaben"), QStringLiteral("AktAnwender"),
            QStringLiteral("AnwenderRechte"), QStringLiteral("GesperrteAnwender"), QStringLiteral("GesperrteComputer"),
            QStringLiteral("Aenderungsliste"), QStringLiteral("Refferenztage")};
}

QStringList HolidayTableNames() {
    return {QStringLiteral("Laender"), QStringLiteral("LaenderFeiertage"), QStringLiteral("BundeslandFeiertage")};
}

QString HolidayImportParameter() { return QStringLiteral("HolidayImport"); }

// With fifteen names, position i corresponds to ID i+1, so EasterDay is 1 and SundayAfterDate is
// 15.
const QStringList& ReferenceDays() {
    static const QStringList days = {
        QStringLiteral("EasterDay"),          QStringLiteral("GoodFriday"),        QStringLiteral("EasterMonday"),
        QStringLiteral("Ascension"),          QStringLiteral("Pentecost"),         QStringLiteral("CorpusChristi"),
        QStringLiteral("AshWednesday"),       QStringLiteral("ShroveTuesday"),     QStringLiteral("MondayAfterDate"),
        QStringLiteral("TuesdayAfterDate"),   QStringLiteral("WednesdayAfterDate"), QStringLiteral("ThursdayAfterDate"),
        QStringLiteral("FridayAfterDate"),    QStringLiteral("SaturdayAfterDate"), QStringLiteral("SundayAfterDate")};
    return days;
}

QString ViewName() { return QStringLiteral("Anwender"); }

QString ViewSelect() {
    // Every profile comes from Regeln, and the left joins keep profiles without a country,
    // defaults, session, rights row or entries, whose columns then read NULL. Min and Max over
    // Status give the first start and last end, so every other column must appear in the GROUP BY.
    return QStringLiteral(
               "SELECT DISTINCT Regeln.Anwender, Regeln.MaxUeberstunden, Regeln.KeyUeberstunden, AnwenderRechte.Rechte, "
               "Regeln.Wochenstunden, Regeln.Wochentage, Regeln.Fahrtzeitanrechung, Regeln.Jahresurlaub, "
               "Regeln.Bundesland AS LaenderID, Laender.Land, Laender.Bundesland, Regeln.Selbststaendig, "
               "Min(Status.Angemeldet) AS ErsteAnmeldung, Max(Status.Abgemeldet) AS LetzteAbmeldung, "
               "AktAnwender.Anmeldung, AktAnwender.Abmeldung, AktAnwender.Computer, Vorgaben.Name ")
        + QStringLiteral(
               "FROM ((((Regeln LEFT JOIN Laender ON Regeln.Bundesland = Laender.ID) LEFT JOIN Vorgaben ON "
               "Regeln.Anwender = Vorgaben.Anwender) LEFT JOIN AktAnwender ON Regeln.Anwender = AktAnwender.Anwender) "
               "LEFT JOIN AnwenderRechte ON Regeln.Anwender = AnwenderRechte.Anwender) LEFT JOIN Status ON "
               "Regeln.Anwender = Status.Anwender ")
        + QStringLiteral(
               "GROUP BY Regeln.Anwender, Regeln.MaxUeberstunden, Regeln.KeyUeberstunden, AnwenderRechte.Rechte, "
               "Regeln.Wochenstunden, Regeln.Wochentage, Regeln.Fahrtzeitanrechung, Regeln.Jahresurlaub, "
               "Regeln.Bundesland, Laender.Land, Laender.Bundesland, Regeln.Selbststaendig, AktAnwender.Anmeldung, "
               "AktAnwender.Abmeldung, AktAnwender.Computer, Vorgaben.Name");
}

// The names of the select above, aliases included, in select order; this list and ViewSelect
// change together.
QStringList ViewColumns() {
    return {QStringLiteral("Anwender"),       QStringLiteral("MaxUeberstunden"), QStringLiteral("KeyUeberstunden"),
            QStringLiteral("Rechte"),         QStringLiteral("Wochenstunden"),   QStringLiteral("Wochentage"),
            QStringLiteral("Fahrtzeitanrechung"), QStringLiteral("Jahresurlaub"), QStringLiteral("LaenderID"),
            QStringLiteral("Land"),           QStringLiteral("Bundesland"),      QStringLiteral("Selbststaendig"),
            QStringLiteral("ErsteAnmeldung"), QStringLiteral("LetzteAbmeldung"), QStringLiteral("Anmeldung"),
            QStringLiteral("Abmeldung"),      QStringLiteral("Computer"),        QStringLiteral("Name")};
}

// File is the SQLite dialect, as the sqlite_master query in IndexExistsSql shows.
QString ColumnType(Dialect d, const Table& t, const Column& c) {
    Q_UNUSED(t);
    switch (d) {
    case Dialect::File:
        // Declared types keep the engine's conversions: 'datetime' columns come back as
        // date-times; a memo must have text affinity, or "123" would turn into a number.
        switch (c.type) {
        case T::Text: return QStringLiteral("VARCHAR(%1)").arg(c.size);
        case T::Long: return QStringLiteral("INTEGER");
        // AutoNumber carries its own primary key in every dialect, which is why tables with an
        // AutoNumber ID list no primaryKey.
        case T::AutoNumber: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case T::Double: return QStringLiteral("DOUBLE");
        case T::DateTime: return QStringLiteral("datetime");
        case T::Memo: return QStringLiteral("TEXT");
        case T::YesNo: return QStringLiteral("BOOLEAN");
        }
        break;
    case Dialect::SqlServer:
        switch (c.type) {
        case T::Text: return QStringLiteral("char(%1)").arg(c.size);
        case T::Long: return QStringLiteral("int");
        case T::AutoNumber: return QStringLiteral("int PRIMARY KEY IDENTITY");
        case T::Double: return QStringLiteral("float");
        case T::DateTime: return QStringLiteral("datetime");
        case T::Memo: return QStringLiteral("text");
        case T::YesNo: return QStringLiteral("bit");
        }
        break;
    case Dialect::PostgreSQL:
        switch (c.type) {
        case T::Text: return QStringLiteral("varchar(%1)").arg(c.size);
        case T::Long: return QStringLiteral("integer");
        case T::AutoNumber: return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        case T::Double: return QStringLiteral("double precision");
        case T::DateTime: return QStringLiteral("timestamp");
        case T::Memo: return QStringLiteral("text");
        case T::YesNo: return QStringLiteral("boolean");
        }
        break;
    }
    // Reached only for a dialect or type value outside the enums; the column then gets no type
    // text.
    return {};
}

QString CreateTableSql(Dialect d, const Table& t) {
    QStringList parts;
    for (const Column& c : t.columns)
        parts << c.name + QLatin1Char(' ') + ColumnType(d, t, c);
    // The key clause follows the columns and is left out when primaryKey is empty.
    if (!t.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (") + t.primaryKey.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Two programs opening a new database at once must not fail on each other's table.
    const QString create = d == Dialect::SqlServer ? QStringLiteral("CREATE TABLE ") : QStringLiteral("CREATE TABLE IF NOT EXISTS ");
    // For example, Parameter on PostgreSQL gives CREATE TABLE IF NOT EXISTS Parameter (Parameter
    // varchar(16), Value varchar(255), PRIMARY KEY (Parameter)).
    return create + t.name + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList CreateIndexSql(Dialect d, const Table& t) {
    QStringList out;
    for (const Index& i : t.indexes) {
        // SQL Server gets the plain form, so there a second create of an existing index fails
        // rather than being skipped.
        const QString create = d == Dialect::SqlServer ? QStringLiteral("CREATE INDEX ") : QStringLiteral("CREATE INDEX IF NOT EXISTS ");
        out << create + i.name + QStringLiteral(" ON ") + t.name + QStringLiteral(" (") + i.fields.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return out;
}

QString AddColumnSql(Dialect d, const Table& t, const Column& c) {
    // SQL Server takes ADD without the COLUMN keyword; the other dialects take ADD COLUMN.
    if (d == Dialect::SqlServer)
        return QStringLiteral("ALTER TABLE ") + t.name + QStringLiteral(" ADD ") + c.name + QLatin1Char(' ') + ColumnType(d, t, c);
    return QStringLiteral("ALTER TABLE ") + t.name + QStringLiteral(" ADD COLUMN ") + c.name + QLatin1Char(' ') + ColumnType(d, t, c);
}

QString CreateViewSql(Dialect d) {
    // Only the letter case of the view name differs between the dialects; the select is shared.
    if (d == Dialect::SqlServer)
        return QStringLiteral("CREATE VIEW ANWENDER AS ") + ViewSelect();
    return QStringLiteral("CREATE VIEW Anwender AS ") + ViewSelect();
}

QString DropViewSql(Dialect d) {
    Q_UNUSED(d);
    // The same statement serves every dialect.
    return QStringLiteral("DROP VIEW Anwender");
}

QString IndexExistsSql(Dialect d, const QString& indexName) {
    switch (d) {
    case Dialect::File:
        // SQLite lists its indexes in sqlite_master; the query returns a row only when the name
        // matches.
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name='%1'").arg(indexName);
    case Dialect::SqlServer:
        return QStringLiteral("SELECT name FROM sys.indexes WHERE name='%1'").arg(indexName);
    case Dialect::PostgreSQL:
        // PostgreSQL folds unquoted identifiers to lower case when it creates them, so the stored
        // indexname is compared with the lowered name, within the current schema.
        return QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND indexname = lower('%1')")
            .arg(indexName);
    }
    return {};
}

// Only Status has a retired index; every other table gets an empty list.
QStringList RetiredIndexes(const Table& t) {
    // The end index without the start: its successor has a new name, so databases made
    // before it get it at their next full check.
    if (t.name == QLatin1String("Status"))
        return {QStringLiteral("Status_AnwenderEnde")};
    return {};
}

QString DropIndexSql(Dialect d, const Table& t, const QString& indexName) {
    if (d == Dialect::SqlServer)
        return QStringLiteral("DROP INDEX ") + indexName + QStringLiteral(" ON ") + t.name;
    return QStringLiteral("DROP INDEX IF EXISTS ") + indexName;
}

QStringList PostgresFunctionsSql() {
    const QString head = QStringLiteral("CREATE OR REPLACE FUNCTION ");
    // IMMUTABLE tells PostgreSQL that equal arguments always give equal results; each function is
    // a single SELECT written in SQL.
    const QString tail = QStringLiteral(" LANGUAGE sql IMMUTABLE");
    // Day numbers count from 30 Dec 1899, as the file database's cdbl does.
    return {
        head + QStringLiteral("month(timestamp) RETURNS integer AS 'SELECT CAST(EXTRACT(MONTH FROM $1) AS integer)'") + tail,
        head + QStringLiteral("year(timestamp) RETURNS integer AS 'SELECT CAST(EXTRACT(YEAR FROM $1) AS integer)'") + tail,
        head + QStringLiteral("day(timestamp) RETURNS integer AS 'SELECT CAST(EXTRACT(DAY FROM $1) AS integer)'") + tail,
        head + QStringLiteral("cdbl(timestamp) RETURNS double precision AS "
                              "'SELECT CAST(EXTRACT(EPOCH FROM ($1 - TIMESTAMP ''1899-12-30 00:00:00'')) AS double precision) / 86400.0'")
            + tail,
        head + QStringLiteral("cdbl(double precision) RETURNS double precision AS 'SELECT $1'") + tail,
        head + QStringLiteral("cdbl(integer) RETURNS double precision AS 'SELECT CAST($1 AS double precision)'") + tail,
        head + QStringLiteral("cdbl(numeric) RETURNS double precision AS 'SELECT CAST($1 AS double precision)'") + tail,
        head + QStringLiteral("cdbl(text) RETURNS double precision AS 'SELECT CAST($1 AS double precision)'") + tail,
    };
}

// Eight, one per overload; pg_proc also has one row per overload, so the probe below counts eight
// when each exists and no other function in the schema shares those names.
int PostgresFunctionCount() { return int(PostgresFunctionsSql().size()); }

QString PostgresFunctionsProbeSql() {
    // Matches by name only, within the current schema, not by signature.
    return QStringLiteral(
        "SELECT count(*) AS n FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
        "WHERE s.nspname = current_schema() AND p.proname IN ('month','year','day','cdbl')");
}

QString LayoutFingerprint() {
    // The text lists each table's columns with their type as its enum number and their size, then
    // the key and the indexes, followed by the view text, the view columns and the function count.
    QString text;
    for (const Table& t : Tables()) {
        text += t.name + QLatin1Char('(');
        for (const Column& c : t.columns)
            text += c.name + QLatin1Char(':') + QString::number(int(c.type)) + QLatin1Char(':') + QString::number(c.size) + QLatin1Char(',');
        text += QLatin1Char('|') + t.primaryKey.join(QLatin1Char(',')) + QLatin1Char('|');
        for (const Index& i : t.indexes)
            text += i.name + QLatin1Char('=') + i.fields.join(QLatin1Char(',')) + QLatin1Char(';');
        text += QLatin1Char(')');
    }
    // The dialect type mappings and the function bodies are not in the text, so a change to them
    // alone leaves the fingerprint as it was.
    text += ViewSelect() + ViewColumns().join(QLatin1Char(',')) + QString::number(PostgresFunctionCount());
    // SHA-1 of the UTF-8 text, hex-encoded and cut to 16 characters, which is 64 bits of the hash.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace hf::schema
