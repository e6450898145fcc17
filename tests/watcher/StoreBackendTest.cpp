// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StoreBackend.h"
#include "accounting/clsCurUser.h"
#include "recording/ClosedMonthNote.h"
#include "recording/SessionRecorder.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "store/ClosedMonths.h"
#include "store/clsDatabase.h"
#include "ScriptedUi.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace hf;
using namespace hf::watcher;

namespace {

QDateTime at(int h, int m, int s = 0) { return QDateTime(QDate(2024, 6, 3), QTime(h, m, s)); }

struct Row {
    QDateTime start, end;
    QString project, description, pause;
};

QList<Row> rows(clsDatabase& db, const QString& user) {
    QList<Row> list;
    ResultSetPtr rs = db.GetWorkList(user, at(0, 0), at(0, 0).addDays(1));
    for (; rs && !rs->isEOF(); rs->MoveNext())
        list.append({rs->Fields(QStringLiteral("Angemeldet")).toDateTime(), rs->Fields(QStringLiteral("Abgemeldet")).toDateTime(),
                     rs->Fields(QStringLiteral("Projekt")).toString(), rs->Fields(QStringLiteral("Bemerkung")).toString(),
                     rs->Fields(QStringLiteral("Pause")).toDateTime().time().toString(QStringLiteral("HH:mm:ss"))});
    return list;
}

// The watcher's intervals on a real database file.
class RealStore : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.filePath(QStringLiteral("share"));
        QDir().mkpath(folder);
        db = std::make_shared<clsDatabase>();
        db->SetDatabasePath(folder + QStringLiteral("/Horaflux.mdb"));
        ASSERT_TRUE(db->isConnected());
        profile = std::make_shared<clsCurUser>();
        profile->Init(*db, QStringLiteral("o'neill"));
        backend = std::make_unique<StoreBackend>(db, profile);
        SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
        SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("1"));
    }
    void TearDown() override { Clock::setNow({}); }

    hf::test::ScriptedUi ui;
    QTemporaryDir dir;
    QString folder;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsCurUser> profile;
    std::unique_ptr<StoreBackend> backend;
};

TEST_F(RealStore, DayWithPauseGivesThreeRowsAndTheChangeStamp) {
    Journal journal(dir.filePath(QStringLiteral("j.json")));
    SessionRecorder recorder(*backend, journal, backend->user(), backend->databaseKey());
    Clock::setNow(at(8, 0));
    recorder.setProject(QStringLiteral("Kunde A"), QStringLiteral("Entwurf"));
    recorder.BeginLogging();
    Clock::setNow(at(12, 0));
    recorder.TogglePause();
    Clock::setNow(at(12, 30));
    recorder.TogglePause();
    Clock::setNow(at(17, 0));
    recorder.Shutdown();
    const QList<Row> r = rows(*db, QStringLiteral("o'neill"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].start, at(8, 0));
    EXPECT_EQ(r[0].end, at(12, 0));
    EXPECT_EQ(r[0].project, QStringLiteral("Kunde A"));
    EXPECT_EQ(r[0].pause, QStringLiteral("00:00:00"));
    EXPECT_EQ(r[1].description, QStringLiteral("Pause"));
    EXPECT_EQ(r[1].pause, QStringLiteral("00:30:00"));
    EXPECT_EQ(r[2].start, at(12, 30));
    EXPECT_EQ(r[2].end, at(17, 0));
    EXPECT_TRUE(db->UserDataChanged(QStringLiteral("o'neill")));
    EXPECT_EQ(backend->lastProjectId(at(18, 0)), QStringLiteral("Kunde A"));
}

TEST_F(RealStore, UnreachableDatabaseQueuesAndCatchesUpWithoutDuplicates) {
    Journal journal(dir.filePath(QStringLiteral("j.json")));
    SessionRecorder recorder(*backend, journal, backend->user(), backend->databaseKey());
    Clock::setNow(at(8, 0));
    recorder.setProject(QStringLiteral("P1"), QString());
    recorder.BeginLogging();
    // The share holding the database goes away (renamed, as an unmounted share looks).
    const QString away = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().rename(folder, away));
    Clock::setNow(at(9, 0));
    recorder.ApplyProjectChoice(QStringLiteral("P2"), QString(), false);
    Clock::setNow(at(10, 0));
    recorder.ApplyProjectChoice(QStringLiteral("P3"), QString(), false);
    EXPECT_EQ(recorder.queuedCount(), 2);
    // Back again: the next tick after the retry time writes both, in order.
    ASSERT_TRUE(QDir().rename(away, folder));
    Clock::setNow(at(10, 1));
    recorder.Tick();
    EXPECT_EQ(recorder.queuedCount(), 0);
    Clock::setNow(at(11, 0));
    recorder.Shutdown();
    const QList<Row> r = rows(*db, QStringLiteral("o'neill"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].project, QStringLiteral("P1"));
    EXPECT_EQ(r[1].project, QStringLiteral("P2"));
    EXPECT_EQ(r[2].project, QStringLiteral("P3"));
}

