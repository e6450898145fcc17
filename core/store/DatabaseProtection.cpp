// SPDX-License-Identifier: GPL-3.0-or-later
// Database password and copying one user's data into another file.
#include "DatabaseProtection.h"
#include "clsDatabase_p.h"
#include "Schema.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

namespace hf {
namespace {

// A user's rows: these tables are emptied for the user in the target ...
const QStringList& userTables() {
    // These tables are cleared for the target name in both copy modes, but ANWENDERRECHTE and
    // GESPERRTEANWENDER are only filled when the name stays the same. The names are looked up
    // through schema::FindTable.
    static const QStringList t = {QStringLiteral("STATUS"), QStringLiteral("REGELN"), QStringLiteral("VORGABEN"),
                                  QStringLiteral("ZUSAMMENFASSUNG"), QStringLiteral("ANWENDERRECHTE"),
                                  QStringLiteral("GESPERRTEANWENDER")};
    return t;
}
// ... and these follow a renamed user (rights and exclusion stay with the old name).
const QStringList& renamedTables() {
    static const QStringList t = {QStringLiteral("STATUS"), QStringLiteral("REGELN"), QStringLiteral("VORGABEN"),
                                  QStringLiteral("ZUSAMMENFASSUNG")};
    return t;
}

// Doubles single quotes so the path can sit inside a quoted SQL literal: a'b.db becomes a''b.db.
QString sqlPath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\''), QStringLiteral("''"));
    return p;
}

// Copies user's rows into the attached file, named newUser there, in one transaction.
bool copyUser(clsDatabase& db, const QString& targetFile, const QString& user, const QString& newUser, bool rename) {
    // Only a file database can attach another file; anything else fails before the target is
    // touched.
    if (!db.isConnected() || db.dialect() != Dialect::File) {
        LogFunc(1, QStringLiteral("CopyTo"), QStringLiteral("Information: copying needs an open file database"));
        return false;
    }
    if (db.inTransaction()) {   // a file cannot be attached inside a transaction
        LogFunc(1, QStringLiteral("CopyTo"), QStringLiteral("Information: copy called inside a transaction"));
        return false;
    }
    {
        // The target gets the current layout, and is made when missing.
        clsDatabase target;
        // The separate connection creates or upgrades the target, and the inner scope closes it
        // again before the file is attached.
        target.SetDatabasePathInSecure(targetFile);
        if (!target.isConnected())
            return false;
    }
    // The attached file goes by hfcopy, which every statement below uses as a prefix; a failed
    // attach returns before any transaction begins.
    if (!db.ExecSQL(QStringLiteral("ATTACH DATABASE '") + sqlPath(targetFile) + QStringLiteral("' AS hfcopy KEY ''")))
        return false;
    const QString u = clsDatabase::quote(user);
    const QString n = clsDatabase::quote(newUser);
    bool ok = false;
    {
        Transaction tx(db);
        // ok chains every step, so after the first failing statement the rest are skipped and no
        // commit is attempted.
        ok = tx.active();
        for (const QString& table : userTables())
            ok = ok && db.ExecSQL(QStringLiteral("DELETE FROM hfcopy.") + table + QStringLiteral(" WHERE Anwender='") + n + QLatin1Char('\''));
        // Columns come from the schema definition, with Anwender replaced by the new name as a
        // literal. Example: columns Id (AutoNumber), Anwender and Datum, copying bo to cy, give
        // INSERT INTO hfcopy.T (Anwender,Datum) SELECT 'cy',Datum FROM main.T WHERE Anwender='bo'.
        for (const QString& table : rename ? renamedTables() : userTables()) {
            QStringList into, from;
            for (const schema::Column& c : schema::FindTable(table)->columns) {
                if (c.type == schema::Type::AutoNumber)
                    continue;   // the target numbers copied entries anew
                into << c.name;
                from << (c.name == QLatin1String("Anwender") ? QLatin1Char('\'') + n + QLatin1Char('\'') : c.name);
            }
            ok = ok && db.ExecSQL(QStringLiteral("INSERT INTO hfcopy.") + table + QStringLiteral(" (") + into.join(QLatin1Char(','))
                                  + QStringLiteral(") SELECT ") + from.join(QLatin1Char(',')) + QStringLiteral(" FROM main.")
                                  + table + QStringLiteral(" WHERE Anwender='") + u + QLatin1Char('\''));
        }
        ok = ok && tx.commit();
    }
    // Detached whether or not the copy worked, once the transaction's scope has closed; the result
    // of the detach does not change the return value.
    db.ExecSQL(QStringLiteral("DETACH DATABASE hfcopy"));
    return ok;
}

} // namespace

