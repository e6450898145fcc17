// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: the cases share one fixture of the watcher's windows.
#include "FakeBackend.h"
#include "options/ui/OptionPages.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "app/InstanceChannel.h"
#include "ui/Main.h"
#include "ui/ProjectDialogs.h"
#include "ui/frmAway.h"
#include "ui/frmItem.h"
#include "ui/frmOptions.h"
#include "ScriptedUi.h"
#include "services/modConst.h"
#include "services/ui/QtUserInterface.h"
#include "wizard/WizardUserInterface.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QSystemTrayIcon>
#include <QScreen>
#include <functional>

using namespace hf;
using namespace hf::watcher;
using hf::watcher::test::FakeBackend;

namespace {

// Every test time falls on one fixed day; addDays(1) gives the next morning where a test crosses
// midnight.
QDateTime at(int h, int m, int s = 0) { return QDateTime(QDate(2024, 6, 3), QTime(h, m, s)); }

// Runs action on the next modal dialog of type T as soon as it is shown; counts dialogs.
// Waiting ends with the context (the test's fixture), so it never reaches the next test.
QObject* g_context = nullptr;
// A modal dialog runs its own event loop, so this zero-delay timer fires inside it. While the
// active modal widget is not a T the check queues itself again, so it keeps waiting until the
// dialog appears. Binding the timer to g_context lets the fixture's TearDown drop any check still
// waiting.
template <typename T>
void whenShown(std::function<void(T*)> action, int* seen = nullptr) {
    QTimer::singleShot(0, g_context, [action, seen] {
        // qobject_cast returns null when no modal widget is up or when it has another type, so
        // whenShown<QDialog> matches any dialog while a narrower T waits past other dialogs.
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenShown<T>(action, seen);   // not up yet
            return;
        }
        // The count goes up before the action runs, so a dialog whose action ends the session is
        // still counted.
        if (seen)
            ++*seen;
        action(dialog);
    });
}

// Settings are written before Main is made: no rounding keeps times exact, pauses become rows of
// their own, and neither greeting nor reminder interrupts unless a test turns them on.
class Watcher : public ::testing::Test {
protected:
    hf::test::ScriptedUi ui;
    void SetUp() override {
        SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
        SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("1"));
        SaveWatcherSetting(Key::AfterStartDialog, QStringLiteral("0"));
        SaveWatcherSetting(Key::ProjectReminder, QStringLiteral("0"));
        // Start stamps its logon and interval start with this time, which is what the tests expect
        // as 08:00.
        Clock::setNow(at(8, 0));
        // A fresh context per test; g_context points at it for whenShown.
        context = std::make_unique<QObject>();
        g_context = context.get();
        backend = std::make_shared<FakeBackend>();
        main = std::make_unique<Main>();
        // The menu is set up here, before Start, so tests can inspect the menu window and its
        // actions without starting a session.
        main->IconizeForm();
    }
    // Main goes first, then the context; dropping the context also drops any whenShown check still
    // queued, so none reaches the next test.
    void TearDown() override {
        main.reset();
        context.reset();
        Clock::setNow({});
    }
    // Each test gets its journal in its own temporary folder; nullptr means no screen saver probe.
    void start() { main->Start(backend, nullptr, dir.filePath(QStringLiteral("journal.json"))); }

    std::unique_ptr<QObject> context;
    QTemporaryDir dir;
    std::shared_ptr<FakeBackend> backend;
    std::unique_ptr<Main> main;
};

// whenShown<QDialog> would catch any dialog, so a count of zero proves Start opened none. P7 is
// the project expected from the fake back end.
TEST_F(Watcher, WithoutAfterStartDialogRecordsAtOnceWithTodaysLastProject) {
    int dialogs = 0;
    whenShown<QDialog>([](QDialog* d) { d->done(0); }, &dialogs);
    start();
    EXPECT_EQ(dialogs, 0);
    ASSERT_TRUE(main->recorder()->isRecording());
    EXPECT_EQ(main->recorder()->currentProject(), QStringLiteral("P7"));
    EXPECT_EQ(main->recorder()->interval().start, at(8, 0));
    // Exactly one logon stamp, at the start time.
    EXPECT_EQ(backend->loggedOn, QList<QDateTime>{at(8, 0)});
    EXPECT_EQ(main->currentIcon(), WatcherIcon::Recording);
    EXPECT_TRUE(main->menuPause->isEnabled());
    // The unused check is still queued; one event round lets it run before TearDown drops it.
    QApplication::processEvents();   // let the pending check run out
}

