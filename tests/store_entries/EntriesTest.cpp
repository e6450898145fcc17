// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryHelpers.h"
#include "store/TimeSlices.h"

#include <QProcess>
#include <functional>
#include <utility>

namespace hf::test {
namespace {

using R = clsDatabase::EntryResult;
// The apostrophe in the default user name makes every query path quote it; the helpers go through
// clsDatabase::quote, and raw SQL in these tests writes it doubled, as in the summary test below.
const QString kUser = QStringLiteral("O'Neil");

// Each TEST_P on this fixture runs once per store backend, through the instantiation at the end of
// the file. ui, db(), backend(), location() and openStore() come from StoreFixture.
class Entries : public StoreFixture {
protected:
    // Shapes of the user's day as "dd.HH:mm-dd.HH:mm", in the order of start and then ID that
    // entriesOf uses. Comparing whole lists catches extra, missing and reordered pieces at once.
    QStringList spans(const QString& user = kUser) { return spansOf(db(), user); }
};

TEST_P(Entries, MidnightSplitMakesOneEntryPerDay) {
    // Monday 22:00 to Wednesday 06:30.
    QString pause = QStringLiteral("0:30");
    // The last flag is true wherever a collision question is expected. In put and the unasked
    // tests it is false, and overlaps are then cut without a question. pause is passed by
    // reference because the store may rewrite it.
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 22), apr(7, 6, 30), QStringLiteral("Nacht"), QStringLiteral("Wartung"), pause,
                               QStringLiteral("F"), false, true),
              R::Stored);
    const QList<StoredEntry> e = entriesOf(db(), kUser);
    ASSERT_EQ(e.size(), 3);
    // The first day ends at 23:59, and each following day starts at 00:01. An entry from 22:00 to
    // 06:30 two days later therefore gives three pieces, with one minute missing around each
    // midnight.
    EXPECT_EQ(spans(), (QStringList{"05.22:00-05.23:59", "06.00:01-06.23:59", "07.00:01-07.06:30"}));
    for (const StoredEntry& x : e) {
        EXPECT_EQ(x.project, QStringLiteral("Nacht"));
        EXPECT_EQ(clsDatabase::deQuote(x.remark), QStringLiteral("Wartung"));
        EXPECT_EQ(clsDatabase::deQuote(x.kind), QStringLiteral("F"));
    }
    // The pause was taken once: it lies on the first day, not on each of the three.
    EXPECT_EQ(e[0].pauseSeconds + e[1].pauseSeconds + e[2].pauseSeconds, 30 * 60);
    // The pause is only rewritten when it is capped. 0:30 fits the first piece, so the caller's
    // text stays as it was.
    EXPECT_EQ(pause, QStringLiteral("0:30"));   // not capped: the caller's text stays
}

TEST_P(Entries, EndingAtMidnightStoresUntil2359Only) {
    QString pause;
    // An end of exactly 00:00 adds no empty piece on the next day. Only 22:00-23:59 on the first
    // day is stored.
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 22), apr(6, 0), {}, {}, pause, {}, false, true), R::Stored);
    EXPECT_EQ(spans(), QStringList{"05.22:00-05.23:59"});
}

TEST_P(Entries, PauseLongerThanEntryIsCappedAndHandedBack) {
    QString pause = QStringLiteral("1:00");
    // The entry from 10:00 to 10:40 is 40 minutes long. A pause of 1:00 cannot exceed the entry,
    // so it is capped to 40 minutes.
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 10), apr(5, 10, 40), QStringLiteral("P"), {}, pause, {}, false, true), R::Stored);
    EXPECT_EQ(entriesOf(db(), kUser).value(0).pauseSeconds, 40 * 60);
    // ParsePause returns an optional, and comparing it with a plain int checks both that it parsed
    // and that it holds 2400 seconds.
    EXPECT_EQ(slices::ParsePause(pause), 40 * 60);
    // The capped pause comes back in hh:mm:ss form, so the caller can show what was actually
    // stored.
    EXPECT_EQ(pause, QStringLiteral("00:40:00"));
}

TEST_P(Entries, EmptyTextsAreStoredAsNNAndNull) {
    QString pause;
    // A project of only spaces counts as empty and is stored as "NN". The empty remark and kind
    // become NULL, and the empty pause becomes 0.
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 8), apr(5, 9), QStringLiteral("  "), {}, pause, {}, false, true), R::Stored);
    const StoredEntry e = entriesOf(db(), kUser).value(0);
    EXPECT_EQ(e.project, QStringLiteral("NN"));
    // entriesOf keeps remark and kind as raw QVariants, so a NULL column stays distinguishable
    // from an empty string.
    EXPECT_TRUE(storevalues::isNull(e.remark));
    EXPECT_TRUE(storevalues::isNull(e.kind));
    EXPECT_EQ(e.pauseSeconds, 0);
}

TEST_P(Entries, EntryInsideAnotherCutsItInTwo) {
    // The old entry runs from 08:00 to 17:00 with a 3:00 pause, which sets up the split below.
    put(db(), kUser, apr(5, 8), apr(5, 17), QStringLiteral("Alt"), QStringLiteral("3:00"));
    // The scripted answer is queued before the call. The test then checks that exactly one
    // question used it.
    ui.answer(Msg::Yes);
    QString pause;
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 10), apr(5, 12), QStringLiteral("Neu"), {}, pause, {}, false, true), R::Stored);
    EXPECT_EQ(ui.messages.size(), 1);   // it collided, so the user was asked
    const QList<StoredEntry> e = entriesOf(db(), kUser);
    // The new 10:00-12:00 lies strictly inside the old entry, so the old one is cut into the
    // pieces before and after it. The new entry sits between them, and their boundaries touch.
    ASSERT_EQ(spans(), (QStringList{"05.08:00-05.10:00", "05.10:00-05.12:00", "05.12:00-05.17:00"}));
    EXPECT_EQ(e[0].project, QStringLiteral("Alt"));
    // The first piece, 08:00-10:00, is 2 h long, so it takes 2 h of the 3 h pause. That is all it
    // can hold, which leaves it with no work time.
    EXPECT_EQ(e[0].pauseSeconds, 2 * 3600);   // as much of the old pause as the first part holds
    EXPECT_EQ(e[1].project, QStringLiteral("Neu"));
    EXPECT_EQ(e[2].project, QStringLiteral("Alt"));
    EXPECT_EQ(e[2].pauseSeconds, 1 * 3600);   // the rest: the pause is not counted twice
}

