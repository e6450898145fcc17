// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Per-person mode of a Horaflux database on PostgreSQL: the server itself enforces the
// rights levels, keeps the audit trail and refuses writes into closed months, so a person
// holding their own credentials and psql can do no more than the programs allow.
#include <QString>
#include <optional>
#include <QList>
#include <QStringList>

namespace hf {

class clsDatabase;
struct AccountRow;

namespace server {

// The roles and the schema one set-up works with. Roles are cluster-wide, so they carry the
// database's name: two Horaflux databases on one server do not share an owner.
struct Names {
    QString schema;   // where the Horaflux tables live
    QString owner;    // owns every object, no login
    QString people;   // group of the persons' login roles, the grantee of every privilege
};
Names NamesFor(const QString& database, const QString& schema);

// An SQL identifier in double quotes, inner quotes doubled: any account name is safe.
QString QuoteIdent(const QString& name);

// The statements of the set-up, in order; each is idempotent, so running the whole list
// again changes nothing.
QStringList SetupStatements(const Names& names);

enum class Mode {
    File,        // the file back end: one person on one computer
    SharedRole,  // a server database every program opens as one role
    PerPerson,   // set up: every person logs in as their own role
    Unknown      // not connected, or the catalog could not be read
};
Mode ModeOf(clsDatabase& db);

struct Outcome {
    bool ok = false;
    QString error;   // the server's reason when not ok
};

// Turns the connected PostgreSQL database into per-person mode in one transaction. Run
// with a role that may create roles and owns the tables (a superuser, in practice).
Outcome RunSetup(clsDatabase& db, Names* used = nullptr);

// Who the session is in per-person mode: the profile mapped to the login role and its
// level as the server counts it. False when the database is not in that mode.
struct Session {
    QString role;
    QString profile;   // empty: the role is no person (the set-up's administrator)
    int level = -1;
    bool administrator = false;   // level 3, or the server's superuser
};
bool SessionOf(clsDatabase& db, Session& out);
// SessionOf for a database known to be in per-person mode (AccessOf said so).
bool SessionInPerPersonMode(clsDatabase& db, Session& out);

// What a program needs to know of the running account at its start, in one statement on a
// PostgreSQL server: the mode, and outside per-person mode the level of `account` (its
// rights row, else the level new profiles get). No level where it was not read.
struct Access {
    Mode mode = Mode::Unknown;
    std::optional<int> level;
};
Access AccessOf(clsDatabase& db, const QString& account);
// The one statement AccessOf sends on PostgreSQL (to read it along with another message).
QString AccessSql(const QString& account);

// Gives the login role `role` (made when missing, without password) the profile. Run by
// the administrator set-up role or by a level-3 person; the server checks which.
Outcome AddPerson(clsDatabase& db, const QString& role, const QString& profile);
// In per-person mode, a login role (named from the account) for every profile of the rows
// that has none yet; the number made, kNotPerPerson when not in that mode (or not run by an
// administrator), kPersonsFailed when the server refused (then none was made). The roles
// have no password yet: set one with SetPassword, or use GSSAPI.
inline constexpr int kNotPerPerson = -1;
inline constexpr int kPersonsFailed = -2;
int AddMissingPersons(clsDatabase& db, const QList<AccountRow>& rows);
// The login role mapped to a profile; empty when there is none.
QString RoleOfProfile(clsDatabase& db, const QString& profile);

// The name of the login role for an account: lower case as PostgreSQL folds unquoted
// names, at most 63 bytes.
QString RoleNameFor(const QString& account);

// A connect string with one part (UID, PWD, SERVER, …) set to value, added when missing:
// how a person's or the administrator's connect string is made from another.
QString WithConnectPart(QString connect, const char* key, const QString& value);

// The SCRAM-SHA-256 verifier of a password, as the server stores it: the password itself
// never travels, is never traced, and never lies in the server's statement log.
QString ScramVerifier(const QString& password, const QByteArray& salt = {}, int iterations = 4096);
// Sets the password of the session's own role (or, for a level-3 person or the set-up
// role, of `role`) from its verifier.
Outcome SetPassword(clsDatabase& db, const QString& role, const QString& password);

} // namespace server
} // namespace hf
