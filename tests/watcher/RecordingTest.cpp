// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: every case here runs on one fixture (a pinned clock, a scripted
// desktop, a recording store); split, the fixture would be copied.
#include "FakeSink.h"
#include "ScriptedUi.h"
#include "recording/ClosedMonthNote.h"
#include "recording/Journal.h"
#include "recording/RoundNow.h"
#include "recording/SessionRecorder.h"
#include "recording/SingleInstance.h"
#include <QThread>
#include <sys/wait.h>
#include <unistd.h>
#include "recording/TipText.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace hf;
using namespace hf::watcher;
using hf::watcher::test::FakeSink;

namespace {

// Builds a local date-time on a day of June 2024 from an "HH:mm:ss" string, e.g. at("08:07:29") is
// 2024-06-03 08:07:29. Tests that cross midnight pass day 4; a string that does not match the
// format gives an invalid time.
QDateTime at(const char* hhmmss, int day = 3) {
    return QDateTime(QDate(2024, 6, day), QTime::fromString(QString::fromLatin1(hhmmss), QStringLiteral("HH:mm:ss")));
}

// ---- rounding ---------------------------------------------------------------------

struct RoundCase {
    // Printed with each failing check so the loop below shows which case broke.
    const char* name;
    // The rounding step in minutes, counted from midnight; 0 or a negative step keeps the time to
    // the second.
    int step;
    QDateTime in;
    QDateTime expected;
};

// Traces: 08:07:29 is 487.48 min, 487.48/15 = 32.499, so 32*15 = 480 min = 08:00. 08:07:30 is
// exactly 32.5 steps and rounds up to 33*15 = 495 = 08:15. 23:58 is 1438/15 = 95.87, so 96 steps =
// 1440 min, which is 00:00 on the next day.
TEST(RoundTime, NearestMultipleOfTheStepFromMidnight) {
    const RoundCase cases[] = {
        // The quarter-hour examples of the watcher's rounding rule.
        {"15: just below half rounds down", 15, at("08:07:29"), at("08:00:00")},
        {"15: half a step rounds up", 15, at("08:07:30"), at("08:15:00")},
        {"15: on the step stays", 15, at("08:15:00"), at("08:15:00")},
        {"0: to the second", 0, at("08:07:29"), at("08:07:29")},
        {"negative: to the second", -5, at("08:07:29"), at("08:07:29")},
        {"1: to the minute, down", 1, at("08:07:29"), at("08:07:00")},
        {"1: to the minute, up", 1, at("08:07:30"), at("08:08:00")},
        {"7: steps counted from midnight", 7, at("08:05:00"), at("08:03:00")},   // 483 = 69*7
        {"15: before midnight to the next day", 15, at("23:58:00"), QDateTime(QDate(2024, 6, 4), QTime(0, 0))},
    };
    // Each case runs on its own; a failure does not stop the loop, and the message names the case.
    for (const RoundCase& c : cases)
        EXPECT_EQ(RoundTime(c.in, c.step), c.expected) << c.name;
    // Milliseconds never survive, even without rounding.
    EXPECT_EQ(RoundTime(at("08:07:29").addMSecs(999), 0), at("08:07:29"));
}

// RoundNow reads the saved rounding setting on every call, so changing it between calls takes
// effect at once. Without an argument it rounds the pinned Clock time; with one it rounds that
// time.
TEST(RoundNow, FollowsTheSettingAtEveryCall) {
    // With a 15-minute step, 08:07:29 rounds down and 08:07:30 rounds up, the same split as
    // RoundTime.
    SaveWatcherSetting(Key::RealVarianz, QStringLiteral("15"));
    Clock::setNow(at("08:07:29"));
    EXPECT_EQ(RoundNow(), at("08:00:00"));
    Clock::setNow(at("08:07:30"));
    EXPECT_EQ(RoundNow(), at("08:15:00"));
    SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
    EXPECT_EQ(RoundNow(at("08:07:29")), at("08:07:29"));
    // A value that is not a number gives no rounding, the same as 0.
    SaveWatcherSetting(Key::RealVarianz, QStringLiteral("viertel"));
    EXPECT_EQ(RoundNow(at("08:07:29")), at("08:07:29"));
    // Set back to 0 so that tests run after this one start without rounding.
    SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
}

// IsTrue accepts "1", "-1" and the word "Wahr"; "0" and the empty string are false. MinutePart
// returns only the minute field, so "1:05" gives 5 and not 65; "00:15:00" gives its middle field;
// text that is no time gives -1.
TEST(WatcherSettings, TruthValuesAndMinuteParts) {
    EXPECT_TRUE(IsTrue(QStringLiteral("1")));
    EXPECT_TRUE(IsTrue(QStringLiteral("Wahr")));
    EXPECT_TRUE(IsTrue(QStringLiteral("-1")));
    EXPECT_FALSE(IsTrue(QStringLiteral("0")));
    EXPECT_FALSE(IsTrue(QStringLiteral("")));
    EXPECT_EQ(MinutePart(QStringLiteral("0:30")), 30);
    EXPECT_EQ(MinutePart(QStringLiteral("00:15:00")), 15);
    EXPECT_EQ(MinutePart(QStringLiteral("1:05")), 5);   // the minute part only
    EXPECT_EQ(MinutePart(QStringLiteral("halb")), -1);
}

// ---- the recorder -------------------------------------------------------------------

class Recorder : public ::testing::Test {
protected:
    // Every recorder test starts with rounding off, so entries carry the exact clock times set,
    // and with pauses written as their own entries.
    void SetUp() override {
        SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
        SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("1"));
        // The journal lives in this test's temporary folder. It is made before the recorder, which
        // takes a reference to it.
        journal = std::make_unique<Journal>(dir.filePath(QStringLiteral("journal.json")));
        // The recorder writes through the fake sink and keeps its state in the journal, for user
        // "anna" and database "db1".
        recorder = std::make_unique<SessionRecorder>(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    }
    // Clears the pinned clock with a default QDateTime after each test.
    void TearDown() override { Clock::setNow({}); }

    // Pins the clock, then sets project and description, then begins logging. That order gives the
    // first interval the project and the description "Arbeit".
    void startAt(const char* t, const QString& project = QStringLiteral("P1")) {
        Clock::setNow(at(t));
        recorder->setProject(project, QStringLiteral("Arbeit"));
        recorder->BeginLogging();
    }
    // The timer's screen-saver check with a screen saver that is switched on.
    void saver(const char* t, bool running) {
        Clock::setNow(at(t));
        // Both leading flags must be true for the screen saver to count; the last one says whether
        // it is running at this check.
        recorder->ScreenSaverCheck(true, true, running);
    }
    // Checks one written entry against times on day 3. The pause is given in minutes and compared
    // in seconds. ASSERT_GT keeps a missing entry from being indexed; it ends only this helper.
    void expectEntry(int i, const char* from, const char* to, const char* description, int pauseMinutes) {
        // An out-of-range index fails here instead of reading past the end of the written list.
        ASSERT_GT(sink.written.size(), i);
        const Entry& e = sink.written[i];
        EXPECT_EQ(e.start, at(from)) << "entry " << i;
        EXPECT_EQ(e.end, at(to)) << "entry " << i;
        EXPECT_EQ(e.description, QString::fromUtf8(description)) << "entry " << i;
        EXPECT_EQ(e.pauseSeconds, pauseMinutes * 60) << "entry " << i;
        EXPECT_EQ(e.user, QStringLiteral("anna"));
    }

    // Removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
    // Records every entry the recorder writes; tests read and clear its written list.
    FakeSink sink;
    std::unique_ptr<Journal> journal;
    // Declared last, so it is destroyed before the journal and sink it refers to.
    std::unique_ptr<SessionRecorder> recorder;
};

// A manual pause from 12:00 to 12:30 splits the day into work 08:00-12:00, a pause entry of 1800 s
// and work 12:30-17:00. The pause entry keeps the running project.
TEST_F(Recorder, PauseAsOwnEntryGivesThreeEntries) {
    startAt("08:00:00");
    Clock::setNow(at("12:00:00"));
    recorder->TogglePause();
    EXPECT_TRUE(recorder->isPaused());
    Clock::setNow(at("12:30:00"));
    recorder->TogglePause();
    Clock::setNow(at("17:00:00"));
    // Shutdown returns the end time it wrote.
    EXPECT_EQ(recorder->Shutdown(), at("17:00:00"));
    ASSERT_EQ(sink.written.size(), 3);
    expectEntry(0, "08:00:00", "12:00:00", "Arbeit", 0);
    expectEntry(1, "12:00:00", "12:30:00", "Pause", 30);
    expectEntry(2, "12:30:00", "17:00:00", "Arbeit", 0);
    EXPECT_EQ(sink.written[1].project, QStringLiteral("P1"));
}

// With pauses folded in, the same day is one entry from 08:00 to 17:00 that carries the 30 minutes
// of pause.
TEST_F(Recorder, PauseFoldedIntoTheEntry) {
    SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("0"));
    startAt("08:00:00");
    Clock::setNow(at("12:00:00"));
    recorder->TogglePause();
    Clock::setNow(at("12:30:00"));
    recorder->TogglePause();
    Clock::setNow(at("17:00:00"));
    recorder->Shutdown();
    ASSERT_EQ(sink.written.size(), 1);
    expectEntry(0, "08:00:00", "17:00:00", "Arbeit", 30);
}

// Screen-saver start and stop act like pressing the pause button twice. Each pass clears the sink
// and begins a new recording, since the previous pass ended with Shutdown.
TEST_F(Recorder, ScreenSaverPauseGivesTheSameEntries) {
    for (const char* mode : {"1", "0"}) {
        SCOPED_TRACE(mode);
        sink.written.clear();
        SaveWatcherSetting(Key::ExternPauseLogging, QString::fromLatin1(mode));
        startAt("08:00:00");
        // The saver is not running yet, so nothing changes before 12:00.
        saver("11:59:58", false);
        saver("12:00:00", true);
        saver("12:00:02", true);    // still running: no second pause
        // The saver stops, which ends the pause at 12:30; the check at 12:30:02 finds it still
        // stopped and does nothing.
        saver("12:30:00", false);
        saver("12:30:02", false);
        Clock::setNow(at("17:00:00"));
        recorder->Shutdown();
        if (QString::fromLatin1(mode) == QLatin1String("1")) {
            ASSERT_EQ(sink.written.size(), 3);
            expectEntry(1, "12:00:00", "12:30:00", "Pause", 30);
        } else {
            ASSERT_EQ(sink.written.size(), 1);
            expectEntry(0, "08:00:00", "17:00:00", "Arbeit", 30);
        }
    }
}

// A screen saver that starts inside a manual pause adds no pause of its own. Its end still ends
// the manual pause, so the pause runs from 11:50 to 12:30, 40 minutes.
TEST_F(Recorder, ScreenSaverDuringManualPauseEndsIt) {
    startAt("08:00:00");
    Clock::setNow(at("11:50:00"));
    recorder->TogglePause();
    saver("12:00:00", true);
    EXPECT_TRUE(recorder->isPaused());
    saver("12:30:00", false);
    EXPECT_FALSE(recorder->isPaused());
    Clock::setNow(at("17:00:00"));
    recorder->Shutdown();
    // One pause from 11:50 to 12:30, not a second one inside it.
    ASSERT_EQ(sink.written.size(), 3);
    expectEntry(0, "08:00:00", "11:50:00", "Arbeit", 0);
    expectEntry(1, "11:50:00", "12:30:00", "Pause", 40);
    expectEntry(2, "12:30:00", "17:00:00", "Arbeit", 0);
}

// With either of the first two flags false, a running screen saver does not pause the recording.
TEST_F(Recorder, ScreenSaverIgnoredWhenSwitchedOffOrNotWanted) {
    startAt("08:00:00");
    Clock::setNow(at("12:00:00"));
    recorder->ScreenSaverCheck(false, true, true);
    recorder->ScreenSaverCheck(true, false, true);
    EXPECT_FALSE(recorder->isPaused());
}

// An interval of 17 s is dropped and one of 18 s is written. Both calls measure from the 08:00:00
// start.
TEST_F(Recorder, ShortIntervalsAreNotWritten) {
    startAt("08:00:00");
    Clock::setNow(at("08:00:17"));
    recorder->EndLogging(QStringLiteral("kurz"));
    EXPECT_TRUE(sink.written.isEmpty());
    Clock::setNow(at("08:00:18"));
    recorder->EndLogging(QStringLiteral("lang genug"));
    EXPECT_EQ(sink.written.size(), 1);
}

// Shutdown while paused writes the work up to 16:00 and the pause up to 16:45. No third entry
// follows, because the work after the pause has no length.
TEST_F(Recorder, LogoffDuringPauseWritesThePauseAndDropsTheEmptyRest) {
    startAt("08:00:00");
    Clock::setNow(at("16:00:00"));
    recorder->TogglePause();
    Clock::setNow(at("16:45:00"));
    recorder->Shutdown();
    ASSERT_EQ(sink.written.size(), 2);
    expectEntry(1, "16:00:00", "16:45:00", "Pause", 45);
}

// The third argument of ApplyProjectChoice asks for a pause. The same project and description
// change nothing. A new description alone ends the running interval and starts the next one at the
// moment of the change.
TEST_F(Recorder, ProjectChange) {
    startAt("08:00:00");
    // Confirming without a change writes nothing.
    Clock::setNow(at("09:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P1"), QStringLiteral("Arbeit"), false);
    EXPECT_TRUE(sink.written.isEmpty());
    // Changing only the description cuts the interval.
    Clock::setNow(at("10:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P1"), QStringLiteral("Besprechung"), false);
    ASSERT_EQ(sink.written.size(), 1);
    expectEntry(0, "08:00:00", "10:00:00", "Arbeit", 0);
    EXPECT_EQ(recorder->interval().start, at("10:00:00"));
    // The pause button of the dialog.
    Clock::setNow(at("11:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P1"), QStringLiteral("Besprechung"), true);
    EXPECT_TRUE(recorder->isPaused());
}

// With pauses folded in, a project change during a pause ends both the pause and the interval. The
// entry 08:00-12:30 carries 30 minutes of pause, and P2 then runs unpaused.
TEST_F(Recorder, ProjectChangeDuringPauseKeepsThePauseAPause) {
    SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("0"));
    startAt("08:00:00");
    Clock::setNow(at("12:00:00"));
    recorder->TogglePause();
    Clock::setNow(at("12:30:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P2"), QStringLiteral("Arbeit"), false);
    ASSERT_EQ(sink.written.size(), 1);
    expectEntry(0, "08:00:00", "12:30:00", "Arbeit", 30);
    EXPECT_EQ(recorder->currentProject(), QStringLiteral("P2"));
    EXPECT_FALSE(recorder->isPaused());
}

