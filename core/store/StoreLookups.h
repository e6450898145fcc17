// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Single reads and writes the command line needs beside the store's facade.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hf {

class clsDatabase;

struct StoredEntry {
    int id = 0;
    QString user;
    QDateTime start;
    QDateTime end;
    QString project;
    QString remark;
    QString kind;        // "" work, "F", "K", "U", "Ü", "B"
    int pauseSeconds = 0;
};
// nullopt when there is no such entry or it cannot be read.
std::optional<StoredEntry> ReadEntry(clsDatabase& db, int id);

// Whether any per-user table (rules, entries, balances, rights) holds rows of the user;
// nullopt when the store cannot be read.
std::optional<bool> HasUserRows(clsDatabase& db, const QString& user);

// Moves an account's rights, exclusion, logon and change stamp to the new name (the rows
// RenameUser leaves, which belong to the account rather than its data). Call it inside the
// rename's transaction. False when a statement failed.
bool MoveAccountRows(clsDatabase& db, const QString& oldName, const QString& newName);

// The program versions that have used the database, in order.
QStringList ProgramVersions(clsDatabase& db);

struct StateRow {
    int id = 0;
    QString country;
    QString state;
};
// Every country and state of the holiday tables, by ID.
QList<StateRow> ReadStates(clsDatabase& db);

} // namespace hf