// The offscreen platform has no tray host, so the menu lives in a visible window even before
// Start.
TEST_F(Watcher, NoTrayHostGivesTheMenuInASmallWindow) {
    // Offscreen there is no notification area.
    ASSERT_EQ(main->trayIcon(), nullptr);
    ASSERT_NE(main->menuWindow(), nullptr);
    EXPECT_TRUE(main->menuWindow()->isVisible());
    // The window's button carries the same QMenu that a tray icon would use.
    EXPECT_EQ(main->menuWindow()->menuButton()->menu(), main->menuMain());
    start();
    Clock::setNow(at(9, 15));
    main->screenSaverTick();
    // The tip shows the project and the span from start to the tick's time: 08:00:00 to 09:15:00.
    EXPECT_EQ(main->menuWindow()->tipLabel()->text(), QStringLiteral("Prj: P7\n08:00:00 - 09:15:00"));
    // A left click on it opens the project dialog, as on the tray icon.
    int dialogs = 0;
    whenShown<frmChangeProject>([](frmChangeProject* d) { d->cmdOK->click(); }, &dialogs);
    // The click runs the dialog modally inside mouseClick, and whenShown presses OK, so the count
    // is already 1 when it returns.
    QTest::mouseClick(main->menuWindow()->tipLabel(), Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
}

// Separators become "-", so any added, removed or reordered action changes the expected string.
TEST_F(Watcher, MenuInItsOrder) {
    QStringList names;
    for (QAction* a : main->menuMain()->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("menuHFStart - menuChangeProject menuEditEntry menuPause - menuOptions menuLanguage menuQuit"));
    // Checkable because its checked state shows the pause (see the pause test below).
    EXPECT_TRUE(main->menuPause->isCheckable());
}

// At 13:00 the greeting is the afternoon one; either language's wording is accepted.
TEST_F(Watcher, GreetingDialogStartsRecordingAndGuardsAgainstASecondDialog) {
    SaveWatcherSetting(Key::AfterStartDialog, QStringLiteral("1"));
    Clock::setNow(at(13, 0));
    int dialogs = 0;
    QString greeting;
    whenShown<frmAfterStart>(
        [&](frmAfterStart* d) {
            greeting = d->findChild<QLabel*>(QStringLiteral("lblGreeting"))->text();
            EXPECT_EQ(d->projects()->editable()->currentText(), QStringLiteral("P7"));
            // A click on the icon or the reminder while the dialog is open does nothing.
            main->menuChangeProject_Click();
            EXPECT_TRUE(main->inProjectDialog());
            EXPECT_FALSE(main->menuChangeProject->isEnabled());
            d->projects()->editable()->setEditText(QStringLiteral("Angebot"));
            d->objWork->setText(QStringLiteral("Kalkulation"));
            d->cmdOK->click();
        },
        &dialogs);
    start();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(greeting.startsWith(QStringLiteral("Guten Tag Anna Berg,")) || greeting.startsWith(QStringLiteral("Good afternoon Anna Berg,")))
        << greeting.toStdString();
    EXPECT_EQ(main->recorder()->currentProject(), QStringLiteral("Angebot"));
    EXPECT_EQ(main->recorder()->workDesc(), QStringLiteral("Kalkulation"));
    // The greeting's help tip is shown exactly once, after the greeting.
    EXPECT_EQ(ui.tips, QStringList{QStringLiteral("AfterStartHelp")});
    EXPECT_FALSE(main->inProjectDialog());
    EXPECT_TRUE(main->menuChangeProject->isEnabled());
}

// Typing over the proposal replaces it, in the greeting and in the project dialog, whether
// the box has the focus from the start or gets it later by Tab.
TEST_F(Watcher, TypingAProjectReplacesTheProposal) {
    // The proposal is "NN"; if typing appended instead of replacing, the box would read "NNBeta"
    // and fail.
    backend->last = QStringLiteral("NN");
    // Types once after focus by Tab-like reason and once after Tab away and Backtab back; both
    // times the whole text must be selected, so the new text replaces the old.
    auto typeOver = [](QComboBox* box, QWidget* dialog) {
        // Offscreen, the dialog must be made the active window for focus and key events to reach
        // the box.
        QApplication::setActiveWindow(dialog);
        box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("Beta"));
        EXPECT_EQ(box->currentText(), QStringLiteral("Beta"));
        // Away and back by Tab: the text is selected again.
        QTest::keyClick(dialog, Qt::Key_Tab);
        box->setFocus(Qt::BacktabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("Gamma"));
        EXPECT_EQ(box->currentText(), QStringLiteral("Gamma"));
    };
    SaveWatcherSetting(Key::AfterStartDialog, QStringLiteral("1"));
    whenShown<frmAfterStart>([&](frmAfterStart* d) {
        typeOver(d->projects()->editable(), d);
        d->cmdOK->click();
    });
    start();
    EXPECT_EQ(main->recorder()->currentProject(), QStringLiteral("Gamma"));
    whenShown<frmChangeProject>([&](frmChangeProject* d) {
        typeOver(d->projects()->editable(), d);
        d->cmdOK->click();
    });
    main->menuChangeProject_Click();
    // The project dialog proposes Gamma, and typing over it ends at Gamma again.
    EXPECT_EQ(main->recorder()->currentProject(), QStringLiteral("Gamma"));
}

