// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelperProcess.h"
#include "services/modConst.h"
#include "services/modTemp.h"
#include "services/modUtil.h"
#include "services/ui/clsWindowState.h"
#include "services/ui/modUtilWidgets.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QSettings>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

using namespace hf;

// HoursText takes a time in days (1.5/24 is an hour and a half) and shows hours with two decimals
// in the default locale.
TEST(Util, HoursText) {
    EXPECT_EQ(HoursText(1.5 / 24), QStringLiteral("1,50"));
    EXPECT_EQ(HoursText(0), QStringLiteral("0,00"));
    EXPECT_EQ(HoursText(-0.25 / 24), QStringLiteral("-0,25"));
    EXPECT_EQ(HoursText(1000.0 / 24), QStringLiteral("1000,00"));  // no group separator
    // The US locale switches to a decimal point; German is set back afterwards because the other
    // tests expect the comma.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(HoursText(1.5 / 24), QStringLiteral("1.50"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

TEST(Util, HoursToTime) {
    // HoursToTime reverses HoursText: it takes a comma or a point, trims blanks, and gives 0 for
    // empty or unreadable text.
    EXPECT_DOUBLE_EQ(HoursToTime(QStringLiteral("1,5")), 1.5 / 24);
    EXPECT_DOUBLE_EQ(HoursToTime(QStringLiteral("1.5")), 1.5 / 24);
    EXPECT_DOUBLE_EQ(HoursToTime(QStringLiteral(" 8 ")), 8.0 / 24);
    EXPECT_DOUBLE_EQ(HoursToTime(QStringLiteral("acht")), 0.0);
    EXPECT_DOUBLE_EQ(HoursToTime(QString()), 0.0);
}

TEST(Util, CompleteDatabasePath) {
    // A folder, with or without a trailing slash, gets "Horaflux.mdb" added. A path ending in
    // ".mdb" in any case stays as it is, as does a connect string beginning with odbc in any case,
    // and empty stays empty.
    const struct { const char* in; const char* out; } cases[] = {
        {"", ""},
        {"/srv/zeit", "/srv/zeit/Horaflux.mdb"},
        {"/srv/zeit/", "/srv/zeit/Horaflux.mdb"},
        {"/srv/zeit/Daten.MDB", "/srv/zeit/Daten.MDB"},
        {"/srv/zeit/Horaflux.mdb", "/srv/zeit/Horaflux.mdb"},
        {"odbc;DSN=Zeit", "odbc;DSN=Zeit"},
        {"ODBC;DRIVER={PostgreSQL Unicode};SERVER=db", "ODBC;DRIVER={PostgreSQL Unicode};SERVER=db"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompleteDatabasePath(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Util, ProjectKey) {
    // "x0" comes first, then two hex digits per character: "A1" gives 41 and 31, a tab gives " 9"
    // padded with a blank, and "ü" gives FC. Empty text gives just "x0", and the order of the
    // characters matters.
    EXPECT_EQ(ProjectKey(QStringLiteral("A1")), QStringLiteral("x04131"));
    EXPECT_EQ(ProjectKey(QStringLiteral("\t")), QStringLiteral("x0 9"));
    EXPECT_EQ(ProjectKey(QStringLiteral("ü")), QStringLiteral("x0FC"));
    EXPECT_EQ(ProjectKey(QString()), QStringLiteral("x0"));
    EXPECT_NE(ProjectKey(QStringLiteral("ab")), ProjectKey(QStringLiteral("ba")));
}

TEST(Util, CollectionsAndTables) {
    QMap<QString, int> m{{QStringLiteral("anna 5/2004"), 1}};
    EXPECT_TRUE(ExistsInCollection(m, QStringLiteral("anna 5/2004")));
    EXPECT_FALSE(ExistsInCollection(m, QStringLiteral("anna 6/2004")));
    // TableExists ignores letter case, so "status" finds "Status".
    EXPECT_TRUE(TableExists({QStringLiteral("Status"), QStringLiteral("Regeln")}, QStringLiteral("status")));
    EXPECT_FALSE(TableExists({QStringLiteral("Status")}, QStringLiteral("Vorgaben")));
}

TEST(TempFiles, NamedAfterTheProgramAndDeleted) {
    // Each call makes an empty file in TempFolder, named after the running program (here the
    // services_tests binary); with an extension, that file itself is made.
    const QString a = TempFileName();
    const QString b = TempFileName(QStringLiteral(".xlsx"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    // The file with the extension is itself made, not a name derived from another one.
    EXPECT_TRUE(b.endsWith(QLatin1String(".xlsx")));
    EXPECT_TRUE(QFileInfo(b).isFile());
    EXPECT_FALSE(QFileInfo::exists(b.chopped(5)));
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(QFileInfo(a).size(), 0);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("services_tests")));
    EXPECT_TRUE(TempFolder().endsWith(QLatin1Char('/')));
    // DeleteTempFiles removes every file this process made, including the one with the extension.
    DeleteTempFiles();
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    // A process that ends without calling DeleteTempFiles leaves nothing behind.
    const QString other = RunHelper({"temp"}).trimmed();
    ASSERT_FALSE(other.isEmpty());
    EXPECT_TRUE(QFileInfo(other).fileName().startsWith(QStringLiteral("services_helper")));
    EXPECT_FALSE(QFileInfo::exists(other));
}

// A main window with a panel; both keep a layout of their own.
class ucrProbePanel : public QWidget {
    Q_OBJECT
public:
    // These count how often clsWindowState invoked the slots on the panel.
    int loads = 0, saves = 0;
public slots:
    void LoadState() { ++loads; }
    void SaveState() { ++saves; }
};

class ProbeMain : public QWidget {
    Q_OBJECT
public:
    ProbeMain() {
        // The object name is the prefix of the settings keys, such as HFMain_width.
        setObjectName(QStringLiteral("HFMain"));
        panel = new ucrProbePanel;
        (new QVBoxLayout(this))->addWidget(panel);
    }
    ucrProbePanel* panel;
    int loads = 0;
public slots:
    void LoadState() { ++loads; }
};

// SaveProgramState stores the geometry in the program's section and calls the panel's SaveState.
// LoadProgramState restores the geometry and calls LoadState on the window and on the panel.
TEST(WindowState, NormalWindowGetsItsPlaceBack) {
    // Clearing the settings keeps values from earlier tests out of this one.
    QSettings(kApplication, kApplication).clear();
    SetProgram(Program::TimeSheet);
    {
        ProbeMain w;
        w.setGeometry(40, 50, 300, 200);
        clsWindowState::SaveProgramState(&w);
        EXPECT_EQ(w.panel->saves, 1);
    }
    // For TimeSheet, the values are kept in the "Horaflux" section.
    EXPECT_EQ(ReadSetting(kApplication, QStringLiteral("Horaflux"), QStringLiteral("HFMain_width")), QStringLiteral("300"));
    ProbeMain w;
    w.setGeometry(0, 0, 100, 100);
    clsWindowState::LoadProgramState(&w);
    EXPECT_EQ(w.geometry(), QRect(40, 50, 300, 200));
    EXPECT_EQ(w.loads, 1);
    EXPECT_EQ(w.panel->loads, 1);
    SetProgram(Program::Tool);
}

TEST(WindowState, MaximisedWindowReopensMaximisedWithoutSavedPosition) {
    QSettings(kApplication, kApplication).clear();
    SetProgram(Program::Profiles);
    // Profiles reads from the "ZU-Vuvaduza" section; state "2" means maximised.
    SaveSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("HFMain_state"), QStringLiteral("2"));
    SaveSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("HFMain_left"), QStringLiteral("700"));
    SaveSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("HFMain_width"), QStringLiteral("keine Zahl"));
    ProbeMain w;
    w.setGeometry(10, 20, 100, 100);
    clsWindowState::LoadProgramState(&w);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // A maximised window takes none of the saved position for its normal geometry.
    EXPECT_NE(w.normalGeometry().x(), 700);
    // A text that is no number keeps the current value.
    SaveSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("HFMain_state"), QStringLiteral("0"));
    ProbeMain n;
    n.setGeometry(10, 20, 100, 100);
    clsWindowState::LoadProgramState(&n);
    // Left 700 is applied, y keeps 20 since no top is saved, and the width keeps 100 because
    // "keine Zahl" is no number.
    EXPECT_EQ(n.geometry(), QRect(700, 20, 100, 100));
    SetProgram(Program::Tool);
}

