// SPDX-License-Identifier: GPL-3.0-or-later
// The watcher recording on a database server that goes away and comes back. The test runs
// a PostgreSQL server of its own (the one of the suite is shared by tests running at the
// same time), stops it under the recording watcher and starts it again.
#include "app/StoreBackend.h"
#include "accounting/clsCurUser.h"
#include "recording/SessionRecorder.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

using namespace hf;
using namespace hf::watcher;

namespace {

// The server script comes from the build definition and is run through bash by runScript.
const QString kScript = QStringLiteral(HF_PG_SCRIPT);
// The name contains an apostrophe, so every query that carries it must quote it.
const QString kUser = QStringLiteral("o'neill");

// All test times fall on one fixed day, so spans reads them with a single one-day range.
QDateTime at(int h, int m) { return QDateTime(QDate(2024, 6, 3), QTime(h, m)); }

// Waits at most two minutes. Returns empty on timeout or a non-zero exit. Otherwise it appends
// "ok", so a successful run with no output still counts as non-empty for the isEmpty checks of
// callers.
QString runScript(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{kScript} + args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()) + QStringLiteral("ok");
}

// Each row becomes "HH:mm-HH:mm project" in the order GetWorkList returns them, with the project
// trimmed, e.g. "08:00-09:00 A".
QStringList spans(clsDatabase& db) {
    QStringList list;
    ResultSetPtr rs = db.GetWorkList(kUser, at(0, 0), at(0, 0).addDays(1));
    for (; rs && !rs->isEOF(); rs->MoveNext())
        list << rs->Fields(QStringLiteral("Angemeldet")).toDateTime().toString(QStringLiteral("HH:mm")) + QLatin1Char('-')
                    + rs->Fields(QStringLiteral("Abgemeldet")).toDateTime().toString(QStringLiteral("HH:mm"))
                    + QLatin1Char(' ') + rs->Fields(QStringLiteral("Projekt")).toString().trimmed();
    return list;
}

class ServerOutage : public ::testing::Test {
protected:
    // A missing precondition is stored in s_reason rather than failing, so SetUp skips every test
    // with that reason.
    static void SetUpTestSuite() {
        s_reason.clear();
        if (geteuid() != 0 || qEnvironmentVariableIsEmpty("HORAFLUX_TEST_ODBC")) {
            s_reason = QStringLiteral("needs root and PostgreSQL for tests (HORAFLUX_TEST_ODBC)");
            return;
        }
        const QString out = runScript({});
        if (out.isEmpty()) {
            s_reason = QStringLiteral("the private PostgreSQL server did not start");
            return;
        }
        // Only lines of the form export NAME='value' are taken. The name runs from index 7, just
        // past "export ", up to '='. The value drops its first and last characters, the quotes:
        // export X='a b' gives X → a b.
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("export ")))
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            QString value = line.mid(eq + 1);
            value = value.mid(1, value.size() - 2);   // quoted with '
            s_env[line.mid(7, eq - 7)] = value;
        }
        // The driver is found through this server's own ODBC configuration.
        qputenv("ODBCSYSINI", s_env.value(QStringLiteral("ODBCSYSINI")).toUtf8());
        qputenv("ODBCINI", s_env.value(QStringLiteral("ODBCINI")).toUtf8());
    }
    // The server is stopped only if its start reported a directory.
    static void TearDownTestSuite() {
        if (s_env.contains(QStringLiteral("HORAFLUX_PG_DIR")))
            runScript({QStringLiteral("stop"), s_env.value(QStringLiteral("HORAFLUX_PG_DIR"))});
        s_env.clear();
    }
    void SetUp() override {
        if (!s_reason.isEmpty())
            GTEST_SKIP() << s_reason.toStdString();
        // The settings are saved before the store opens, so every test starts from the same two
        // values.
        SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
        SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("1"));
        db = openStore();
        ASSERT_TRUE(db->isConnected());
        // Status is emptied so rows left by an earlier test do not turn up in spans.
        ASSERT_TRUE(db->ExecSQL(QStringLiteral("DELETE FROM Status")));
        // Each test gets a fresh journal file in its own temporary directory.
        journal = std::make_unique<Journal>(dir.filePath(QStringLiteral("journal.json")));
    }
    // If a test halted the server and an assertion ended it early, the server is started again
    // here so later tests find it up.
    void TearDown() override {
        Clock::setNow({});
        if (s_reason.isEmpty() && !serverUp)
            resume();
    }
    // A new clsDatabase object on each call, so a test can open a second store after the server
    // comes back.
    std::shared_ptr<clsDatabase> openStore() {
        auto store = std::make_shared<clsDatabase>();
        store->SetDatabasePath(s_env.value(QStringLiteral("HORAFLUX_TEST_ODBC")));
        return store;
    }
    // The profile is initialised from the given store for kUser before the backend is built on
    // both.
    std::unique_ptr<StoreBackend> backendOf(const std::shared_ptr<clsDatabase>& store) {
        auto profile = std::make_shared<clsCurUser>();
        profile->Init(*store, kUser);
        return std::make_unique<StoreBackend>(store, profile);
    }
    // ASSERT in a void helper returns only from the helper. serverUp is set only when the script
    // succeeded, so TearDown knows whether to resume.
    void halt() {
        ASSERT_FALSE(runScript({QStringLiteral("halt"), s_env.value(QStringLiteral("HORAFLUX_PG_DIR"))}).isEmpty());
        serverUp = false;
    }
    void resume() {
        ASSERT_FALSE(runScript({QStringLiteral("resume"), s_env.value(QStringLiteral("HORAFLUX_PG_DIR"))}).isEmpty());
        serverUp = true;
    }
    // The intervals waiting in the journal file.
    qsizetype journalQueue() const {
        QFile f(journal->path());
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("queue")).toArray().size();
    }

    static inline QString s_reason;
    static inline QMap<QString, QString> s_env;
    // messages collects what the watcher would show the user. The tests expect it to stay empty
    // through an outage.
    hf::test::ScriptedUi ui;
    QTemporaryDir dir;
    std::shared_ptr<clsDatabase> db;
    std::unique_ptr<Journal> journal;
    bool serverUp = true;
};

