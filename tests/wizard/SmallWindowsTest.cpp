// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedUi.h"
#include "WizardTestUtil.h"
#include "services/Crypt.h"
#include "services/modConst.h"
#include "services/ui/QtUserInterface.h"
#include "wizard/SmallWindows.h"
#include "wizard/WizardUserInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

using namespace hf;
using namespace hf::test;

// Both cases run the same dialog flow. The setting is deleted first so that a value left by the
// other case or an earlier test cannot satisfy the empty check.
TEST(frmPassword, TheSaveBoxStoresThePasswordEnciphered) {
    struct Case { const char* name; bool save; };
    for (const Case& c : {Case{"saved", true}, Case{"not saved", false}}) {
        DeleteSetting(kApplication, kSharedSection, "DatabasePwd");
        frmPassword dialog;
        dialog.SetDatabaseText("/home/anna/Horaflux.mdb");
        EXPECT_EQ(child<QLabel>(&dialog, "lblDatabase")->text(), QStringLiteral("/home/anna/Horaflux.mdb"));
        EXPECT_EQ(child<QLineEdit>(&dialog, "txtPassword")->echoMode(), QLineEdit::Password);
        type(&dialog, "txtPassword", "Sommer 2004");
        child<QCheckBox>(&dialog, "chkSavePassword")->setChecked(c.save);
        click(&dialog, "cmdOK");
        EXPECT_TRUE(dialog.IsOK()) << c.name;
        EXPECT_EQ(dialog.Password(), QStringLiteral("Sommer 2004")) << c.name;
        EXPECT_EQ(dialog.Saved(), c.save) << c.name;
        const QString stored = ReadSetting(kApplication, kSharedSection, "DatabasePwd");
        if (c.save) {
            // The saved text must differ from the typed password, contain no part of it, and still
            // decrypt back to it with the settings key.
            EXPECT_NE(stored, QStringLiteral("Sommer 2004"));
            EXPECT_FALSE(stored.contains("Sommer"));
            EXPECT_EQ(clsCrypt().DeCrypt(SettingsCipherKey(), stored), QStringLiteral("Sommer 2004"));
        } else {
            EXPECT_TRUE(stored.isEmpty()) << c.name;
        }
    }
}

// The save box is ticked, but cancelling must still leave the setting unwritten.
TEST(frmPassword, CancelKeepsNothing) {
    DeleteSetting(kApplication, kSharedSection, "DatabasePwd");
    frmPassword dialog;
    type(&dialog, "txtPassword", "x");
    child<QCheckBox>(&dialog, "chkSavePassword")->setChecked(true);
    click(&dialog, "cmdCancel");
    EXPECT_FALSE(dialog.IsOK());
    EXPECT_TRUE(ReadSetting(kApplication, kSharedSection, "DatabasePwd").isEmpty());
}

TEST(frmTip, AHintSwitchedOffIsNotShownUntilTheSettingGoes) {
    const QString key = QStringLiteral("ShowTip_MultiUserDB");
    DeleteSetting(kApplication, ProgramName(), key);
    EXPECT_TRUE(frmTip::IsTipEnabled("MultiUserDB"));

    // Shown modally: the user clears the box and presses OK.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<frmTip*>(w); tip && tip->isVisible()) {
                EXPECT_TRUE(child<QCheckBox>(tip, "chkShowTip")->isChecked());
                EXPECT_EQ(child<QLabel>(tip, "lblTipText")->text(), QStringLiteral("Mehrere Benutzer ..."));
                child<QCheckBox>(tip, "chkShowTip")->setChecked(false);
                click(tip, "cmdOK");
            }
    });
    // Clearing the box stores "0", after which a second ShowTip returns false. No timer is queued
    // for that second call, so a dialog shown modally there would never be closed.
    EXPECT_TRUE(frmTip::ShowTip(nullptr, "MultiUserDB", "Mehrere Benutzer ..."));
    EXPECT_EQ(ReadSetting(kApplication, ProgramName(), key), QStringLiteral("0"));
    EXPECT_FALSE(frmTip::ShowTip(nullptr, "MultiUserDB", "Mehrere Benutzer ..."));

    // Removing the setting makes the tip count as enabled again.
    DeleteSetting(kApplication, ProgramName(), key);
    EXPECT_TRUE(frmTip::IsTipEnabled("MultiUserDB"));
    // Ticking the box again writes "1" at once.
    frmTip tip;
    tip.Prepare("MultiUserDB", "x");
    child<QCheckBox>(&tip, "chkShowTip")->setChecked(false);
    child<QCheckBox>(&tip, "chkShowTip")->setChecked(true);
    EXPECT_EQ(ReadSetting(kApplication, ProgramName(), key), QStringLiteral("1"));
}