TEST(ListUpdate, WorkListIsFrozenInBetween) {
    QWidget w;
    auto* list = new QTreeView(&w);
    list->setObjectName(QStringLiteral("objWorkList"));
    // BeginListUpdate finds the child named objWorkList, turns off its updates and shows a wait
    // cursor; EndListUpdate undoes both.
    BeginListUpdate(&w);
    EXPECT_FALSE(list->updatesEnabled());
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    EndListUpdate(&w);
    EXPECT_TRUE(list->updatesEnabled());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);

    QStandardItemModel model;
    auto* item = new QStandardItem(QStringLiteral("Projekt A"));
    // ListItemExists compares the key with each item's UserRole data.
    item->setData(ProjectKey(QStringLiteral("A")), Qt::UserRole);
    model.appendRow(item);
    list->setModel(&model);
    EXPECT_TRUE(ListItemExists(list, ProjectKey(QStringLiteral("A"))));
    EXPECT_FALSE(ListItemExists(list, ProjectKey(QStringLiteral("B"))));
}

TEST(Topmost, StaysOnTopInItsPlace) {
    QWidget w;
    w.setGeometry(30, 40, 200, 100);
    // MakeTopmost shows the widget with the stay-on-top hint and leaves its position unchanged.
    MakeTopmost(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.geometry().topLeft(), QPoint(30, 40));
}

#include "UtilTest.moc"