// Intervals that end while the server is down are queued without a word to the user, and
// arrive in order, each once, at the first retry after the server is back; the watcher is
// not restarted and the store reconnects by itself.
TEST_F(ServerOutage, IntervalsEndingDuringTheOutageArriveOnceAfterIt) {
    std::unique_ptr<StoreBackend> backend = backendOf(db);
    SessionRecorder recorder(*backend, *journal, kUser, backend->databaseKey());
    Clock::setNow(at(8, 0));
    recorder.setProject(QStringLiteral("A"), {});
    recorder.BeginLogging();
    Clock::setNow(at(9, 0));
    // Ends A's hour while the server is up, so it is written at once, as the assertion below
    // checks.
    recorder.ApplyProjectChoice(QStringLiteral("B"), {}, false);
    ASSERT_EQ(spans(*db), QStringList{"08:00-09:00 A"});

    halt();
    QElapsedTimer timer;
    timer.start();
    Clock::setNow(at(10, 0));
    // With the server halted, each interval that ends from here on is queued: 09:00-10:00 B here,
    // then the two ending at 11:00 and 11:30 at the pause toggles, three in all.
    recorder.ApplyProjectChoice(QStringLiteral("C"), {}, false);
    Clock::setNow(at(11, 0));
    recorder.TogglePause();
    Clock::setNow(at(11, 30));
    recorder.TogglePause();
    for (int i = 1; i <= 3; ++i) {   // retries during the outage fail quietly
        // Each tick falls one more retry period after 11:30, so each is a retry due during the
        // outage.
        Clock::setNow(at(11, 30).addSecs(i * SessionRecorder::kRetrySeconds));
        recorder.Tick();
    }
    // The whole outage sequence must finish in under ten seconds, so failing writes cannot wait
    // out long connection timeouts.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).prompt.toStdString();
    EXPECT_EQ(recorder.queuedCount(), 3);
    EXPECT_EQ(journalQueue(), 3);

    resume();
    Clock::setNow(at(11, 31));
    // One tick after the restart must flush the whole queue, through the same backend and store
    // object.
    recorder.Tick();
    EXPECT_EQ(recorder.queuedCount(), 0);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).prompt.toStdString();
    // The span from the pause toggle to its second toggle is written under C too. The order and
    // the single copy of each span show the queue went out once, in order.
    EXPECT_EQ(spans(*db), (QStringList{"08:00-09:00 A", "09:00-10:00 B", "10:00-11:00 C", "11:00-11:30 C"}));
    EXPECT_EQ(journalQueue(), 0);
}

// The session ends while the server is down: the watcher ends at once, the interval stays
// in the journal, and the next start writes it.
TEST_F(ServerOutage, SessionEndDuringTheOutageKeepsTheQueueForTheNextStart) {
    {
        // Scoped so this recorder and backend are gone before the server restarts, leaving the
        // journal file as the only carrier of the queue.
        std::unique_ptr<StoreBackend> backend = backendOf(db);
        SessionRecorder recorder(*backend, *journal, kUser, backend->databaseKey());
        Clock::setNow(at(8, 0));
        recorder.setProject(QStringLiteral("A"), {});
        recorder.BeginLogging();
        halt();
        Clock::setNow(at(12, 0));
        QElapsedTimer timer;
        timer.start();
        recorder.Shutdown();
        // Stamping the logoff on the halted server must also return fast, within the five-second
        // bound below.
        backend->setLoggedOff(recorder.intervalEnd());
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).prompt.toStdString();
        // The single 08:00-12:00 interval is in the file after Shutdown.
        EXPECT_EQ(journalQueue(), 1);
    }
    resume();
    std::shared_ptr<clsDatabase> next = openStore();
    std::unique_ptr<StoreBackend> backend = backendOf(next);
    // A new Journal on the same path, so the queue is read back from disk as a new start would
    // read it.
    Journal again(journal->path());
    SessionRecorder recorder(*backend, again, kUser, backend->databaseKey());
    recorder.Recover();
    EXPECT_EQ(recorder.queuedCount(), 0);
    EXPECT_EQ(spans(*next), QStringList{"08:00-12:00 A"});
}

} // namespace