// EndWork during a pause first ends the pause, so 10 minutes are folded into the entry, then stops
// recording.
TEST_F(Recorder, EndWorkStopsRecordingAfterEndingThePause) {
    SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("0"));
    startAt("08:00:00");
    Clock::setNow(at("12:00:00"));
    recorder->TogglePause();
    Clock::setNow(at("12:10:00"));
    recorder->EndWork();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->isPaused());
    ASSERT_EQ(sink.written.size(), 1);
    expectEntry(0, "08:00:00", "12:10:00", "Arbeit", 10);
    // Stopped: pauses and screen saver do nothing, and the end writes nothing more.
    recorder->TogglePause();
    saver("13:00:00", true);
    EXPECT_FALSE(recorder->isPaused());
    recorder->Shutdown();
    EXPECT_EQ(sink.written.size(), 1);
}

// EditRunning replaces the running interval's start, pause seconds, description and project. The
// entry is written with those values: 07:30 to 09:00 with 600 s of pause, under P9.
TEST_F(Recorder, EditedStartIsWhereTheNextEntryStarts) {
    startAt("08:00:00");
    recorder->EditRunning(at("07:30:00"), 600, QStringLiteral("Früher"), QStringLiteral("P9"));
    Clock::setNow(at("09:00:00"));
    recorder->Shutdown();
    ASSERT_EQ(sink.written.size(), 1);
    expectEntry(0, "07:30:00", "09:00:00", "Früher", 10);
    EXPECT_EQ(sink.written[0].project, QStringLiteral("P9"));
}

// An interval begun with an empty project is written with the project "NN".
TEST_F(Recorder, EmptyProjectIsWrittenAsNN) {
    startAt("08:00:00", QString());
    Clock::setNow(at("09:00:00"));
    recorder->Shutdown();
    ASSERT_EQ(sink.written.size(), 1);
    EXPECT_EQ(sink.written[0].project, QStringLiteral("NN"));
}

// Both stamps are rounded to 15 minutes. The start 08:07:29 goes down to 08:00. The end 16:52:30
// is 1012.5 min, exactly 67.5 steps, and goes up to 68*15 = 1020 min = 17:00.
TEST_F(Recorder, RoundedStamps) {
    SaveWatcherSetting(Key::RealVarianz, QStringLiteral("15"));
    startAt("08:07:29");
    EXPECT_EQ(recorder->interval().start, at("08:00:00"));
    Clock::setNow(at("16:52:30"));
    recorder->Shutdown();
    ASSERT_EQ(sink.written.size(), 1);
    EXPECT_EQ(sink.written[0].end, at("17:00:00"));
}

// ---- nothing lost -------------------------------------------------------------------

