// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixture.h"
#include "store/Schema.h"
#include "services/Crypt.h"
#include "services/modConst.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

using namespace hf;
using hf::test::StoreHelperProcess;

namespace {

// Opens the file through a new engine from MakeFileEngine with the given password; open hands back
// a failure value, so the negation turns a successful opening into true and a refused password
// into false.
bool opensWith(const QString& file, const QString& pwd) {
    auto e = MakeFileEngine();
    return !e->open(file, pwd, false);
}

// Each test gets its own temporary folder holding Horaflux.mdb, already protected, and a
// ScriptedUi that records the messages and password prompts the store would show instead of
// displaying them.
class PasswordTest : public ::testing::Test {
protected:
    // A file protected by the standard password of this computer, which every store tries.
    void SetUp() override {
        clsDatabase maker;
        // The first standard password becomes the file's password, so a plain SetDatabasePath in
        // the tests opens it without a prompt.
        local = maker.GetStandardPasswords().value(0);
        maker.SetDatabasePathInSecure(path, local);
        ASSERT_TRUE(maker.isConnected());
    }
    // Removes the shared DatabasePwd setting that one test writes, so later tests do not find a
    // password left in the settings.
    void TearDown() override { DeleteSetting(kApplication, kSharedSection, QStringLiteral("DatabasePwd")); }
    hf::test::ScriptedUi ui;
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir must stay above path; moving it below
    // would call filePath on a folder not yet made.
    QString path = dir.filePath(QStringLiteral("Horaflux.mdb"));
    QString local;
};

TEST_F(PasswordTest, ChangeTakesEffectAtOnceWhenAlone) {
    clsDatabase db;
    db.SetDatabasePath(path);
    ASSERT_TRUE(db.isConnected());
    EXPECT_EQ(db.GetCurrentPassword(), local);
    // SetPassword returns false when nothing changes, and true once the new password is in force
    // or pending.
    EXPECT_FALSE(db.SetPassword(local));   // the same password changes nothing
    EXPECT_TRUE(db.SetPassword(QStringLiteral("Neu'1")));
    EXPECT_EQ(db.GetCurrentPassword(), QStringLiteral("Neu'1"));
    // An empty next password means nothing is pending: with no other holder the change was applied
    // at once.
    EXPECT_EQ(db.GetNextPassword(), QString());
    EXPECT_TRUE(db.isConnected());
    // Refferenztage still has its 15 rows, so the data came through the change intact.
    EXPECT_EQ(hf::test::QueryCount(db, QStringLiteral("SELECT count(*) FROM Refferenztage")), 15);
    db.CloseDatabase();
    EXPECT_TRUE(opensWith(path, QStringLiteral("Neu'1")));
    EXPECT_FALSE(opensWith(path, local));
}

TEST_F(PasswordTest, ChangeWhileAnotherProcessHoldsTheFileIsPendingUntilTheNextOpening) {
    clsDatabase db;
    db.SetDatabasePath(path);
    ASSERT_TRUE(db.isConnected());
    {
        // The helper process keeps the file open until finish, which makes the exclusive opening a
        // password change needs impossible for now.
        StoreHelperProcess holder({QStringLiteral("hold"), path});
        ASSERT_TRUE(holder.ready()) << holder.errors().toStdString();
        // The call still returns true, but the change is only recorded as the next password while
        // the current one stays as it was, and no message is shown.
        EXPECT_TRUE(db.SetPassword(QStringLiteral("Neu")));
        EXPECT_EQ(db.GetNextPassword(), QStringLiteral("Neu"));
        EXPECT_EQ(db.GetCurrentPassword(), local);
        EXPECT_TRUE(ui.messages.isEmpty());
        // Reopening while the other process still has it: opens, the change still waits.
        db.SetDatabasePath(path);
        EXPECT_TRUE(db.isConnected());
        EXPECT_EQ(db.GetNextPassword(), QStringLiteral("Neu"));
        // finish returns the helper's exit code; 0 means it held the file without error.
        EXPECT_EQ(holder.finish(), 0);
    }
    // After the holder has gone the file still opens with the old password, proving the pending
    // change was never written while shared.
    EXPECT_TRUE(opensWith(path, local));
    db.SetDatabasePath(path);   // now alone: exclusive opening sets it, then shared again
    ASSERT_TRUE(db.isConnected());
    EXPECT_EQ(db.GetNextPassword(), QString());
    EXPECT_EQ(db.GetCurrentPassword(), QStringLiteral("Neu"));
    // Shared again: a second program that knows the password gets in beside us.
    SaveSetting(kApplication, kSharedSection, QStringLiteral("DatabasePwd"), clsCrypt().Crypt(SettingsCipherKey(), QStringLiteral("Neu")));
    {
        // A second process that reads the encrypted password from the shared setting must get in
        // while this store still has the file open.
        StoreHelperProcess other({QStringLiteral("hold"), path});
        EXPECT_TRUE(other.ready()) << other.errors().toStdString();
        EXPECT_EQ(other.finish(), 0);
    }
    db.CloseDatabase();
    EXPECT_TRUE(opensWith(path, QStringLiteral("Neu")));
    EXPECT_FALSE(opensWith(path, local));
}

TEST_F(PasswordTest, NextCyclePasswordAndNewDatabases) {
    clsDatabase db;
    // Changing the password needs an open database, so a store that has not connected refuses.
    EXPECT_FALSE(db.SetPassword(QStringLiteral("x")));   // not connected
    // With no database the current password is empty, so an empty next password equals it and is
    // refused.
    EXPECT_FALSE(db.SetPasswordForNextCycle(QString()));   // equals the current (none)
    EXPECT_TRUE(db.SetPasswordForNextCycle(QStringLiteral("Start")));
    EXPECT_EQ(db.GetNextPassword(), QStringLiteral("Start"));
    // A database made with a pending password is protected by it from the start.
    const QString fresh = dir.filePath(QStringLiteral("neu/Horaflux.mdb"));
    // The folder "neu" does not exist yet; the store makes it and a new database protected by the
    // pending password, which is used up.
    db.SetDatabasePath(fresh);
    ASSERT_TRUE(db.isConnected());
    EXPECT_EQ(db.GetCurrentPassword(), QStringLiteral("Start"));
    EXPECT_EQ(db.GetNextPassword(), QString());
    // No prompt was needed, because the password came from the pending value.
    EXPECT_TRUE(ui.passwordPrompts.isEmpty());
    db.CloseDatabase();
    EXPECT_TRUE(opensWith(fresh, QStringLiteral("Start")));
    EXPECT_FALSE(opensWith(fresh, QString()));
}

// Every database file the store makes, and the folders it makes for one, are the owner's
// alone (the wizard and hfctl init both come here); a folder that exists keeps its mode.
TEST_F(PasswordTest, NewFilesAndFoldersArePrivate) {
    // Returns only the permission bits, for example 0600 for a file readable and writable by its
    // owner alone, or -1 when stat fails.
    const auto mode = [](const QString& p) {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // The parent is opened up to 0755 first, so the last check shows the store leaves the mode of
    // an existing folder alone.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString fresh = dir.filePath(QStringLiteral("a/b/Horaflux.mdb"));
    {
        clsDatabase db;
        db.SetDatabasePath(fresh);
        ASSERT_TRUE(db.isConnected());
        // The exchange file of a profile export, too.
        clsDatabase plain;
        plain.SetDatabasePathInSecure(dir.filePath(QStringLiteral("a/Austausch.mdb")));
        ASSERT_TRUE(plain.isConnected());
    }
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("a"))), 0700);
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("a/b"))), 0700);
    EXPECT_EQ(mode(fresh), 0600);
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("a/Austausch.mdb"))), 0600);
    EXPECT_EQ(mode(dir.path()), 0755);
}

