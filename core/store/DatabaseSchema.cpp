// SPDX-License-Identifier: GPL-3.0-or-later
// Schema and versioning of the time database: every opening brings it up to the
// current layout, idempotently.
#include "DatabaseSchema.h"
#include "clsDatabase_p.h"
#include "Schema.h"
#include "clsParameter.h"
#include "modDAO.h"
#include "services/Identity.h"
#include "services/Paths.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace hf {
namespace {

// Lower-cases every name so that catalog names and schema definitions compare case-insensitively;
// duplicates collapse into one entry.
QSet<QString> lowerSet(const QStringList& names) {
    QSet<QString> s;
    for (const QString& n : names)
        s.insert(n.toLower());
    return s;
}

// Each schema change goes to the SQL log and to the function log at level 2.
void logStep(const QString& text) {
    LogSQL(text);
    LogFunc(2, QStringLiteral("InitTables"), QStringLiteral("Information: ") + text);   // a step, not a failure
}

} // namespace

// Program name plus a version that depends on the running program; SetVersion stores this text in
// Global, and layoutIsCurrent counts the rows holding it.
QString DatabaseSchema::VersionText() {
    return ProgramName() + QLatin1Char(' ')
        + (CurrentProgram() == Program::Profiles ? QStringLiteral("v1.30") : QStringLiteral("v1.72"));
}

// What the database holds: tables and views with their columns, keyed by lower-case name.
struct DatabaseSchema::Catalog {
    // Keys are lower-case table names; each value lists the columns as the source reports them, in
    // the order it gives.
    QHash<QString, QStringList> tables;
    QHash<QString, QStringList> views;
    bool hasTable(const QString& name) const { return tables.contains(name.toLower()); }
    QStringList columns(const QString& name) const { return tables.value(name.toLower()); }
};

// On a server, one information_schema query reads every column of the current schema, sorted by
// table and ordinal position, and sorts each row into tables or views by table_type. When that
// query fails, and always on a file database, the engine is asked table by table instead, but only
// for tables the schema defines and for the one view.
DatabaseSchema::Catalog DatabaseSchema::readCatalog() {
    Catalog c;
    Engine& e = *m_db.d->engine;
    if (m_db.dialect() != Dialect::File) {
        // One round trip instead of one per table: it counts on a distant server.
        const QString schemaFn = m_db.dialect() == Dialect::SqlServer ? QStringLiteral("SCHEMA_NAME()") : QStringLiteral("current_schema()");
        ResultSetPtr rs;
        const DbError err = e.query(QStringLiteral("SELECT c.table_name AS t, c.column_name AS c, k.table_type AS k "
                                                   "FROM information_schema.columns c JOIN information_schema.tables k "
                                                   "ON k.table_schema = c.table_schema AND k.table_name = c.table_name "
                                                   "WHERE c.table_schema = ") + schemaFn + QStringLiteral(" ORDER BY c.table_name, c.ordinal_position"),
                                    rs);
        if (!err && rs) {
            for (; !rs->isEOF(); rs->MoveNext()) {
                const QString table = clsDatabase::deQuote(rs->Fields(0)).toLower();
                const bool view = clsDatabase::deQuote(rs->Fields(2)).toUpper() == QLatin1String("VIEW");
                (view ? c.views : c.tables)[table] << clsDatabase::deQuote(rs->Fields(1));
            }
            return c;
        }
        LogFunc(2, QStringLiteral("InitTables"), ErrorText(err));
    }
    const QSet<QString> names = lowerSet(e.tableNames());
    for (const schema::Table& t : schema::Tables())
        if (names.contains(t.name.toLower()))
            c.tables.insert(t.name.toLower(), e.columnNames(t.name));
    if (e.viewExists(schema::ViewName()))
        c.views.insert(schema::ViewName().toLower(), e.columnNames(schema::ViewName()));
    return c;
}

// Runs in a fixed order. PostgreSQL helper functions come first. Then one catalog snapshot
// decides, per core table, between creation and adding new columns and indexes, followed by the
// holiday tables, the view and SimpleProjects. The version row follows, the creator gets rights
// only when the rights table was missing, and the layout is stamped last so the stamp reflects the
// finished work.
void DatabaseSchema::InitTables() {
    if (!m_db.isConnected())
        return;
    FuncTrace t("InitTables");
    if (m_db.dialect() == Dialect::PostgreSQL)
        ensurePostgresFunctions();
    const Catalog catalog = readCatalog();
    // No rights table yet: the database is being created now, by whichever program.
    const bool created = !catalog.hasTable(QStringLiteral("AnwenderRechte"));
    for (const QString& name : schema::CoreTableNames()) {
        if (!catalog.hasTable(name)) {
            createTable(name);
        } else {
            addMissingColumns(name, catalog.columns(name));
            ensureIndexes(name);
        }
    }
    holidayTables(false, catalog);
    ensureView(catalog);
    // SimpleProjects gets creation or new columns but no index check.
    const QString projects = QStringLiteral("SimpleProjects");
    if (!catalog.hasTable(projects))
        createTable(projects);
    else
        addMissingColumns(projects, catalog.columns(projects));
    SetVersion(VersionText());
    if (created)
        GrantCreatorRights();
    recordLayout();
}

