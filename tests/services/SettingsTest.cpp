// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelperProcess.h"
#include "ScriptedUi.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"

#include <gtest/gtest.h>
#include <QSettings>

using namespace hf;

namespace {

// Each test starts on an empty settings store, as the time-sheet program.
class Settings : public ::testing::Test {
protected:
    // Clears the shared store before and after each test. TearDown also returns to the Tool
    // program so tests without this fixture are unaffected.
    void SetUp() override {
        QSettings(kApplication, kApplication).clear();
        SetProgram(Program::TimeSheet);
    }
    void TearDown() override {
        QSettings(kApplication, kApplication).clear();
        SetProgram(Program::Tool);
    }
};

} // namespace

// StartProfil has no fixed default; it is expected to fall back to the system user name from
// GetWinBenutzer.
TEST_F(Settings, FreshAccountReadsEveryDefault) {
    // Defaults as the key table gives them.
    const struct { const char* key; QString expected; } cases[] = {
        {"Datenbank", ""}, {"DatabasePwd", ""}, {"language", "0"}, {"ShowTip_Willkommen", "1"},
        {"ScreenSaverAsPause", "1"}, {"AfterStartDialog", "1"}, {"ExternPauseLogging", "1"},
        {"ProjectReminder", "0"}, {"ProjectReminderTime", "0:30"}, {"CheckVarianz", "0"},
        {"UserVarianz", "00:05:00"}, {"RealVarianz", "0"}, {"Zeiteinheiten", "60"},
        {"ZeiteinheitenAusgabe", "100"}, {"ViewHolidays", "True"}, {"ViewWeekends", "False"},
        {"HFMain_column3", "-1"}, {"HFStartWith", "1"}, {"CipherKey", "QuietLampStands"},
        {"StartProfil", GetWinBenutzer()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadKey(QString::fromLatin1(c.key)), c.expected) << c.key;
    // "Current value" keys take the caller's value.
    EXPECT_EQ(ReadKey(QStringLiteral("HFMain_width"), QStringLiteral("640")), QStringLiteral("640"));
    // Keys matched by pattern, such as a ViewGroup_ prefix or a _width suffix, have no table
    // default and return the caller's value.
    EXPECT_EQ(ReadKey(QStringLiteral("ViewGroup_2"), QStringLiteral("120")), QStringLiteral("120"));
    // An unknown key has no table entry, and ReadSetting then returns the default passed in.
    EXPECT_EQ(FindSettingKey(QStringLiteral("NoSuchKey")), nullptr);
    EXPECT_EQ(ReadSetting(kApplication, QStringLiteral("Horaflux"), QStringLiteral("NoSuchKey"), QStringLiteral("d")),
              QStringLiteral("d"));
}

// Prefix keys get a trailing "7" and suffix keys a leading "HFMain". The lookup must return this
// very entry, so no earlier entry may match the same name.
TEST_F(Settings, EveryTableKeyIsFoundByItsOwnName) {
    for (const SettingKey& k : SettingKeys()) {
        QString name = QString::fromLatin1(k.key);
        if (k.match == KeyMatch::Prefix) name += QStringLiteral("7");
        if (k.match == KeyMatch::Suffix) name.prepend(QStringLiteral("HFMain"));
        EXPECT_EQ(FindSettingKey(name), &k) << k.key;
    }
}

// After deleting, the read falls back to the table default "0".
TEST_F(Settings, SaveReadDelete) {
    SaveSetting(kApplication, QStringLiteral("Horaflux"), QStringLiteral("RealVarianz"), QStringLiteral("15"));
    EXPECT_EQ(ReadKey(QStringLiteral("RealVarianz")), QStringLiteral("15"));
    DeleteSetting(kApplication, QStringLiteral("Horaflux"), QStringLiteral("RealVarianz"));
    EXPECT_EQ(ReadKey(QStringLiteral("RealVarianz")), QStringLiteral("0"));
}

// Profiles finds the database the time sheet uses until its own wizard chose one; from then
// on it reads back what it wrote (else the wizard came back at every start).
TEST_F(Settings, ProfilesReadsItsOwnDatabaseFirstThenTheShared) {
    // Written while the time-sheet program is active, so it lands in that program's section.
    SaveKey(QStringLiteral("Datenbank"), QStringLiteral("ABCD"));  // the time-sheet program
    SetProgram(Program::Profiles);
    EXPECT_EQ(ProgramName(), QStringLiteral("ZU-Vuvaduza"));
    // Profiles has no value of its own yet and is expected to read the time-sheet's.
    EXPECT_EQ(ReadKey(QStringLiteral("Datenbank")), QStringLiteral("ABCD"));
    SaveKey(QStringLiteral("Datenbank"), QStringLiteral("EF01"));
    EXPECT_EQ(ReadSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("Datenbank")), QStringLiteral("EF01"));
    // Once written, its own section wins over the shared one.
    EXPECT_EQ(ReadKey(QStringLiteral("Datenbank")), QStringLiteral("EF01"));
    SetProgram(Program::TimeSheet);
    EXPECT_EQ(ReadKey(QStringLiteral("Datenbank")), QStringLiteral("ABCD"));
    SetProgram(Program::Profiles);
    // Program keys of Profiles live in its own section; the language is shared.
    SaveKey(QStringLiteral("HFStartWith"), QStringLiteral("0"));
    // The language is written to a place both programs read, unlike HFStartWith.
    SaveKey(QStringLiteral("language"), QStringLiteral("9"));
    SetProgram(Program::TimeSheet);
    EXPECT_EQ(ReadKey(QStringLiteral("HFStartWith")), QStringLiteral("1"));
    EXPECT_EQ(ReadKey(QStringLiteral("language")), QStringLiteral("9"));
}