// 07:45-16:30 with 0:45 pause is 8.00 h; 10:00-12:00 of other work put into it (answered
// yes) leaves 6.00 h of it, so the day's work stays 8.00 h (it was 7.25 h when each piece
// kept the whole pause).
TEST_P(Entries, SplittingKeepsThePauseOnce) {
    // 07:45 to 16:30 is 8.75 h. Taking away the 0.75 h pause gives 8.00 h of work.
    put(db(), kUser, apr(5, 7, 45), apr(5, 16, 30), QStringLiteral("Alt"), QStringLiteral("0:45"));
    ui.answer(Msg::Yes);
    QString pause;
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 10), apr(5, 12), QStringLiteral("Neu"), {}, pause, {}, false, true), R::Stored);
    const QList<StoredEntry> e = entriesOf(db(), kUser);
    ASSERT_EQ(spans(), (QStringList{"05.07:45-05.10:00", "05.10:00-05.12:00", "05.12:00-05.16:30"}));
    // The pieces 07:45-10:00 (2.25 h) and 12:00-16:30 (4.5 h) share the 45 minutes once. Their
    // work is 6.75 - 0.75 = 6.00 h, and the new 2 h brings the day back to 8.00 h.
    EXPECT_EQ(e[0].pauseSeconds + e[2].pauseSeconds, 45 * 60);
    // GetWorkInDay returns hours as a double, hence the tolerance.
    EXPECT_NEAR(db().GetWorkInDay(kUser, QDate(2004, 4, 5)), 8.0, 1e-6);
    // The same through SplitEntry.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Status")));
    put(db(), kUser, apr(5, 7, 45), apr(5, 16, 30), QStringLiteral("Alt"), QStringLiteral("0:45"));
    // SplitEntry only cuts the gap and inserts nothing; the last argument, 0, excludes no entry.
    // The work is 8.75 - 2 - 0.75 = 6.00 h, which shows the pause was not charged to both pieces.
    ASSERT_TRUE(db().SplitEntry(kUser, apr(5, 10), apr(5, 12), 0));
    EXPECT_NEAR(db().GetWorkInDay(kUser, QDate(2004, 4, 5)), 6.0, 1e-6);
}

// The three entries overlap 10:00-12:00 in three ways: over its start, wholly inside it, and over
// its end.
TEST_P(Entries, EntryOverSeveralTrimsAndDeletes) {
    put(db(), kUser, apr(5, 9), apr(5, 11));
    put(db(), kUser, apr(5, 10, 30), apr(5, 11, 30));
    put(db(), kUser, apr(5, 11, 30), apr(5, 13));
    // Another user's entry covers the same hours. It must not count as an overlap, because
    // collisions are looked for per user.
    put(db(), QStringLiteral("other"), apr(5, 9), apr(5, 17));
    QString pause;
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 10), apr(5, 12), QStringLiteral("Neu"), {}, pause, {}, false, true), R::Stored);
    // 09:00-11:00 is trimmed to 09:00-10:00, and 10:30-11:30 lies inside the new entry and is
    // deleted. 11:30-13:00 is trimmed to 12:00-13:00.
    EXPECT_EQ(spans(), (QStringList{"05.09:00-05.10:00", "05.10:00-05.12:00", "05.12:00-05.13:00"}));
    EXPECT_EQ(spans(QStringLiteral("other")), QStringList{"05.09:00-05.17:00"});   // another user's day is untouched
}

TEST_P(Entries, TrimmedEntryKeepsNoPauseLongerThanItself) {
    put(db(), kUser, apr(5, 8), apr(5, 12), QStringLiteral("P"), QStringLiteral("1:00"));
    QString pause;
    // The last flag is false, so the overlap is resolved without a question. The old entry loses
    // everything from 08:30 on.
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 8, 30), apr(5, 13), QStringLiteral("P"), {}, pause, {}, false, false), R::Stored);
    const QList<StoredEntry> e = entriesOf(db(), kUser);
    ASSERT_EQ(spans(), (QStringList{"05.08:00-05.08:30", "05.08:30-05.13:00"}));
    // The remaining 08:00-08:30 piece is 30 minutes long, so its 1:00 pause is capped to 30
    // minutes.
    EXPECT_EQ(e[0].pauseSeconds, 30 * 60);
}