// One dialog's three buttons in turn: pause, end of pause by OK, end of work, then a restart.
TEST_F(Watcher, ProjectDialogPausesEndsAndRestarts) {
    start();
    // The dialog's pause button.
    Clock::setNow(at(10, 0));
    whenShown<frmChangeProject>([](frmChangeProject* d) {
        EXPECT_EQ(d->cmdPause->text(), QStringLiteral("Pause"));
        d->cmdPause->click();
    });
    main->menuChangeProject_Click();
    EXPECT_TRUE(main->recorder()->isPaused());
    EXPECT_TRUE(main->menuPause->isChecked());
    EXPECT_EQ(main->currentIcon(), WatcherIcon::Paused);
    // "OK" ends the pause.
    Clock::setNow(at(10, 20));
    whenShown<frmChangeProject>([](frmChangeProject* d) {
        EXPECT_EQ(d->cmdPause->text(), QStringLiteral("Pause beenden"));
        d->cmdOK->click();
    });
    main->menuChangeProject_Click();
    EXPECT_FALSE(main->recorder()->isPaused());
    // With pauses logged on their own, ending the pause writes 08:00–10:00 and the pause
    // 10:00–10:20.
    EXPECT_EQ(backend->sink.written.size(), 2);   // the work until 10:00 and the pause
    // "Arbeit beenden" stops recording.
    Clock::setNow(at(11, 0));
    whenShown<frmChangeProject>([](frmChangeProject* d) { d->cmdEndProject->click(); });
    main->menuChangeProject_Click();
    EXPECT_FALSE(main->recorder()->isRecording());
    EXPECT_EQ(main->currentIcon(), WatcherIcon::NoProject);
    EXPECT_FALSE(main->menuPause->isEnabled());
    EXPECT_FALSE(main->menuEditEntry->isEnabled());
    // The third row is the work from 10:20 to 11:00, ended by the end button.
    ASSERT_EQ(backend->sink.written.size(), 3);
    EXPECT_EQ(backend->sink.written[2].end, at(11, 0));
    // Stopped: the next opening greets and starts again.
    Clock::setNow(at(12, 0));
    // With nothing recording, the same menu item opens the greeting instead of the project dialog,
    // even with AfterStartDialog off.
    whenShown<frmAfterStart>([](frmAfterStart* d) { d->cmdOK->click(); });
    main->menuChangeProject_Click();
    EXPECT_TRUE(main->recorder()->isRecording());
    EXPECT_EQ(main->recorder()->interval().start, at(12, 0));
}

// A predefined list shows only the non-editable list box; the current project P7 is not in it, so
// "NN" is added and chosen.
TEST_F(Watcher, PredefinedProjectsCannotBeTyped) {
    backend->source = ProjectSource{{QStringLiteral("Wartung"), QStringLiteral("Aufbau")}, true};
    start();
    whenShown<frmChangeProject>([](frmChangeProject* d) {
        EXPECT_FALSE(d->projects()->editable()->isVisibleTo(d));
        EXPECT_TRUE(d->projects()->list()->isVisibleTo(d));
        EXPECT_FALSE(d->projects()->list()->isEditable());
        // P7 is not in the list: "NN" is added and chosen.
        EXPECT_EQ(d->projects()->list()->currentText(), QStringLiteral("NN"));
        d->projects()->list()->setCurrentText(QStringLiteral("Wartung"));
        d->cmdOK->click();
    });
    Clock::setNow(at(9, 0));
    main->menuChangeProject_Click();
    EXPECT_EQ(main->recorder()->currentProject(), QStringLiteral("Wartung"));
}

// Pauses are folded into the interval here, so after resuming the tip gains a third line with the
// pause length.
TEST_F(Watcher, TipHasTwoLinesThenThreeWithPauseTime) {
    SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("0"));
    start();
    Clock::setNow(at(9, 0));
    main->screenSaverTick();
    // Before any pause the tip has two lines, hence one line break.
    EXPECT_EQ(main->currentTip().count(QLatin1Char('\n')), 1);
    main->menuPause_Click();
    Clock::setNow(at(9, 10));
    main->screenSaverTick();
    EXPECT_EQ(main->currentTip(), QStringLiteral("Anna Berg macht Pause seit 09:00:00"));
    main->menuPause_Click();
    main->screenSaverTick();
    // The clock is not moved after resuming, so the interval ends at 09:10 and the pause counts
    // the ten minutes from 09:00.
    EXPECT_EQ(main->currentTip(), QStringLiteral("Prj: P7\n08:00:00 - 09:10:00\nPause 00:10"));
}

// ProjectReminderTime "0:02" makes every second reminderTick due; the answer is armed only before
// the second tick.
TEST_F(Watcher, ReminderOpensTheProjectDialogButNotDuringAPause) {
    SaveWatcherSetting(Key::ProjectReminder, QStringLiteral("1"));
    SaveWatcherSetting(Key::ProjectReminderTime, QStringLiteral("0:02"));
    start();
    int dialogs = 0;
    auto answer = [](frmChangeProject* d) { d->cmdOK->click(); };
    main->reminderTick();   // minute 1
    whenShown<frmChangeProject>(answer, &dialogs);
    main->reminderTick();   // minute 2: due
    EXPECT_EQ(dialogs, 1);
    main->menuPause_Click();
    main->reminderTick();
    // No answer is armed for this due tick, so a dialog opened during the pause would block the
    // test instead of counting.
    main->reminderTick();   // minute 4: due, but paused
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
}

// Ending during a pause closes the pause first: work 08:00–12:00 and pause 12:00–12:30 are
// written, and the second EndSession adds neither a row nor a logoff stamp.
TEST_F(Watcher, EndOfSessionEndsThePauseWritesAndStampsOnce) {
    start();
    Clock::setNow(at(12, 0));
    main->menuPause_Click();
    Clock::setNow(at(12, 30));
    main->EndSession();
    main->EndSession();
    ASSERT_EQ(backend->sink.written.size(), 2);
    EXPECT_EQ(backend->sink.written[1].description, QStringLiteral("Pause"));
    EXPECT_EQ(backend->loggedOff, QList<QDateTime>{at(12, 30)});
    EXPECT_FALSE(main->menuWindow() && main->menuWindow()->isVisible());
}

