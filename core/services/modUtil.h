// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

namespace hf {

// Whether a keyed collection (QMap, QHash, std::map, ...) has an entry under key.
template <class Collection, class Key>
bool ExistsInCollection(const Collection& collection, const Key& key) {
    return collection.find(key) != collection.end();
}

// Whether tables (the database's table names) holds name, in any case.
bool TableExists(const QStringList& tables, const QString& name);

// A duration (fraction of a day) as decimal hours with two decimals, in the locale's
// form: 1:30 -> "1,50" on a German system.
QString HoursText(double days);
// Decimal hours (locale form or with a point) as a fraction of a day; 0 for no number.
double HoursToTime(const QString& text);

// A file location gets "/Horaflux.mdb" appended unless it is empty, names an ODBC
// source ("ODBC;") or already ends in ".mdb" (any case).
QString CompleteDatabasePath(const QString& location);

// Key of a project in keyed lists: "x0" and, per character, its code as two hex digits
// (a single digit preceded by a blank); a code above FF as "u" and four hex digits.
QString ProjectKey(const QString& projectId);

} // namespace hf