// Writes must reach the store at once and reads must not be cached, because the helper runs as a
// separate process on the same test-mode settings.
TEST_F(Settings, AnotherProcessSeesAWriteAtOnceAndBack) {
    SaveSetting(kApplication, QStringLiteral("Horaflux"), QStringLiteral("ScreenSaverAsPause"), QStringLiteral("0"));
    EXPECT_EQ(RunHelper({"get", "Horaflux", "ScreenSaverAsPause"}).trimmed(), QStringLiteral("0"));
    // Read once, so an in-process cache would hold the old value.
    EXPECT_EQ(ReadKey(QStringLiteral("ProjectReminder")), QStringLiteral("0"));
    RunHelper({"set", "Horaflux", "ProjectReminder", "1"});
    EXPECT_EQ(ReadKey(QStringLiteral("ProjectReminder")), QStringLiteral("1"));
    RunHelper({"set", "Horaflux", "ProjectReminder", "0"});
    EXPECT_EQ(ReadKey(QStringLiteral("ProjectReminder")), QStringLiteral("0"));
    // A missing key comes back as the helper's "<missing>" marker.
    EXPECT_EQ(RunHelper({"get", "Horaflux", "Nothing"}).trimmed(), QStringLiteral("<missing>"));
}

// German and English words for true match without regard to case, as does "1". "Ja" is not true,
// and TruthText round-trips through SettingIsTrue.
TEST(SettingTruth, GermanAndEnglishTextsReadAsTrue) {
    for (const char* t : {"Wahr", "True", "true", "WAHR", "1"})
        EXPECT_TRUE(SettingIsTrue(QString::fromLatin1(t))) << t;
    for (const char* t : {"Falsch", "False", "0", "", "Ja"})
        EXPECT_FALSE(SettingIsTrue(QString::fromLatin1(t))) << t;
    EXPECT_TRUE(SettingIsTrue(TruthText(true)));
    EXPECT_FALSE(SettingIsTrue(TruthText(false)));
}