// Closing the menu window asks a yes/no question; No leaves window, recording and store untouched.
TEST_F(Watcher, ClosingTheMenuWindowAsksAndNeverLeavesARecordingWatcherOutOfReach) {
    start();
    MenuWindow* window = main->menuWindow();
    ASSERT_NE(window, nullptr);
    Clock::setNow(at(9, 0));
    ui.answer(Msg::No);
    window->close();
    ASSERT_EQ(ui.messages.size(), 1);
    // Only the low three bits of the flags are compared, to check the button set.
    EXPECT_EQ(ui.messages[0].flags & 7, int(Msg::YesNo));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(main->recorder()->isRecording());
    EXPECT_TRUE(backend->sink.written.isEmpty());

    // Yes is the normal end: interval written, logoff stamped, window gone.
    ui.answer(Msg::Yes);
    window->close();
    EXPECT_TRUE(main->ended());
    ASSERT_EQ(backend->sink.written.size(), 1);
    EXPECT_EQ(backend->sink.written[0].end, at(9, 0));
    EXPECT_EQ(backend->loggedOff, QList<QDateTime>{at(9, 0)});
    EXPECT_FALSE(window->isVisible());
}

// The session may end while any of the watcher's dialogs is open: the dialog closes
// unanswered, the interval is written once, the logoff stamped once, nothing starts again.
TEST_F(Watcher, SessionEndDuringAnyDialogRunsTheNormalEndOnce) {
    // Each case names the dialog, whether the greeting is on, how to open the dialog, and how many
    // intervals the end writes; the greeting case writes none, as no recording runs yet.
    struct Case {
        const char* name;
        bool greeting;
        std::function<void(Main&)> open;
        int written;   // intervals written by the end
    };
    const Case cases[] = {
        {"greeting", true, [](Main&) {}, 0},
        {"project dialog", false, [](Main& m) { m.menuChangeProject_Click(); }, 1},
        {"entry editor", false, [](Main& m) { m.menuEditEntry_Click(); }, 1},
        {"options", false, [](Main& m) { m.menuOptions_Click(); }, 1},
        {"language", false, [](Main& m) { m.menuLanguage_Click(); }, 1},
    };
    // TearDown and SetUp give each case a fresh Main, back end and context; the fixture's own
    // calls frame the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Written after SetUp but before Start, which reads it.
        SaveWatcherSetting(Key::AfterStartDialog, QString::fromLatin1(c.greeting ? "1" : "0"));
        int terminations = 0;
        // Bound to the context, so the connection ends with the case.
        QObject::connect(main.get(), &Main::terminating, context.get(), [&] { ++terminations; });
        int dialogs = 0;
        // The end comes from inside the dialog's event loop, with the clock at 09:00 so the
        // written interval ends there.
        whenShown<QDialog>([&](QDialog*) { Clock::setNow(at(9, 0)); main->Terminate(); }, &dialogs);
        start();
        c.open(*main);
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(main->ended());
        EXPECT_EQ(terminations, 1);
        EXPECT_FALSE(main->recorder()->isRecording());
        EXPECT_EQ(backend->sink.written.size(), c.written);
        EXPECT_EQ(backend->loggedOff.size(), c.written);
        // No modal widget is left, so the dialog was closed unanswered.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // A second signal, a late click or tick changes nothing.
        main->Terminate();
        main->menuPause_Click();
        main->screenSaverTick();
        EXPECT_EQ(terminations, 1);
        EXPECT_EQ(backend->sink.written.size(), c.written);
        EXPECT_FALSE(main->recorder()->isRecording());
    }
}

// In the small-window mode the dialogs still open in the middle of the screen, not over
// the menu window in its corner.
TEST_F(Watcher, DialogsOpenCentredOnTheScreenBesideTheMenuWindow) {
    // The menu window is moved to the corner; each dialog's centre must lie within 4 pixels of the
    // screen's available centre.
    start();
    main->menuWindow()->move(0, 0);
    const QPoint middle = main->menuWindow()->screen()->availableGeometry().center();
    auto centred = [&](QDialog* d) {
        const QPoint c = d->frameGeometry().center();
        EXPECT_LE((c - middle).manhattanLength(), 4) << d->objectName().toStdString() << " at " << c.x() << "," << c.y();
        d->done(0);
    };
    int dialogs = 0;
    whenShown<frmOptions>([&](frmOptions* d) { centred(d); }, &dialogs);
    main->menuOptions_Click();
    whenShown<frmItem>([&](frmItem* d) { centred(d); }, &dialogs);
    main->menuEditEntry_Click();
    whenShown<frmChangeProject>([&](frmChangeProject* d) { centred(d); }, &dialogs);
    main->menuChangeProject_Click();
    EXPECT_EQ(dialogs, 3);
}

// A screen saver that the test switches on and off.
class SwitchedSaver : public ScreenSaverProbe {
public:
    // Read through a pointer, so the test flips the saver between ticks.
    bool* running;
    explicit SwitchedSaver(bool* r) : running(r) {}
    // Always enabled, so only the running flag decides.
    bool ScreenSaverEnabled() override { return true; }
    bool ScreenSaverRunning() override { return *running; }
};