// An identical interval with identical fields is the same entry (a retry: nothing changes,
// success); with any other field it is an overlap like any other: asked, never replaced
// unasked.
TEST_P(Entries, IdenticalIntervalIsTheSameEntryOnlyWithTheSameFields) {
    // One way the retried fields can differ from the stored entry. same says whether they match it
    // exactly.
    struct Case {
        const char* name;
        QString project, remark, pause, kind;
        bool same;
    } cases[] = {
        {"everything the same", QStringLiteral("CUST-A"), QStringLiteral("billable"), QStringLiteral("0:30"), {}, true},
        {"another project", QStringLiteral("CUST-B"), QStringLiteral("billable"), QStringLiteral("0:30"), {}, false},
        {"another remark", QStringLiteral("CUST-A"), QStringLiteral("other"), QStringLiteral("0:30"), {}, false},
        {"no remark", QStringLiteral("CUST-A"), {}, QStringLiteral("0:30"), {}, false},
        {"another pause", QStringLiteral("CUST-A"), QStringLiteral("billable"), QStringLiteral("0:15"), {}, false},
        {"another kind", QStringLiteral("CUST-A"), QStringLiteral("billable"), QStringLiteral("0:30"), QStringLiteral("F"), false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty table holding a single fresh CUST-A/billable entry with a
        // 0:30 pause.
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Status")));
        QString p = QStringLiteral("0:30");
        ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 10), apr(5, 12), QStringLiteral("CUST-A"), QStringLiteral("billable"), p,
                                   {}, false, false),
                  R::Stored);
        const int id = entriesOf(db(), kUser).value(0).id;
        // Builds the fields in the form the store keeps them. The pause is dereferenced because
        // ParsePause returns an optional, and every case's text parses.
        const slices::EntryFields fields = slices::StoredFields(c.project, c.remark, c.kind, *slices::ParsePause(c.pause));
        // With fields given, an entry on the identical interval stops being a collision only when
        // every field matches.
        EXPECT_EQ(db().CollisionDetection(kUser, apr(5, 10), apr(5, 12), 0, &fields), !c.same) << c.name;
        // Without fields, sharing the identical interval always counts as a collision.
        EXPECT_TRUE(db().CollisionDetection(kUser, apr(5, 10), apr(5, 12), 0)) << c.name;
        ui.messages.clear();
        // A No for the cases that differ, so the store must decline rather than replace the entry.
        ui.answer(Msg::No);
        QString pause = c.pause;
        // The identical case is stored without asking, and the differing cases are asked once and
        // declined.
        EXPECT_EQ(db().AddNewEntry(kUser, apr(5, 10), apr(5, 12), c.project, c.remark, pause, c.kind, false, true),
                  c.same ? R::Stored : R::Declined) << c.name;
        EXPECT_EQ(ui.messages.size(), c.same ? 0 : 1) << c.name;
        const QList<StoredEntry> e = entriesOf(db(), kUser);
        ASSERT_EQ(e.size(), 1) << c.name;
        // The entry must keep its id. A retry with the same fields does not delete and reinsert
        // the row.
        EXPECT_EQ(e[0].id, id) << c.name << ": the entry was written anew";
        EXPECT_EQ(e[0].project, QStringLiteral("CUST-A")) << c.name;
        EXPECT_EQ(clsDatabase::deQuote(e[0].remark), QStringLiteral("billable")) << c.name;
    }
}

// Moving an entry onto another's exact interval is an overlap: declined, both stay.
TEST_P(Entries, ModifyOntoAnotherEntrysIntervalIsAnOverlap) {
    put(db(), kUser, apr(5, 8), apr(5, 9), QStringLiteral("A"));
    put(db(), kUser, apr(5, 10), apr(5, 11), QStringLiteral("A"));
    const QList<StoredEntry> before = entriesOf(db(), kUser);
    ui.answer(Msg::No);
    QString pause;
    // ModifyEntry takes the entry id first, then the same fields as AddNewEntry, with the ask flag
    // last. Landing exactly on another entry's interval is asked about, and the No declines it.
    EXPECT_EQ(db().ModifyEntry(before[0].id, kUser, apr(5, 10), apr(5, 11), QStringLiteral("A"), {}, pause, {}, true),
              R::Declined);
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(spans(), (QStringList{"05.08:00-05.09:00", "05.10:00-05.11:00"}));
    // Changing an entry to what it already holds is no overlap with itself.
    EXPECT_EQ(db().ModifyEntry(before[1].id, kUser, apr(5, 10), apr(5, 11), QStringLiteral("A"), {}, pause, {}, true),
              R::Stored);
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_P(Entries, DeclinedCollisionChangesNothing) {
    put(db(), kUser, apr(5, 8), apr(5, 17), QStringLiteral("Alt"), QStringLiteral("0:30"));
    const QStringList before = spans();
    ui.answer(Msg::No);
    QString pause = QStringLiteral("2:00");
    // The new interval runs from 16:00 to 02:00 on the next day, so it would be split at midnight.
    // The user is still asked only once.
    EXPECT_EQ(db().AddNewEntry(kUser, apr(5, 16), apr(6, 2), QStringLiteral("Neu"), {}, pause, {}, false, true), R::Declined);
    ASSERT_EQ(ui.messages.size(), 1);   // asked once for the whole interval
    // The flags are the sum of the YesNo and Question values.
    EXPECT_EQ(ui.messages[0].flags, int(Msg::YesNo) + int(Msg::Question));
    // The prompt has exactly two lines: the first names the overlap and the second asks whether to
    // continue.
    const QStringList lines = ui.messages[0].prompt.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("überschneidet"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("fortfahren"))) << lines[1].toStdString();
    EXPECT_FALSE(ui.messages[0].title.isEmpty());
    EXPECT_EQ(spans(), before);
    // On a decline the caller's pause text is left as it was, even though it would have been
    // checked against the pieces.
    EXPECT_EQ(pause, QStringLiteral("2:00"));

    const int id = entriesOf(db(), kUser).value(0).id;
    put(db(), kUser, apr(5, 18), apr(5, 19));
    ui.answer(Msg::No);
    // Stretching the entry to 18:30 would cut into 18:00-19:00. The No keeps both entries
    // unchanged.
    EXPECT_EQ(db().ModifyEntry(id, kUser, apr(5, 8), apr(5, 18, 30), QStringLiteral("X"), {}, pause, {}, true), R::Declined);
    EXPECT_EQ(spans(), (QStringList{"05.08:00-05.17:00", "05.18:00-05.19:00"}));
}

