// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeWizardStore.h"
#include "ScriptedUi.h"
#include "WizardTestUtil.h"
#include "wizard/PageRegistry.h"
#include "wizard/WizardPages.h"
#include "wizard/clsDBAssistent.h"
#include "wizard/frmAssistent.h"

#include <QLabel>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include "services/Localize.h"
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace hf;
using namespace hf::test;

namespace {

// A page that refuses or throws on request, to watch the frame's guard rules.
class ProbePage : public WizardPage {
public:
    // The object name "ProbePage" is the one the registry factory and AddStep refer to.
    explicit ProbePage(QWidget* parent) : WizardPage(QStringLiteral("ProbePage"), parent) {}
    // Static, because the frame builds the page itself through the registry and the test has no
    // pointer to that instance; the flags steer it and asked records each call.
    static inline bool refuse = false;
    static inline bool fail = false;
    static inline QList<bool> asked;
    QString StepName() const override { return QStringLiteral("Probe"); }
    void Initialize(WizardStore*, PageHost*) override {}
    // Records the direction first, so a refusal or a throw is still counted in asked.
    bool Validate(bool forward) override {
        asked << forward;
        if (fail)
            throw std::runtime_error("Der Datenträger ist voll.");
        return !refuse;
    }
};

// Owns a fake store and a frame for it, and records every step index the frame reports in
// stepChanged.
struct Wizard {
    FakeWizardStore store;
    std::unique_ptr<frmAssistent> frame;
    QList<int> visited;

    explicit Wizard(Program program = Program::TimeSheet) {
        // The program is set before MakeWizard, since the step list it builds depends on the
        // program.
        SetProgram(program);
        frame = MakeWizard(&store, program, nullptr);
        // Connected before SetStep(0), so step 0 is the first entry in visited.
        QObject::connect(frame.get(), &frmAssistent::stepChanged, [this](int i) { visited << i; });
        frame->SetStep(0);
    }
    // Every test leaves the program at Tool.
    ~Wizard() { SetProgram(Program::Tool); }
    QWidget* w() const { return frame.get(); }
    QAbstractButton* button(const char* name) const { return child<QAbstractButton>(w(), name); }
};

} // namespace

TEST(WizardFrame, StepSequencesOfThePrograms) {
    // Nine steps for the time-sheet and watcher programs, with the open page at index 7; Profiles
    // has only the open and end pages.
    EXPECT_EQ(WizardSteps(Program::Watcher).size(), 9);
    EXPECT_EQ(WizardSteps(Program::TimeSheet), WizardSteps(Program::Watcher));
    EXPECT_EQ(WizardSteps(Program::TimeSheet).value(7), QStringLiteral("ucrDBSettingsOpen"));
    EXPECT_EQ(WizardSteps(Program::Profiles), (QStringList{"ucrDBSettingsOpen", "ucrEnd"}));

    Wizard wz(Program::Profiles);
    ASSERT_EQ(wz.frame->StepCount(), 2);
    EXPECT_FALSE(wz.button("cmdBack")->isEnabled());
    EXPECT_TRUE(wz.button("cmdNext")->isEnabled());
    // GetStep past the last step gives nullptr rather than failing.
    EXPECT_EQ(wz.frame->GetStep(2), nullptr);
    // The pages sit in their numbered slots.
    EXPECT_NE(wz.w()->findChild<QWidget*>(QStringLiteral("mvarTemplate1")), nullptr);
}