// ---- copying one user's data into another file ----------------------------------------------

class CopyTest : public ::testing::Test {
protected:
    // The source holds O'Neil with 3 entries and Beck with 1; the target is made plain and holds
    // an older O'Neil with 5 entries and Zander with 2.
    void SetUp() override {
        src.SetDatabasePath(dir.filePath(QStringLiteral("Quelle.mdb")));
        ASSERT_TRUE(src.isConnected());
        addUser(src, QStringLiteral("O'Neil"), 3, 38.5);
        addUser(src, QStringLiteral("Beck"), 1, 40);
        // The target already has an older O'Neil and another user.
        clsDatabase t;
        t.SetDatabasePathInSecure(target);
        ASSERT_TRUE(t.isConnected());
        addUser(t, QStringLiteral("O'Neil"), 5, 20);
        addUser(t, QStringLiteral("Zander"), 2, 30);
    }
    // Inserts one entry per day from 3 May 2004, each from 08:00 for eight hours, plus one row
    // each in Regeln, Vorgaben, Zusammenfassung and AnwenderRechte; for i = 2 the entry runs 5 May
    // 08:00 to 16:00 on project P2.
    static void addUser(clsDatabase& db, const QString& user, int entries, double hours) {
        const QString u = clsDatabase::quote(user);
        for (int i = 0; i < entries; ++i) {
            const QDateTime start(QDate(2004, 5, 3 + i), QTime(8, 0));
            // The first arg fills %1 to %3, the next fills %4 with the index and the last fills %5
            // with the pause, written as a date-time on 1899-12-30 that carries only the half
            // hour.
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Pause) VALUES ('%1', %2, %3, 'P%4', %5)")
                                       .arg(u, db.formatDate(start), db.formatDate(start.addSecs(8 * 3600)))
                                       .arg(i)
                                       .arg(db.formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 30))))));
        }
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden, Selbststaendig) VALUES ('%1', %2, %3)")
                                   .arg(u, clsDatabase::replaceSeperator(hours), db.cast(QStringLiteral("TRUE"), 1))));
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Vorgaben (Anwender, Name) VALUES ('%1', 'Name %1')").arg(u)));
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Zusammenfassung (Anwender, Monat, Jahr, Ueberstunden) VALUES ('%1', 5, 2004, 1.5)").arg(u)));
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO AnwenderRechte (Anwender, Rechte) VALUES ('%1', 2)").arg(u)));
    }
    // Per table: rows of user, as text, without the entry numbers.
    static QStringList rowsOf(const QString& file, const QString& user) {
        clsDatabase db;
        db.SetDatabasePathInSecure(file);
        QStringList out;
        for (const char* t : {"Status", "Regeln", "Vorgaben", "Zusammenfassung", "AnwenderRechte", "GesperrteAnwender"}) {
            // All rows of one query share the user, so this ORDER BY leaves their order open; the
            // list is sorted at the end so that two files compare equal whatever their row order.
            ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * FROM %1 WHERE Anwender='%2' ORDER BY Anwender").arg(QLatin1String(t), clsDatabase::quote(user)));
            if (!rs)
                return {QStringLiteral("query failed")};
            for (; !rs->isEOF(); rs->MoveNext()) {
                QStringList cells;
                for (const QString& c : rs->columns())
                    if (c != QLatin1String("ID") && c != QLatin1String("Anwender"))
                        cells << c + QLatin1Char('=') + rs->Fields(c).toString();
                out << QLatin1String(t) + QLatin1Char(':') + cells.join(QLatin1Char(','));
            }
        }
        out.sort();
        return out;
    }
    hf::test::ScriptedUi ui;
    QTemporaryDir dir;
    // Declared after dir because its initialiser uses dir.
    QString target = dir.filePath(QStringLiteral("Export.mdb"));
    clsDatabase src;
};