// For each interval this check must agree with slices::Replaces. That covers containment, partial
// overlap, identity, and intervals that only touch 10:00 or 12:00.
TEST_P(Entries, CollisionDetectionAsksForEverythingSharingTime) {
    const slices::Interval added{apr(5, 10), apr(5, 12)};
    const QList<slices::Interval> existing{
        {apr(5, 8), apr(5, 17)},        {apr(5, 10, 30), apr(5, 11, 30)}, {apr(5, 9), apr(5, 11)},
        {apr(5, 11, 30), apr(5, 13)},   {apr(5, 10), apr(5, 13)},         {apr(5, 10), apr(5, 12)},
        {apr(5, 10), apr(5, 11)},       {apr(5, 11), apr(5, 12)},         {apr(5, 9), apr(5, 12)},
        {apr(5, 8), apr(5, 10)},        {apr(5, 12), apr(5, 14)},
    };
    for (const slices::Interval& x : existing) {
        // insertRaw writes exactly one row, and the table is emptied again at the end of each
        // iteration.
        insertRaw(db(), kUser, x.start, x.end);
        const bool expected = slices::Replaces(x, added);
        EXPECT_EQ(db().CollisionDetection(kUser, added.start, added.end, 0), expected)
            << x.start.toString().toStdString() << " - " << x.end.toString().toStdString();
        const int id = entriesOf(db(), kUser).value(0).id;
        // Excluding the only entry by its id leaves nothing to collide with.
        EXPECT_FALSE(db().CollisionDetection(kUser, added.start, added.end, id)) << "excluded entry still collides";
        // The same interval for another user never collides.
        EXPECT_FALSE(db().CollisionDetection(QStringLiteral("other"), added.start, added.end, 0));
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Status")));
    }
}

// Makes every insert or update of an entry of that project fail.
void failWritesOf(clsDatabase& db, bool postgres, const QString& project) {
    // On PostgreSQL a plpgsql trigger function raises an error for the project. The other branch
    // uses SQLite trigger syntax, where a trigger covers one event, so it creates one trigger for
    // INSERT and one for UPDATE.
    if (postgres) {
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE FUNCTION hf_boom() RETURNS trigger AS $$ BEGIN IF NEW.projekt = '")
                               + project + QStringLiteral("' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")));
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TRIGGER hf_boom BEFORE INSERT OR UPDATE ON Status FOR EACH ROW EXECUTE FUNCTION hf_boom()")));
    } else {
        // Each trigger aborts the statement when the new row's project matches. The project text
        // is pasted into the SQL unquoted, and the tests only pass a plain word.
        for (const char* when : {"INSERT", "UPDATE"})
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TRIGGER hf_boom_") + QLatin1String(when) + QStringLiteral(" BEFORE ")
                                   + QLatin1String(when) + QStringLiteral(" ON Status WHEN NEW.Projekt = '") + project
                                   + QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'boom'); END")));
    }
}

TEST_P(Entries, FailureLeavesEntriesAsTheyWere) {
    put(db(), kUser, apr(5, 8), apr(5, 17), QStringLiteral("Alt"));
    put(db(), kUser, apr(6, 8), apr(6, 17), QStringLiteral("Alt"));
    // Only writes of project BOOM fail. The setup entries above use "Alt" and were stored before
    // the triggers existed.
    failWritesOf(db(), backend() == Backend::PostgreSQL, QStringLiteral("BOOM"));
    const QStringList before = spans();

    QString pause = QStringLiteral("5:00");
    // The first day's piece would go in, the insert itself fails.
    EXPECT_EQ(db().AddNewEntry(kUser, apr(5, 10), apr(6, 12), QStringLiteral("BOOM"), {}, pause, {}, false, false), R::Failed);
    EXPECT_EQ(spans(), before);
    // On failure the pause text is handed back unchanged, with no capping.
    EXPECT_EQ(pause, QStringLiteral("5:00"));
    // The split of 08:00-17:00 itself works; the update after it does not.
    const int id = entriesOf(db(), kUser).value(1).id;
    // Moving it into the 5th's 08:00-17:00 would split that entry, and then the update to BOOM
    // fails. The split must not survive.
    EXPECT_EQ(db().ModifyEntry(id, kUser, apr(5, 10), apr(5, 12), QStringLiteral("BOOM"), {}, pause, {}, false), R::Failed);
    EXPECT_EQ(spans(), before);

    // Bad input: a pause that is no time.
    pause = QStringLiteral("zwei Stunden");
    // The pause text does not parse as a time, so the call fails without touching the table.
    EXPECT_EQ(db().AddNewEntry(kUser, apr(7, 8), apr(7, 9), QStringLiteral("P"), {}, pause, {}, false, false), R::Failed);
    EXPECT_EQ(spans(), before);

    // Nothing to do: end not after start.
    pause.clear();
    // An end that is not after the start is Ignored, which is distinct from Failed.
    EXPECT_EQ(db().AddNewEntry(kUser, apr(7, 9), apr(7, 9), QStringLiteral("P"), {}, pause, {}, false, false), R::Ignored);
}

TEST_P(Entries, ModifyEntryKeepsItsIdAndClearsUnderIt) {
    // The first entry, 08:00-10:00, is the one moved below. After the move its old slot stays
    // empty.
    put(db(), kUser, apr(5, 8), apr(5, 10));
    put(db(), kUser, apr(5, 10), apr(5, 12));
    put(db(), kUser, apr(5, 13), apr(5, 17), QStringLiteral("Lang"));
    const int id = entriesOf(db(), kUser).value(0).id;
    QString pause = QStringLiteral("3:00");
    // Moving it to 14:00-16:00 cuts the "Lang" entry 13:00-17:00 into 13:00-14:00 and 16:00-17:00
    // around it, without asking.
    ASSERT_EQ(db().ModifyEntry(id, kUser, apr(5, 14), apr(5, 16), QStringLiteral("M"), QStringLiteral("r"), pause,
                               QStringLiteral("U"), false),
              R::Stored);
    const QList<StoredEntry> e = entriesOf(db(), kUser);
    EXPECT_EQ(spans(), (QStringList{"05.10:00-05.12:00", "05.13:00-05.14:00", "05.14:00-05.16:00", "05.16:00-05.17:00"}));
    EXPECT_EQ(e[2].id, id);
    EXPECT_EQ(e[2].project, QStringLiteral("M"));
    EXPECT_EQ(clsDatabase::deQuote(e[2].kind), QStringLiteral("U"));
    // The 3:00 pause is capped to the 2 h length of the moved entry and handed back as "02:00:00".
    EXPECT_EQ(e[2].pauseSeconds, 2 * 3600);
    EXPECT_EQ(pause, QStringLiteral("02:00:00"));
    // An entry that is gone cannot be changed.
    EXPECT_EQ(db().ModifyEntry(99999, kUser, apr(5, 8), apr(5, 9), {}, {}, pause, {}, false), R::Failed);
}

