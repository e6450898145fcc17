// SPDX-License-Identifier: GPL-3.0-or-later
// Schema and versioning of the time database: every opening brings it up to the
// current layout, idempotently.
#include "clsDatabase_p.h"
#include "Schema.h"
#include "clsParameter.h"
#include "modDAO.h"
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

QSet<QString> lowerSet(const QStringList& names) {
    QSet<QString> s;
    for (const QString& n : names)
        s.insert(n.toLower());
    return s;
}

void logStep(const QString& text) {
    LogSQL(text);
    LogFunc(2, QStringLiteral("InitTables"), QStringLiteral("Information: ") + text);   // a step, not a failure
}

} // namespace

QString clsDatabase::VersionText() {
    return ProgramName() + QLatin1Char(' ')
        + (CurrentProgram() == Program::Profiles ? QStringLiteral("v1.30") : QStringLiteral("v1.72"));
}

// What the database holds: tables and views with their columns, keyed by lower-case name.
struct clsDatabase::Catalog {
    QHash<QString, QStringList> tables;
    QHash<QString, QStringList> views;
    bool hasTable(const QString& name) const { return tables.contains(name.toLower()); }
    QStringList columns(const QString& name) const { return tables.value(name.toLower()); }
};

clsDatabase::Catalog clsDatabase::readCatalog() {
    Catalog c;
    Engine& e = *d->engine;
    if (dialect() != Dialect::File) {
        // One round trip instead of one per table: it counts on a distant server.
        const QString schemaFn = dialect() == Dialect::SqlServer ? QStringLiteral("SCHEMA_NAME()") : QStringLiteral("current_schema()");
        ResultSetPtr rs;
        const DbError err = e.query(QStringLiteral("SELECT c.table_name AS t, c.column_name AS c, k.table_type AS k "
                                                   "FROM information_schema.columns c JOIN information_schema.tables k "
                                                   "ON k.table_schema = c.table_schema AND k.table_name = c.table_name "
                                                   "WHERE c.table_schema = ") + schemaFn + QStringLiteral(" ORDER BY c.table_name, c.ordinal_position"),
                                    rs);
        if (!err && rs) {
            for (; !rs->isEOF(); rs->MoveNext()) {
                const QString table = deQuote(rs->Fields(0)).toLower();
                const bool view = deQuote(rs->Fields(2)).toUpper() == QLatin1String("VIEW");
                (view ? c.views : c.tables)[table] << deQuote(rs->Fields(1));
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

void clsDatabase::InitTables() {
    if (!isConnected())
        return;
    FuncTrace t("InitTables");
    if (dialect() == Dialect::PostgreSQL)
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

bool clsDatabase::layoutIsCurrent(std::optional<QString>* holidayStamp) {
    FuncTrace t("layoutIsCurrent");
    // A database without these tables fails the query: it then gets the full check.
    // Whether closed months are kept comes along, so a balance never asks for the table.
    QString closedMonths;
    if (dialect() == Dialect::File)
        closedMonths = QStringLiteral(", (SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)='monatsabschluss') AS closedmonths");
    else if (dialect() == Dialect::PostgreSQL)
        closedMonths = QStringLiteral(", (SELECT count(*) FROM pg_catalog.pg_class WHERE oid = to_regclass('monatsabschluss')) AS closedmonths");
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT (SELECT Value FROM Parameter WHERE Parameter='") + kLayoutParameter
                               + QStringLiteral("') AS layout, (SELECT count(*) FROM Global WHERE version='")
                               + quote(VersionText()) + QStringLiteral("') AS versions, (SELECT Value FROM Parameter WHERE Parameter='")
                               + quote(schema::HolidayImportParameter()) + QStringLiteral("') AS holidays") + closedMonths);
    if (!rs || rs->isEOF() || deQuote(rs->Fields(QStringLiteral("layout"))) != schema::LayoutFingerprint())
        return false;
    if (holidayStamp) {
        // The file reads an expression's text of the stored date form as a date.
        const QVariant stamp = rs->Fields(QStringLiteral("holidays"));
        *holidayStamp = stamp.typeId() == QMetaType::QDateTime ? stamp.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                               : deQuote(stamp);
    }
    if (!closedMonths.isEmpty())
        SetClosedMonthsSeen(rs->Fields(QStringLiteral("closedmonths")).toLongLong() > 0);
    if (rs->Fields(QStringLiteral("versions")).toLongLong() == 0)
        SetVersion(VersionText());
    return true;
}

// The fingerprint is stored only when the catalog shows every table, column and the view.
void clsDatabase::recordLayout() {
    const Catalog catalog = readCatalog();
    for (const schema::Table& table : schema::Tables()) {
        if (!catalog.hasTable(table.name))
            return;
        const QSet<QString> have = lowerSet(catalog.columns(table.name));
        for (const schema::Column& c : table.columns)
            if (!have.contains(c.name.toLower()))
                return;
    }
    if (!catalog.views.contains(schema::ViewName().toLower()) && !d->engine->viewExists(schema::ViewName()))
        return;
    clsParameter stamp;
    stamp.Init(*this, kLayoutParameter);
    if (!stamp.failed() && stamp.Value() != schema::LayoutFingerprint())
        stamp.setValue(schema::LayoutFingerprint());
}

void clsDatabase::createTable(const QString& name) {
    const schema::Table* table = schema::FindTable(name);
    if (!table)
        return;
    logStep(QStringLiteral("Create Table: ") + name);
    const Dialect dl = dialect();
    // Table, indexes and reference rows land together or not at all.
    Transaction tx(*this);
    bool ok = tx.active() && ExecSQL(schema::CreateTableSql(dl, *table));
    for (const QString& sql : schema::CreateIndexSql(dl, *table))
        ok = ok && ExecSQL(sql);
    if (ok && name == QLatin1String("Refferenztage")) {
        const QStringList& days = schema::ReferenceDays();
        for (int i = 0; i < days.size() && ok; ++i)
            ok = ExecSQL(QStringLiteral("INSERT INTO Refferenztage VALUES(%1,'%2')").arg(i + 1).arg(days[i]));
    }
    if (!(ok && tx.commit()))
        LogFunc(2, QStringLiteral("InitTables"), QStringLiteral("Information: creating ") + name + QStringLiteral(" failed"));
}

bool clsDatabase::addMissingColumns(const QString& name, const QStringList& existing) {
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
        added = ExecSQL(schema::AddColumnSql(dialect(), *table, c)) || added;
    }
    return added;
}

void clsDatabase::ensureIndexes(const QString& name) {
    const schema::Table* table = schema::FindTable(name);
    if (!table || table->indexes.empty())
        return;
    for (const QString& retired : schema::RetiredIndexes(*table)) {
        ResultSetPtr rs = QuerySQL(schema::IndexExistsSql(dialect(), retired));
        if (rs && rs->RecordCount() > 0) {
            logStep(QStringLiteral("Drop Index: ") + retired);
            ExecSQL(schema::DropIndexSql(dialect(), *table, retired));
        }
    }
    const QStringList create = schema::CreateIndexSql(dialect(), *table);
    for (size_t i = 0; i < table->indexes.size(); ++i) {
        ResultSetPtr rs = QuerySQL(schema::IndexExistsSql(dialect(), table->indexes[i].name));
        if (rs && rs->RecordCount() == 0) {
            logStep(QStringLiteral("Create Index: ") + table->indexes[i].name);
            ExecSQL(create[int(i)]);
        }
    }
}

void clsDatabase::ensureView(const Catalog& catalog) {
    const Dialect dl = dialect();
    const QString key = schema::ViewName().toLower();
    if (!catalog.views.contains(key)) {
        logStep(QStringLiteral("Create View: Anwender"));
        ExecSQL(schema::CreateViewSql(dl));
        return;
    }
    const QSet<QString> have = lowerSet(catalog.views.value(key));
    bool current = !have.isEmpty();
    for (const QString& c : schema::ViewColumns())
        current = current && have.contains(c.toLower());
    if (have.isEmpty())   // the engine cannot list a view's columns: probe it
        current = QuerySQL(QStringLiteral("Select MaxUeberstunden from Anwender where Anwender='XXX'")) != nullptr;
    if (current)
        return;
    logStep(QStringLiteral("Replace View: Anwender"));
    Transaction tx(*this);
    if (!(tx.active() && ExecSQL(schema::DropViewSql(dl)) && ExecSQL(schema::CreateViewSql(dl)) && tx.commit()))
        LogFunc(2, QStringLiteral("InitTables"), QStringLiteral("Information: replacing the view Anwender failed"));
}

void clsDatabase::ensurePostgresFunctions() {
    ResultSetPtr rs = QuerySQL(schema::PostgresFunctionsProbeSql());
    if (rs && !rs->isEOF() && rs->Fields(QStringLiteral("n")).toInt() >= schema::PostgresFunctionCount())
        return;
    logStep(QStringLiteral("Create Functions: month, year, day, cdbl"));
    for (const QString& sql : schema::PostgresFunctionsSql())
        ExecSQL(sql);
}

void clsDatabase::CreateNewHolidayTables(bool emptyThem) {
    if (!isConnected())
        return;
    FuncTrace t("CreateNewHolidayTables");
    holidayTables(emptyThem, readCatalog());
}

void clsDatabase::holidayTables(bool emptyThem, const Catalog& catalog) {
    for (const QString& name : schema::HolidayTableNames()) {
        if (!catalog.hasTable(name)) {
            createTable(name);
        } else if (emptyThem) {
            ExecSQL(QStringLiteral("DELETE FROM ") + (name == QLatin1String("Laender") ? QStringLiteral("LAENDER") : name));
        } else {
            addMissingColumns(name, catalog.columns(name));
        }
    }
}

void clsDatabase::SetVersion(const QString& version) {
    if (!isConnected())
        return;
    FuncTrace t("SetVersion");
    const QString v = quote(version);
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT version FROM Global WHERE version='") + v + QLatin1Char('\''));
    if (!rs || rs->RecordCount() > 0)
        return;
    // One statement, so a second program opening at the same moment adds no second row.
    if (!ExecSQL(QStringLiteral("INSERT INTO Global (VERSION) SELECT '") + v
                 + QStringLiteral("' WHERE NOT EXISTS (SELECT 1 FROM Global WHERE Version='") + v + QStringLiteral("')")))
        LogFunc(1, QStringLiteral("SetVersion"), QStringLiteral("Information: version row not written"));
}

void clsDatabase::ResetAutoNumber(const QString& table) {
    if (!isConnected() || dialect() != Dialect::PostgreSQL)
        return;
    const schema::Table* def = schema::FindTable(table);
    if (!def)
        return;
    for (const schema::Column& c : def->columns) {
        if (c.type != schema::Type::AutoNumber)
            continue;
        QuerySQL(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE((SELECT MAX(%3) FROM %4), 0) + 1, false)")
                     .arg(def->name.toLower(), c.name.toLower(), c.name, def->name));
    }
}

bool clsDatabase::FirstUse(const QString& user) {
    if (!isConnected())
        return false;
    FuncTrace t("FirstUse");
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT count(*) as counter FROM Regeln WHERE Anwender='") + quote(user) + QLatin1Char('\''));
    if (!rs || rs->isEOF())
        return false;
    return rs->Fields(QStringLiteral("counter")).toInt() == 0;
}

