// SPDX-License-Identifier: GPL-3.0-or-later
// The project-list, options, profile, rules and presets dialogs as they are shown, in German
// and in English: no text cut off, no German word in the English dialogs.
#include "LayoutScan.h"
#include "TextScan.h"

#include "services/Identity.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "timesheet/options/PageFrames.h"
#include "timesheet/options/frmPrgOptionen.h"
#include "timesheet/options/frmProfil.h"
#include "timesheet/projects/frmProjectEdit.h"
#include "timesheet/projects/frmProjects.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Opens the project-list, project-edit, options, profile, rules and presets dialogs in German and
// in English, against a database in a temporary folder with two users and one project. It checks
// that no text is clipped and, in English, that no German-only word is shown. SetUp builds the
// store and makes it current before any dialog exists. check shows a dialog, lets events run,
// scans it with ClippedTexts and GermanWordsIn, then hides it again. A separate case proves that
// ClippedTexts finds the cut-off texts in a hand-built narrow window.
class WindowTexts : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgram(Program::TimeSheet);
        me = GetWinBenutzer();
        db = std::make_shared<clsDatabase>();
        db->SetDatabasePath(dir.filePath(QStringLiteral("Horaflux.mdb")));
        // The store must be connected before the rules, the rights and the project can be written.
        ASSERT_TRUE(db->isConnected());
        for (const QString& u : {me, QStringLiteral("anna.berger")}) {
            ASSERT_TRUE(db->SetRegeln(u, 40, 5, 30, 0, 102));
            ASSERT_TRUE(db->SetUserRights(u, u == me ? 3 : 1));
        }
        ASSERT_TRUE(db->ExecSQL(QStringLiteral(
            "INSERT INTO SimpleProjects (Project, Description) VALUES ('O''Brien; Wartung', 'Server und Netz')")));
        SetCurrentDatabase(db);
        InitCurrentUser(me);
    }
    // The language is process-wide, so each test ends back at German.
    void TearDown() override { ChooseLanguage(7); }

    // Shows the window and checks what it shows; `what` names it in a failure.
    void check(QWidget& w, const QString& what, int language) {
        w.show();
        // Five passes let the show and layout events run before the widgets are measured.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // Each clipped text is reported, so an empty list means every text fits.
        EXPECT_EQ(test::ClippedTexts(&w), QStringList()) << qPrintable(what) << " language " << language;
        if (language == 9) {
            // Only the English pass looks for German words.
            for (const QString& text : test::ShownTexts(&w, true))
                EXPECT_EQ(test::GermanWordsIn(text, german), QStringList()) << qPrintable(what) << ": " << qPrintable(text);
        }
        // The dialog is hidden again, so the next one is checked on its own.
        w.hide();
    }

    QTemporaryDir dir;
    std::shared_ptr<clsDatabase> db;
    QString me;
    // The German-only word set is built once per fixture.
    QSet<QString> german = test::GermanOnlyWords();
};

TEST_F(WindowTexts, DialogsShowEveryTextWholeInBothLanguages) {
    for (int language : {7, 9}) {
        ChooseLanguage(language);
        // The project list is checked under both projectDef values, rewritten before each
        // frmProjects is built.
        for (const char* mode : {"1", "2"}) {
            db->ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='projectDef'"));
            db->ExecSQL(QStringLiteral("INSERT INTO Parameter (Parameter, Value) VALUES ('projectDef', '%1')").arg(QLatin1String(mode)));
            frmProjects projects(*db);
            projects.Load();
            check(projects, QStringLiteral("frmProjects ") + QLatin1String(mode), language);
        }
        frmProjectEdit edit;
        check(edit, QStringLiteral("frmProjectEdit"), language);
        frmPrgOptionen options(db, me);
        for (const char* node : {"nodeFormatierung", "nodeLanguage", "nodeSchoner", "nodePausenzeit", "nodeGenauigkeit", "nodeDB"}) {
            options.showNode(QString::fromLatin1(node));
            check(options, QString::fromLatin1(node), language);
        }
        frmProfil profiles(db, me);
        // frmProfil::Load must succeed before its window is checked.
        ASSERT_TRUE(profiles.Load());
        check(profiles, QStringLiteral("frmProfil"), language);
        RulesDialog rules(db);
        check(rules, QStringLiteral("RulesDialog"), language);
        PresetsDialog presets(db);
        check(presets, QStringLiteral("PresetsDialog"), language);
    }
}

} // namespace

namespace {

// The scan finds what a too narrow window cuts off.
TEST(LayoutScan, FindsCutOffTexts) {
    QWidget w;
    // 60 pixels are too narrow for the long label and the button text, but wide enough for OK.
    w.setFixedWidth(60);
    auto* label = new QLabel(QStringLiteral("Eine sehr lange Beschriftung"), &w);
    label->setObjectName(QStringLiteral("lblLong"));
    label->setGeometry(0, 0, 60, 20);
    auto* button = new QPushButton(QStringLiteral("&Profil entfernen"), &w);
    button->setObjectName(QStringLiteral("cmdLong"));
    button->setGeometry(0, 20, 60, 24);
    auto* fits = new QLabel(QStringLiteral("OK"), &w);
    fits->setGeometry(0, 44, 60, 20);
    w.show();
    const QStringList found = test::ClippedTexts(&w);
    // There must be exactly two findings; the fitting OK label is not reported.
    ASSERT_EQ(found.size(), 2) << qPrintable(found.join(QLatin1Char('\n')));
    // Each finding starts with the widget's object name and a colon, the label's first.
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("lblLong:")));
    EXPECT_TRUE(found[1].startsWith(QStringLiteral("cmdLong:")));
}

} // namespace