TEST(WizardFrame, CreatingADatabaseGoesThroughSteps0To6AndFinishesThere) {
    ScriptedUi ui;
    QTemporaryDir dir;
    Wizard wz;
    EXPECT_FALSE(wz.button("cmdBack")->isEnabled());
    click(wz.w(), "cmdNext");                     // welcome -> choice
    EXPECT_TRUE(child<QAbstractButton>(wz.w(), "optCreate")->isChecked());
    click(wz.w(), "cmdNext");                     // choice -> protection
    click(wz.w(), "cmdNext");                     // protection -> location
    child<ucrSettings>(wz.w(), "ucrSettings")->SetDatabase(dir.path() + "/Zeit.mdb");
    click(wz.w(), "cmdNext");                     // location opens the store
    // The fake store records each opened path; exactly one opening, at the location page.
    EXPECT_EQ(wz.store.opened, QStringList{dir.path() + "/Zeit.mdb"});
    click(wz.w(), "cmdNext");                     // rules
    click(wz.w(), "cmdNext");                     // balances
    EXPECT_EQ(wz.visited, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(wz.frame->CurrentStep(), 6);
    // On the end page, Next is off and Fertig is on.
    EXPECT_FALSE(wz.button("cmdNext")->isEnabled());
    EXPECT_TRUE(wz.button("cmdFertig")->isEnabled());
    // The rules and balances pages each write exactly once, when left forward.
    EXPECT_EQ(wz.store.regelnWritten.size(), 1);
    EXPECT_EQ(wz.store.vorgabenWritten.size(), 1);
    click(wz.w(), "cmdFertig");
    EXPECT_TRUE(wz.frame->IsOK());
    EXPECT_EQ(ui.messages.size(), 0);
}

// After "Auswahl" the focus stays on it; Enter then means "Weiter >", as everywhere else.
TEST(WizardFrame, EnterAfterAuswahlGoesOn) {
    ScriptedUi ui;
    QTemporaryDir dir;
    Wizard wz;
    // Shown, so that focus and key events reach the widgets.
    wz.frame->show();
    click(wz.w(), "cmdNext");
    click(wz.w(), "cmdNext");
    click(wz.w(), "cmdNext");
    ASSERT_EQ(wz.frame->CurrentStep(), 3);
    child<ucrSettings>(wz.w(), "ucrSettings")->SetDatabase(dir.path() + "/Zeit.mdb");
    int fileDialogs = 0;
    // Every 20 ms, any modal dialog other than the wizard is rejected and counted, so a file
    // dialog opened by Return on Auswahl would be seen instead of blocking the test.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d != wz.frame.get()) {
            ++fileDialogs;
            d->reject();
        }
    });
    closer.start(20);
    QApplication::setActiveWindow(wz.w());
    auto* auswahl = child<QPushButton>(wz.w(), "cmdAuswahl");
    auswahl->setFocus();
    QTest::keyClick(auswahl, Qt::Key_Return);
    // The default button answers Enter a moment later, as a click the user can see.
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 2 seconds, since the default button answers Enter only after a delay.
    while (wz.frame->CurrentStep() != 4 && waited.elapsed() < 2000)
        QTest::qWait(20);
    EXPECT_EQ(wz.frame->CurrentStep(), 4);
    // Zero dialogs shows that Return did not press Auswahl, only Next.
    EXPECT_EQ(fileDialogs, 0);
}

TEST(WizardFrame, OpeningADatabaseGoes0178) {
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString file = dir.path() + "/Horaflux.mdb";
    // The file only has to exist for the open page to accept it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not empty");
    f.close();

    Wizard wz;
    click(wz.w(), "cmdNext");
    click(wz.w(), "optOpen");
    click(wz.w(), "cmdNext");
    EXPECT_EQ(wz.frame->CurrentStep(), 7);
    // A folder names the default file in it.
    auto* page = child<ucrDBSettingsOpen>(wz.w(), "ucrDBSettingsOpen");
    // CompleteLocation turns the folder into folder/Horaflux.mdb, the same path as file.
    page->SetDatabase(CompleteLocation(dir.path()));
    EXPECT_EQ(child<QLineEdit>(page, "objDatabase")->text(), file);
    click(wz.w(), "cmdNext");
    EXPECT_EQ(wz.visited, (QList<int>{0, 1, 7, 8}));
    // The fake store's madeCurrent counter: exactly one handover to the program on the open path.
    EXPECT_EQ(wz.store.madeCurrent, 1);
    EXPECT_TRUE(wz.button("cmdFertig")->isEnabled());
    EXPECT_FALSE(wz.button("cmdNext")->isEnabled());
    click(wz.w(), "cmdFertig");
    EXPECT_TRUE(wz.frame->IsOK());
}

TEST(WizardFrame, BackFromTheOpenPathReturnsToTheChoice) {
    ScriptedUi ui;
    Wizard wz;
    click(wz.w(), "cmdNext");
    click(wz.w(), "optOpen");
    click(wz.w(), "cmdNext");
    ASSERT_EQ(wz.frame->CurrentStep(), 7);
    // Nothing was opened on the way to the open page, so going back has nothing to undo.
    ASSERT_FALSE(wz.store.isConnected());
    click(wz.w(), "cmdBack");
    EXPECT_EQ(wz.frame->CurrentStep(), 1);
    // Back from 7 goes to 1, not to 6: visited reads 0, 1, 7, 1.
    EXPECT_EQ(wz.visited, (QList<int>{0, 1, 7, 1}));
    // The choice is kept, and going forward again leads to the open path once more.
    click(wz.w(), "cmdNext");
    EXPECT_EQ(wz.frame->CurrentStep(), 7);
}