TEST_F(Recorder, KilledWatcherIsWrittenUpToItsLastCheckpoint) {
    // Ticks every 2 s from 08:00:02 to 08:02:10, then drops the recorder without Shutdown.
    startAt("08:00:00");
    for (int s = 2; s <= 130; s += 2) {     // the 2-second timer for a little over two minutes
        Clock::setNow(at("08:00:00").addSecs(s));
        recorder->Tick();
    }
    // kill -9: no Shutdown, the recorder simply vanishes.
    recorder.reset();
    const JournalData left = journal->load();
    ASSERT_TRUE(left.running);
    // The last tick was 08:02:10, so the saved checkpoint lies at most 30 s behind it.
    EXPECT_GE(left.interval.checkpoint, at("08:01:40"));   // never older than the checkpoint period

    // A new recorder started an hour later recovers the interval only up to the saved checkpoint,
    // not up to 09:00. The time after the last checkpoint is not known.
    Clock::setNow(at("09:00:00"));
    SessionRecorder next(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    EXPECT_TRUE(next.Recover());
    ASSERT_EQ(sink.written.size(), 1);
    EXPECT_EQ(sink.written[0].start, at("08:00:00"));
    EXPECT_EQ(sink.written[0].end, left.interval.checkpoint);
    EXPECT_EQ(next.recoveredEnd(), left.interval.checkpoint);
    // After recovery the journal no longer holds a running interval, so the same interval cannot
    // be written twice.
    EXPECT_FALSE(journal->load().running);
    // A second start finds nothing more to recover.
    SessionRecorder third(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    EXPECT_FALSE(third.Recover());
    EXPECT_EQ(sink.written.size(), 1);
}

// A kill during a pause recovers the work up to 12:00 and a pause entry up to the checkpoint at
// the 12:20 tick.
TEST_F(Recorder, KilledDuringPauseRecoversThePause) {
    startAt("08:00:00");
    Clock::setNow(at("12:00:00"));
    recorder->TogglePause();
    Clock::setNow(at("12:20:00"));
    recorder->Tick();
    recorder.reset();
    SessionRecorder next(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    next.Recover();
    ASSERT_EQ(sink.written.size(), 2);
    expectEntry(1, "12:00:00", "12:20:00", "Pause", 20);
}

// Two project changes while the sink is unreachable queue 08:00-09:00 (P1) and 09:00-10:00 (P2).
// The queue is saved in the journal too. A tick 5 s later makes no new attempt; the tick at
// 10:00:12 writes both in order once the sink answers.
TEST_F(Recorder, UnreachableDatabaseQueuesInOrderAndWritesOnce) {
    startAt("08:00:00");
    sink.reachable = false;
    Clock::setNow(at("09:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P2"), QStringLiteral("Arbeit"), false);
    Clock::setNow(at("10:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P3"), QStringLiteral("Arbeit"), false);
    // The queued count is read from the recorder; the next check reads the same queue from the
    // journal file.
    EXPECT_EQ(recorder->queuedCount(), 2);
    EXPECT_TRUE(sink.written.isEmpty());
    // The queue survives a kill too.
    EXPECT_EQ(journal->load().queue.size(), 2);
    // Not retried before its time...
    const int attempts = sink.attempts;
    Clock::setNow(at("10:00:05"));
    recorder->Tick();
    EXPECT_EQ(sink.attempts, attempts);
    // ...and written in order as soon as the database answers.
    sink.reachable = true;
    Clock::setNow(at("10:00:12"));
    recorder->Tick();
    ASSERT_EQ(sink.written.size(), 2);
    EXPECT_EQ(sink.written[0].project, QStringLiteral("P1"));
    EXPECT_EQ(sink.written[1].project, QStringLiteral("P2"));
    EXPECT_EQ(recorder->queuedCount(), 0);
    // P3 is still running after the flush; only Shutdown at 11:00 writes it as the third entry.
    Clock::setNow(at("10:01:00"));
    recorder->Tick();
    Clock::setNow(at("11:00:00"));
    recorder->Shutdown();
    ASSERT_EQ(sink.written.size(), 3);
    EXPECT_EQ(sink.written[2].project, QStringLiteral("P3"));
}

// A queue saved for "db1" is neither written nor counted by a recorder for "db2", and that
// recorder leaves it in the journal. A later recorder for "db1" finds it and writes it.
TEST_F(Recorder, QueueOfAnotherDatabaseWaitsForIt) {
    startAt("08:00:00");
    sink.reachable = false;
    Clock::setNow(at("09:00:00"));
    recorder->Shutdown();
    sink.reachable = true;
    SessionRecorder other(sink, *journal, QStringLiteral("anna"), QStringLiteral("db2"));
    other.Recover();
    EXPECT_TRUE(sink.written.isEmpty());
    EXPECT_EQ(other.queuedCount(), 0);
    SessionRecorder same(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    same.Recover();
    EXPECT_EQ(sink.written.size(), 1);
}

// A journal file that is not JSON loads as "not running" and sets lastError. The file is renamed
// aside under a "j.json.unreadable-*" name, so the next save does not overwrite it. After that,
// save and load round-trip the data unchanged. The saved file has no read bit for group or others.
TEST(JournalFile, BrokenFileIsSetAsideNotOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    Journal j(path);
    const JournalData d = j.load();
    EXPECT_FALSE(d.running);
    EXPECT_FALSE(j.lastError().isEmpty());
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("j.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(j.asidePath(), dir.filePath(aside[0]));
    JournalData w;
    w.user = QStringLiteral("anna");
    w.running = true;
    w.interval.start = at("08:00:00");
    w.interval.checkpoint = at("08:30:00");
    w.queue.append(Entry{QStringLiteral("anna"), at("07:00:00"), at("07:30:00"), QStringLiteral("P"),
                         QStringLiteral("d"), 60, QStringLiteral("db")});
    ASSERT_TRUE(j.save(w));
    EXPECT_EQ(j.load(), w);
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

// ---- journals that cannot be read or written ------------------------------------------

// A journal as an earlier run left it: one interval queued (07:00-08:00) and one running
// since 08:00, last checkpoint 09:40: 2 h 40 min of work.
QByteArray earlierJournal(const QString& user = QStringLiteral("anna")) {
    // Makes the bytes of a saved journal: one queued hour 07:00-08:00 under P0 and a running
    // interval from 08:00 with its last checkpoint at 09:40. A real Journal writes them, so the
    // bytes have the store's own format.
    QTemporaryDir dir;
    Journal j(dir.filePath(QStringLiteral("x.json")));
    JournalData d;
    d.user = user;
    d.database = QStringLiteral("db1");
    d.running = true;
    d.interval.start = at("08:00:00");
    d.interval.project = QStringLiteral("P1");
    d.interval.checkpoint = at("09:40:00");
    d.queue.append(Entry{user, at("07:00:00"), at("08:00:00"), QStringLiteral("P0"), QStringLiteral("d"), 0,
                         QStringLiteral("db1")});
    // EXPECT rather than ASSERT: this helper returns a value, and gtest's ASSERT macros need a
    // void function.
    EXPECT_TRUE(j.save(d));
    QFile f(j.path());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are read before the temporary folder is removed at the end of this function.
    return f.readAll();
}

// Adds helpers for writing raw journal bytes, finding set-aside copies and adding up written time,
// plus a scripted UI whose messages the tests count.
class JournalCases : public Recorder {
protected:
    // Overwrites the fixture journal's path with exactly the given bytes, which may be empty or
    // not JSON.
    void writeJournal(const QByteArray& bytes) {
        QFile f(journal->path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Lists the copies of the fixture journal that were set aside as unreadable.
    QStringList asideFiles() const { return QDir(dir.path()).entryList({QStringLiteral("journal.json.unreadable-*")}); }
    // Returns an empty array when the file cannot be opened, so a missing note or journal compares
    // as empty.
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Adds up the length of every written entry in seconds, e.g. a queued hour plus 100 running
    // minutes gives 9600.
    qint64 writtenSeconds() const {
        qint64 s = 0;
        for (const Entry& e : sink.written)
            s += e.start.secsTo(e.end);
        return s;
    }
    hf::test::ScriptedUi ui;
};

// For each damaged journal, recovery writes what can still be read and keeps the original bytes
// aside unchanged. It shows one message naming the aside file and the amount of time, sets a
// journal notice and starts a fresh, readable journal.
TEST_F(JournalCases, UnreadableJournalsAreKeptAsideAndWhatCanBeReadIsWritten) {
    const QByteArray good = earlierJournal();
    // Cut just before the "running" key. The test expects 160 minutes from it: the queued hour
    // plus 08:00-09:40, shown as "2:40 h".
    QByteArray torn = good.left(good.indexOf("\"running\""));   // cut off mid-file
    QByteArray otherDates = good;
    // Only the running interval's start is rewritten into a form the loader cannot read, so only
    // the queued hour, "1:00 h", is expected.
    otherDates.replace("\"start\": \"2024-06-03T08:00:00\"", "\"start\": \"03.06.2024 08:00\"");   // the running one's
    // Proves the replace matched. Without it, a change in the journal's format would quietly turn
    // this case into a copy of the good journal.
    EXPECT_NE(otherDates, good);
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 writtenSeconds;
        const char* told;   // part of the message
    } cases[] = {
        {"torn", torn, (60 + 100) * 60, "2:40 h"},
        {"garbled", QByteArray("\x01\x02garbage{{"), 0, "Nichts darin war lesbar"},
        {"empty", QByteArray(), 0, "Nichts darin war lesbar"},
        {"dates in another form", otherDates, 60 * 60, "1:00 h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no aside copy, no journal, no written entries and no messages.
        for (const QString& f : asideFiles())
            QFile::remove(dir.filePath(f));
        QFile::remove(journal->path());
        sink.written.clear();
        ui.messages.clear();
        writeJournal(c.bytes);
        SessionRecorder next(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
        next.Recover();
        EXPECT_EQ(writtenSeconds(), c.writtenSeconds);
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(read(dir.filePath(aside[0])), c.bytes) << "kept aside unchanged";
        ASSERT_EQ(ui.messages.size(), 1);   // told once
        EXPECT_TRUE(ui.messages[0].prompt.contains(aside[0])) << ui.messages[0].prompt.toStdString();
        EXPECT_TRUE(ui.messages[0].prompt.contains(QString::fromUtf8(c.told))) << ui.messages[0].prompt.toStdString();
        EXPECT_FALSE(next.journalNotice().isEmpty());
        Clock::setNow(at("10:00:00"));
        // A later tick must not show the message again.
        next.Tick();
        EXPECT_EQ(ui.messages.size(), 1);
        EXPECT_FALSE(journal->load().running);   // a fresh, readable journal again
    }
}

// A folder standing where the journal should be is set aside like an unreadable file, and the user
// is told once. The next recording then creates a regular journal file at that path.
TEST_F(JournalCases, DirectoryInPlaceOfTheJournalIsSetAside) {
    ASSERT_TRUE(QDir().mkpath(journal->path() + QStringLiteral("/inside")));
    SessionRecorder next(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    next.Recover();
    EXPECT_EQ(asideFiles().size(), 1);
    EXPECT_EQ(ui.messages.size(), 1);
    startAt("08:00:00");
    EXPECT_TRUE(QFileInfo(journal->path()).isFile());
}

// Another profile's journal under the same file name stays as it is; this user's journal
// moves beside it.
TEST_F(JournalCases, AnotherProfilesJournalIsNeverTouched) {
    const QByteArray bert = earlierJournal(QStringLiteral("bert"));
    writeJournal(bert);
    const QString shared = journal->path();
    SessionRecorder next(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    next.Recover();
    Clock::setNow(at("10:00:00"));
    next.setProject(QStringLiteral("P"), {});
    next.BeginLogging();
    Clock::setNow(at("11:00:00"));
    next.Shutdown();
    EXPECT_EQ(read(shared), bert);
    EXPECT_NE(journal->path(), shared);
    // Only this session's hour, under the fixture's user, is written; the other user's queued and
    // running intervals are not.
    EXPECT_TRUE(sink.written.size() == 1 && sink.written[0].user == QStringLiteral("anna"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A journal of an earlier version knows no batches: its queued intervals and the one
// recovered from it are written each on its own, in order.
TEST_F(JournalCases, EarlierQueueIsWrittenIntervalByInterval) {
    JournalData d;
    d.user = QStringLiteral("anna");
    d.database = QStringLiteral("db1");
    d.running = true;
    d.interval.start = at("08:00:00");
    d.interval.project = QStringLiteral("P1");
    d.interval.checkpoint = at("09:00:00");
    for (const char* p : {"P0", "P9"})
        d.queue.append(Entry{QStringLiteral("anna"), at("07:00:00"), at("08:00:00"), QString::fromLatin1(p), {}, 0,
                             QStringLiteral("db1")});
    ASSERT_TRUE(journal->save(d));
    QByteArray bytes = read(journal->path());
    const qsizetype lines = bytes.count('\n');
    // The saved journal puts this field on its own line for each queued entry, so two lines go.
    bytes.replace(QByteArray("\"batch\": 0,\n"), QByteArray());
    ASSERT_EQ(bytes.count('\n'), lines - 2) << "the earlier form has no batch";
    writeJournal(bytes);
    sink.fails = [](const Entry& e) { return e.project == QLatin1String("P9"); };
    SessionRecorder next(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    Clock::setNow(at("09:30:00"));
    next.Recover();
    ASSERT_EQ(sink.written.size(), 1);
    EXPECT_EQ(sink.written[0].project, QStringLiteral("P0"));
    EXPECT_EQ(next.queuedCount(), 2);   // P9, then the recovered interval behind it
    sink.fails = nullptr;
    Clock::setNow(at("10:00:00"));
    next.Tick();
    // One batch each for P0, P9 and the recovered interval.
    EXPECT_EQ(sink.batchSizes, (QList<qsizetype>{1, 1, 1}));
}

// Another account's file, as root can make it.
TEST_F(JournalCases, AnotherAccountsFileIsNeverTouched) {
    // chown to another account needs root, so the test is skipped for other users.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another account";
    const QByteArray bytes = earlierJournal();
    writeJournal(bytes);
    // Gives the journal to another user and group id. Recovery must then leave its bytes and owner
    // as they are, write none of its intervals and move to a journal of its own.
    ASSERT_EQ(chown(journal->path().toLocal8Bit().constData(), 65534, 65534), 0);
    const QString shared = journal->path();
    SessionRecorder next(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    next.Recover();
    startAt("10:00:00");
    EXPECT_EQ(read(shared), bytes);
    EXPECT_EQ(QFileInfo(shared).ownerId(), 65534u);
    EXPECT_TRUE(sink.written.isEmpty());
    EXPECT_NE(journal->path(), shared);
}

// A journal that cannot be written: said at once, said once, tried again at every checkpoint.
TEST_F(JournalCases, JournalThatCannotBeWrittenIsReportedOnceAndRetried) {
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Journal stuck(dir.filePath(QStringLiteral("blocker/journal.json")));
    SessionRecorder r(sink, stuck, QStringLiteral("anna"), QStringLiteral("db1"));
    r.Recover();
    Clock::setNow(at("08:00:00"));
    r.setProject(QStringLiteral("P"), {});
    r.BeginLogging();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].prompt.contains(stuck.path()));
    for (int s = 30; s <= 120; s += 30) {
        Clock::setNow(at("08:00:00").addSecs(s));
        r.Tick();
    }
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_FALSE(r.journalNotice().isEmpty());
    ASSERT_TRUE(QFile::remove(blocker.fileName()));   // the folder can be made now
    Clock::setNow(at("08:03:00"));
    r.Tick();
    EXPECT_TRUE(r.journalNotice().isEmpty());
    EXPECT_TRUE(stuck.load().running);
}

// ---- tip and reminder ---------------------------------------------------------------

// An interval over typed entries is told once, without holding up the recording, and is
// not tried at every tick while nothing changes: after the first minute the waits double.
TEST_F(JournalCases, OverlapIsToldWithoutWaitingAndTriedLessOften) {
    // Captures the recorder's notice callback so the test can count notices without a message box.
    QStringList notices;
    recorder->notice = [&](const QString& text) { notices << text; };
    // The sink reports the P1 interval as overlapping typed entries, so it stays queued.
    sink.overlaps = [](const Entry& e) { return e.project == QLatin1String("P1"); };
    startAt("08:00:00");
    Clock::setNow(at("09:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P2"), QStringLiteral("Arbeit"), false);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(ui.messages.isEmpty()) << "a message box held up the queue";
    const QDateTime from = at("09:00:00");
    // 180 ticks, one every 10 s over 30 minutes; at most 15 of them may reach the sink.
    for (int s = 10; s <= 30 * 60; s += 10) {
        Clock::setNow(from.addSecs(s));
        recorder->Tick();
    }
    EXPECT_LE(sink.attempts, 15) << "tried at every tick";
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(recorder->queuedCount(), 1);
    // Sorted out in the time sheet: written within the longest wait.
    sink.overlaps = nullptr;
    // After the overlap is gone, ticks run past the longest retry wait plus one tick, so at least
    // one retry falls inside the loop.
    for (int s = 30 * 60 + 10; s <= 30 * 60 + SessionRecorder::kOverlapRetryMaxSeconds + 10; s += 10) {
        Clock::setNow(from.addSecs(s));
        recorder->Tick();
    }
    EXPECT_EQ(recorder->queuedCount(), 0);
    // Only P1 is written; P2 is still the running interval.
    ASSERT_EQ(sink.written.size(), 1);
    EXPECT_EQ(sink.written[0].project, QStringLiteral("P1"));
}

// When the note of a closed month cannot be written, the interval stays in the journal
// (nothing is lost) but is not tried again in this session; the user is told so.
TEST_F(JournalCases, ClosedMonthWithoutANoteStaysInTheJournalUntried) {
    ASSERT_TRUE(QDir().mkpath(ClosedMonthNote::PathFor(journal->path())));   // a folder in the note's place
    sink.closed = [](const Entry& e) { return e.project == QLatin1String("P1"); };
    startAt("08:00:00");
    Clock::setNow(at("09:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P2"), QStringLiteral("Arbeit"), false);
    ASSERT_EQ(ui.messages.size(), 1);
    // The message begins with entry 2 of the "ClosedMonth" section of the localized strings.
    EXPECT_TRUE(ui.messages[0].prompt.startsWith(SectionString(ProgramName(), QStringLiteral("ClosedMonth"), 2)))
        << ui.messages[0].prompt.toStdString();
    EXPECT_EQ(journal->load().queue.size(), 1);
    const int attempts = sink.attempts;
    Clock::setNow(at("09:10:00"));
    recorder->Tick();
    EXPECT_EQ(sink.attempts, attempts);
    EXPECT_EQ(ui.messages.size(), 1);
    Clock::setNow(at("10:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P3"), QStringLiteral("Arbeit"), false);
    ASSERT_EQ(sink.written.size(), 1);
    EXPECT_EQ(sink.written[0].project, QStringLiteral("P2"));
}

// Refused for want of a right, the interval goes to the note like one of a closed month.
TEST_F(JournalCases, IntervalTheAccountMayNotWriteGoesToTheNote) {
    struct RefusingSink : FakeSink {
        Result writeAll(const QList<Entry>& entries) override {
            ++attempts;
            return entries.first().project == QLatin1String("P1") ? Result::NoRight : FakeSink::writeAll(entries);
        }
    } refusing;
    // A local recorder on the refusing sink; inside this test it hides the fixture's recorder of
    // the same name.
    SessionRecorder recorder(refusing, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    Clock::setNow(at("08:00:00"));
    recorder.setProject(QStringLiteral("P1"), QStringLiteral("Arbeit"));
    recorder.BeginLogging();
    Clock::setNow(at("09:00:00"));
    recorder.ApplyProjectChoice(QStringLiteral("P2"), QStringLiteral("Arbeit"), false);
    EXPECT_EQ(recorder.queuedCount(), 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].prompt.startsWith(SectionString(ProgramName(), QStringLiteral("ClosedMonth"), 4)));
    EXPECT_TRUE(read(ClosedMonthNote::PathFor(journal->path())).contains("\tP1\tArbeit"));
}

// TipText picks the lines from the state of the interval. Not recording gives the plain text.
// Running gives the project and the range "start - now". A pause total of 1800 s adds "Pause
// 00:30". While paused, the user name and the pause start replace that. Queued and recovered
// counts follow on their own lines. A long absence shows both ends with their dates.
TEST(TipText, StatesOfTheInterval) {
    const TipTexts texts{QStringLiteral("macht Pause seit"), QStringLiteral("Keine Aufzeichnung"),
                         QStringLiteral("Wartende Einträge:"), QStringLiteral("Nachgetragen:"),
                         QStringLiteral("Zu lange für eine Pause:")};
    TipInput in;
    in.now = at("10:15:00");
    in.userName = QStringLiteral("Anna");
    EXPECT_EQ(TipText(in, texts), QStringLiteral("Keine Aufzeichnung"));
    in.run.start = at("08:00:00");
    in.run.project = QStringLiteral("P1");
    EXPECT_EQ(TipText(in, texts), QStringLiteral("Prj: P1\n08:00:00 - 10:15:00"));
    in.run.pauseTotalSeconds = 1800;
    EXPECT_EQ(TipText(in, texts), QStringLiteral("Prj: P1\n08:00:00 - 10:15:00\nPause 00:30"));
    in.run.paused = true;
    in.run.pauseStart = at("10:00:00");
    EXPECT_EQ(TipText(in, texts), QStringLiteral("Anna macht Pause seit 10:00:00"));
    in.queued = 2;
    in.recoveredStart = at("07:00:00", 2);
    in.recoveredEnd = at("16:00:00", 2);
    EXPECT_EQ(TipText(in, texts), QStringLiteral("Anna macht Pause seit 10:00:00\nWartende Einträge: 2\n"
                                                 "Nachgetragen: 02.06. 07:00:00 - 16:00:00"));
    in = TipInput();
    in.now = at("07:45:00", 4);
    in.run.start = at("07:30:00", 4);
    in.run.project = QStringLiteral("P1");
    in.longAbsenceStart = at("18:00:00");
    in.longAbsenceEnd = at("07:30:00", 4);
    EXPECT_EQ(TipText(in, texts), QStringLiteral("Prj: P1\n07:30:00 - 07:45:00\n"
                                                 "Zu lange für eine Pause: 03.06. 18:00 - 04.06. 07:30"));
}

// tick counts a minute only while the reminder is switched on. With M = 15, 45 counted minutes
// give 3 reminders. With M = 0, a reminder is never due.
TEST(Reminder, EveryMthCountedMinuteWhileSwitchedOn) {
    ReminderCounter r;
    EXPECT_FALSE(r.tick(false, 15));   // not counted while off
    int due = 0;
    for (int minute = 1; minute <= 45; ++minute)
        due += r.tick(true, 15) ? 1 : 0;
    EXPECT_EQ(due, 3);
    ReminderCounter zero;
    for (int minute = 1; minute <= 5; ++minute)
        EXPECT_FALSE(zero.tick(true, 0));
}

// ---- single instance ------------------------------------------------------------------

TEST(SingleInstance, SameAccountStartedEarlierCounts) {
    // Fields by position: pid, executable name, user, start ticks, process state and state folder.
    const QList<ProcessInfo> ps = {
        {100, QStringLiteral("HFWatcher"), QStringLiteral("anna"), 500, 'S', {}},
        {200, QStringLiteral("hfwatcher"), QStringLiteral("bert"), 400, 'S', {}},
        {300, QStringLiteral("bash"), QStringLiteral("anna"), 100, 'S', {}},
        {400, QStringLiteral("HFWatcher"), QStringLiteral("anna"), 900, 'R', {}},
    };
    // Process 400, started at tick 900, sees process 100 of the same user and executable, started
    // at 500, so it must not go on. Process 100 does not count the later 400.
    EXPECT_TRUE(IsExeRunning(ps, QStringLiteral("HFWatcher"), QStringLiteral("anna"), 400));
    EXPECT_FALSE(IsExeRunning(ps, QStringLiteral("HFWatcher"), QStringLiteral("anna"), 100));   // the first goes on
    // Process 200 has no earlier copy under its own user; the fixture user's copies do not count
    // for it.
    EXPECT_FALSE(IsExeRunning(ps, QStringLiteral("HFWatcher"), QStringLiteral("bert"), 200));
    // A directory logon's domain part does not hide the copy.
    EXPECT_TRUE(IsExeRunning(ps, QStringLiteral("HFWatcher"), QStringLiteral("FIRMA\\anna"), 400));
    EXPECT_EQ(AccountPart(QStringLiteral("anna@firma.example")), QStringLiteral("anna"));
}

// Reads the live process table and finds this test process. Its name is the file name of the
// executable path, its start ticks are positive and its state is 'R' while it reads.
TEST(SingleInstance, ProcFindsThisProcess) {
    const QList<ProcessInfo> ps = RunningProcesses();
    const qint64 self = QCoreApplication::applicationPid();
    auto it = std::find_if(ps.begin(), ps.end(), [&](const ProcessInfo& p) { return p.pid == self; });
    ASSERT_NE(it, ps.end());
    EXPECT_EQ(it->exeName, QCoreApplication::applicationFilePath().section(QLatin1Char('/'), -1));
    EXPECT_GT(it->startTicks, 0u);
    EXPECT_EQ(it->state, 'R');
    // Read from the environment the process started with.
    EXPECT_FALSE(it->scope.isEmpty());
}

// Only a live copy in the same state folder keeps a watcher from starting: a copy that
// ended and waits to be reaped is none, and a watcher with its own state folder (a test's,
// a second installation's) writes another journal.
TEST(SingleInstance, OnlyLiveCopiesOfTheSameScopeCount) {
    struct Case {
        const char* name;
        char state;
        const char* scope;
        bool counts;
    } cases[] = {
        {"running, same folder", 'S', "/home/anna/.local/state", true},
        {"running, folder unknown", 'S', "", true},
        {"zombie", 'Z', "/home/anna/.local/state", false},
        {"dead", 'X', "/home/anna/.local/state", false},
        {"running, another folder", 'S', "/tmp/test-1/state", false},
    };
    for (const Case& c : cases) {
        ProcessInfo other{100, QStringLiteral("HFWatcher"), QStringLiteral("anna"), 500, c.state, QString::fromLatin1(c.scope)};
        ProcessInfo self{400, QStringLiteral("HFWatcher"), QStringLiteral("anna"), 900, 'R', QStringLiteral("/home/anna/.local/state")};
        EXPECT_EQ(IsExeRunning({other, self}, QStringLiteral("HFWatcher"), QStringLiteral("anna"), 400, self.scope), c.counts)
            << c.name;
    }
    EXPECT_EQ(InstanceScope(QString(), QStringLiteral("/home/anna")), QStringLiteral("/home/anna/.local/state"));
    EXPECT_EQ(InstanceScope(QStringLiteral("/x/state/"), QStringLiteral("/home/anna")), QStringLiteral("/x/state"));
}

// Forks a child that exits at once, then polls the process table every 20 ms, at most 50 times
// (about 1 s), until the unreaped child shows state 'Z'.
TEST(SingleInstance, ProcShowsAZombieAsOne) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves with _exit, so it runs none of the parent's exit handlers or gtest
    // teardown.
    if (child == 0)
        ::_exit(0);
    // Not reaped yet: the child stays a zombie until waitpid.
    char state = 0;
    for (int i = 0; i < 50 && state != 'Z'; ++i) {
        QThread::msleep(20);
        for (const ProcessInfo& p : RunningProcesses())
            if (p.pid == child)
                state = p.state;
    }
    EXPECT_EQ(state, 'Z');
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

namespace {

// ---- away time and the forgotten watcher ---------------------------------------------------

class AwayTime : public Recorder {
protected:
    // Turns the away question on, with a 10-minute threshold and a 4-hour limit for a long
    // absence.
    void SetUp() override {
        Recorder::SetUp();
        SaveWatcherSetting(Key::AwayQuestion, QStringLiteral("1"));
        SaveWatcherSetting(Key::AwayQuestionTime, QStringLiteral("0:10"));
        SaveWatcherSetting(Key::LongAbsenceTime, QStringLiteral("4:00"));
    }
    // The settings outlive the fixture, so the four keys this fixture changes are set back to
    // their defaults.
    void TearDown() override {
        for (const QString& k : {Key::AwayQuestion, Key::AwayQuestionTime, Key::LongAbsenceTime, Key::ExternPauseLogging})
            SaveWatcherSetting(k, DefaultOf(k));
        Recorder::TearDown();
    }
    // One expected entry; day defaults to the 3rd, and entries after midnight give 4.
    struct Row {
        const char* from;
        const char* to;
        const char* project;
        const char* description;
        int pauseMinutes;
        int day = 3;
    };
    // Checks the number of written entries first, then every field of each entry in order,
    // including the project, which expectEntry does not check.
    void expectRows(const QList<Row>& rows) {
        ASSERT_EQ(sink.written.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const Entry& e = sink.written[i];
            EXPECT_EQ(e.start, at(rows[i].from, rows[i].day)) << "entry " << i;
            EXPECT_EQ(e.end, at(rows[i].to, rows[i].day)) << "entry " << i;
            EXPECT_EQ(e.project, QString::fromUtf8(rows[i].project)) << "entry " << i;
            EXPECT_EQ(e.description, QString::fromUtf8(rows[i].description)) << "entry " << i;
            EXPECT_EQ(e.pauseSeconds, rows[i].pauseMinutes * 60) << "entry " << i;
        }
    }
};

// The screen saver runs from 12:00 to 12:40; the user answers half a minute after coming
// back, or not at all. Whatever the answer, the time from 12:40 on is work.
TEST_F(AwayTime, EachAnswerGivesTheEntriesAUserExpects) {
    struct Case {
        const char* name;
        bool ownEntries;
        int answer;   // -1: no answer within the minute
        QList<Row> rows;
    };
    using A = SessionRecorder::AwayAnswer;
    const Case cases[] = {
        {"pause", true, int(A::Pause),
         {{"08:00:00", "12:00:00", "P1", "Arbeit", 0}, {"12:00:00", "12:40:00", "P1", "Pause", 40}, {"12:40:00", "17:00:00", "P1", "Arbeit", 0}}},
        {"no answer keeps today's rule", true, -1,
         {{"08:00:00", "12:00:00", "P1", "Arbeit", 0}, {"12:00:00", "12:40:00", "P1", "Pause", 40}, {"12:40:00", "17:00:00", "P1", "Arbeit", 0}}},
        {"meeting on the current project", true, int(A::CurrentProject),
         {{"08:00:00", "12:00:00", "P1", "Arbeit", 0}, {"12:00:00", "17:00:00", "P1", "Arbeit", 0}}},
        {"another project", true, int(A::OtherProject),
         {{"08:00:00", "12:00:00", "P1", "Arbeit", 0}, {"12:00:00", "12:40:00", "Kunde X", "Besprechung", 0}, {"12:40:00", "17:00:00", "P1", "Arbeit", 0}}},
        {"pause, folded", false, int(A::Pause), {{"08:00:00", "17:00:00", "P1", "Arbeit", 40}}},
        {"meeting, folded", false, int(A::CurrentProject), {{"08:00:00", "17:00:00", "P1", "Arbeit", 0}}},
        {"another project, folded", false, int(A::OtherProject),
         {{"08:00:00", "12:00:00", "P1", "Arbeit", 0}, {"12:00:00", "12:40:00", "Kunde X", "Besprechung", 0}, {"12:40:00", "17:00:00", "P1", "Arbeit", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs TearDown and SetUp again so that each case gets fresh settings, a new journal
        // object and a new recorder. The sink is not rebuilt, so it is cleared by hand.
        TearDown();
        sink.written.clear();
        SetUp();
        SaveWatcherSetting(Key::ExternPauseLogging, QLatin1String(c.ownEntries ? "1" : "0"));
        startAt("08:00:00");
        saver("12:00:00", true);
        saver("12:40:00", false);
        // The screen saver ran 40 minutes, over the 10-minute threshold, so the question is open
        // and its start is the moment the saver began.
        ASSERT_TRUE(recorder->awayPending());
        EXPECT_EQ(recorder->awayStart(), at("12:00:00"));
        Clock::setNow(at("12:40:30"));
        // Half a minute after coming back the question is still open.
        recorder->Tick();
        ASSERT_TRUE(recorder->awayPending()) << "the answer has a minute";
        if (c.answer >= 0) {
            recorder->AnswerAway(A(c.answer), QStringLiteral("Kunde X"), QStringLiteral("Besprechung"));
        } else {
            // A full minute after the return at 12:40 without an answer, the tick settles the
            // question by the current rule for pauses.
            Clock::setNow(at("12:41:00"));
            recorder->Tick();
        }
        EXPECT_FALSE(recorder->awayPending());
        EXPECT_FALSE(recorder->isPaused());
        Clock::setNow(at("17:00:00"));
        recorder->Shutdown();
        expectRows(c.rows);
    }
}

// "Another project" with pauses folded in ends two intervals at once: the work before
// leaving and the time away. They reach the store in one write, all or nothing, also
// across a failed write and a killed watcher.
TEST_F(AwayTime, AnotherProjectAnswerIsOneWrite) {
    SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("0"));
    const auto answerAway = [this] {
        startAt("08:00:00");
        saver("12:00:00", true);
        saver("12:40:00", false);
        ASSERT_TRUE(recorder->awayPending());
        Clock::setNow(at("12:40:30"));
        recorder->AnswerAway(SessionRecorder::AwayAnswer::OtherProject, QStringLiteral("Kunde X"), QStringLiteral("Besprechung"));
    };
    const QList<Row> both{{"08:00:00", "12:00:00", "P1", "Arbeit", 0}, {"12:00:00", "12:40:00", "Kunde X", "Besprechung", 0}};

    // Written: both in one batch.
    answerAway();
    expectRows(both);
    EXPECT_EQ(sink.batchSizes, QList<qsizetype>{2});

    // The store fails on the second: nothing of the answer is written, both wait.
    TearDown();
    // A fresh sink, so the batch sizes and the failure rule of the previous part are gone.
    sink = FakeSink();
    SetUp();
    SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("0"));
    sink.fails = [](const Entry& e) { return e.project == QLatin1String("Kunde X"); };
    answerAway();
    EXPECT_TRUE(sink.written.isEmpty());
    EXPECT_EQ(recorder->queuedCount(), 2);
    // Reads the saved file through a fresh Journal object on the same path.
    const JournalData saved = Journal(journal->path()).load();
    ASSERT_EQ(saved.queue.size(), 2);
    EXPECT_NE(saved.queue[0].batch, 0);
    EXPECT_EQ(saved.queue[0].batch, saved.queue[1].batch);

    // Killed before the next try: the next start writes the two together.
    sink.fails = nullptr;
    SessionRecorder next(sink, *journal, QStringLiteral("anna"), QStringLiteral("db1"));
    Clock::setNow(at("12:45:00"));
    next.Recover();
    ASSERT_GE(sink.batchSizes.size(), 1);
    EXPECT_EQ(sink.batchSizes[0], 2);
    ASSERT_GE(sink.written.size(), 2);
    EXPECT_EQ(sink.written[0].project, QStringLiteral("P1"));
    EXPECT_EQ(sink.written[1].project, QStringLiteral("Kunde X"));
    EXPECT_EQ(next.queuedCount(), 0);
}

// Anything done while the away question is open settles it as a pause first: the pause
// entry and the interval the action itself ends come from one action, so one batch.
TEST_F(AwayTime, SettlingTheQuestionAndTheActionAreOneBatch) {
    struct Case {
        const char* name;
        std::function<void(SessionRecorder&)> act;
    };
    const Case cases[] = {
        {"project change", [](SessionRecorder& r) { r.ApplyProjectChoice(QStringLiteral("P2"), QStringLiteral("Neu"), false); }},
        {"end of work", [](SessionRecorder& r) { r.EndWork(); }},
        {"pause again", [](SessionRecorder& r) { r.TogglePause(); }},
        {"session end", [](SessionRecorder& r) { r.Shutdown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        sink = FakeSink();
        SetUp();
        startAt("08:00:00");
        saver("12:00:00", true);
        saver("12:40:00", false);
        ASSERT_TRUE(recorder->awayPending());
        // Entries written before the action, such as the work up to 12:00, are left out of the
        // checks.
        const qsizetype before = sink.written.size();
        sink.reachable = false;
        Clock::setNow(at("12:40:50"));
        c.act(*recorder);
        EXPECT_EQ(sink.written.size(), before) << "written while the store was away";
        EXPECT_EQ(recorder->queuedCount(), 2);
        sink.reachable = true;
        recorder->FlushQueue();
        ASSERT_EQ(sink.written.size(), before + 2);
        EXPECT_EQ(sink.batchSizes.last(), 2);
        EXPECT_EQ(sink.written[before].description, QStringLiteral("Pause"));
        EXPECT_EQ(sink.written[before + 1].start, at("12:40:00"));
        EXPECT_EQ(sink.written[before + 1].end, at("12:40:50"));
    }
}

// Intervals of different actions stay apart: a failure of one holds up the later ones
// (order is kept) but never takes an earlier, written one back.
TEST_F(Recorder, EachActionIsItsOwnBatch) {
    startAt("08:00:00");
    Clock::setNow(at("12:00:00"));
    recorder->TogglePause();
    Clock::setNow(at("12:30:00"));
    recorder->TogglePause();
    sink.reachable = false;
    Clock::setNow(at("14:00:00"));
    recorder->ApplyProjectChoice(QStringLiteral("P2"), QStringLiteral("Arbeit"), false);
    EXPECT_EQ(sink.batchSizes, (QList<qsizetype>{1, 1}));
    EXPECT_EQ(recorder->queuedCount(), 1);
    sink.reachable = true;
    Clock::setNow(at("17:00:00"));
    recorder->Shutdown();
    EXPECT_EQ(sink.batchSizes, (QList<qsizetype>{1, 1, 1, 1}));
    ASSERT_EQ(sink.written.size(), 4);
    expectEntry(2, "12:30:00", "14:00:00", "Arbeit", 0);
    expectEntry(3, "14:00:00", "17:00:00", "Arbeit", 0);
}

// Neither the option at its default nor an absence of 9 minutes, under the 10-minute threshold,
// opens the question. The return writes the pause at once. Shutdown ends each pass, so the next
// one starts a fresh recording.
TEST_F(AwayTime, WithTheOptionOffOrAShortAbsenceNothingIsAsked) {
    struct Case {
        const char* name;
        const char* option;
        const char* back;
    } cases[] = {{"option off (the default)", nullptr, "12:40:00"}, {"shorter than the threshold", "1", "12:09:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null option stands for the key's default value.
        SaveWatcherSetting(Key::AwayQuestion, c.option ? QString::fromLatin1(c.option) : DefaultOf(Key::AwayQuestion));
        sink.written.clear();
        startAt("08:00:00");
        saver("12:00:00", true);
        saver(c.back, false);
        EXPECT_FALSE(recorder->awayPending());
        EXPECT_FALSE(recorder->isPaused());
        ASSERT_EQ(sink.written.size(), 2);
        EXPECT_EQ(sink.written[1].description, QStringLiteral("Pause"));
        recorder->Shutdown();
    }
}

// A project change at 12:40:20 first settles the open question as a pause. That pause ends at the
// return, 12:40:00, not at the time of the change.
TEST_F(AwayTime, AnythingElseFirstSettlesTheQuestionAsAPause) {
    startAt("08:00:00");
    saver("12:00:00", true);
    saver("12:40:00", false);
    ASSERT_TRUE(recorder->awayPending());
    Clock::setNow(at("12:40:20"));
    recorder->ApplyProjectChoice(QStringLiteral("P2"), QStringLiteral("Neu"), false);
    EXPECT_FALSE(recorder->awayPending());
    ASSERT_GE(sink.written.size(), 2);
    EXPECT_EQ(sink.written[1].description, QStringLiteral("Pause"));
    EXPECT_EQ(sink.written[1].end, at("12:40:00"));
}

// The watcher is left running overnight: the screen saver runs from 18:00 to 07:30.
TEST_F(AwayTime, AForgottenWatcherEndsTheDayWhereThePauseBegan) {
    for (bool ownEntries : {true, false}) {
        SCOPED_TRACE(ownEntries ? "pauses as entries" : "pauses folded");
        sink.written.clear();
        SaveWatcherSetting(Key::ExternPauseLogging, QLatin1String(ownEntries ? "1" : "0"));
        startAt("08:00:00");
        saver("18:00:00", true);
        Clock::setNow(at("07:30:00", 4));
        // The return is checked directly, because saver() would pin the time on day 3.
        recorder->ScreenSaverCheck(true, true, false);
        EXPECT_FALSE(recorder->awayPending()) << "no question for a night";
        EXPECT_FALSE(recorder->isPaused());
        EXPECT_EQ(recorder->interval().start, at("07:30:00", 4));
        EXPECT_EQ(recorder->longAbsenceStart(), at("18:00:00"));
        EXPECT_EQ(recorder->longAbsenceEnd(), at("07:30:00", 4));
        Clock::setNow(at("12:00:00", 4));
        recorder->Shutdown();
        expectRows({{"08:00:00", "18:00:00", "P1", "Arbeit", 0}, {"07:30:00", "12:00:00", "P1", "Arbeit", 0, 4}});
    }
}

// With the question off, 12:00-15:59 is 3 h 59 min, under the 4-hour limit, so it stays an
// ordinary pause and no long absence is recorded. A limit of "0:00" switches the long-absence rule
// off, so the night from 18:00 to 07:30 becomes a pause entry as well. Entry 2 is the work from
// 15:59 to 18:00, and the night is entry 3.
TEST_F(AwayTime, ALongPauseWithinTheLimitStaysAPause) {
    SaveWatcherSetting(Key::AwayQuestion, QStringLiteral("0"));
    startAt("08:00:00");
    saver("12:00:00", true);
    saver("15:59:00", false);
    ASSERT_EQ(sink.written.size(), 2);
    EXPECT_EQ(sink.written[1].end, at("15:59:00"));
    EXPECT_FALSE(recorder->longAbsenceStart().isValid());
    // Switched off, even a night is a pause.
    SaveWatcherSetting(Key::LongAbsenceTime, QStringLiteral("0:00"));
    saver("18:00:00", true);
    Clock::setNow(at("07:30:00", 4));
    recorder->ScreenSaverCheck(true, true, false);
    ASSERT_EQ(sink.written.size(), 4);
    EXPECT_EQ(sink.written[3].start, at("18:00:00"));
    EXPECT_EQ(sink.written[3].end, at("07:30:00", 4));
    recorder->Shutdown();
}

} // namespace