TEST_F(RealStore, ReplayedIntervalReplacesItselfInsteadOfDoubling) {
    // A kill between the commit and the journal update writes the same interval twice.
    Entry e{QStringLiteral("o'neill"), at(8, 0), at(9, 0), QStringLiteral("P1"), QString(), 0, backend->databaseKey()};
    EXPECT_EQ(backend->write(e), EntrySink::Result::Written);
    EXPECT_EQ(backend->write(e), EntrySink::Result::Written);
    EXPECT_EQ(rows(*db, QStringLiteral("o'neill")).size(), 1);
    EXPECT_TRUE(ui.messages.isEmpty());   // no overlap question for the identical interval
}

TEST_F(RealStore, ProjectSourceFollowsProjectDef) {
    Entry e{QStringLiteral("o'neill"), at(8, 0), at(9, 0), QStringLiteral("Zeta"), QString(), 0, QString()};
    backend->write(e);
    e.start = at(9, 0);
    e.end = at(10, 0);
    e.project = QStringLiteral("alpha");
    backend->write(e);
    ProjectSource free = backend->projectSource();
    EXPECT_FALSE(free.predefined);
    EXPECT_EQ(free.projects, (QStringList{QStringLiteral("alpha"), QStringLiteral("Zeta")}));
    ASSERT_TRUE(db->ExecSQL(QStringLiteral("INSERT INTO Parameter (Parameter, Value) VALUES ('projectDef', '2')")));
    ProjectSource predefined = backend->projectSource();
    EXPECT_TRUE(predefined.predefined);
    EXPECT_EQ(predefined.projects, QStringList{QStringLiteral("NN")});   // no project list yet
}

// ---- the intervals of one action, on every back end ------------------------------------

// Makes every insert of an entry of that project fail, as a full disk or a broken
// connection would in the middle of a batch.
void failInsertsOf(clsDatabase& db, bool postgres, const QString& project) {
    if (postgres) {
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE FUNCTION hf_boom() RETURNS trigger AS $$ BEGIN IF NEW.projekt = '")
                               + project + QStringLiteral("' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")));
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TRIGGER hf_boom BEFORE INSERT ON Status FOR EACH ROW EXECUTE FUNCTION hf_boom()")));
    } else {
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TRIGGER hf_boom BEFORE INSERT ON Status WHEN NEW.Projekt = '") + project
                               + QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'boom'); END")));
    }
}

void healInserts(clsDatabase& db, bool postgres) {
    ASSERT_TRUE(db.ExecSQL(postgres ? QStringLiteral("DROP TRIGGER hf_boom ON Status") : QStringLiteral("DROP TRIGGER hf_boom")));
}

class ActionBatch : public hf::test::ScratchFixture {
protected:
    void SetUp() override {
        ScratchFixture::SetUp();
        if (HasFatalFailure())
            return;
        db = std::make_shared<clsDatabase>();
        db->SetDatabasePath(location());
        ASSERT_TRUE(db->isConnected());
        profile = std::make_shared<clsCurUser>();
        profile->Init(*db, kUser);
        store = std::make_unique<StoreBackend>(db, profile);
        SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
        SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("0"));   // pauses folded in
        SaveWatcherSetting(Key::AwayQuestion, QStringLiteral("1"));
        SaveWatcherSetting(Key::AwayQuestionTime, QStringLiteral("0:10"));
    }
    void TearDown() override {
        for (const QString& k : {Key::ExternPauseLogging, Key::AwayQuestion, Key::AwayQuestionTime})
            SaveWatcherSetting(k, DefaultOf(k));
        Clock::setNow({});
        store.reset();
        profile.reset();
        db.reset();   // before the scratch database goes
    }
    bool postgres() const { return backend() == hf::test::Backend::PostgreSQL; }
    QStringList spans() {
        QStringList out;
        for (const Row& r : rows(*db, kUser))
            out << r.start.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + r.end.toString(QStringLiteral("HH:mm"))
                       + QLatin1Char(' ') + r.project;
        return out;
    }

    const QString kUser = QStringLiteral("o'neill");
    QTemporaryDir dir;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsCurUser> profile;
    std::unique_ptr<StoreBackend> store;
};