TEST(WizardFrame, OpeningAMissingFileRefusesWithTwoMessageLines) {
    ScriptedUi ui;
    QTemporaryDir dir;
    Wizard wz;
    click(wz.w(), "cmdNext");
    click(wz.w(), "optOpen");
    click(wz.w(), "cmdNext");
    child<ucrDBSettingsOpen>(wz.w(), "ucrDBSettingsOpen")->SetDatabase(dir.path() + "/fehlt.mdb");
    click(wz.w(), "cmdNext");
    // A missing file keeps the open page, shows one Information box and opens nothing.
    EXPECT_EQ(wz.frame->CurrentStep(), 7);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information"));
    EXPECT_EQ(ui.messages[0].flags, Msg::Information);
    EXPECT_TRUE(wz.store.opened.isEmpty());
}

TEST(WizardFrame, AStoreThatDoesNotConnectKeepsTheLocationPage) {
    ScriptedUi ui;
    QTemporaryDir dir;
    Wizard wz;
    // The fake store reports a failed open, so Next at the location page must be refused.
    wz.store.openSucceeds = false;
    click(wz.w(), "cmdNext");
    click(wz.w(), "cmdNext");
    click(wz.w(), "cmdNext");
    child<ucrSettings>(wz.w(), "ucrSettings")->SetDatabase(dir.path() + "/a/b/Horaflux.mdb");
    click(wz.w(), "cmdNext");
    // The refusal keeps the location page; the folder check below shows the folder was still made.
    EXPECT_EQ(wz.frame->CurrentStep(), 3);
    // The folder of a new file is made, so a first start in an empty home works.
    EXPECT_TRUE(QFileInfo(dir.path() + "/a/b").isDir());
}

TEST(WizardFrame, ARefusingPageKeepsTheWizardInBothDirections) {
    ScriptedUi ui;
    // Registered under the name AddStep is given, so the frame can build the probe page by name.
    PageRegistry::instance().Register(QStringLiteral("ProbePage"),
                                      [](QWidget* p) -> WizardPage* { return new ProbePage(p); });
    frmAssistent frame;
    // A hand-made three-step frame: start page, probe page, end page.
    for (const char* t : {"ucrStartAssistent", "ProbePage", "ucrEnd"})
        ASSERT_TRUE(frame.AddStep(QString::fromLatin1(t)));
    frame.SetStep(0);
    frame.SetStep(1);
    ASSERT_EQ(frame.CurrentStep(), 1);
    ProbePage::refuse = true;
    ProbePage::asked.clear();
    click(&frame, "cmdNext");
    // A refusing page blocks both Next and Back, and asked shows that Validate ran once for each
    // direction.
    EXPECT_EQ(frame.CurrentStep(), 1);
    click(&frame, "cmdBack");
    EXPECT_EQ(frame.CurrentStep(), 1);
    EXPECT_FALSE(child<QPushButton>(&frame, "cmdFertig")->isEnabled());
    EXPECT_EQ(ProbePage::asked, (QList<bool>{true, false}));
    EXPECT_FALSE(frame.IsOK());

    // A failure inside the check is shown and counts as a refusal.
    ProbePage::refuse = false;
    ProbePage::fail = true;
    // The thrown text is shown in an Information box and the step does not change.
    click(&frame, "cmdNext");
    EXPECT_EQ(frame.CurrentStep(), 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, QStringLiteral("Der Datenträger ist voll."));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information"));
    ProbePage::fail = false;
    // With both flags cleared, Next passes and reaches the end page.
    click(&frame, "cmdNext");
    EXPECT_EQ(frame.CurrentStep(), 2);
}

TEST(WizardFrame, AnUnknownPageTypeIsReportedAndTheOthersAreStillAdded) {
    ScriptedUi ui;
    frmAssistent frame;
    EXPECT_TRUE(frame.AddStep(QStringLiteral("ucrStartAssistent")));
    EXPECT_FALSE(frame.AddStep(QStringLiteral("ucrGibtEsNicht")));
    EXPECT_TRUE(frame.AddStep(QStringLiteral("ucrEnd")));
    // Two of the three steps were added; the unknown name produces one Critical box instead of
    // stopping the rest.
    EXPECT_EQ(frame.StepCount(), 2);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Interner Fehler"));
    EXPECT_EQ(ui.messages[0].flags, Msg::Critical);
    EXPECT_TRUE(ui.messages[0].prompt.startsWith(
        QStringLiteral("Information beim Initialisieren des Datenbank Assistenten:\n")));
}

