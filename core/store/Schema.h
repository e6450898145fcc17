// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "engines/Engine.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace hf::schema {

// Neutral column types of the time database; each dialect maps them in ColumnType().
enum class Type { Text, Long, AutoNumber, Double, DateTime, Memo, YesNo };

struct Column {
    QString name;
    Type type;
    int size = 0;   // Text only
};

struct Index {
    QString name;          // unique per database, so it works on servers too
    QStringList fields;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    QStringList primaryKey;        // empty: no key
    std::vector<Index> indexes;    // extra, not unique
};

// The sixteen tables, in the order the store creates them: the twelve core tables, the
// three holiday tables, then SimpleProjects.
const std::vector<Table>& Tables();
const Table* FindTable(const QString& name);
QStringList CoreTableNames();      // Status .. Refferenztage
QStringList HolidayTableNames();   // Laender, LaenderFeiertage, BundeslandFeiertage
// The Parameter row with the stamp of the holiday file last imported.
QString HolidayImportParameter();

// The names of the movable reference days, ID 1..15.
const QStringList& ReferenceDays();

// The profile view: its name, its select text and the columns callers rely on.
QString ViewName();
QString ViewSelect();
QStringList ViewColumns();

// DDL text per dialect.
QString ColumnType(Dialect d, const Table& t, const Column& c);
QString CreateTableSql(Dialect d, const Table& t);
QStringList CreateIndexSql(Dialect d, const Table& t);
QString AddColumnSql(Dialect d, const Table& t, const Column& c);
QString CreateViewSql(Dialect d);
QString DropViewSql(Dialect d);
// Query that returns a row when an index of that name exists.
QString IndexExistsSql(Dialect d, const QString& indexName);
// Indexes an earlier layout had under a name now unused, dropped at the full check, and
// the statement that drops one.
QStringList RetiredIndexes(const Table& t);
QString DropIndexSql(Dialect d, const Table& t, const QString& indexName);

// The SQL functions month, year, day and cdbl for PostgreSQL, so statements written in
// the file database's shape run there unchanged.
QStringList PostgresFunctionsSql();
QString PostgresFunctionsProbeSql();   // returns one row with "n" = number present
int PostgresFunctionCount();

// A short text that changes whenever the layout above does: a database whose stored
// fingerprint matches needs no look at its catalog when it is opened.
QString LayoutFingerprint();

} // namespace hf::schema