TEST_F(CopyTest, CopyToReplacesThatUserAndKeepsOthers) {
    const QStringList zander = rowsOf(target, QStringLiteral("Zander"));
    ASSERT_FALSE(zander.isEmpty());
    // O'Neil's 5 target entries are replaced by the 3 from the source, Zander stays as he was and
    // Beck is not carried over.
    ASSERT_TRUE(src.CopyTo(target, QStringLiteral("O'Neil")));
    const QStringList copied = rowsOf(target, QStringLiteral("O'Neil"));
    EXPECT_EQ(copied, rowsOf(src.GetDatabasePath(), QStringLiteral("O'Neil")));
    EXPECT_EQ(copied.filter(QStringLiteral("Status:")).size(), 3);
    EXPECT_EQ(rowsOf(target, QStringLiteral("Zander")), zander);
    EXPECT_TRUE(rowsOf(target, QStringLiteral("Beck")).isEmpty());
    // The export file stays without a password even though the source store is protected.
    EXPECT_TRUE(opensWith(target, QString()));   // the export file stays plain
}

TEST_F(CopyTest, CopyToAndRenameLeavesTheSourceUnchanged) {
    // The source is closed so that rowsOf reads it as a separate opening, then reopened for the
    // copy.
    src.CloseDatabase();
    const QStringList before = rowsOf(src.GetDatabasePath(), QStringLiteral("O'Neil"));
    src.SetDatabasePath(src.GetDatabasePath());
    ASSERT_TRUE(src.CopyToAndRename(target, QStringLiteral("O'Neil"), QStringLiteral("Neu Name")));
    src.CloseDatabase();
    EXPECT_EQ(rowsOf(src.GetDatabasePath(), QStringLiteral("O'Neil")), before);
    QStringList renamed = rowsOf(target, QStringLiteral("Neu Name"));
    // Entries, rules, presets and summaries move; rights stay with the old name.
    QStringList expected = before.filter(QRegularExpression(QStringLiteral("^(Status|Regeln|Vorgaben|Zusammenfassung):")));
    EXPECT_EQ(renamed, expected);
    EXPECT_EQ(rowsOf(target, QStringLiteral("O'Neil")).filter(QStringLiteral("Status:")).size(), 5);   // the target's own
}

