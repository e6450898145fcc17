// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeWizardStore.h"
#include "ScriptedUi.h"
#include "TestEnvironment.h"
#include "WizardTestUtil.h"
#include "services/Crypt.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "wizard/WizardPages.h"

#include <QCheckBox>
#include <QTest>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace hf;
using namespace hf::test;

namespace {

// Stands in for the frame: records each SetStep a page asks for and the last Next and Finish
// states; Next starts on, Finish off.
struct RecordingHost : PageHost {
    QList<int> steps;
    bool next = true, finish = false;
    void SetStep(int index) override { steps << index; }
    void SetNextEnabled(bool on) override { next = on; }
    void SetFinishEnabled(bool on) override { finish = on; }
};

// The page as the wizard makes it current.
template <class Page>
std::unique_ptr<Page> open(FakeWizardStore& store, RecordingHost& host) {
    // Built without a parent and initialized straight away, as the wizard does when a page becomes
    // current.
    auto page = std::make_unique<Page>();
    page->Initialize(&store, &host);
    return page;
}

// Each country has a "-" row next to its states; it is counted in the state list, so Deutschland
// has 3 entries and Österreich 2.
QList<LaenderRow> someStates() {
    return {{1, "Deutschland", "-"}, {2, "Deutschland", "Bayern"}, {3, "Deutschland", "Sachsen"},
            {40, "Österreich", "-"}, {41, "Österreich", "Tirol"}};
}

} // namespace

// ---- helpers ----

