// SPDX-License-Identifier: GPL-3.0-or-later
// The project list as its dialog edits it, on the SQLCipher file and on PostgreSQL: the
// mode, the keyed list's edge cases and the one transaction of "OK".
#include "StoreFixture.h"

#include "services/modUtil.h"
#include "store/clsDatabase.h"
#include "store/clsParameter.h"
#include "timesheet/projects/ProjectList.h"

#include <gtest/gtest.h>
#include <QMap>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Checks the project list the project dialog edits. ProjectKey turns a project ID into the key the
// list looks entries up by, and ProjectModeOf reads the projectDef parameter. ProjectList reads
// the table in Load; Add, Edit, Remove and setMode change only its own copy; Commit writes the
// mode and the rows together. The Projects fixture seeds SimpleProjects with plain SQL and reads
// it back the same way, so each case compares what the list did against the rows themselves.
TEST(ProjectKeys, StayUniqueForAnyCharacters) {
    struct Pair { QString a, b; };
    // Each pair differs but shares characters or hex digits in another order. In the third pair,
    // for example, the code units 0x123, 0x45 and 0x12, 0x345 both give 12345 when written as
    // unpadded hex one after another.
    const Pair pairs[] = {
        {QStringLiteral("ab"), QStringLiteral("ba")},
        {QString(QChar(0x0123)) + QStringLiteral("E"), QString(QChar(0x12)) + QString(QChar(0x03E0))},
        {QString(QChar(0x0123)) + QChar(0x45), QString(QChar(0x12)) + QChar(0x0345)},
        {QStringLiteral("\u041F\u0440"), QStringLiteral("\u0420\u043F")},
        {QStringLiteral("\t1"), QStringLiteral(" 91")},
    };
    for (const Pair& p : pairs)
        EXPECT_NE(ProjectKey(p.a), ProjectKey(p.b)) << p.a.toStdString() << " / " << p.b.toStdString();
    // Pins the exact key of one plain ASCII name, so a change to the key's form shows up here and
    // not only as a collision.
    EXPECT_EQ(ProjectKey(QStringLiteral("NN")), QStringLiteral("x04E4E"));
}

TEST(ProjectKeys, ModeOfTheParameter) {
    // An empty parameter counts as Free, and surrounding blanks are ignored. The other values
    // tried here, numeric or not, give Defined.
    EXPECT_EQ(ProjectModeOf(QString()), ProjectMode::Free);
    EXPECT_EQ(ProjectModeOf(QStringLiteral("1")), ProjectMode::Free);
    EXPECT_EQ(ProjectModeOf(QStringLiteral(" 1 ")), ProjectMode::Free);
    EXPECT_EQ(ProjectModeOf(QStringLiteral("2")), ProjectMode::Defined);
    EXPECT_EQ(ProjectModeOf(QStringLiteral("x")), ProjectMode::Defined);
}

// The helpers work on SimpleProjects directly through db(), bypassing ProjectList, so cases can
// seed rows before Load and check the rows after Commit.
class Projects : public hf::test::StoreFixture {
protected:
    void add(const QString& id, const QString& desc) {
        // Both values pass through clsDatabase::quote, so IDs with apostrophes still form valid
        // SQL. The assertion fails the case if the store refuses the insert.
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES ('")
                                 + clsDatabase::quote(id) + QStringLiteral("', '") + clsDatabase::quote(desc)
                                 + QStringLiteral("')")));
    }
    // Project → description, and ID → project, as the table holds them.
    QMultiMap<QString, QString> table() {
        // A multimap keeps two rows with the same Project as two entries, so comparing it with an
        // expected map also catches duplicates that a plain map would fold together.
        QMultiMap<QString, QString> out;
        ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT Project, Description FROM SimpleProjects"));
        EXPECT_TRUE(rs);
        for (rs->MoveFirst(); rs && !rs->isEOF(); rs->MoveNext())
            out.insert(rs->Fields(0).toString(), rs->Fields(1).toString());
        return out;
    }
    int idOf(const QString& project) {
        ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT ID FROM SimpleProjects WHERE Project='")
                                        + clsDatabase::quote(project) + QStringLiteral("'"));
        // Returns -1 when the project has no row. The rename and re-add cases compare this against
        // the stored IDs.
        return rs && !rs->isEOF() ? rs->Fields(0).toInt() : -1;
    }
    // Reads the stored projectDef value: 1 after committing Free and 2 after committing Defined,
    // as the cases below show.
    QString projectDef() {
        clsParameter p;
        p.Init(db(), QStringLiteral("projectDef"));
        return p.Value();
    }
    int rows() { return int(count(QStringLiteral("SELECT COUNT(*) FROM SimpleProjects"))); }
};