TEST_P(ActionBatch, BatchIsCommittedWholeOrNotAtAll) {
    const Entry first{kUser, at(8, 0), at(9, 0), QStringLiteral("P1"), QString(), 0, store->databaseKey()};
    Entry second = first;
    second.start = at(9, 0);
    second.end = at(10, 0);
    second.project = QStringLiteral("Kaputt");
    failInsertsOf(*db, postgres(), QStringLiteral("Kaputt"));
    EXPECT_EQ(store->writeAll({first, second}), EntrySink::Result::Unreachable);
    EXPECT_EQ(spans(), QStringList());
    EXPECT_FALSE(db->UserDataChanged(kUser));
    healInserts(*db, postgres());
    EXPECT_EQ(store->writeAll({first, second}), EntrySink::Result::Written);
    EXPECT_EQ(spans(), (QStringList{QStringLiteral("08:00-09:00 P1"), QStringLiteral("09:00-10:00 Kaputt")}));
    EXPECT_TRUE(db->UserDataChanged(kUser));
}

// Away from 12:00 to 12:40, then "another project": the work before leaving and the
// time away are written together, or neither is and both wait for the next try.
TEST_P(ActionBatch, AnotherProjectAnswerLandsWholeOrWaitsWhole) {
    Journal journal(dir.filePath(QStringLiteral("j.json")));
    SessionRecorder recorder(*store, journal, store->user(), store->databaseKey());
    Clock::setNow(at(8, 0));
    recorder.setProject(QStringLiteral("P1"), QStringLiteral("Entwurf"));
    recorder.BeginLogging();
    Clock::setNow(at(12, 0));
    recorder.ScreenSaverCheck(true, true, true);
    Clock::setNow(at(12, 40));
    recorder.ScreenSaverCheck(true, true, false);
    ASSERT_TRUE(recorder.awayPending());
    failInsertsOf(*db, postgres(), QStringLiteral("Kunde X"));
    Clock::setNow(at(12, 40, 30));
    recorder.AnswerAway(SessionRecorder::AwayAnswer::OtherProject, QStringLiteral("Kunde X"), QStringLiteral("Besprechung"));
    EXPECT_EQ(spans(), QStringList()) << "half an answer was recorded";
    EXPECT_EQ(recorder.queuedCount(), 2);
    EXPECT_FALSE(db->UserDataChanged(kUser));
    // The next try after the database recovered writes both.
    healInserts(*db, postgres());
    Clock::setNow(at(12, 40, 31).addSecs(SessionRecorder::kRetrySeconds));
    recorder.Tick();
    EXPECT_EQ(recorder.queuedCount(), 0);
    EXPECT_EQ(spans(), (QStringList{QStringLiteral("08:00-12:00 P1"), QStringLiteral("12:00-12:40 Kunde X")}));
    EXPECT_TRUE(db->UserDataChanged(kUser));
    Clock::setNow(at(17, 0));
    recorder.Shutdown();
    EXPECT_EQ(spans().size(), 3);
}

// The watcher's interval over an entry typed in the time sheet (the same minute, another
// project) replaces nothing: it waits in the queue, the user is told once, and it is written
// as soon as the overlap is gone. Intervals after it are written meanwhile.
TEST_P(ActionBatch, OverlapWithATypedEntryIsQueuedAndTold) {
    QString pause;
    ASSERT_EQ(db->AddNewEntry(kUser, at(9, 0), at(9, 1), QStringLiteral("CUST-A"), QStringLiteral("billable"), pause, {},
                              false, false),
              clsDatabase::EntryResult::Stored);
    Journal journal(dir.filePath(QStringLiteral("j.json")));
    SessionRecorder recorder(*store, journal, store->user(), store->databaseKey());
    Clock::setNow(at(9, 0));
    recorder.setProject(QStringLiteral("P1"), QString());
    recorder.BeginLogging();
    Clock::setNow(at(9, 1));
    recorder.ApplyProjectChoice(QStringLiteral("P2"), QString(), false);
    Clock::setNow(at(10, 0));
    recorder.ApplyProjectChoice(QStringLiteral("P3"), QString(), false);
    EXPECT_EQ(spans(), (QStringList{QStringLiteral("09:00-09:01 CUST-A"), QStringLiteral("09:01-10:00 P2")}));
    EXPECT_EQ(recorder.queuedCount(), 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].flags, int(Msg::Exclamation)) << "asked instead of told";
    // Tried again later: still there, not told twice.
    Clock::setNow(at(10, 0).addSecs(SessionRecorder::kRetrySeconds + 1));
    recorder.Tick();
    EXPECT_EQ(recorder.queuedCount(), 1);
    EXPECT_EQ(ui.messages.size(), 1);
    // The typed entry is removed in the time sheet: the next try writes the interval.
    ASSERT_TRUE(db->ExecSQL(QStringLiteral("DELETE FROM Status WHERE Projekt='CUST-A'")));
    Clock::setNow(at(10, 0).addSecs(2 * SessionRecorder::kRetrySeconds + 2));
    recorder.Tick();
    EXPECT_EQ(recorder.queuedCount(), 0);
    EXPECT_EQ(spans(), (QStringList{QStringLiteral("09:00-09:01 P1"), QStringLiteral("09:01-10:00 P2")}));
}