TEST(frmTip, TheOwnerIsShownForTheHintAndHiddenAgain) {
    DeleteSetting(kApplication, ProgramName(), "ShowTip_Owner");
    QWidget owner;
    bool ownerVisibleDuringTip = false;
    // Records the owner's visibility while the tip is open, then closes the tip, so the test can
    // compare it with the state after ShowTip returns.
    QTimer::singleShot(0, [&] {
        ownerVisibleDuringTip = owner.isVisible();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<frmTip*>(w); tip && tip->isVisible())
                click(tip, "cmdOK");
    });
    frmTip::ShowTip(&owner, "Owner", "Text");
    EXPECT_TRUE(ownerVisibleDuringTip);
    EXPECT_FALSE(owner.isVisible());
}

namespace {
// Counts only Paint events and returns false, so the label still paints normally.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

// A balance over thirty years announces each of its 360 months: the text follows every
// announcement, the window is painted no more often than anyone could read it.
TEST(frmSplash, ManyTextsInQuickSuccessionArePaintedSeldom) {
    frmSplash splash;
    splash.show();
    PaintCounter counter;
    child<QLabel>(&splash, "lblInfo")->installEventFilter(&counter);
    // Each SetInfo must keep the latest text, while the paint count below must stay between 1 and
    // 20 across all 360 calls.
    for (int month = 1; month <= 360; ++month)
        splash.SetInfo(QStringLiteral("Monatsabrechnung wird berechnet %1").arg(month));
    EXPECT_EQ(splash.Info(), QStringLiteral("Monatsabrechnung wird berechnet 360"));
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, 20);
}

TEST(frmSplash, SetInfoShowsTheText) {
    frmSplash splash;
    // Text shown before any SetInfo call.
    EXPECT_EQ(splash.Info(), QStringLiteral("Bitte warten Sie, bis der aktuelle Scan beendet ist."));
    splash.show();
    splash.SetInfo("Datenbank wird geöffnet 50%");
    EXPECT_EQ(child<QLabel>(&splash, "lblInfo")->text(), QStringLiteral("Datenbank wird geöffnet 50%"));
}

TEST(WizardWindowsOnTheQtPort, SplashTextReachesFrmSplashUntilHidden) {
    QtUserInterface port;
    // After installation the port's showSplash and hideSplash drive a top-level frmSplash, which
    // visibleSplash finds by searching the top-level widgets.
    InstallWizardWindows(port);
    auto visibleSplash = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible())
                return s;
        return static_cast<frmSplash*>(nullptr);
    };
    port.showSplash(QStringLiteral("Die Datenbank wird geöffnet ... 25%"));
    frmSplash* splash = visibleSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Info(), QStringLiteral("Die Datenbank wird geöffnet ... 25%"));
    port.hideSplash();
    // Pending events and deferred deletions are run explicitly, so a splash that was hidden or
    // scheduled for deletion no longer counts as visible.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleSplash(), nullptr);

    // With the main window on screen the splash stays away.
    QWidget main;
    main.show();
    // With a registered main window on screen, showSplash shows nothing. The registration is
    // cleared afterwards so later tests start without a main window.
    SetMainWindow(&main);
    port.showSplash(QStringLiteral("50%"));
    EXPECT_EQ(visibleSplash(), nullptr);
    SetMainWindow(nullptr);
}