TEST_P(Entries, SplitEntryCutsTheContainingEntry) {
    put(db(), kUser, apr(5, 8), apr(5, 17));
    // Cutting 12:00-13:00 out of 08:00-17:00 leaves the two outer pieces.
    ASSERT_TRUE(db().SplitEntry(kUser, apr(5, 12), apr(5, 13), 0));
    EXPECT_EQ(spans(), (QStringList{"05.08:00-05.12:00", "05.13:00-05.17:00"}));
    const int first = entriesOf(db(), kUser).value(0).id;
    // The only entry that contains 09:00-10:00 is excluded, so nothing is cut. The call still
    // reports success.
    ASSERT_TRUE(db().SplitEntry(kUser, apr(5, 9), apr(5, 10), first));   // the only container is excluded
    EXPECT_EQ(spans().size(), 2);
}

TEST_P(Entries, DeletingTheLastEntryOfAMonthDeletesItsStoredSummary) {
    put(db(), kUser, apr(5, 8), apr(5, 12));
    put(db(), kUser, apr(6, 8), apr(6, 12));
    // A stored summary row for the month of these entries. Its values only need to exist so their
    // deletion can be observed.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Zusammenfassung (Anwender, Monat, Jahr, Ueberstunden) VALUES ('O''Neil', 4, 2004, 1)")));
    const QString summaries = QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='O''Neil'");
    const QList<StoredEntry> e = entriesOf(db(), kUser);
    ASSERT_TRUE(db().DeleteItem(e[0].id, kUser, true));
    // An entry on the 6th is still left in the month, so the summary stays.
    EXPECT_EQ(count(summaries), 1);
    ASSERT_TRUE(db().DeleteItem(e[1].id, kUser, true));
    // Removing the month's last entry also removes its summary.
    EXPECT_EQ(count(summaries), 0);
    EXPECT_TRUE(entriesOf(db(), kUser).isEmpty());
    // Deleting an id that is already gone still returns true.
    EXPECT_TRUE(db().DeleteItem(e[1].id, kUser, true));   // already gone: nothing to do
}

TEST_P(Entries, ReadingEntriesAndProjects) {
    // With no entries, GetFirstEntry returns the store's no-date value.
    EXPECT_TRUE(clsDatabase::IsNoDate(db().GetFirstEntry(kUser)));
    // With no earlier entry, the last project falls back to "NN".
    EXPECT_EQ(db().GetLastProjectID(kUser, apr(30, 0)), QStringLiteral("NN"));
    put(db(), kUser, apr(5, 8), apr(5, 9), QStringLiteral("Alpha"));
    put(db(), kUser, apr(6, 8), apr(6, 9), QStringLiteral("Beta"));
    put(db(), QStringLiteral("other"), apr(1, 8), apr(1, 9), QStringLiteral("Gamma"));
    EXPECT_EQ(db().GetFirstEntry(kUser), apr(5, 8));
    // An entry starting exactly at the given moment does not count. At 08:00 on the 6th, Alpha is
    // found, not Beta.
    EXPECT_EQ(db().GetLastProjectID(kUser, apr(6, 8)), QStringLiteral("Alpha"));
    EXPECT_EQ(db().GetLastProjectID(kUser, apr(6, 9)), QStringLiteral("Beta"));
    EXPECT_EQ(db().GetLastProjectID(kUser, apr(5, 8)), QStringLiteral("NN"));
    // GetProjects gathers projects from every user's entries, which is why Gamma appears. Its
    // order is not fixed, hence the sort.
    QStringList projects = db().GetProjects();
    projects.sort();
    EXPECT_EQ(projects, (QStringList{"Alpha", "Beta", "Gamma"}));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES ('Delta', 'd')")));
    // GetProjectList reads only the SimpleProjects table, not the projects used in entries.
    EXPECT_EQ(db().GetProjectList(), QStringList{"Delta"});

    ResultSetPtr list = db().GetWorkList(kUser, apr(5, 0), apr(6, 8, 30));
    ASSERT_TRUE(list);
    // Beta ends at 09:00, after the 08:30 upper bound, so only Alpha is listed.
    ASSERT_EQ(list->RecordCount(), 1);   // the second ends after the upper bound
    // Fields returns a QVariant, and deQuote turns it into the project text.
    EXPECT_EQ(clsDatabase::deQuote(list->Fields(QStringLiteral("Projekt"))), QStringLiteral("Alpha"));
}