TEST_P(Projects, NewDatabaseIsInFreeModeWithAnEmptyList) {
    ProjectList list;
    // On a fresh store with an empty table, Load reports no read failure.
    const auto report = list.Load(db());
    EXPECT_FALSE(report.readFailed);
    EXPECT_EQ(list.mode(), ProjectMode::Free);
    EXPECT_TRUE(list.shown().isEmpty());
    // Commit without any edits still writes the mode, so the parameter holds 1 afterwards instead
    // of staying unset.
    ASSERT_TRUE(list.Commit());
    EXPECT_EQ(projectDef(), QStringLiteral("1"));
}

TEST_P(Projects, AwkwardNamesRoundTrip) {
    // The IDs and descriptions carry apostrophes, double quotes, semicolons, SQL words and
    // non-ASCII characters, so the round trip covers quoting and text encoding on every store.
    const QStringList ids = {QStringLiteral("O'Brien; DROP"), QStringLiteral("\u041F\u0440\u043E\u0435\u043A\u0442"),
                             QStringLiteral("a\"b'c;--"), QStringLiteral("\u6E2C\u8A66")};
    const QStringList descs = {QStringLiteral("it's; DELETE FROM Status"), QStringLiteral("\u00DCbung \u00E4\u00F6"),
                               QStringLiteral("\"quoted\""), QStringLiteral("\u65E5\u672C\u8A9E'")};
    {
        // The first list lives in its own block, so the second Load sees only what Commit put into
        // the store.
        ProjectList list;
        list.Load(db());
        // Defined is set so the reload can show that the mode was written as well.
        list.setMode(ProjectMode::Defined);
        for (int i = 0; i < ids.size(); ++i)
            ASSERT_EQ(list.Add(ids[i], descs[i]), ProjectList::Result::Done);
        ASSERT_TRUE(list.Commit());
    }
    ProjectList again;
    again.Load(db());
    EXPECT_EQ(again.mode(), ProjectMode::Defined);
    ASSERT_EQ(again.shown().size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        // Lookups go through ProjectKey, the same key the list is indexed by.
        const clsProject* p = again.find(ProjectKey(ids[i]));
        ASSERT_TRUE(p) << ids[i].toStdString();
        EXPECT_EQ(p->ProjectDesc(), descs[i]);
        // After a reload, every entry must report itself as stored.
        EXPECT_TRUE(p->isStored());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Status")), 0);
}

TEST_P(Projects, ExistingIdIsRefusedAndChangesNothing) {
    add(QStringLiteral("A"), QStringLiteral("first"));
    add(QStringLiteral("B"), QStringLiteral("second"));
    ProjectList list;
    list.Load(db());
    // Adding an ID that is already listed returns Exists and leaves the seeded description alone.
    EXPECT_EQ(list.Add(QStringLiteral("A"), QStringLiteral("other")), ProjectList::Result::Exists);
    // Renaming B onto the taken ID A is refused in the same way.
    EXPECT_EQ(list.Edit(ProjectKey(QStringLiteral("B")), QStringLiteral("A"), QStringLiteral("x")),
              ProjectList::Result::Exists);
    // An empty ID counts as a cancelled input, not as an error, and adds nothing.
    EXPECT_EQ(list.Add(QString(), QStringLiteral("x")), ProjectList::Result::Cancelled);
    EXPECT_EQ(list.shown().size(), 2);
    EXPECT_EQ(list.find(ProjectKey(QStringLiteral("A")))->ProjectDesc(), QStringLiteral("first"));
    EXPECT_EQ(list.find(ProjectKey(QStringLiteral("B")))->ProjectDesc(), QStringLiteral("second"));
    // After the refused calls, Commit must leave exactly the two seeded rows.
    ASSERT_TRUE(list.Commit());
    const QMultiMap<QString, QString> expected = {{QStringLiteral("A"), QStringLiteral("first")},
                                             {QStringLiteral("B"), QStringLiteral("second")}};
    EXPECT_EQ(table(), expected);
}

TEST_P(Projects, RenameKeepsTheRow) {
    add(QStringLiteral("Alt"), QStringLiteral("old"));
    // The row's database ID is taken before the edit, to prove that Commit updates this row in
    // place instead of deleting it and inserting a new one.
    const int id = idOf(QStringLiteral("Alt"));
    ProjectList list;
    list.Load(db());
    ASSERT_EQ(list.Edit(ProjectKey(QStringLiteral("Alt")), QStringLiteral("Neu'; x"), QStringLiteral("new")),
              ProjectList::Result::Done);
    // The old key leaves the list at once, before any commit.
    EXPECT_FALSE(list.find(ProjectKey(QStringLiteral("Alt"))));
    ASSERT_TRUE(list.find(ProjectKey(QStringLiteral("Neu'; x"))));
    ASSERT_TRUE(list.Commit());
    EXPECT_EQ(idOf(QStringLiteral("Neu'; x")), id);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(table().value(QStringLiteral("Neu'; x")), QStringLiteral("new"));
}

TEST_P(Projects, ReAddingARemovedIdReplacesItAtOk) {
    add(QStringLiteral("P1"), QStringLiteral("old"));
    add(QStringLiteral("P2"), QStringLiteral("keep"));
    // The old ID is kept to show that the re-added P1 becomes a new row at commit.
    const int oldId = idOf(QStringLiteral("P1"));
    ProjectList list;
    list.Load(db());
    ASSERT_EQ(list.Remove({ProjectKey(QStringLiteral("P1"))}), ProjectList::Result::Done);
    EXPECT_EQ(list.shown().size(), 1);
    // Adding the removed ID is allowed because Remove has already taken it out of the shown list.
    ASSERT_EQ(list.Add(QStringLiteral("P1"), QStringLiteral("new")), ProjectList::Result::Done);
    // Nothing reaches the table before "OK".
    EXPECT_EQ(idOf(QStringLiteral("P1")), oldId);
    ASSERT_TRUE(list.Commit());
    EXPECT_EQ(rows(), 2);
    // Commit deletes the removed row and inserts a new one, so the ID differs while the row count
    // stays at 2.
    EXPECT_NE(idOf(QStringLiteral("P1")), oldId);
    EXPECT_EQ(table().value(QStringLiteral("P1")), QStringLiteral("new"));
}

TEST_P(Projects, RenamingOntoARemovedIdLeavesNoDuplicate) {
    add(QStringLiteral("A"), QStringLiteral("a"));
    add(QStringLiteral("B"), QStringLiteral("b"));
    ProjectList list;
    list.Load(db());
    // Removing A frees its ID for B to take by renaming.
    ASSERT_EQ(list.Remove({ProjectKey(QStringLiteral("A"))}), ProjectList::Result::Done);
    ASSERT_EQ(list.Edit(ProjectKey(QStringLiteral("B")), QStringLiteral("A"), QStringLiteral("b as a")),
              ProjectList::Result::Done);
    ASSERT_TRUE(list.Commit());
    const QMultiMap<QString, QString> expected = {{QStringLiteral("A"), QStringLiteral("b as a")}};
    // Only one A row is left, holding B's renamed entry. The removal of A therefore has to reach
    // the table before B's rename does.
    EXPECT_EQ(table(), expected);
}

TEST_P(Projects, DuplicateRowsLoseTheSecondOnLoad) {
    add(QStringLiteral("D"), QStringLiteral("first"));
    // The table accepts the second D, so Load meets a duplicate it has to handle.
    add(QStringLiteral("D"), QStringLiteral("second"));
    add(QStringLiteral("E"), QStringLiteral("other"));
    ProjectList list;
    const auto report = list.Load(db());
    // Load names each duplicated ID once in its report.
    EXPECT_EQ(report.duplicates, QStringList{QStringLiteral("D")});
    EXPECT_EQ(list.shown().size(), 2);
    // The row count drops to 2 without any Commit, so Load removes the second D from the table
    // itself.
    EXPECT_EQ(rows(), 2);
    // The D that is kept is the first one, with its own description.
    EXPECT_EQ(table().value(QStringLiteral("D")), QStringLiteral("first"));
}

TEST_P(Projects, CancelWritesNothing) {
    add(QStringLiteral("K"), QStringLiteral("kept"));
    add(QStringLiteral("R"), QStringLiteral("removed?"));
    {
        clsParameter p;
        p.Init(db(), QStringLiteral("projectDef"));
        // The mode is stored as Defined first, so the switch to Free below would show if it were
        // written.
        ASSERT_TRUE(p.setValue(QStringLiteral("2")));
    }
    const QMultiMap<QString, QString> before = table();
    {
        ProjectList list;
        list.Load(db());
        list.setMode(ProjectMode::Free);
        // Every kind of change is made: an add, a rename, and a remove followed by a re-add of the
        // same ID.
        ASSERT_EQ(list.Add(QStringLiteral("N"), QStringLiteral("new")), ProjectList::Result::Done);
        ASSERT_EQ(list.Edit(ProjectKey(QStringLiteral("K")), QStringLiteral("K2"), QStringLiteral("edited")),
                  ProjectList::Result::Done);
        ASSERT_EQ(list.Remove({ProjectKey(QStringLiteral("R"))}), ProjectList::Result::Done);
        ASSERT_EQ(list.Add(QStringLiteral("R"), QStringLiteral("again")), ProjectList::Result::Done);
    }   // dropped like a cancelled dialog
    // Neither the rows nor the mode changed.
    EXPECT_EQ(table(), before);
    EXPECT_EQ(projectDef(), QStringLiteral("2"));
}

TEST_P(Projects, FailedWriteLeavesModeAndTableAsTheyWere) {
    add(QStringLiteral("A"), QStringLiteral("a"));
    ProjectList list;
    list.Load(db());
    list.setMode(ProjectMode::Defined);
    // Editing A without changing its ID returns Done; the list does not refuse an ID the entry
    // already has.
    ASSERT_EQ(list.Edit(ProjectKey(QStringLiteral("A")), QStringLiteral("A"), QStringLiteral("changed")),
              ProjectList::Result::Done);
    ASSERT_EQ(list.Add(QStringLiteral("B"), QStringLiteral("b")), ProjectList::Result::Done);
    // The mode is written first; the project rows then fail.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("ALTER TABLE SimpleProjects RENAME TO SimpleProjectsAway")));
    EXPECT_FALSE(list.Commit());
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("ALTER TABLE SimpleProjectsAway RENAME TO SimpleProjects")));
    // The parameter is back to unset, not 2: the mode written earlier in the same commit was
    // undone along with the rows.
    EXPECT_EQ(projectDef(), QString());
    const QMultiMap<QString, QString> expected = {{QStringLiteral("A"), QStringLiteral("a")}};
    EXPECT_EQ(table(), expected);
    // The list kept its changes: a second "OK" writes them.
    ASSERT_TRUE(list.Commit());
    const QMultiMap<QString, QString> after = {{QStringLiteral("A"), QStringLiteral("changed")},
                                               {QStringLiteral("B"), QStringLiteral("b")}};
    EXPECT_EQ(table(), after);
    // Defined is stored as 2.
    EXPECT_EQ(projectDef(), QStringLiteral("2"));
}

// Runs each Projects case once for every store the fixture offers.
HF_INSTANTIATE_STORE_TESTS(Projects);

} // namespace