TEST(WizardText, CompleteLocation) {
    struct Case { const char* in; const char* out; };
    // A folder gets /Horaflux.mdb appended, without a doubled slash; a file name is kept whatever
    // its suffix; ODBC strings in either case and the empty string pass unchanged.
    const Case cases[] = {
        {"/home/anna/Daten", "/home/anna/Daten/Horaflux.mdb"},
        {"/home/anna/Daten/", "/home/anna/Daten/Horaflux.mdb"},
        {"/srv/zeit.MDB", "/srv/zeit.MDB"},
        {"/srv/last.db", "/srv/last.db"},   // a file, whatever its suffix
        {"odbc;DSN=zeit", "odbc;DSN=zeit"},
        {"ODBC;DRIVER={PostgreSQL Unicode};SERVER=db", "ODBC;DRIVER={PostgreSQL Unicode};SERVER=db"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompleteLocation(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(WizardText, NumbersInTheGermanAndThePointForm) {
    struct Case { const char* text; bool ok; double value; };
    // Comma and point both work, spaces around the number are dropped and a sign is allowed; empty
    // text, words and more than one separator are refused.
    const Case cases[] = {{"38,5", true, 38.5}, {"38.5", true, 38.5}, {" 40 ", true, 40},
                          {"-2", true, -2}, {"", false, 0}, {"vierzig", false, 0}, {"1,2,3", false, 0}};
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(ParseNumber(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(FormatNumber(38.5), QStringLiteral("38,5"));
    // FormatNumber always writes one decimal with a comma and no thousands separator: 1234 gives
    // "1234,0".
    EXPECT_EQ(FormatNumber(1234), QStringLiteral("1234,0"));
}

// ---- ucrDBCreateOpen ----

TEST(ucrDBCreateOpen, OpenRedirectsToTheOpenPathAndCreatePasses) {
    FakeWizardStore store;
    RecordingHost host;
    auto page = open<ucrDBCreateOpen>(store, host);
    EXPECT_TRUE(child<QRadioButton>(page.get(), "optCreate")->isChecked());
    // Create is the default and passes forward without redirecting.
    EXPECT_TRUE(page->Validate(true));
    click(page.get(), "optOpen");
    // With optOpen, back still passes; forward is refused while the page asks the host for step 7,
    // and host.steps shows that only the forward call did so.
    EXPECT_TRUE(page->Validate(false));
    EXPECT_FALSE(page->Validate(true));
    EXPECT_EQ(host.steps, QList<int>{7});
}

// ---- ucrDatabaseProtection ----

TEST(ucrDatabaseProtection, PasswordBoxesFollowTheChoice) {
    FakeWizardStore store;
    RecordingHost host;
    auto page = open<ucrDatabaseProtection>(store, host);
    // Local is the default, and the password boxes are off until the own password is chosen.
    EXPECT_TRUE(child<QRadioButton>(page.get(), "optLocal")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(page.get(), "txtPwd1")->isEnabled());
    click(page.get(), "optManual");
    EXPECT_TRUE(child<QLineEdit>(page.get(), "txtPwd1")->isEnabled());
    EXPECT_TRUE(child<QLabel>(page.get(), "lblPwd2")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(page.get(), "txtPwd2")->echoMode(), QLineEdit::Password);
    click(page.get(), "optLocal");
    EXPECT_FALSE(child<QLineEdit>(page.get(), "txtPwd2")->isEnabled());
}

TEST(ucrDatabaseProtection, TypedPasswordsAreChecked) {
    struct Case { const char* name; const char* pwd1; const char* pwd2; bool passes; };
    const Case cases[] = {
        {"different", "geheim", "geheimm", false},
        {"empty", "", "", false},
        {"same", "geheim", "geheim", true},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        FakeWizardStore store;
        RecordingHost host;
        auto page = open<ucrDatabaseProtection>(store, host);
        click(page.get(), "optManual");
        type(page.get(), "txtPwd1", QString::fromUtf8(c.pwd1));
        type(page.get(), "txtPwd2", QString::fromUtf8(c.pwd2));
        EXPECT_EQ(page->Validate(true), c.passes) << c.name;
        EXPECT_EQ(ui.messages.size(), c.passes ? 0 : 1) << c.name;
        if (!c.passes) {
            EXPECT_EQ(ui.messages[0].flags, Msg::Information) << c.name;
        }
        // Nothing is remembered for a refused password; back always passes.
        EXPECT_EQ(store.pending, c.passes ? QString::fromUtf8(c.pwd1) : QString()) << c.name;
        EXPECT_TRUE(page->Validate(false)) << c.name;
    }
}

TEST(ucrDatabaseProtection, ANewDatabaseGetsThePasswordAtItsFirstOpening) {
    ScriptedUi ui;
    FakeWizardStore store;
    RecordingHost host;
    auto page = open<ucrDatabaseProtection>(store, host);
    click(page.get(), "optManual");
    type(page.get(), "txtPwd1", "Sommer 2004");
    type(page.get(), "txtPwd2", "Sommer 2004");
    ASSERT_TRUE(page->Validate(true));
    // An unconnected store does not get the password set; it waits as the next password for the
    // first opening, and one "MultiUserDB" tip is shown.
    EXPECT_EQ(store.GetNextPassword(), QStringLiteral("Sommer 2004"));
    EXPECT_TRUE(store.passwordsSet.isEmpty());
    EXPECT_EQ(ui.tips, QStringList{"MultiUserDB"});
}

TEST(ucrDatabaseProtection, ThePasswordHintOnlyComesWithAPassword) {
    ScriptedUi ui;
    FakeWizardStore store;
    RecordingHost host;
    auto page = open<ucrDatabaseProtection>(store, host);
    click(page.get(), "optLocal");
    ASSERT_TRUE(page->Validate(true));
    // With the local choice no tip appears.
    EXPECT_TRUE(ui.tips.isEmpty());
}

TEST(ucrDatabaseProtection, AConnectedStoreShowsAndChangesItsPassword) {
    struct Case { const char* name; const char* current; const char* second; bool manual; };
    const Case cases[] = {
        {"this computer's key", "LOCALKEY", "", false},
        {"no password", "", "", false},
        {"own password", "geheim", "", true},
        {"directory key", "DOMAINKEY", "DOMAINKEY", true},
    };
    // For a connected store the current password picks the option: "LOCALKEY" and an empty one
    // show local, an own one shows manual with its text, and one equal to store.standard[1] shows
    // manual too.
    for (const Case& c : cases) {
        ScriptedUi ui;
        FakeWizardStore store;
        store.connected = true;
        store.current = QString::fromUtf8(c.current);
        store.standard[1] = QString::fromUtf8(c.second);
        RecordingHost host;
        auto page = open<ucrDatabaseProtection>(store, host);
        EXPECT_EQ(child<QRadioButton>(page.get(), "optManual")->isChecked(), c.manual) << c.name;
        EXPECT_EQ(child<QLineEdit>(page.get(), "txtPwd1")->text(), c.manual ? store.current : QString()) << c.name;
    }

    ScriptedUi ui;
    FakeWizardStore store;
    store.connected = true;
    store.current = QStringLiteral("alt");
    RecordingHost host;
    auto page = open<ucrDatabaseProtection>(store, host);
    type(page.get(), "txtPwd1", "neu");
    type(page.get(), "txtPwd2", "neu");
    ASSERT_TRUE(page->Validate(true));
    // A connected store gets the new password right away, with nothing pending.
    EXPECT_EQ(store.passwordsSet, QStringList{"neu"});
    // Giving the own password up makes it a plain file again.
    click(page.get(), "optLocal");
    ASSERT_TRUE(page->Validate(true));
    // The local choice sets the empty password, making the file plain again.
    EXPECT_EQ(store.passwordsSet, (QStringList{"neu", ""}));
    ASSERT_TRUE(page->Validate(true));
    // Validating again changes nothing once the file is already plain.
    EXPECT_EQ(store.passwordsSet.size(), 2);
}

TEST(ucrDatabaseProtection, AFailedPasswordChangeIsToldAndRefused) {
    // Setting an own password, and giving it up for a plain file.
    for (bool manual : {true, false}) {
        ScriptedUi ui;
        FakeWizardStore store;
        store.connected = true;
        store.current = QStringLiteral("alt");
        store.passwordFails = true;
        RecordingHost host;
        auto page = open<ucrDatabaseProtection>(store, host);
        click(page.get(), manual ? "optManual" : "optLocal");
        type(page.get(), "txtPwd1", "neu");
        type(page.get(), "txtPwd2", "neu");
        // Both Validate and Save refuse when the store cannot change the password, and the old
        // password stays.
        EXPECT_FALSE(page->Validate(true)) << manual;
        EXPECT_FALSE(page->Save()) << manual;
        EXPECT_EQ(store.current, QStringLiteral("alt"));
        ASSERT_EQ(ui.messages.size(), 2) << manual;
        clsLocalize texts;
        texts.Init(ProgramName(), QStringLiteral("ucrDatabaseProtection"));
        // One message per refused call, both taken from the page's language section: registered
        // string 6 as text, string 4 as title.
        EXPECT_EQ(ui.messages[0].prompt, texts.getRegisteredString(6));
        EXPECT_FALSE(ui.messages[0].prompt.isEmpty());
        EXPECT_EQ(ui.messages[0].title, texts.getRegisteredString(4));
        // No hint that everyone needs a password the file did not get.
        EXPECT_TRUE(ui.tips.isEmpty()) << manual;
    }
}

// ---- location pages ----

TEST(ucrSettings, ShowsTheSavedLocationCompletedAndItsKind) {
    struct Case { const char* saved; const char* shown; const char* option; };
    const Case cases[] = {
        {"/daten/zeit", "/daten/zeit/Horaflux.mdb", "optDatabase"},
        {"/daten/zeit.mdb", "/daten/zeit.mdb", "optDatabase"},
        {"ODBC;DSN=Zeiterfassung", "ODBC;DSN=Zeiterfassung", "optDatabase_1"},
    };
    clsCrypt crypt;
    for (const Case& c : cases) {
        // The location is saved encrypted with SettingsCipherKey in the shared section, the form
        // the page reads it back from.
        SaveSetting(kApplication, kSharedSection, "Datenbank", crypt.Crypt(SettingsCipherKey(), QString::fromUtf8(c.saved)));
        FakeWizardStore store;
        RecordingHost host;
        auto page = open<ucrSettings>(store, host);
        EXPECT_EQ(page->GetDatabase(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(child<QRadioButton>(page.get(), c.option)->isChecked()) << c.saved;
        // Typed as well as chosen; what is typed sets the kind.
        QLineEdit* field = child<QLineEdit>(page.get(), "objDatabase");
        EXPECT_FALSE(field->isReadOnly());
        field->clear();
        // keyClicks sends real key events, so the text-changed handling that switches the kind to
        // ODBC runs.
        QTest::keyClicks(field, QStringLiteral("ODBC;DSN=Andere"));
        EXPECT_EQ(page->GetDatabase(), QStringLiteral("ODBC;DSN=Andere"));
        EXPECT_TRUE(child<QRadioButton>(page.get(), "optDatabase_1")->isChecked());
    }
    // Without a saved location the default file in the user's data folder is proposed.
    DeleteSetting(kApplication, kSharedSection, "Datenbank");
    FakeWizardStore store;
    RecordingHost host;
    // Without a saved setting the open page proposes Horaflux.mdb below the test's home folder.
    auto page = open<ucrDBSettingsOpen>(store, host);
    EXPECT_TRUE(page->GetDatabase().endsWith("/Horaflux.mdb"));
    EXPECT_TRUE(page->GetDatabase().startsWith(TestHome())) << page->GetDatabase().toStdString();
}

TEST(ucrSettings, ReopensOnlyWhenSomethingChanged) {
    ScriptedUi ui;
    FakeWizardStore store;
    RecordingHost host;
    auto page = open<ucrSettings>(store, host);
    page->SetDatabase("ODBC;DSN=Zeit");
    ASSERT_TRUE(page->Validate(true));
    ASSERT_TRUE(page->Validate(true));
    // The second Validate neither reopens nor changes the place, since the store is already
    // connected to it.
    EXPECT_EQ(store.opened.size(), 1);      // same place, connected, nothing pending
    store.pending = "neu";
    ASSERT_TRUE(page->Validate(true));
    EXPECT_EQ(store.opened.size(), 2);      // a pending password needs the opening
    // Back never opens anything.
    EXPECT_TRUE(page->Validate(false));
}

TEST(ucrSettings, AuswahlForAServerTakesTheChosenConnectString) {
    FakeWizardStore store;
    store.odbcChoice = "ODBC;DSN=Firma;UID=zeit";
    RecordingHost host;
    auto page = open<ucrSettings>(store, host);
    page->SetDatabase("/x/Horaflux.mdb");
    click(page.get(), "optDatabase_1");
    click(page.get(), "cmdAuswahl");
    // With the server option, Auswahl takes the connect string the store's source dialog returns.
    EXPECT_EQ(page->GetDatabase(), store.odbcChoice);
    // Cancelling the source dialog keeps what was there.
    store.odbcChoice.clear();
    // An empty choice stands for a cancelled dialog and leaves the field as it was.
    click(page.get(), "cmdAuswahl");
    EXPECT_EQ(page->GetDatabase(), QStringLiteral("ODBC;DSN=Firma;UID=zeit"));
}

// ---- ucrRegeln ----

TEST(ucrRegeln, LoadsRulesCountriesAndState) {
    FakeWizardStore store;
    store.laender = someStates();
    store.regeln.Wochenstunden = 38.5;
    store.regeln.Wochentage = 5;
    store.regeln.Jahresurlaub = 28;
    store.regeln.Fahrtzeitanrechnung = 50;
    store.regeln.LaenderID = 3;
    store.regeln.OvertimeKey = 'P';
    store.regeln.MaximumOvertime = 20;
    RecordingHost host;
    // LaenderID 3 is Sachsen, so the page selects Deutschland and its three rows; 38.5 hours show
    // as "38,5", while travel time 50 and cap 20 show with one decimal.
    auto page = open<ucrRegeln>(store, host);
    auto* land = child<QComboBox>(page.get(), "objLand");
    auto* state = child<QComboBox>(page.get(), "objBundesland");
    ASSERT_EQ(land->count(), 3);                 // "no country", Deutschland, Österreich
    EXPECT_EQ(land->currentText(), QStringLiteral("Deutschland"));
    EXPECT_EQ(state->count(), 3);
    EXPECT_EQ(state->currentText(), QStringLiteral("Sachsen"));
    EXPECT_TRUE(state->isEnabled());
    EXPECT_EQ(child<QLineEdit>(page.get(), "objWochenarbeitszeit")->text(), QStringLiteral("38,5"));
    EXPECT_EQ(child<QLineEdit>(page.get(), "objWochentage")->text(), QStringLiteral("5"));
    EXPECT_EQ(child<QLineEdit>(page.get(), "objJahresurlaub")->text(), QStringLiteral("28"));
    EXPECT_EQ(child<QLineEdit>(page.get(), "objFahrtzeitanrechnung")->text(), QStringLiteral("50,0"));
    // Key 'P' ticks both the cap and the paid box.
    EXPECT_TRUE(child<QCheckBox>(page.get(), "chkOvertimeRestricted")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(page.get(), "chkOvertimePayed")->isChecked());
    EXPECT_EQ(child<QLineEdit>(page.get(), "txtMaxOvertime")->text(), QStringLiteral("20,0"));
    EXPECT_TRUE(child<QRadioButton>(page.get(), "optAngestellter")->isChecked());

    // Another country: its states, the first chosen; no country: the list is off.
    land->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand to run the
    // page's country handling.
    emit land->activated(2);
    EXPECT_EQ(state->count(), 2);
    EXPECT_EQ(state->currentIndex(), 0);
    land->setCurrentIndex(0);
    emit land->activated(0);
    EXPECT_FALSE(state->isEnabled());
}

TEST(ucrRegeln, ANoStateProfileShowsNoCountry) {
    FakeWizardStore store;
    store.laender = someStates();
    RecordingHost host;
    auto page = open<ucrRegeln>(store, host);
    // With no state in the profile, index 0 ("no country") is chosen and the state list is off;
    // without a cap, the cap value and the paid box are off too.
    EXPECT_EQ(child<QComboBox>(page.get(), "objLand")->currentIndex(), 0);
    EXPECT_FALSE(child<QComboBox>(page.get(), "objBundesland")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(page.get(), "chkOvertimeRestricted")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(page.get(), "txtMaxOvertime")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(page.get(), "chkOvertimePayed")->isEnabled());
}

TEST(ucrRegeln, SelfEmployedWritesAPlainFullTimeWeekWhateverWasTyped) {
    ScriptedUi ui;
    FakeWizardStore store;
    RecordingHost host;
    auto page = open<ucrRegeln>(store, host);
    type(page.get(), "objWochentage", "3");
    type(page.get(), "objWochenarbeitszeit", "20");
    type(page.get(), "objJahresurlaub", "10");
    click(page.get(), "optSelbststaendig");
    EXPECT_FALSE(child<QGroupBox>(page.get(), "fraArbeitszeit")->isEnabled());
    // Self-employed writes 5 days, 40 hours and 30 vacation days, ignoring the 3, 20 and 10 typed,
    // and shows no message.
    ASSERT_TRUE(page->Validate(true));
    ASSERT_EQ(store.regelnWritten.size(), 1);
    const RegelnValues& v = store.regelnWritten[0];
    EXPECT_EQ(v.Wochentage, 5);
    EXPECT_EQ(v.Wochenstunden, 40);
    EXPECT_EQ(v.Jahresurlaub, 30);
    EXPECT_TRUE(v.Selbststaendig);
    EXPECT_TRUE(ui.messages.isEmpty());
    // Back to employee: the fields are open again, the cap fields only with the cap.
    click(page.get(), "optAngestellter");
    EXPECT_TRUE(child<QGroupBox>(page.get(), "fraArbeitszeit")->isEnabled());
    // Back to employee, the work-time group opens again, but the cap value stays off because the
    // cap box is unticked.
    EXPECT_FALSE(child<QLineEdit>(page.get(), "txtMaxOvertime")->isEnabled());
}

TEST(ucrRegeln, RangeChecksShowOneMessageEachAndRefuse) {
    struct Case { const char* name; const char* days; const char* hours; const char* vacation; const char* drive; int messages; };
    const Case cases[] = {
        {"8 days and 300 vacation days", "8", "40", "300", "0", 2},
        {"hours beyond days times 24", "1", "25", "30", "0", 1},
        {"drive time over 100 %", "5", "40", "30", "100,5", 1},
        {"not a number", "fünf", "40", "30", "0", 1},
        {"negative", "5", "-40", "30", "0", 1},
        {"the limits themselves", "7", "168", "260", "100", 0},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        FakeWizardStore store;
        RecordingHost host;
        auto page = open<ucrRegeln>(store, host);
        type(page.get(), "objWochentage", QString::fromUtf8(c.days));
        type(page.get(), "objWochenarbeitszeit", QString::fromUtf8(c.hours));
        type(page.get(), "objJahresurlaub", QString::fromUtf8(c.vacation));
        type(page.get(), "objFahrtzeitanrechnung", QString::fromUtf8(c.drive));
        EXPECT_EQ(page->Validate(true), c.messages == 0) << c.name;
        EXPECT_EQ(ui.messages.size(), c.messages) << c.name;
        for (const auto& m : ui.messages) {
            EXPECT_EQ(m.title, QStringLiteral("Information")) << c.name;
            EXPECT_EQ(m.flags, Msg::Information) << c.name;
        }
        // Refused rules are not stored.
        EXPECT_EQ(store.regelnWritten.size(), c.messages == 0 ? 1 : 0) << c.name;
        // Back passes even with values that forward refuses.
        EXPECT_TRUE(page->Validate(false)) << c.name;
    }
}

TEST(ucrRegeln, OvertimeKeyAndStateAreStored) {
    struct Case { bool restricted; bool payed; int key; };
    // Without the cap the key is '-' whether paid or not; with the cap, unpaid gives 'C' and paid
    // gives 'P'.
    const Case cases[] = {{false, false, '-'}, {false, true, '-'}, {true, false, 'C'}, {true, true, 'P'}};
    for (const Case& c : cases) {
        ScriptedUi ui;
        FakeWizardStore store;
        store.laender = someStates();
        RecordingHost host;
        auto page = open<ucrRegeln>(store, host);
        auto* land = child<QComboBox>(page.get(), "objLand");
        // Österreich, then its second row Tirol: LaenderID 41.
        land->setCurrentIndex(2);
        emit land->activated(2);
        child<QComboBox>(page.get(), "objBundesland")->setCurrentIndex(1);
        // The paid box can only be ticked while the cap is on.
        child<QCheckBox>(page.get(), "chkOvertimeRestricted")->setChecked(true);
        child<QCheckBox>(page.get(), "chkOvertimePayed")->setChecked(c.payed);
        child<QCheckBox>(page.get(), "chkOvertimeRestricted")->setChecked(c.restricted);
        type(page.get(), "txtMaxOvertime", "12,5");
        ASSERT_TRUE(page->Validate(true));
        ASSERT_EQ(store.regelnWritten.size(), 1);
        EXPECT_EQ(store.regelnWritten[0].OvertimeKey, c.key);
        EXPECT_EQ(store.regelnWritten[0].LaenderID, 41);
        // The cap value 12,5 is stored as 12.5 even when the cap is off.
        EXPECT_DOUBLE_EQ(store.regelnWritten[0].MaximumOvertime, 12.5);
    }
}

TEST(ucrRegeln, AFailedWriteIsShownAndRefuses) {
    ScriptedUi ui;
    FakeWizardStore store;
    store.storeFails = true;
    RecordingHost host;
    auto regeln = open<ucrRegeln>(store, host);
    // Each page refuses when the store write fails and shows one message, so two in total.
    EXPECT_FALSE(regeln->Validate(true));
    auto vorgaben = open<ucrVorgaben>(store, host);
    EXPECT_FALSE(vorgaben->Validate(true));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information"));
}

// ---- ucrVorgaben ----

TEST(ucrVorgaben, BalancesAreCheckedAndStored) {
    ScriptedUi ui;
    FakeWizardStore store;
    // Name, vacation rest, overtime rest and sick days, in the order the fields are checked below.
    store.vorgaben = {"Anna O'Neil", 12, 3.5, 2};
    RecordingHost host;
    auto page = open<ucrVorgaben>(store, host);
    EXPECT_EQ(child<QLineEdit>(page.get(), "objName")->text(), QStringLiteral("Anna O'Neil"));
    EXPECT_EQ(child<QLineEdit>(page.get(), "objUeberstunden")->text(), QStringLiteral("3,5"));
    type(page.get(), "objUrlaub", "zwölf");
    // A word in the vacation box is refused with one message and nothing is written.
    EXPECT_FALSE(page->Validate(true));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(store.vorgabenWritten.isEmpty());
    type(page.get(), "objUrlaub", "");          // an empty box counts as 0
    type(page.get(), "objName", "  Anna Schmidt ");
    ASSERT_TRUE(page->Validate(true));
    ASSERT_EQ(store.vorgabenWritten.size(), 1);
    // The empty vacation box is stored as 0, the name without its surrounding spaces, and the
    // untouched balances as they were loaded.
    EXPECT_EQ(store.vorgabenWritten[0].RestUrlaub, 0);
    EXPECT_EQ(store.vorgabenWritten[0].RestUeberstunden, 3.5);
    EXPECT_EQ(store.vorgabenWritten[0].Krank, 2);
    EXPECT_EQ(store.vorgabenWritten[0].UserName, QStringLiteral("Anna Schmidt"));
}

TEST(ucrVorgaben, SelfEmployedHasNoVacationOrOvertimeBalance) {
    FakeWizardStore store;
    RecordingHost host;
    auto page = open<ucrVorgaben>(store, host);
    EXPECT_TRUE(child<QLineEdit>(page.get(), "objUrlaub")->isEnabled());
    store.regeln.Selbststaendig = true;          // the rules page changed it meanwhile
    // Initialize reads the rules again, so a change made on the rules page reaches this page the
    // next time it becomes current.
    page->Initialize(&store, &host);
    EXPECT_FALSE(child<QLineEdit>(page.get(), "objUrlaub")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(page.get(), "objUeberstunden")->isEnabled());
    EXPECT_FALSE(child<QLabel>(page.get(), "lblUeberstunden")->isEnabled());
    // Sick days stay open for the self-employed; only vacation and overtime are closed.
    EXPECT_TRUE(child<QLineEdit>(page.get(), "objKrank")->isEnabled());
}

// ---- ucrEnd and the Profiles page ----

TEST(ucrEnd, SwitchesTheFrameToFinishing) {
    FakeWizardStore store;
    RecordingHost host;
    auto page = open<ucrEnd>(store, host);
    // Initialize alone switches the host: Next off, Finish on.
    EXPECT_FALSE(host.next);
    EXPECT_TRUE(host.finish);
    EXPECT_TRUE(page->Validate(true));
}

TEST(ProfilesUcrSettings, StartModeSetting) {
    SetProgram(Program::Profiles);
    FakeWizardStore store;
    RecordingHost host;
    auto page = std::make_unique<profiles::ucrSettings>();
    // The Profiles page has the same object name as the location page, "ucrSettings".
    EXPECT_EQ(page->objectName(), QStringLiteral("ucrSettings"));
    // optHFStart_1 is chosen before Initialize has read any setting.
    EXPECT_TRUE(child<QRadioButton>(page.get(), "optHFStart_1")->isChecked());
    SaveSetting(kApplication, "ZU-Vuvaduza", "HFStartWith", "0");
    page->Initialize(&store, &host);
    // HFStartWith "0" selects optHFStart.
    EXPECT_TRUE(child<QRadioButton>(page.get(), "optHFStart")->isChecked());
    click(page.get(), "optHFStart_1");
    EXPECT_FALSE(child<QRadioButton>(page.get(), "optHFStart")->isChecked());
    ASSERT_TRUE(page->Save());
    // Save writes "1" for optHFStart_1 and "0" for optHFStart.
    EXPECT_EQ(ReadSetting(kApplication, "ZU-Vuvaduza", "HFStartWith"), QStringLiteral("1"));
    click(page.get(), "optHFStart");
    page->Save();
    EXPECT_EQ(ReadSetting(kApplication, "ZU-Vuvaduza", "HFStartWith"), QStringLiteral("0"));
    SetProgram(Program::Tool);
}