// The screen saver runs from 12:00 to 12:40: with the option on, the question comes up
// beside the recording and its answer is written; without an answer it closes after a
// minute and the pause stays.
TEST_F(Watcher, AwayQuestionAfterALongScreenSaver) {
    // Two cases on fresh fixtures: an answer naming another project, and no answer.
    struct Case {
        const char* name;
        bool answer;
    } cases[] = {{"answered: another project", true}, {"no answer", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SaveWatcherSetting(Key::AwayQuestion, QStringLiteral("1"));
        bool saverRuns = false;
        main->Start(backend, std::make_unique<SwitchedSaver>(&saverRuns), dir.filePath(QStringLiteral("journal.json")));
        Clock::setNow(at(12, 0));
        saverRuns = true;
        main->screenSaverTick();
        // While the saver runs no question is shown.
        EXPECT_EQ(main->awayDialog(), nullptr);
        Clock::setNow(at(12, 40));
        saverRuns = false;
        main->screenSaverTick();
        // The question is not modal, so the test drives it directly instead of through whenShown.
        frmAway* away = main->awayDialog();
        ASSERT_NE(away, nullptr);
        EXPECT_TRUE(away->isVisible());
        EXPECT_FALSE(away->isModal()) << "the question never blocks the watcher";
        EXPECT_TRUE(main->menuChangeProject->isEnabled());
        if (c.answer) {
            away->optOther->setChecked(true);
            away->projects()->editable()->setEditText(QStringLiteral("Kunde X"));
            away->objWork->setText(QStringLiteral("Besprechung"));
            Clock::setNow(at(12, 40, 20));
            away->cmdOK->click();
        } else {
            // One minute after it opened, a tick closes the unanswered question and the time stays
            // a pause.
            Clock::setNow(at(12, 41, 0));
            main->screenSaverTick();
        }
        // Events run so that the closing is done before awayDialog() is read.
        QApplication::processEvents();
        EXPECT_EQ(main->awayDialog(), nullptr);
        const QList<Entry>& w = backend->sink.written;
        // Either way two rows, 08:00–12:00 and the 12:00–12:40 absence; the new interval starts at
        // 12:40, not at the answer's time.
        ASSERT_EQ(w.size(), 2);
        EXPECT_EQ(w[1].start, at(12, 0));
        EXPECT_EQ(w[1].end, at(12, 40));
        EXPECT_EQ(w[1].project, QString::fromLatin1(c.answer ? "Kunde X" : "P7"));
        EXPECT_EQ(w[1].description, QString::fromLatin1(c.answer ? "Besprechung" : "Pause"));
        EXPECT_EQ(main->recorder()->interval().start, at(12, 40));
        // SetUp does not reset this setting, so it is turned off here to keep it from reaching
        // later cases and tests.
        SaveWatcherSetting(Key::AwayQuestion, QStringLiteral("0"));
    }
}

// A night left running: the day ends at 18:00, a new interval starts at 07:30, and the
// greeting says so and names the new interval's project.
TEST_F(Watcher, AfterANightLeftRunningTheGreetingSaysWhatWasDone) {
    // The greeting is switched on only after Start, so the start itself records at once and the
    // morning tick greets.
    bool saverRuns = false;
    main->Start(backend, std::make_unique<SwitchedSaver>(&saverRuns), dir.filePath(QStringLiteral("journal.json")));
    SaveWatcherSetting(Key::AfterStartDialog, QStringLiteral("1"));
    Clock::setNow(at(18, 0));
    saverRuns = true;
    main->screenSaverTick();
    Clock::setNow(at(7, 30).addDays(1));
    saverRuns = false;
    QString note;
    int dialogs = 0;
    whenShown<frmAfterStart>(
        [&](frmAfterStart* d) {
            note = d->Note();
            d->projects()->editable()->setEditText(QStringLiteral("Neu"));
            d->cmdOK->click();
        },
        &dialogs);
    main->screenSaverTick();
    // The greeting may open later than the tick, so the test waits up to about one second for it.
    for (int i = 0; i < 50 && dialogs == 0; ++i)
        QTest::qWait(20);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(note.contains(QStringLiteral("03.06. 18:00")) && note.contains(QStringLiteral("04.06. 07:30")))
        << note.toStdString();
    const QList<Entry>& w = backend->sink.written;
    // Only the day up to 18:00 is written; the night is not an interval.
    ASSERT_EQ(w.size(), 1);
    EXPECT_EQ(w[0].start, at(8, 0));
    EXPECT_EQ(w[0].end, at(18, 0));
    EXPECT_EQ(main->recorder()->interval().start, at(7, 30).addDays(1));
    EXPECT_EQ(main->recorder()->currentProject(), QStringLiteral("Neu"));
    // The tip still tells when the last day ended.
    EXPECT_TRUE(main->currentTip().contains(QStringLiteral("18:00"))) << main->currentTip().toStdString();
}

// With the keys deleted, the dialog shows the defaults: question off, 10 minutes and greyed out,
// long absence 4.
TEST(Options, AwayOptionsAreOffForExistingUsersAndSaved) {
    for (const QString& k : {Key::AwayQuestion, Key::AwayQuestionTime, Key::LongAbsenceTime})
        DeleteSetting(kApplication, ProgramName(), k);
    {
        frmOptions dialog;
        EXPECT_FALSE(dialog.objScreenSaverControl->chkAwayQuestion->isChecked());
        EXPECT_EQ(dialog.objScreenSaverControl->objAwayQuestion->value(), 10);
        EXPECT_FALSE(dialog.objScreenSaverControl->objAwayQuestion->isEnabled());
        EXPECT_EQ(dialog.objScreenSaverControl->objLongAbsence->value(), 4);
        dialog.objScreenSaverControl->chkAwayQuestion->setChecked(true);
        dialog.objScreenSaverControl->objAwayQuestion->setValue(25);
        // 0 is kept as given and read back as 0 seconds.
        dialog.objScreenSaverControl->objLongAbsence->setValue(0);
        dialog.cmdOK->click();
    }
    EXPECT_TRUE(AwayQuestion());
    EXPECT_EQ(AwayQuestionMinutes(), 25);
    EXPECT_EQ(LongAbsenceSeconds(), 0);
    frmOptions again;
    EXPECT_TRUE(again.objScreenSaverControl->chkAwayQuestion->isChecked());
    EXPECT_EQ(again.objScreenSaverControl->objAwayQuestion->value(), 25);
    EXPECT_EQ(again.objScreenSaverControl->objLongAbsence->value(), 0);
    // The keys are deleted again so later tests see the defaults.
    for (const QString& k : {Key::AwayQuestion, Key::AwayQuestionTime, Key::LongAbsenceTime})
        DeleteSetting(kApplication, ProgramName(), k);
}

// The editor opens with the running interval's start and now; the new start and a 15-minute pause
// go back into the recorder as 07:30 and 900 seconds.
TEST_F(Watcher, EditingTheRunningInterval) {
    start();
    Clock::setNow(at(9, 0));
    whenShown<frmItem>([](frmItem* d) {
        EXPECT_EQ(d->objVon->time(), QTime(8, 0));
        EXPECT_EQ(d->objBis->time(), QTime(9, 0));
        d->objVon->setTime(QTime(7, 30));
        d->objPause->setTime(QTime(0, 15));
        d->objBeschreibung->setText(QStringLiteral("Vorbereitung"));
        d->cmdOK->click();
    });
    main->menuEditEntry_Click();
    EXPECT_EQ(main->recorder()->interval().start, at(7, 30));
    EXPECT_EQ(main->recorder()->interval().pauseTotalSeconds, 15 * 60);
    EXPECT_EQ(main->recorder()->workDesc(), QStringLiteral("Vorbereitung"));
}

// In the watcher, InstallWizardWindows must leave showSplash with no visible frmSplash window; the
// program is set back afterwards.
TEST(WatcherWindows, NoProgressWindowEverAppearsInTheWatcher) {
    const Program before = CurrentProgram();
    SetProgram(Program::Watcher);
    {
        QtUserInterface port;
        InstallWizardWindows(port);
        // What the month's summary and the holiday import announce while they work.
        port.showSplash(QStringLiteral("Monatsabrechnung wird berechnet 6/2024"));
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w->objectName() == QStringLiteral("frmSplash"));
        port.hideSplash();
    }
    SetProgram(before);
}