TEST_F(CopyTest, FailedCopyLeavesTheTargetAsItWas) {
    const QStringList before = rowsOf(target, QStringLiteral("O'Neil"));
    {
        // A target whose entries table cannot take the rows: the copy fails half-way.
        clsDatabase t;
        t.SetDatabasePathInSecure(target);
        // The trigger aborts every insert into Vorgaben, so the copy fails after it has already
        // touched other tables.
        ASSERT_TRUE(t.ExecSQL(QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON Vorgaben BEGIN SELECT RAISE(ABORT, 'nein'); END")));
    }
    EXPECT_FALSE(src.CopyTo(target, QStringLiteral("O'Neil")));
    // The target's O'Neil rows are exactly as before, so the part already written was undone with
    // the rest.
    EXPECT_EQ(rowsOf(target, QStringLiteral("O'Neil")), before);
    // The source store works on (the target is detached again).
    EXPECT_TRUE(src.ExecSQL(QStringLiteral("DELETE FROM Status WHERE Anwender='Beck'")));
}

TEST_F(CopyTest, InsecureOpeningMakesAFullDatabase) {
    // Both the folder sub and the file are missing; the insecure opening makes them.
    const QString file = dir.filePath(QStringLiteral("sub/Import.mdb"));
    clsDatabase db;
    db.SetDatabasePathInSecure(file);
    ASSERT_TRUE(db.isConnected());
    // Every table of schema::Tables must answer a count query, so the file has the whole layout
    // and not just an empty shell.
    for (const schema::Table& t : schema::Tables())
        EXPECT_TRUE(db.QuerySQL(QStringLiteral("Select count(*) from ") + t.name)) << t.name.toStdString();
    EXPECT_TRUE(ui.passwordPrompts.isEmpty());
}

} // namespace