// Each writer is a separate process running the entry-writer program on the same store location,
// user, writer index and count.
TEST_P(Entries, ConcurrentWritersOfOneUserLoseNothing) {
    const QString user = QStringLiteral("O'Neil");
    const int n = 60;
    // Four writers of 4-minute entries every 5 minutes, each one minute after the previous
    // writer's: every entry overlaps entries of the others. Whatever the order, the result
    // must be what some order of the writes gives: no overlap, no gap, nothing twice.
    QProcess writers[4];
    // The writers are only started here; none writes before the go below.
    for (int k = 0; k < 4; ++k)
        writers[k].start(QStringLiteral(HF_ENTRY_WRITER), {location(), user, QString::number(k), QString::number(n)});
    // Each writer prints "ready" once its store is open. The loop keeps reading until that word
    // arrives or a read times out.
    for (QProcess& p : writers) {   // all open, then all go at once
        QByteArray out;
        while (!out.contains("ready") && p.waitForReadyRead(60000))
            out += p.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << p.readAllStandardError().toStdString();
    }
    // Closing stdin after "go" means a writer waiting for more input sees end of file.
    for (QProcess& p : writers) {
        p.write("go\n");
        p.closeWriteChannel();
    }
    for (QProcess& p : writers) {
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const QList<StoredEntry> e = entriesOf(db(), user);
    // The count is at least n, because later writes can cut earlier entries into more pieces.
    ASSERT_GE(e.size(), n);
    const QDateTime base(QDate(2004, 3, 1), QTime(6, 0));
    EXPECT_EQ(e.first().start, base);
    // The last writer, index 3, starts 3 minutes after the base. Its last entry begins 5*(n-1)
    // minutes later and lasts 4 minutes. For n = 60 that is 3 + 295 + 4 = 302 minutes, ending at
    // 11:02.
    EXPECT_EQ(e.last().end, base.addSecs(qint64(3 + 5 * (n - 1) + 4) * 60));
    // Touching neighbours throughout mean no overlap, no gap and no entry twice.
    for (qsizetype i = 0; i + 1 < e.size(); ++i)
        EXPECT_EQ(e[i].end, e[i + 1].start) << span(e[i]).toStdString() << " then " << span(e[i + 1]).toStdString();
}

// Dates the Easter rule cannot serve are refused wherever entries are written: one entry
// dated 1204 would otherwise turn every balance and vacation figure into nonsense.
TEST_P(Entries, DatesOutside1900To2099AreRefused) {
    // The in-range entry used for the ModifyEntry check below.
    put(db(), kUser, apr(5, 8), apr(5, 12));
    const int id = entriesOf(db(), kUser).first().id;
    // Refusal applies to any part of the interval: an entry crossing into the allowed range from
    // before it is refused as well.
    struct Case { const char* name; QDateTime start, end; R expected; } cases[] = {
        {"1204", QDateTime(QDate(1204, 4, 5), QTime(8, 0)), QDateTime(QDate(1204, 4, 5), QTime(9, 0)), R::Refused},
        {"1899 to 1900", QDateTime(QDate(1899, 12, 31), QTime(22, 0)), QDateTime(QDate(1900, 1, 1), QTime(2, 0)), R::Refused},
        {"2100", QDateTime(QDate(2100, 1, 4), QTime(8, 0)), QDateTime(QDate(2100, 1, 4), QTime(9, 0)), R::Refused},
        {"first day of 1900", QDateTime(QDate(1900, 1, 2), QTime(8, 0)), QDateTime(QDate(1900, 1, 2), QTime(9, 0)), R::Stored},
        {"last day of 2099", QDateTime(QDate(2099, 12, 31), QTime(8, 0)), QDateTime(QDate(2099, 12, 31), QTime(9, 0)), R::Stored},
    };
    for (const Case& c : cases) {
        QString pause;
        EXPECT_EQ(db().AddNewEntry(kUser, c.start, c.end, {}, {}, pause, {}, false, false), c.expected) << c.name;
    }
    QString pause;
    const QDateTime old(QDate(1204, 4, 5), QTime(8, 0));
    // Moving an existing entry out of range is refused like adding one.
    EXPECT_EQ(db().ModifyEntry(id, kUser, old, old.addSecs(3600), {}, {}, pause, {}, false), R::Refused);
    // Checks in the table itself that no row lies outside the range, whatever the calls returned.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status WHERE Angemeldet < ")
                    + db().formatDate(QDateTime(QDate(1900, 1, 1), QTime(0, 0)))
                    + QStringLiteral(" OR Angemeldet > ") + db().formatDate(QDateTime(QDate(2100, 1, 1), QTime(0, 0)))),
              0);
    // The setup entry plus the two in-range cases.
    EXPECT_EQ(entriesOf(db(), kUser).size(), 3);
}

// Texts longer than every export can carry are refused by the store, for every front end.
TEST_P(Entries, OverlongTextsAreRefused) {
    put(db(), kUser, apr(5, 8), apr(5, 12));
    const int id = entriesOf(db(), kUser).first().id;
    // The limits are 32 characters for a project and 2000 for a remark. Each case goes one over or
    // sits exactly at the limit.
    struct Case { const char* name; QString project, remark; R expected; } cases[] = {
        {"remark of 40,000", {}, QString(40000, QLatin1Char('r')), R::Refused},
        {"remark of 2,001", {}, QString(2001, QLatin1Char('r')), R::Refused},
        {"project of 33", QString(33, QLatin1Char('p')), {}, R::Refused},
        {"at both limits", QString(32, QLatin1Char('p')), QString(2000, QLatin1Char('r')), R::Stored},
    };
    for (const Case& c : cases) {
        QString pause;
        EXPECT_EQ(db().AddNewEntry(kUser, apr(6, 8), apr(6, 9), c.project, c.remark, pause, {}, false, false), c.expected) << c.name;
    }
    QString pause;
    // A too-long remark on an existing entry is refused too.
    EXPECT_EQ(db().ModifyEntry(id, kUser, apr(5, 8), apr(5, 12), {}, QString(2001, QLatin1Char('r')), pause, {}, false), R::Refused);
    // Only the "at both limits" row holds a remark.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status WHERE Bemerkung IS NOT NULL")), 1);
}