bool clsDatabase::CreateNewDatabase(const QString& password) {
    FuncTrace t("CreateNewDatabase");
    const QString path = d->location;
    // A connect string is never a file name, whatever a caller took it for.
    if (IsOdbcLocation(path)) {
        ShowMessage(msg(4), Msg::Critical);
        return false;
    }
    MakePrivateFolder(QFileInfo(path).absolutePath());
    d->engine = GetDBEngine(path);
    if (const DbError err = d->engine->create(path, password)) {
        if (err.number == DbErr::DatabaseExists)
            return true;   // another program made it a moment ago: open it as it is
        ShowMessage(msg(4) + QLatin1Char(' ') + err.description, Msg::Critical);
        d->engine->close();
        return false;
    }
    d->kind = 1;
    d->dialect = Dialect::File;
    d->current = password;
    // A new file gets its whole layout in one transaction: complete, or nothing to retry on.
    bool ok = false;
    {
        Transaction tx(*this);
        InitTables();
        ok = tx.commit();
    }
    if (!ok) {
        // The file stays: it may be another program's that won the race; the next
        // opening completes whatever is missing.
        CloseDatabase();
        ShowMessage(msg(4), Msg::Critical);
        return false;
    }
    if (!password.isEmpty()) {
        d->candidates.given = password;
        if (d->pending && *d->pending == password)
            d->pending.reset();
    }
    CloseDatabase();
    return true;
}

} // namespace hf