namespace {
const QString kLayoutParameter = QStringLiteral("SchemaLayout");
}

// One query reads the stored fingerprint, the number of Global rows for this VersionText and the
// holiday import stamp. A failed query or a different fingerprint gives false. On a match it fills
// holidayStamp when asked, records whether the closed-months table exists on file and PostgreSQL
// databases, and adds the version row when it is missing.
bool DatabaseSchema::layoutIsCurrent(std::optional<QString>* holidayStamp) {
    FuncTrace t("layoutIsCurrent");
    // A database without these tables fails the query: it then gets the full check.
    // Whether closed months are kept comes along, so a balance never asks for the table.
    QString closedMonths;
    if (m_db.dialect() == Dialect::File)
        closedMonths = QStringLiteral(", (SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)='monatsabschluss') AS closedmonths");
    else if (m_db.dialect() == Dialect::PostgreSQL)
        closedMonths = QStringLiteral(", (SELECT count(*) FROM pg_catalog.pg_class WHERE oid = to_regclass('monatsabschluss')) AS closedmonths");
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT (SELECT Value FROM Parameter WHERE Parameter='") + kLayoutParameter
                               + QStringLiteral("') AS layout, (SELECT count(*) FROM Global WHERE version='")
                               + clsDatabase::quote(VersionText()) + QStringLiteral("') AS versions, (SELECT Value FROM Parameter WHERE Parameter='")
                               + clsDatabase::quote(schema::HolidayImportParameter()) + QStringLiteral("') AS holidays") + closedMonths);
    if (!rs || rs->isEOF() || clsDatabase::deQuote(rs->Fields(QStringLiteral("layout"))) != schema::LayoutFingerprint())
        return false;
    if (holidayStamp) {
        // The file reads an expression's text of the stored date form as a date.
        const QVariant stamp = rs->Fields(QStringLiteral("holidays"));
        *holidayStamp = stamp.typeId() == QMetaType::QDateTime ? stamp.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                               : clsDatabase::deQuote(stamp);
    }
    if (!closedMonths.isEmpty())
        m_db.SetClosedMonthsSeen(rs->Fields(QStringLiteral("closedmonths")).toLongLong() > 0);
    // The layout matches but this VersionText has no row yet, so the row is added without the full
    // check.
    if (rs->Fields(QStringLiteral("versions")).toLongLong() == 0)
        SetVersion(VersionText());
    return true;
}

// The fingerprint is stored only when the catalog shows every table, column and the view.
void DatabaseSchema::recordLayout() {
    // A fresh catalog is read after InitTables' changes. One missing table or column returns
    // without stamping, so the next opening runs the full check again.
    const Catalog catalog = readCatalog();
    for (const schema::Table& table : schema::Tables()) {
        if (!catalog.hasTable(table.name))
            return;
        const QSet<QString> have = lowerSet(catalog.columns(table.name));
        for (const schema::Column& c : table.columns)
            if (!have.contains(c.name.toLower()))
                return;
    }
    // The engine is asked directly when the catalog did not list the view.
    if (!catalog.views.contains(schema::ViewName().toLower()) && !m_db.d->engine->viewExists(schema::ViewName()))
        return;
    clsParameter stamp;
    stamp.Init(m_db, kLayoutParameter);
    // Written only when the parameter could be read and holds a different value.
    if (!stamp.failed() && stamp.Value() != schema::LayoutFingerprint())
        stamp.setValue(schema::LayoutFingerprint());
}

void DatabaseSchema::createTable(const QString& name) {
    const schema::Table* table = schema::FindTable(name);
    // Names the schema does not define are ignored.
    if (!table)
        return;
    logStep(QStringLiteral("Create Table: ") + name);
    const Dialect dl = m_db.dialect();
    // Table, indexes and reference rows land together or not at all.
    Transaction tx(m_db);
    bool ok = tx.active() && m_db.ExecSQL(schema::CreateTableSql(dl, *table));
    for (const QString& sql : schema::CreateIndexSql(dl, *table))
        ok = ok && m_db.ExecSQL(sql);
    if (ok && name == QLatin1String("Refferenztage")) {
        const QStringList& days = schema::ReferenceDays();
        // Reference rows are numbered from 1: the first entry of ReferenceDays() gets 1 and the
        // second gets 2. The loop stops at the first failed insert.
        for (int i = 0; i < days.size() && ok; ++i)
            ok = m_db.ExecSQL(QStringLiteral("INSERT INTO Refferenztage VALUES(%1,'%2')").arg(i + 1).arg(days[i]));
    }
    // Failure is only logged, and InitTables goes on with the next table.
    if (!(ok && tx.commit()))
        LogFunc(2, QStringLiteral("InitTables"), QStringLiteral("Information: creating ") + name + QStringLiteral(" failed"));
}