// Vacation, sick leave and overtime off last one working day at most (40 h in 5 days:
// 8 h; 38.5 h: 7:42 h). Longer ones, split at midnight, used to count as many days.
TEST_P(Entries, AbsencesLongerThanAWorkingDayAreRefused) {
    // 38.5 weekly hours over 5 days gives a working day of 7.7 h, which is 7:42. The remaining
    // arguments don't matter to this check.
    ASSERT_TRUE(db().SetRegeln(kUser, 38.5, 5, 30, 0, 0));
    struct Case { const char* name; QString kind; QDateTime start, end; R expected; } cases[] = {
        {"vacation Monday to Friday", QStringLiteral("U"), apr(5, 8), apr(9, 16), R::Refused},
        {"12 hours sick", QStringLiteral("K"), apr(5, 8), apr(5, 20), R::Refused},
        {"overtime off 7:43", QStringLiteral("\u00DC"), apr(6, 8), apr(6, 15, 43), R::Refused},
        {"vacation 7:42", QStringLiteral("U"), apr(6, 8), apr(6, 15, 42), R::Stored},
        {"drive 12 hours", QStringLiteral("F"), apr(7, 6), apr(7, 18), R::Stored},
        {"company holiday 10 hours", QStringLiteral("B"), apr(8, 7), apr(8, 17), R::Stored},
    };
    for (const Case& c : cases) {
        QString pause;
        // Vacation, sickness and overtime-off kinds are limited to one working day. Driving and
        // company holiday kinds are not, so 12 h and 10 h of those are stored.
        EXPECT_EQ(db().AddNewEntry(kUser, c.start, c.end, {}, {}, pause, c.kind, true, false), c.expected) << c.name;
    }
    // Neither sick case was stored, the 12-hour one included.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status WHERE Spezial='K'")), 0);
    // CheckEntry reports the rule that applies without writing anything. Its workdayHours shows
    // the 38.5 / 5 = 7.7 h limit used.
    const clsDatabase::EntryCheck check = db().CheckEntry(kUser, apr(5, 8), apr(5, 20), QStringLiteral("K"));
    EXPECT_EQ(check.rule, clsDatabase::EntryRule::AbsenceTooLong);
    EXPECT_NEAR(check.workdayHours, 7.7, 1e-9);
    // An existing vacation entry cannot be stretched either.
    const int id = entriesOf(db(), kUser).first().id;
    QString pause;
    // Stretching it to 06:00-18:00, 12 h, breaks the limit and is refused.
    EXPECT_EQ(db().ModifyEntry(id, kUser, apr(6, 6), apr(6, 18), {}, {}, pause, QStringLiteral("U"), false), R::Refused);
}

// The overlap queries look at two bounded index ranges; entries that were not cut at
// midnight (written by another tool) must still be found, however long they are.
TEST_P(Entries, OverlapsOfEntriesLongerThanADayAreFound) {
    // insertRaw skips the midnight split, leaving one row that spans four days.
    insertRaw(db(), kUser, apr(5, 8), apr(8, 18));   // Monday 08:00 to Thursday 18:00
    insertRaw(db(), kUser, apr(1, 8), apr(1, 9));
    insertRaw(db(), kUser, apr(20, 8), apr(20, 9));
    // Found even though the entry starts two days before the query.
    EXPECT_TRUE(db().CollisionDetection(kUser, apr(6, 10), apr(6, 12)));    // inside, two days from its start
    EXPECT_TRUE(db().CollisionDetection(kUser, apr(8, 17), apr(8, 19)));    // over its end
    EXPECT_TRUE(db().CollisionDetection(kUser, apr(5, 7), apr(5, 9)));      // over its start
    // Sharing only the end moment is not an overlap.
    EXPECT_FALSE(db().CollisionDetection(kUser, apr(8, 18), apr(8, 19)));   // touching
    EXPECT_FALSE(db().CollisionDetection(kUser, apr(12, 8), apr(12, 9)));
    // Adding without asking cuts the long raw row around 10:00-12:00 on the 6th, leaving pieces
    // that still cross midnight.
    put(db(), kUser, apr(6, 10), apr(6, 12));
    EXPECT_EQ(spans(), (QStringList{"01.08:00-01.09:00", "05.08:00-06.10:00", "06.10:00-06.12:00", "06.12:00-08.18:00",
                                    "20.08:00-20.09:00"}));
    // No fields are passed, so an identical interval still counts as a collision.
    EXPECT_TRUE(db().CollisionDetection(kUser, apr(6, 12), apr(8, 18)));   // identical to what is left: still an overlap
}

// 1111-11-11 00:00 is the store's "no date": an entry starting then would list without start.
TEST_P(Entries, NoDateCannotStartAnEntry) {
    QString pause;
    // The store's marker for "no date"; an entry starting at it would be indistinguishable from
    // one without a start.
    const QDateTime none = clsDatabase::NoDate();
    // Refused as a failure, not Refused, and nothing is written.
    EXPECT_EQ(db().AddNewEntry(kUser, none, none.addSecs(3600), QStringLiteral("P"), {}, pause, {}, false, true), R::Failed);
    EXPECT_TRUE(entriesOf(db(), kUser).isEmpty());
    put(db(), kUser, apr(5, 8), apr(5, 9));
    const int id = entriesOf(db(), kUser).value(0).id;
    EXPECT_EQ(db().ModifyEntry(id, kUser, none, none.addSecs(3600), QStringLiteral("P"), {}, pause, {}, false), R::Failed);
    EXPECT_EQ(spans(), QStringList{"05.08:00-05.09:00"});
}

