// SPDX-License-Identifier: GPL-3.0-or-later
// The file back end keeps the same history of changes, through triggers of each
// connection: what was written, by which account and program, old and new values.
#include "StoreFixture.h"
#include "store/AuditTrail.h"
#include "store/ClosedMonths.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace hf::test {
namespace {

// Fixture with nothing of its own; HF_INSTANTIATE_STORE_TESTS at the end runs it once per back
// end, and the test itself skips every run except the file back end.
class FileTrailTest : public ScratchFixture {};

TEST_P(FileTrailTest, EntriesRightsAndClosingsLeaveTheirHistory) {
    if (backend() != Backend::File)
        GTEST_SKIP() << "the server's trail is tested with real roles in ServerModeTest";
    clsDatabase db;
    db.RememberLocation(false);
    db.SetDatabasePath(location());
    ASSERT_TRUE(db.isConnected());
    // The apostrophe in the profile name reappears unchanged as the row key of the rights entry in
    // the expected trail, so the trigger keys rows by the raw value.
    ASSERT_TRUE(db.SetUserRights(QStringLiteral("o'neil"), 1));
    QString pause;
    // Quote, newline, backslash and a non-ASCII letter must come back unchanged from the trail's
    // JSON value of the insert, so the trigger has to escape all of them.
    const QString remark = QStringLiteral("say \"hi\"\n\\ and \u00FC");
    const QDateTime s(QDate(2026, 3, 2), QTime(8, 0));
    ASSERT_EQ(db.AddNewEntry(QStringLiteral("o'neil"), s, s.addSecs(8 * 3600), QStringLiteral("P1"), remark, pause, {}),
              clsDatabase::EntryResult::Stored);
    // Only one Status row exists at this point, so the single value QueryCount returns is that
    // entry's ID.
    const int id = int(QueryCount(db, QStringLiteral("SELECT ID FROM Status")));
    // An update of one row counts one row, whatever the trail's trigger writes besides.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Status SET Projekt='P2' WHERE ID=%1").arg(id)));
    EXPECT_EQ(db.RowsAffected(), 1);
    // The same update again changes no value, and the expected trail holds only one U row for the
    // entry.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Status SET Projekt='P2' WHERE ID=%1").arg(id)));   // no change: no row
    // The closing shows up in the trail as an insert into monatsabschluss keyed by year and month,
    // "2026-03".
    ASSERT_TRUE(months::Close(db, QStringLiteral("o'neil"), 3, 2026, QStringLiteral("{}")).ok);
    ASSERT_TRUE(db.DeleteItem(id, QStringLiteral("o'neil")));

    // With only a profile given, the read returns every table's rows for that profile in the order
    // they were written.
    const auto trail = audit::Read(db, QStringLiteral("o'neil"));
    ASSERT_TRUE(trail.has_value());
    QStringList seen;
    for (const audit::AuditRow& r : *trail)
        seen << QStringLiteral("%1 %2 %3").arg(r.table, r.action, r.row);
    const QString entry = QString::number(id);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("anwenderrechte I o'neil"), QStringLiteral("status I ") + entry,
                                 QStringLiteral("status U ") + entry, QStringLiteral("monatsabschluss I 2026-03"),
                                 QStringLiteral("status D ") + entry}));
    // The two empty arguments leave those filters unset; the ID narrows the read to this entry's
    // insert, update and delete, hence three rows.
    const auto history = audit::Read(db, QStringLiteral("o'neil"), {}, {}, id);
    ASSERT_TRUE(history.has_value());
    ASSERT_EQ(history->size(), 3);
    const QJsonObject inserted = QJsonDocument::fromJson(history->at(0).after.toUtf8()).object();
    EXPECT_EQ(inserted.value(QStringLiteral("bemerkung")).toString(), remark);
    EXPECT_EQ(inserted.value(QStringLiteral("anwender")).toString(), QStringLiteral("o'neil"));
    const QJsonObject before = QJsonDocument::fromJson(history->at(1).before.toUtf8()).object();
    const QJsonObject after = QJsonDocument::fromJson(history->at(1).after.toUtf8()).object();
    EXPECT_EQ(before.value(QStringLiteral("projekt")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(after.value(QStringLiteral("projekt")).toString(), QStringLiteral("P2"));
    // A delete has no after value, yet its row still records the account and the program of the
    // connection.
    EXPECT_TRUE(history->at(2).after.isEmpty());
    EXPECT_FALSE(history->at(2).role.isEmpty());
    EXPECT_FALSE(history->at(2).program.isEmpty());
}

HF_INSTANTIATE_STORE_TESTS(FileTrailTest);

} // namespace
} // namespace hf::test