// Compares column names case-insensitively and returns true when at least one column was added; an
// unknown table or an empty column list changes nothing.
bool DatabaseSchema::addMissingColumns(const QString& name, const QStringList& existing) {
    const schema::Table* table = schema::FindTable(name);
    if (!table || existing.isEmpty())
        return false;
    const QSet<QString> have = lowerSet(existing);
    bool added = false;
    for (const schema::Column& c : table->columns) {
        if (have.contains(c.name.toLower()))
            continue;
        logStep(QStringLiteral("Add Column: ") + name + QLatin1Char('.') + c.name);
        // A second program may have added it a moment ago: that failure is harmless.
        added = m_db.ExecSQL(schema::AddColumnSql(m_db.dialect(), *table, c)) || added;
    }
    return added;
}

// Drops retired indexes that still exist, then creates each defined index that the existence query
// reports missing. create[i] must belong to indexes[i], so CreateIndexSql gives one statement per
// index in the same order. A failed existence query, which returns null, skips that index.
void DatabaseSchema::ensureIndexes(const QString& name) {
    const schema::Table* table = schema::FindTable(name);
    if (!table || table->indexes.empty())
        return;
    for (const QString& retired : schema::RetiredIndexes(*table)) {
        ResultSetPtr rs = m_db.QuerySQL(schema::IndexExistsSql(m_db.dialect(), retired));
        if (rs && rs->RecordCount() > 0) {
            logStep(QStringLiteral("Drop Index: ") + retired);
            m_db.ExecSQL(schema::DropIndexSql(m_db.dialect(), *table, retired));
        }
    }
    const QStringList create = schema::CreateIndexSql(m_db.dialect(), *table);
    for (size_t i = 0; i < table->indexes.size(); ++i) {
        ResultSetPtr rs = m_db.QuerySQL(schema::IndexExistsSql(m_db.dialect(), table->indexes[i].name));
        if (rs && rs->RecordCount() == 0) {
            logStep(QStringLiteral("Create Index: ") + table->indexes[i].name);
            m_db.ExecSQL(create[int(i)]);
        }
    }
}

// Creates the view when the catalog lacks it; otherwise the view is replaced when any ViewColumns
// entry is missing. A view listed with no columns is probed by reading MaxUeberstunden instead,
// and a null result counts as stale. Drop and create run in one transaction.
void DatabaseSchema::ensureView(const Catalog& catalog) {
    const Dialect dl = m_db.dialect();
    const QString key = schema::ViewName().toLower();
    if (!catalog.views.contains(key)) {
        logStep(QStringLiteral("Create View: Anwender"));
        m_db.ExecSQL(schema::CreateViewSql(dl));
        return;
    }
    const QSet<QString> have = lowerSet(catalog.views.value(key));
    bool current = !have.isEmpty();
    for (const QString& c : schema::ViewColumns())
        current = current && have.contains(c.toLower());
    if (have.isEmpty())   // the engine cannot list a view's columns: probe it
        current = m_db.QuerySQL(QStringLiteral("Select MaxUeberstunden from Anwender where Anwender='XXX'")) != nullptr;
    if (current)
        return;
    logStep(QStringLiteral("Replace View: Anwender"));
    Transaction tx(m_db);
    if (!(tx.active() && m_db.ExecSQL(schema::DropViewSql(dl)) && m_db.ExecSQL(schema::CreateViewSql(dl)) && tx.commit()))
        LogFunc(2, QStringLiteral("InitTables"), QStringLiteral("Information: replacing the view Anwender failed"));
}

// Skips when the probe counts at least PostgresFunctionCount() functions; otherwise it runs every
// function statement and ignores single failures.
void DatabaseSchema::ensurePostgresFunctions() {
    ResultSetPtr rs = m_db.QuerySQL(schema::PostgresFunctionsProbeSql());
    if (rs && !rs->isEOF() && rs->Fields(QStringLiteral("n")).toInt() >= schema::PostgresFunctionCount())
        return;
    logStep(QStringLiteral("Create Functions: month, year, day, cdbl"));
    for (const QString& sql : schema::PostgresFunctionsSql())
        m_db.ExecSQL(sql);
}

// Reads a fresh catalog. With emptyThem true, existing holiday tables are emptied instead of
// receiving new columns, while missing ones are created either way.
void DatabaseSchema::CreateNewHolidayTables(bool emptyThem) {
    if (!m_db.isConnected())
        return;
    FuncTrace t("CreateNewHolidayTables");
    holidayTables(emptyThem, readCatalog());
}

