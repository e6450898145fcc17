// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of the time database behind the store's facade: made, checked and brought up
// to date at every opening; the facade documents the public members.
#include "clsDatabase.h"

#include <optional>

namespace hf {

class DatabaseSchema {
public:
    explicit DatabaseSchema(clsDatabase& db) : m_db(db) {}
    DatabaseSchema(const DatabaseSchema&) = delete;
    DatabaseSchema& operator=(const DatabaseSchema&) = delete;

    static QString VersionText();
    // Brings the open database up to the current layout, idempotently.
    void InitTables();
    // Whether the database carries this layout's fingerprint (and this program's version
    // row): an unchanged database is then opened without reading its catalog.
    // holidayStamp: the holiday import stamp, read in the same query.
    bool layoutIsCurrent(std::optional<QString>* holidayStamp = nullptr);
    void CreateNewHolidayTables(bool emptyThem);
    void SetVersion(const QString& version);
    void ResetAutoNumber(const QString& table);
    bool FirstUse(const QString& user);

private:
    struct Catalog;
    Catalog readCatalog();
    void recordLayout();
    void holidayTables(bool emptyThem, const Catalog& catalog);
    void createTable(const QString& name);
    bool addMissingColumns(const QString& name, const QStringList& existing);
    void ensureIndexes(const QString& name);
    void ensureView(const Catalog& catalog);
    void ensurePostgresFunctions();
    // A new database: its creator administers it; new profiles get edit rights only.
    void GrantCreatorRights();

    clsDatabase& m_db;
};

} // namespace hf