QString DatabaseProtection::currentPassword() const { return d.current; }
// Empty when no password is pending.
QString DatabaseProtection::nextPassword() const { return d.pending.value_or(QString()); }

// Refuses only the current password. Any other is recorded as pending for the next cycle, except
// for kind 2, which still answers true.
bool DatabaseProtection::SetPasswordForNextCycle(const QString& password) {
    if (password == d.current)
        return false;
    if (d.kind != 2)   // servers have no database password here
        d.pending = password;
    return true;
}

// Success updates the current password and drops any pending one. When the file is open elsewhere
// (SharedOpen), the change is deferred to the next cycle instead and that result is returned. Any
// other error is logged, shown to the user and gives false. Kind 2 answers true with no change.
bool DatabaseProtection::SetPassword(const QString& newPassword) {
    if (!m_db.isConnected() || newPassword == d.current)
        return false;
    if (d.kind == 2)
        return true;
    FuncTrace t("SetPassword", QStringLiteral("strNewPwd = ***"));
    DbError err = d.engine->changePassword(d.current, newPassword);
    if (!err) {
        d.current = newPassword;
        d.pending.reset();
        return true;
    }
    if (err.number == DbErr::SharedOpen)
        return SetPasswordForNextCycle(newPassword);
    LogFunc(2, QStringLiteral("SetPassword"),
            QStringLiteral("Information ") + QString::number(err.number) + QStringLiteral(", ") + err.description);
    ShowMessage(m_db.msg(2) + QStringLiteral(" \nInformation ") + QString::number(err.number) + QStringLiteral(": ") + err.description,
                Msg::Information);
    return false;
}

// Copies under the same name, rights and exclusion rows included; the target's earlier rows for
// that name are replaced.
bool DatabaseProtection::CopyTo(const QString& targetFile, const QString& user) {
    FuncTrace t("CopyTo", QStringLiteral("strUser->") + user);
    const bool ok = copyUser(m_db, targetFile, user, user, false);
    if (!ok)
        LogFunc(1, QStringLiteral("CopyTo"), QStringLiteral("Information: copy failed, the target is unchanged"));
    return ok;
}

// Copies only the four renamed tables under newUser; the target's rights and exclusion rows for
// newUser are still deleted.
bool DatabaseProtection::CopyToAndRename(const QString& targetFile, const QString& user, const QString& newUser) {
    FuncTrace t("CopyToAndRename", QStringLiteral("strUser->") + user);
    return copyUser(m_db, targetFile, user, newUser, true);
}

// ---- the facade's members -------------------------------------------------------------

QString clsDatabase::GetCurrentPassword() const { return d->protection.currentPassword(); }
QString clsDatabase::GetNextPassword() const { return d->protection.nextPassword(); }
bool clsDatabase::SetPasswordForNextCycle(const QString& password) { return d->protection.SetPasswordForNextCycle(password); }
bool clsDatabase::SetPassword(const QString& newPassword) { return d->protection.SetPassword(newPassword); }
bool clsDatabase::CopyTo(const QString& targetFile, const QString& user) { return d->protection.CopyTo(targetFile, user); }
bool clsDatabase::CopyToAndRename(const QString& targetFile, const QString& user, const QString& newUser) {
    return d->protection.CopyToAndRename(targetFile, user, newUser);
}
QString clsDatabase::HelperGetHolidayImportString() const { return msg(11); }

} // namespace hf