// A second start knocks at the running copy, whose window comes back to the front.
TEST_F(Watcher, ASecondStartBringsTheRunningWatcherToTheFront) {
    // The channel's name is built from a user name and a folder; a knock on it calls ShowRunning.
    start();
    InstanceChannel channel;
    const QString name = InstanceChannel::Name(QStringLiteral("anna"), dir.path());
    ASSERT_TRUE(channel.listen(name));
    QObject::connect(&channel, &InstanceChannel::anotherStart, main.get(), &Main::ShowRunning);
    // Minimised and hidden, so ShowRunning must both show and restore it.
    main->menuWindow()->showMinimized();
    main->menuWindow()->hide();
    ASSERT_FALSE(main->menuWindow()->isVisible());
    EXPECT_TRUE(InstanceChannel::knock(name));
    // The knock arrives through the event loop, so the test waits up to about three seconds.
    for (int i = 0; i < 150 && !main->menuWindow()->isVisible(); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(main->menuWindow()->isVisible());
    EXPECT_FALSE(main->menuWindow()->isMinimized());
    // Another user's or another folder's watcher has another channel.
    EXPECT_NE(InstanceChannel::Name(QStringLiteral("bert"), dir.path()), name);
    EXPECT_NE(InstanceChannel::Name(QStringLiteral("anna"), dir.path() + QStringLiteral("/x")), name);
    // Nobody listens on that name, so the knock fails within its 200 ms.
    EXPECT_FALSE(InstanceChannel::knock(InstanceChannel::Name(QStringLiteral("bert"), dir.path()), 200));
}

// Two starts at once (autostart and the user at login): the second knocks before the
// first has opened its channel, and still reaches it.
TEST(InstanceChannelKnock, WaitsForAChannelThatOpensLate) {
    // The second thread knocks with a 3000 ms limit while the main thread listens only after 400
    // ms.
    QTemporaryDir dir;
    const QString name = InstanceChannel::Name(QStringLiteral("anna"), dir.path());
    InstanceChannel channel;
    int starts = 0;
    QObject::connect(&channel, &InstanceChannel::anotherStart, [&starts] { ++starts; });
    bool knocked = false;
    std::unique_ptr<QThread> second(QThread::create([&] { knocked = InstanceChannel::knock(name, 3000); }));
    second->start();
    QThread::msleep(400);
    ASSERT_TRUE(channel.listen(name));
    for (int i = 0; i < 150 && starts == 0; ++i)
        QTest::qWait(20);
    // Joining the thread before reading knocked makes its write visible here.
    second->wait();
    EXPECT_TRUE(knocked);
    EXPECT_EQ(starts, 1);
}

// The channel lies in the account's runtime folder, where no other account can take its
// name first.
TEST(InstanceChannelKnock, ChannelLiesInTheRuntimeFolder) {
    // Points XDG_RUNTIME_DIR at a temporary folder and checks that the channel's file lies in it.
    QTemporaryDir runtime;   // mode 0700, as a runtime folder must be
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString name = InstanceChannel::Name(QStringLiteral("anna"), runtime.path());
    EXPECT_TRUE(name.startsWith(runtime.path() + QLatin1Char('/'))) << name.toStdString();
    {
        InstanceChannel channel;
        int starts = 0;
        QObject::connect(&channel, &InstanceChannel::anotherStart, [&starts] { ++starts; });
        ASSERT_TRUE(channel.listen(name));
        EXPECT_TRUE(QFileInfo::exists(name));
        EXPECT_TRUE(InstanceChannel::knock(name));
        for (int i = 0; i < 150 && starts == 0; ++i)
            QTest::qWait(20);
        EXPECT_EQ(starts, 1);
    }
    // qgetenv returns null only for an unset variable, so an unset variable is unset again rather
    // than left empty.
    if (before.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", before);
}

// Started at login before the panel: no tray host yet, so the menu is in its window. The
// panel comes: the icon takes the menu and the window goes. The panel goes: the window is
// back. Never both, never neither.
TEST_F(Watcher, TheMenuFollowsATrayHostThatComesAndGoes) {
    // The probe reads trayHost, and each screenSaverTick checks it again.
    bool trayHost = false;
    main->setTrayProbe([&trayHost] { return trayHost; });
    start();
    ASSERT_TRUE(main->menuWindow() && main->menuWindow()->isVisible());
    ASSERT_EQ(main->trayIcon(), nullptr);
    main->screenSaverTick();
    EXPECT_EQ(main->trayIcon(), nullptr) << "no host, no icon";

    trayHost = true;
    main->screenSaverTick();
    ASSERT_NE(main->trayIcon(), nullptr);
    EXPECT_TRUE(main->trayIcon()->isVisible());
    EXPECT_EQ(main->trayIcon()->contextMenu(), main->menuMain());
    EXPECT_EQ(main->trayIcon()->toolTip(), main->currentTip());
    EXPECT_FALSE(main->menuWindow()->isVisible());
    // A second start is told at the icon; the window stays away.
    main->ShowRunning();
    EXPECT_FALSE(main->menuWindow()->isVisible());

    trayHost = false;
    main->screenSaverTick();
    EXPECT_TRUE(main->menuWindow()->isVisible());
    // The icon is hidden, not removed, so its pointer stays valid.
    EXPECT_FALSE(main->trayIcon()->isVisible());
    EXPECT_EQ(main->menuWindow()->tipLabel()->text(), main->currentTip());

    main->EndSession();
    EXPECT_FALSE(main->trayIcon()->isVisible());
    EXPECT_FALSE(main->menuWindow() && main->menuWindow()->isVisible());
}

// ---- the entry editor --------------------------------------------------------------------

TEST(EntryEditor, EndBeforeStartStaysOpenAndLongPauseIsCapped) {
    // The end is now (09:00), before the start 10:00, so OK gives an information message and the
    // editor stays open.
    hf::test::ScriptedUi ui;
    Clock::setNow(at(9, 0));
    frmItem editor;
    editor.Load({{QStringLiteral("P1")}, false}, QStringLiteral("P1"));
    editor.FillRunning(QStringLiteral("P1"), at(10, 0), 0, QString());
    editor.cmdOK_Click();
    EXPECT_FALSE(editor.IsOK());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information"));
    editor.objVon->setTime(QTime(8, 30));
    editor.objPause->setTime(QTime(1, 0));
    editor.cmdOK_Click();
    EXPECT_TRUE(editor.IsOK());
    // The pause is capped at the interval's length, 08:30 to 09:00, so one hour becomes 30
    // minutes.
    EXPECT_EQ(editor.PauseSeconds(), 30 * 60);
    Clock::setNow({});
}

TEST(EntryEditor, DecimalHours) {
    const QLocale de(QLocale::German, QLocale::Germany);
    // 8 h 30 min is 8.5 hours, shown with the locale's comma.
    EXPECT_EQ(DecimalHours(8 * 3600 + 30 * 60, de), QStringLiteral("8,50"));
    qint64 s = 0;
    EXPECT_TRUE(ParseDecimalHours(QStringLiteral("8,5"), s, de));
    EXPECT_EQ(s, 8 * 3600 + 30 * 60);
    EXPECT_TRUE(ParseDecimalHours(QStringLiteral("8.25"), s, de));   // a point on a comma locale
    EXPECT_EQ(s, 8 * 3600 + 15 * 60);
    EXPECT_FALSE(ParseDecimalHours(QStringLiteral("acht"), s, de));
    // Both a word and 25 hours are refused.
    EXPECT_FALSE(ParseDecimalHours(QStringLiteral("25"), s, de));
}

// ---- options -------------------------------------------------------------------------------

struct VarianzCase {
    // Case name, index of the accuracy radio button, value of the user spin box, and the two
    // expected settings.
    const char* name;
    int option;
    int userMinutes;
    const char* checkVarianz;
    const char* realVarianz;
};

// Only option 3 stores the spin box value; the others store their fixed step, so quarter hour
// gives 15 whatever the spin box holds.
TEST(Options, AccuracyStoresTheRoundingStep) {
    const VarianzCase cases[] = {
        {"to the second", 0, 5, "0", "0"},
        {"to the minute", 1, 5, "1", "1"},
        {"quarter hour", 2, 5, "2", "15"},
        {"user-defined 10", 3, 10, "3", "10"},
        {"user-defined 0 means no rounding", 3, 0, "3", "0"},
    };
    for (const VarianzCase& c : cases) {
        frmOptions dialog;
        dialog.objVarianzControl->chkVarianz[c.option]->setChecked(true);
        dialog.objVarianzControl->objUserVarianz->setValue(c.userMinutes);
        EXPECT_EQ(dialog.objVarianzControl->objUserVarianz->isEnabled(), c.option == 3) << c.name;
        dialog.cmdOK_Click();
        EXPECT_EQ(ReadWatcherSetting(Key::CheckVarianz), QString::fromLatin1(c.checkVarianz)) << c.name;
        EXPECT_EQ(ReadWatcherSetting(Key::RealVarianz), QString::fromLatin1(c.realVarianz)) << c.name;
        frmOptions again;
        EXPECT_TRUE(again.objVarianzControl->chkVarianz[c.option]->isChecked()) << c.name;
    }
}

TEST(Options, CancelLeavesEverySettingAndOkSavesAll) {
    // The six settings that Cancel must leave as they are.
    const QStringList keys = {Key::ScreenSaverAsPause, Key::AfterStartDialog, Key::ExternPauseLogging,
                              Key::ProjectReminder,    Key::ProjectReminderTime, Key::RealVarianz};
    SaveWatcherSetting(Key::ProjectReminder, QStringLiteral("0"));
    // Stored as "0:30"; the dialog writes it back as hours, minutes and seconds.
    SaveWatcherSetting(Key::ProjectReminderTime, QStringLiteral("0:30"));
    QStringList before;
    for (const QString& k : keys)
        before << ReadWatcherSetting(k);
    {
        frmOptions dialog;
        dialog.objScreenSaverControl->chkScreenSaverAsPause->toggle();
        dialog.objLoggingControl->chkAfterStart->toggle();
        dialog.objLoggingControl->chkExternPauseLogging->toggle();
        dialog.objVarianzControl->chkVarianz[2]->setChecked(true);
        dialog.cmdCancel_Click();
    }
    QStringList after;
    for (const QString& k : keys)
        after << ReadWatcherSetting(k);
    EXPECT_EQ(after, before);

    frmOptions dialog;
    ucrLoggingControl* logging = dialog.objLoggingControl;
    EXPECT_FALSE(logging->objProjectReminder->isEnabled());   // the reminder is off
    EXPECT_EQ(logging->objProjectReminder->value(), 30);
    // The spin box is disabled but OK still saves its value, read back as 15 minutes.
    logging->objProjectReminder->setValue(15);                // still stored by "OK"
    dialog.objScreenSaverControl->chkScreenSaverAsPause->setChecked(false);
    dialog.cmdOK_Click();
    EXPECT_EQ(ReadWatcherSetting(Key::ProjectReminderTime), QStringLiteral("00:15:00"));
    EXPECT_EQ(ReadWatcherSetting(Key::ScreenSaverAsPause), QStringLiteral("0"));
    EXPECT_EQ(ProjectReminderMinutes(), 15);
}

TEST(Options, TabsInTheirOrder) {
    // The first page's StepName is checked as given.
    frmOptions dialog;
    ASSERT_EQ(dialog.objTabs->count(), 3);
    EXPECT_EQ(dialog.objTabs->widget(0), dialog.objScreenSaverControl);
    EXPECT_EQ(dialog.objTabs->widget(1), dialog.objLoggingControl);
    EXPECT_EQ(dialog.objTabs->widget(2), dialog.objVarianzControl);
    EXPECT_EQ(dialog.objScreenSaverControl->StepName(), QStringLiteral("Bildschirmschoner"));
}

} // namespace

namespace {

// The dialogs take no more text than the store keeps: the interval is written after the
// dialog has closed, when a refusal could no longer be answered.
TEST(WatcherDialogs, TextsStopAtWhatTheStoreTakes) {
    // A 40000-character remark must be cut to 2000 characters and a 40-character project to 32, in
    // each of the four dialogs.
    const QString remark(40000, QLatin1Char('r'));
    const QString project(40, QLatin1Char('p'));
    auto check = [&](QLineEdit* work, hf::watcher::ProjectBoxes* boxes, const char* name) {
        work->setText(remark);
        EXPECT_EQ(work->text().size(), 2000) << name;
        boxes->editable()->setEditText(project);
        EXPECT_EQ(boxes->editable()->currentText().size(), 32) << name;
    };
    hf::watcher::frmAfterStart start;
    check(start.objWork, start.projects(), "greeting");
    hf::watcher::frmChangeProject change;
    check(change.objWork, change.projects(), "project");
    hf::watcher::frmAway away;
    check(away.objWork, away.projects(), "away");
    hf::watcher::frmItem item;
    check(item.objBeschreibung, item.projects(), "entry");
}

} // namespace