// A closed month will not open by waiting: the interval in it leaves the queue for a note
// beside the journal, the user is told once where it is, and it is not tried again. The
// intervals before and after it are written as usual.
TEST_P(ActionBatch, IntervalInAClosedMonthIsSetAsideNotRetried) {
    if (postgres()) {   // a shared-role server database has no closed months until set up per person
        ASSERT_TRUE(db->ExecSQL(QStringLiteral("CREATE TABLE monatsabschluss (anwender varchar(50) NOT NULL, jahr integer NOT NULL, "
                                               "monat integer NOT NULL, zeit timestamp NOT NULL DEFAULT now(), rolle varchar(64), "
                                               "werte text, PRIMARY KEY (anwender, jahr, monat))")));
        db->SetClosedMonthsSeen();   // as the set-up tells the connection that made it
    }
    Journal journal(dir.filePath(QStringLiteral("j.json")));
    SessionRecorder recorder(*store, journal, store->user(), store->databaseKey());
    Clock::setNow(at(9, 0));
    recorder.setProject(QStringLiteral("P1"), QStringLiteral("Entwurf"));
    recorder.BeginLogging();
    ASSERT_TRUE(months::Close(*db, kUser, 6, 2024, QStringLiteral("{}")).ok);
    Clock::setNow(at(10, 0));
    recorder.ApplyProjectChoice(QStringLiteral("P2"), QString(), false);
    EXPECT_EQ(spans(), QStringList());
    EXPECT_EQ(recorder.queuedCount(), 0) << "queued for ever";
    EXPECT_TRUE(journal.load().queue.isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    const QString notePath = ClosedMonthNote::PathFor(journal.path());
    EXPECT_TRUE(ui.messages[0].prompt.contains(notePath)) << ui.messages[0].prompt.toStdString();
    QFile note(notePath);
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(note.readAll());
    EXPECT_TRUE(kept.contains(QStringLiteral("2024-06-03 09:00\t2024-06-03 10:00\t00:00:00\tP1\tEntwurf"))) << kept.toStdString();
    // Nothing is tried or told again; once the month is open, new time is written.
    Clock::setNow(at(10, 0).addSecs(SessionRecorder::kRetrySeconds + 1));
    recorder.Tick();
    EXPECT_EQ(ui.messages.size(), 1);
    ASSERT_TRUE(months::Reopen(*db, kUser, 6, 2024).ok);
    Clock::setNow(at(11, 0));
    recorder.ApplyProjectChoice(QStringLiteral("P3"), QString(), false);
    EXPECT_EQ(spans(), QStringList{QStringLiteral("10:00-11:00 P2")});
    EXPECT_EQ(ui.messages.size(), 1);
}

// What the server refuses on purpose is no outage: a closed month and a missing right are
// told apart from a failure to try again.
TEST_P(ActionBatch, ServerRefusalsAreNotOutages) {
    if (!postgres())
        GTEST_SKIP() << "the server's refusals";
    const Entry e{kUser, at(8, 0), at(9, 0), QStringLiteral("P1"), QString(), 0, store->databaseKey()};
    const struct {
        const char* raise;
        EntrySink::Result result;
    } cases[] = {
        {"'Horaflux: insert of status needs rights level 1' USING ERRCODE = '42501'", EntrySink::Result::NoRight},
        {"'Horaflux: the month 2024-06 of x is closed' USING ERRCODE = '42501'", EntrySink::Result::MonthClosed},
        {"'boom'", EntrySink::Result::Unreachable},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db->ExecSQL(QStringLiteral("CREATE OR REPLACE FUNCTION hf_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION %1; "
                                               "END $$ LANGUAGE plpgsql").arg(QLatin1String(c.raise))));
        ASSERT_TRUE(db->ExecSQL(QStringLiteral("CREATE OR REPLACE TRIGGER hf_refuse BEFORE INSERT ON Status FOR EACH ROW "
                                               "EXECUTE FUNCTION hf_refuse()")));
        EXPECT_EQ(int(store->writeAll({e})), int(c.result)) << c.raise;
    }
    EXPECT_EQ(spans(), QStringList());
}

HF_INSTANTIATE_STORE_TESTS(ActionBatch);

} // namespace
