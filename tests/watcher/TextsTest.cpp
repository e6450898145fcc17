// SPDX-License-Identifier: GPL-3.0-or-later
// In English, the watcher shows no German: every window and every message it can show
// comes from the string table.
#include "FakeBackend.h"
#include "ScriptedUi.h"
#include "TextScan.h"
#include "recording/RoundNow.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/ui/frmLocalize.h"
#include "ui/Main.h"
#include "ui/ProjectDialogs.h"
#include "ui/frmAway.h"
#include "ui/frmItem.h"
#include "ui/frmOptions.h"
#include "wizard/SmallWindows.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using namespace hf;
using namespace hf::watcher;
using hf::test::GermanWordsIn;
using hf::test::ShownTexts;

namespace {

// Fixture for the language the tests check: SetUp switches to language 9, loads the table's
// German-only words and fixes the clock, and TearDown restores the language and the real clock.
class EnglishWatcher : public ::testing::Test {
protected:
    void SetUp() override {
        before = CurrentLanguage();
        ChooseLanguage(9);
        german = hf::test::GermanOnlyWords();
        // Without this check an empty word set would make GermanWordsIn find nothing, and every
        // expectEnglish below would pass without testing anything.
        ASSERT_TRUE(german.contains(QStringLiteral("beenden"))) << "no German language file found";
        // A fixed clock keeps the texts that quote times or durations the same on every run.
        Clock::setNow(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    }
    void TearDown() override {
        ChooseLanguage(before);
        Clock::setNow({});
    }
    // Each shown text is scanned on its own, so a failure names the window and the German words
    // found in that one text.
    void expectEnglish(const QStringList& texts, const char* where) {
        for (const QString& t : texts) {
            const QStringList found = GermanWordsIn(t, german);
            EXPECT_TRUE(found.isEmpty()) << where << " shows German (" << found.join(QLatin1Char(',')).toStdString()
                                         << "): " << t.toStdString();
        }
    }

    int before = 0;
    QSet<QString> german;
    hf::test::ScriptedUi ui;
    QTemporaryDir dir;
};

// AfterStartDialog is off so that Start records at once and opens no modal greeting that nothing
// here would answer.
TEST_F(EnglishWatcher, WindowsShowNoGerman) {
    SaveWatcherSetting(Key::AfterStartDialog, QStringLiteral("0"));
    auto backend = std::make_shared<hf::watcher::test::FakeBackend>();
    {
        // Main lives in its own scope, so its session is ended and it is destroyed before the
        // separate dialogs are built.
        Main main;
        main.IconizeForm();
        main.Start(backend, nullptr, dir.filePath(QStringLiteral("journal.json")));
        // One tick fills the tip and the menu window's texts before they are scanned.
        main.screenSaverTick();
        expectEnglish(ShownTexts(main.menuWindow()), "menu window");
        expectEnglish(ShownTexts(main.menuMain()), "menu");
        main.EndSession();
    }
    ProjectSource source{{QStringLiteral("P7")}, false};
    frmAfterStart greeting;
    greeting.Load(source, QStringLiteral("P7"), QStringLiteral("P7"), QStringLiteral("Anna"), 9);
    // A thirteen-hour absence makes the greeting show its long-absence note, which is text a plain
    // greeting would not show.
    greeting.ShowLongAbsence(Clock::now().addSecs(-13 * 3600), Clock::now());
    expectEnglish(ShownTexts(&greeting), "greeting");
    frmChangeProject change;
    change.Load(source, QStringLiteral("P7"), QString(), true);
    expectEnglish(ShownTexts(&change), "project dialog");
    frmItem item;
    item.Load(source, QStringLiteral("P7"));
    item.FillRunning(QStringLiteral("P7"), Clock::now().addSecs(-3600), 0, QString());
    expectEnglish(ShownTexts(&item), "entry editor");
    frmOptions options;
    expectEnglish(ShownTexts(&options), "options");
    frmLocalize language;
    expectEnglish(ShownTexts(&language), "language dialog");
    frmAway away;
    away.Load(source, QStringLiteral("P7"), Clock::now().addSecs(-2400), Clock::now());
    expectEnglish(ShownTexts(&away), "away question");
    frmPassword password;
    expectEnglish(ShownTexts(&password), "password prompt");
}

// Three messages are triggered on purpose: a rounding setting that is not a number, the language
// dialog confirmed with nothing chosen, and the close question of the menu window.
TEST_F(EnglishWatcher, MessagesShowNoGerman) {
    // A rounding setting that is not a number.
    SaveWatcherSetting(Key::RealVarianz, QStringLiteral("fünfzehn"));
    RoundNow(Clock::now());
    SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
    // The language dialog left without a language.
    {
        frmLocalize language;
        // Row -1 leaves no language selected, so the OK click shows a message instead of
        // switching.
        language.findChild<QListWidget*>(QStringLiteral("lstLanguages"))->setCurrentRow(-1);
        language.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }
    // The close button of the small menu window.
    {
        auto backend = std::make_shared<hf::watcher::test::FakeBackend>();
        Main main;
        main.IconizeForm();
        main.Start(backend, nullptr, dir.filePath(QStringLiteral("journal2.json")));
        // No keeps the watcher running after the close question; EndSession then ends it without
        // another message.
        ui.answer(Msg::No);
        main.menuWindow()->close();
        main.EndSession();
    }
    // The count also fixes the order, so texts[0] is the prompt of the rounding message.
    ASSERT_EQ(ui.messages.size(), 3);
    QStringList texts;
    // Prompt and title of each message are both scanned, prompt first.
    for (const auto& m : ui.messages)
        texts << m.prompt << m.title;
    // The user's own value is quoted as typed.
    texts[0].remove(QStringLiteral("fünfzehn"));
    expectEnglish(texts, "message");
}

// Checks the scanner itself: sentences from the German table are found and English ones are not,
// so the tests above could fail at all.
TEST(GermanWordScan, FindsWhatTheStringTableMarksAsGerman) {
    const QSet<QString> german = hf::test::GermanOnlyWords();
    EXPECT_FALSE(GermanWordsIn(QStringLiteral("Keine Sprache ausgewählt."), german).isEmpty());
    EXPECT_FALSE(GermanWordsIn(QStringLiteral("RealVarianz: \"x\" ist keine Zahl von Minuten."), german).isEmpty());
    EXPECT_TRUE(GermanWordsIn(QStringLiteral("No language selected."), german).isEmpty());
    EXPECT_TRUE(GermanWordsIn(QStringLiteral("Horaflux Watcher"), german).isEmpty());
}

} // namespace