// A first database or a changed path gives StartProfil. The same path keeps the current user in
// the time sheet and Profiles, while the watcher gets the system user.
TEST_F(Settings, ProfileUserAfterANewStore) {
    SaveKey(QStringLiteral("StartProfil"), QStringLiteral("anna"));
    const struct { Program p; bool had; const char* oldLoc; const char* newLoc; const char* cur; QString expected; } cases[] = {
        {Program::TimeSheet, false, "", "/a.mdb", "", "anna"},          // first store: StartProfil
        {Program::TimeSheet, true, "/a.mdb", "/b.mdb", "bert", "anna"}, // another database
        {Program::TimeSheet, true, "/a.mdb", "/a.mdb", "bert", "bert"}, // same database: keep
        {Program::Profiles, true, "/a.mdb", "/a.mdb", "bert", "bert"},
        {Program::Watcher, true, "/a.mdb", "/a.mdb", "bert", GetWinBenutzer()},
    };
    for (const auto& c : cases) {
        SetProgram(c.p);
        EXPECT_EQ(ProfileUserForNewDatabase(c.p, c.had, QString::fromLatin1(c.oldLoc), QString::fromLatin1(c.newLoc),
                                            QString::fromLatin1(c.cur)), c.expected) << c.oldLoc << c.newLoc << c.cur;
    }
}

// The name with an apostrophe is kept unchanged. Expected examples: "Profil: alt" becomes "Profil:
// " plus the new name, and "Benutzer" with "a" gives "Benutzer a".
TEST_F(Settings, InitCurrentUserKeepsTheNameAndRelabelsTheTimeSheet) {
    QString label = QStringLiteral("Profil: alt");
    SetGlobalsHooks({[&](const QString& u) { label = ProfileLabelText(label, u); }, {}, {}});
    InitCurrentUser(QStringLiteral("O'Brien"));
    EXPECT_EQ(CurrentUserName(), QStringLiteral("O'Brien"));
    EXPECT_EQ(label, QStringLiteral("Profil: O'Brien"));
    SetProgram(Program::Watcher);
    InitCurrentUser(QStringLiteral("x"));
    EXPECT_EQ(label, QStringLiteral("Profil: O'Brien"));  // only the time-sheet program has the label
    // Clears the hook, whose lambda holds a reference to the local label.
    SetGlobalsHooks({});
    EXPECT_EQ(ProfileLabelText(QStringLiteral("Benutzer"), QStringLiteral("a")), QStringLiteral("Benutzer a"));
}

// ScriptedUi returns the queued answer and records each message with its flags and each status
// text.
TEST_F(Settings, MessagesAndStatusGoThroughThePort) {
    test::ScriptedUi ui;
    ui.answer(Msg::No);
    EXPECT_EQ(ShowMessage(QStringLiteral("Löschen?"), int(Msg::YesNo) + int(Msg::Question), QStringLiteral("Frage")), Msg::No);
    ASSERT_EQ(ui.messages.size(), 1);
    // The port receives YesNo and Question combined into one flags value, as passed in.
    EXPECT_EQ(ui.messages[0].flags, 36);
    ShowStatus(QStringLiteral("Neuer Eintrag: 08:00 - 12:00"));
    SetProgram(Program::Watcher);  // no status bar in the watcher
    // Dropped because the watcher has no status bar, so only the first status reaches the port.
    ShowStatus(QStringLiteral("Modifiziere Eintrag: 08:00 - 12:30"));
    EXPECT_EQ(ui.statuses, QStringList{QStringLiteral("Neuer Eintrag: 08:00 - 12:00")});
}

// Without a port, YesNo is expected to answer Yes and OkCancel to answer Ok. CurrentUserInfo must
// return the same value on both calls.
TEST(GlobalsWithoutPort, QuestionsGetTheirDefaultAnswer) {
    ASSERT_EQ(GetUserInterface(), nullptr);
    EXPECT_EQ(ShowMessage(QStringLiteral("?"), Msg::YesNo), Msg::Yes);
    EXPECT_EQ(ShowMessage(QStringLiteral("!"), Msg::OkCancel), Msg::Ok);
    EXPECT_EQ(CurrentUserInfo(), CurrentUserInfo());  // made once
}