void DatabaseSchema::holidayTables(bool emptyThem, const Catalog& catalog) {
    for (const QString& name : schema::HolidayTableNames()) {
        if (!catalog.hasTable(name)) {
            createTable(name);
        } else if (emptyThem) {
            // Laender is emptied under the name LAENDER; every other table is emptied under its
            // own name.
            m_db.ExecSQL(QStringLiteral("DELETE FROM ") + (name == QLatin1String("Laender") ? QStringLiteral("LAENDER") : name));
        } else {
            addMissingColumns(name, catalog.columns(name));
        }
    }
}

// Adds a Global row for the version unless one already exists; a failed lookup also returns
// without writing.
void DatabaseSchema::SetVersion(const QString& version) {
    if (!m_db.isConnected())
        return;
    FuncTrace t("SetVersion");
    const QString v = clsDatabase::quote(version);
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT version FROM Global WHERE version='") + v + QLatin1Char('\''));
    if (!rs || rs->RecordCount() > 0)
        return;
    // A second program opening at the same moment adds no second row. On a server each
    // statement sees what was committed when it began, so two inserts at once both find
    // no row: the second waits for the first's commit and then sees it.
    Transaction tx(m_db);
    bool ok = tx.active();
    if (ok && m_db.dialect() == Dialect::PostgreSQL)
        ok = m_db.QuerySQL(QStringLiteral("SELECT count(*) FROM (SELECT pg_advisory_xact_lock(hashtext('horaflux.global.version'))) l")) != nullptr;
    // NOT EXISTS repeats the check inside the transaction, after the lock is held.
    ok = ok && m_db.ExecSQL(QStringLiteral("INSERT INTO Global (VERSION) SELECT '") + v
                            + QStringLiteral("' WHERE NOT EXISTS (SELECT 1 FROM Global WHERE Version='") + v + QStringLiteral("')"));
    if (!(ok && tx.commit()))
        LogFunc(1, QStringLiteral("SetVersion"), QStringLiteral("Information: version row not written"));
}

// PostgreSQL only: moves each AutoNumber column's serial sequence to MAX+1 with is_called false,
// so the next nextval returns exactly that value. Example: a highest id of 41 gives 42 next, and
// an empty table gives 1. Unknown tables are ignored.
void DatabaseSchema::ResetAutoNumber(const QString& table) {
    if (!m_db.isConnected() || m_db.dialect() != Dialect::PostgreSQL)
        return;
    const schema::Table* def = schema::FindTable(table);
    if (!def)
        return;
    for (const schema::Column& c : def->columns) {
        if (c.type != schema::Type::AutoNumber)
            continue;
        m_db.QuerySQL(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE((SELECT MAX(%3) FROM %4), 0) + 1, false)")
                     .arg(def->name.toLower(), c.name.toLower(), c.name, def->name));
    }
}

// True only when the query succeeds and the user has no Regeln row; a failed query answers false.
bool DatabaseSchema::FirstUse(const QString& user) {
    if (!m_db.isConnected())
        return false;
    FuncTrace t("FirstUse");
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT count(*) as counter FROM Regeln WHERE Anwender='") + clsDatabase::quote(user) + QLatin1Char('\''));
    if (!rs || rs->isEOF())
        return false;
    return rs->Fields(QStringLiteral("counter")).toInt() == 0;
}

// Recorded so the creator can still make the first administrator of a database that has
// lost (or never had) one; new profiles default to edit rights, never to administration.
void DatabaseSchema::GrantCreatorRights() {
    // The current login becomes administrator at level 3, NewProfiles is set to 1 and Creator to
    // that login. The chain stops at the first failure, which is only logged.
    const QString creator = GetWinBenutzer();
    clsParameter newProfiles, createdBy;
    newProfiles.Init(m_db, QStringLiteral("NewProfiles"));
    createdBy.Init(m_db, QStringLiteral("Creator"));
    if (!m_db.SetUserRights(creator, 3) || !newProfiles.setValue(QStringLiteral("1")) || !createdBy.setValue(creator))
        LogFunc(2, QStringLiteral("GrantCreatorRights"), QStringLiteral("Information: the creator's rights were not written"));
}

// ---- the facade's members -------------------------------------------------------------

QString clsDatabase::VersionText() { return DatabaseSchema::VersionText(); }
void clsDatabase::CreateNewHolidayTables(bool emptyThem) { d->schema.CreateNewHolidayTables(emptyThem); }
void clsDatabase::SetVersion(const QString& version) { d->schema.SetVersion(version); }
void clsDatabase::ResetAutoNumber(const QString& table) { d->schema.ResetAutoNumber(table); }
bool clsDatabase::FirstUse(const QString& user) { return d->schema.FirstUse(user); }

} // namespace hf