// Moving the start of 08:09-08:15's neighbour back to 07:30 would delete 08:09-08:15,
// which shares only its end with the new interval: the user is asked.
TEST_P(Entries, EntrySharingABoundaryIsNotDeletedWithoutAsking) {
    // The new interval 07:30-08:15 fully covers 08:09-08:15 and shares its end, so the store has
    // to ask before removing it.
    put(db(), kUser, apr(5, 8, 9), apr(5, 8, 15), QStringLiteral("Other"));
    ui.answer(Msg::No);
    QString pause;
    EXPECT_EQ(db().AddNewEntry(kUser, apr(5, 7, 30), apr(5, 8, 15), QStringLiteral("P"), {}, pause, {}, false, true),
              R::Declined);
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(spans(), QStringList{"05.08:09-05.08:15"});
    const int id = entriesOf(db(), kUser).value(0).id;
    // put does not ask, so Own 07:00-08:00 is stored beside Other. It sorts first because it
    // starts earlier.
    put(db(), kUser, apr(5, 7, 0), apr(5, 8, 0), QStringLiteral("Own"));
    const int own = entriesOf(db(), kUser).value(0).id;
    ui.answer(Msg::No);
    // Extending Own to 08:15 would swallow Other, so this is asked as well and the No keeps Other.
    EXPECT_EQ(db().ModifyEntry(own, kUser, apr(5, 7, 0), apr(5, 8, 15), QStringLiteral("Own"), {}, pause, {}, true),
              R::Declined);
    EXPECT_EQ(ui.messages.size(), 2);
    // Other keeps its id and stays second.
    EXPECT_EQ(entriesOf(db(), kUser).value(1).id, id);
}

// Another program stores an entry while the user reads the question: the "yes" covered only
// what was shown, so the store asks again, and a "no" then keeps both entries.
class InterferingUi : public ScriptedUi {
public:
    // Runs once, just before the first question is shown. It lets a test change the store while
    // the user is being asked.
    std::function<void()> onFirstQuestion;
    int showMessage(const QString& prompt, int flags, const QString& title) override {
        if (onFirstQuestion)
            std::exchange(onFirstQuestion, nullptr)();
        return ScriptedUi::showMessage(prompt, flags, title);
    }
};

TEST_P(Entries, YesCoversOnlyTheEntriesShown) {
    put(db(), kUser, apr(5, 9), apr(5, 10), QStringLiteral("Seen"));
    InterferingUi asking;
    // A second connection to the same store plays the other program.
    std::unique_ptr<clsDatabase> other = openStore();
    // While the first question is open, the other connection stores 11:00-11:30 inside the new
    // interval.
    asking.onFirstQuestion = [&] { put(*other, kUser, apr(5, 11), apr(5, 11, 30), QStringLiteral("Unseen")); };
    // The Yes answers the first question, which showed only Seen. The No answers the second
    // question, which asks about the newly stored entry.
    asking.answer(Msg::Yes);
    asking.answer(Msg::No);
    QString pause;
    EXPECT_EQ(db().AddNewEntry(kUser, apr(5, 8), apr(5, 12), QStringLiteral("New"), {}, pause, {}, false, true), R::Declined);
    // Two questions: the Yes did not cover the entry stored during the first.
    EXPECT_EQ(asking.messages.size(), 2);
    // After the No, both existing entries remain and New is not stored.
    EXPECT_EQ(spans(), (QStringList{"05.09:00-05.10:00", "05.11:00-05.11:30"}));

    // With a yes to both, both go.
    asking.answer(Msg::Yes);
    // With the callback spent, nothing changes between question and answer, so one Yes covers
    // both. The new entry replaces them.
    EXPECT_EQ(db().AddNewEntry(kUser, apr(5, 8), apr(5, 12), QStringLiteral("New"), {}, pause, {}, false, true), R::Stored);
    EXPECT_EQ(spans(), QStringList{"05.08:00-05.12:00"});
}

// Eight writers without --replace add overlapping hours of the same days at the same moment:
// on every day one of them stores, the others are declined, and the day holds exactly the
// entry of the one that stored.
TEST_P(Entries, ParallelOverlappingAddsStoreOnlyOnePerDay) {
    const QString user = QStringLiteral("O'Neil");
    // Each writer is started with an offset of k*5 and the ask mode. From the expected project
    // names, a writer's entries carry "W" plus its offset.
    const int writers = 8, days = 40;
    // The writers follow the same ready/go handshake as in the concurrent-writers test above.
    QProcess procs[writers];
    for (int k = 0; k < writers; ++k)
        procs[k].start(QStringLiteral(HF_ENTRY_WRITER),
                       {location(), user, QString::number(k * 5), QString::number(days), QStringLiteral("ask")});
    for (QProcess& p : procs) {
        QByteArray out;
        while (!out.contains("ready") && p.waitForReadyRead(60000))
            out += p.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << p.readAllStandardError().toStdString();
    }
    for (QProcess& p : procs) {
        p.write("go\n");
        p.closeWriteChannel();
    }
    QList<QByteArray> letters;
    for (QProcess& p : procs) {
        ASSERT_TRUE(p.waitForFinished(240000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Each writer prints one letter per day: 'S' where it stored, and 'F' must never appear.
        letters << p.readAllStandardOutput().trimmed();
        // Exactly one letter per day, so letters[k][day] below is in range.
        ASSERT_EQ(letters.last().size(), days) << letters.last().toStdString();
    }
    const QList<StoredEntry> all = entriesOf(db(), user);
    for (int day = 0; day < days; ++day) {
        const QDate date = QDate(2004, 3, 1).addDays(day);
        QStringList stored;
        for (int k = 0; k < writers; ++k) {
            // A failure on any day means a writer hit an error rather than being declined.
            EXPECT_NE(letters[k][day], 'F') << "writer " << k << " day " << day;
            if (letters[k][day] == 'S')
                stored << QStringLiteral("W") + QString::number(k * 5);
        }
        QStringList present;
        for (const StoredEntry& e : all)
            if (e.start.date() == date)
                present << e.project;
        // At most one writer may report storing on a day.
        EXPECT_LE(stored.size(), 1) << "day " << day << ": " << stored.join(u' ').toStdString();
        // The day holds exactly that writer's entry: none of the declined writers' entries, and
        // nothing when no writer stored.
        EXPECT_EQ(present, stored) << "day " << day;
    }
}

// Registers every Entries test for each store backend.
HF_INSTANTIATE_STORE_TESTS(Entries);

} // namespace
} // namespace hf::test