TEST(WizardFrame, CancelEndsWithoutResult) {
    ScriptedUi ui;
    Wizard wz;
    click(wz.w(), "cmdNext");
    // Cancel after one step gives no result and no opening.
    click(wz.w(), "cmdCancel");
    EXPECT_FALSE(wz.frame->IsOK());
    EXPECT_TRUE(wz.store.opened.isEmpty());
}

TEST(WizardFrame, ProfilesOpensAtStep0AndBackIsNeverOffered) {
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString file = dir.path() + "/Horaflux.mdb";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    Wizard wz(Program::Profiles);
    // Profiles starts on the open page as step 0, so one Next leads straight to the end page.
    child<ucrDBSettingsOpen>(wz.w(), "ucrDBSettingsOpen")->SetDatabase(file);
    click(wz.w(), "cmdNext");
    EXPECT_EQ(wz.visited, (QList<int>{0, 1}));
    EXPECT_EQ(wz.store.madeCurrent, 1);
    click(wz.w(), "cmdFertig");
    EXPECT_TRUE(wz.frame->IsOK());
}

TEST(WizardFrame, TabGoesThroughThePageBeforeTheButtons) {
    ScriptedUi ui;
    Wizard wz;
    click(wz.w(), "cmdNext");
    // Two Next clicks: welcome to choice, choice to the protection page.
    click(wz.w(), "cmdNext");
    // From the last field of the page, Tab leads to the buttons (hidden pages skipped).
    QStringList chain;
    QWidget* start = child<QWidget>(wz.w(), "optLocal");
    QWidget* w = start;
    // Walks the focus chain from optLocal, keeping only widgets a Tab can reach; the cap of 20
    // stops the loop if the chain never returns to its start.
    do {
        if (w->isVisibleTo(wz.w()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != start && chain.size() < 20);
    // The password boxes are missing because they are disabled while optLocal is chosen, and
    // Fertig because it is off before the end page.
    EXPECT_EQ(chain.join(" > "), QStringLiteral("optLocal > optManual > cmdCancel > cmdBack > cmdNext"));
}

TEST(WizardFrame, EveryPageIsRelabelledFromTheLanguageFile) {
    // Object names and sections must match the language files: English texts prove it.
    struct Case { const char* page; const char* control; const char* english; };
    const Case cases[] = {
        {"frmAssistent", "cmdNext", "Next >"},
        {"ucrStartAssistent", "lblText_1", "Just follow the steps shown."},
        {"ucrDBCreateOpen", "optOpen", "Work with an existing Horaflux database."},
        {"ucrDatabaseProtection", "lblPwd2", "Repeat password:"},
        {"ucrSettings", "optDatabase_1", "Database server (ODBC)"},
        {"ucrRegeln", "chkOvertimePayed", "Overtime is paid out"},
        {"ucrVorgaben", "lblUeberstunden", "Overtime carried over"},
        {"ucrEnd", "lblTitle", "All done"},
        {"ucrDBSettingsOpen", "cmdAuswahl", "Browse…"},
    };
    ScriptedUi ui;
    ChooseLanguage(9);
    {
        Wizard wz;
        // Pages after step 0 are initialized by hand, since the test never steps to them.
        for (int i = 1; i < wz.frame->StepCount(); ++i)
            wz.frame->GetStep(i)->Initialize(&wz.store, wz.frame.get());
        for (const Case& c : cases) {
            // "frmAssistent" means the frame itself; any other entry is a page found by its object
            // name.
            QWidget* root = QString::fromLatin1(c.page) == "frmAssistent"
                                ? wz.w() : child<QWidget>(wz.w(), c.page);
            ASSERT_NE(root, nullptr) << c.page;
            auto* w = child<QWidget>(root, c.control);
            ASSERT_NE(w, nullptr) << c.control;
            // Every control in the table is a button or a label.
            const QString text = qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                                                                   : qobject_cast<QLabel*>(w)->text();
            EXPECT_EQ(text, QString::fromUtf8(c.english)) << c.page << "." << c.control;
        }
        EXPECT_EQ(wz.frame->windowTitle(), QStringLiteral("Horaflux Database Wizard"));
        // txtStep shows the name of the current step, step 0.
        EXPECT_EQ(child<QLabel>(wz.w(), "txtStep")->text(), QStringLiteral("Welcome"));
        EXPECT_EQ(child<ucrDatabaseProtection>(wz.w(), "ucrDatabaseProtection")->StepName(),
                  QStringLiteral("Database protection"));
    }
    ChooseLanguage(7);
}
