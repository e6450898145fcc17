// SPDX-License-Identifier: GPL-3.0-or-later
// The entry editor on its own, offscreen: load, both units, live rules, the checks at OK,
// series mode, the level-1 lock and the project boxes.
#include "ScriptedUi.h"

#include "services/Clock.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "timesheet/entries/frmItem.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

using namespace hf;
using namespace hf::timesheet;

namespace {

// The one-letter kind code that Spezial() reports for overtime off, as FilledFromARow checks; the
// rules tests use the same code.
const QString kUe = QStringLiteral("\u00dc");

// A fresh clsLocalize reads registered string n of the "frmItem" section for the current program,
// so expectations compare against the same language file the dialog reads and follow any
// ChooseLanguage call.
QString text(int n) {
    clsLocalize strings;
    strings.Init(ProgramName(), QStringLiteral("frmItem"));
    return strings.getRegisteredString(n);
}

// Three projects with the last one preselected, an 8-hour target and estimate, and employee status
// so the overtime option shows; the rights level is 2 unless given, and level 1 is the one the
// lock tests use.
EditorContext context(int level = 2) {
    EditorContext c;
    c.projects = {QStringLiteral("Intern"), QStringLiteral("Kunde Aalen"), QStringLiteral("Wartung")};
    c.lastProject = QStringLiteral("Wartung");
    c.loadTarget = 8;
    c.estimatedWorktime = 8;
    c.employee = true;
    c.rightsLevel = level;
    return c;
}

// Each test runs as TimeSheet with a German default locale, so decimal hours use a comma, and with
// the clock fixed to Wednesday 13 March 2024 10:00, so proposals are fixed; ScriptedUi records
// messages and tips for the expectations to read.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgram(Program::TimeSheet);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Clock::setNow(QDateTime(QDate(2024, 3, 13), QTime(10, 0)));
    }
    // An empty date-time resets the clock so later tests are not tied to the fixed moment.
    void TearDown() override { Clock::setNow({}); }
    hf::test::ScriptedUi ui;
};

// With the fixed clock and no entries, a new entry proposes today from 08:00 to 16:00, which is
// the 8-hour target with no pause: plain working time, one day only, clock units and the last
// project.
TEST_F(Editor, LoadShowsANewWorkingDay) {
    frmItem d;
    d.Load(context());
    EXPECT_EQ(d.objDate->date(), QDate(2024, 3, 13));
    EXPECT_EQ(d.objVon->time(), QTime(8, 0));
    EXPECT_EQ(d.objBis->time(), QTime(16, 0));
    EXPECT_EQ(d.objPause->time(), QTime(0, 0));
    EXPECT_TRUE(d.objNoSpecial->isChecked());
    EXPECT_TRUE(d.objNoSpecial->isEnabled());
    EXPECT_FALSE(d.objUeberstunden->isHidden());
    EXPECT_TRUE(d.objDateTo->isHidden());
    EXPECT_TRUE(d.isNew());
    EXPECT_EQ(d.windowTitle(), text(1));
    EXPECT_EQ(d.objProject0->currentText(), QStringLiteral("Wartung"));
    EXPECT_EQ(d.objProject0->count(), 3);
    EXPECT_FALSE(d.objProject0->isHidden());
    EXPECT_TRUE(d.objProject1->isHidden());
    EXPECT_TRUE(d.objVon100->isHidden());
    // The designed German texts come from the language file.
    EXPECT_EQ(d.objBetriebsurlaub->text().trimmed(), QStringLiteral("Feiertag / Betriebsurlaub"));
    // OK with nothing changed passes every check; the pause comes back as hh:mm:ss text, and plain
    // working time reports an empty kind.
    d.cmdOK_Click();
    EXPECT_TRUE(d.IsOK());
    EXPECT_EQ(d.Von(), QDateTime(QDate(2024, 3, 13), QTime(8, 0)));
    EXPECT_EQ(d.Bis(), QDateTime(QDate(2024, 3, 13), QTime(16, 0)));
    EXPECT_EQ(d.pause(), QStringLiteral("00:00:00"));
    EXPECT_EQ(d.projekt(), QStringLiteral("Wartung"));
    EXPECT_EQ(d.Spezial(), QString());
}

// Without employee status the overtime option is hidden, while the holiday option stays.
TEST_F(Editor, SelfEmployedHaveNoOvertimeToTakeOff) {
    EditorContext c = context();
    c.employee = false;
    frmItem d;
    d.Load(c);
    EXPECT_TRUE(d.objUeberstunden->isHidden());
    EXPECT_FALSE(d.objBetriebsurlaub->isHidden());
}

// With predefined projects the fixed-list box objProject1 replaces the editable objProject0; with
// an empty list both boxes show "NN"; and text of only blanks counts as empty, so it is stored as
// "NN".
TEST_F(Editor, ProjectModes) {
    EditorContext predefined = context();
    predefined.predefined = true;
    predefined.lastProject = QStringLiteral("Kunde Aalen");
    frmItem d;
    d.Load(predefined);
    EXPECT_TRUE(d.objProject0->isHidden());
    EXPECT_FALSE(d.objProject1->isHidden());
    EXPECT_EQ(d.objProject1->currentText(), QStringLiteral("Kunde Aalen"));
    d.cmdOK_Click();
    EXPECT_EQ(d.projekt(), QStringLiteral("Kunde Aalen"));

    EditorContext none = context();
    none.projects.clear();
    frmItem e;
    e.Load(none);
    EXPECT_EQ(e.objProject0->currentText(), QStringLiteral("NN"));
    EXPECT_EQ(e.objProject1->currentText(), QStringLiteral("NN"));

    // An empty project is "NN".
    frmItem f;
    f.Load(context());
    f.objProject0->setEditText(QStringLiteral("  "));
    f.cmdOK_Click();
    EXPECT_EQ(f.projekt(), QStringLiteral("NN"));
}

// A row's project that is not in the list is inserted at index 0 and selected, so the count grows
// from 3 to 4.
TEST_F(Editor, ProjectOfARowJoinsTheListInItsPlace) {
    EditorContext c = context();
    c.predefined = true;
    frmItem d;
    d.Load(c);
    d.SetEntry(QStringLiteral("Bau"), QDate(2024, 3, 4), QTime(8, 0), QTime(9, 0), QStringLiteral(" "), {}, {});
    EXPECT_EQ(d.objProject1->currentText(), QStringLiteral("Bau"));
    EXPECT_EQ(d.objProject1->itemText(0), QStringLiteral("Bau"));
    EXPECT_EQ(d.objProject1->count(), 4);
}

// The window must really be active, since selection on focus depends on focus events; focus first
// goes to OK so that focusing the project box is a real change, and typing "Neu" then replaces the
// whole selected "Wartung".
TEST_F(Editor, ProjectProposalIsSelectedOnFocusSoTypingReplacesIt) {
    frmItem d;
    d.Load(context());
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.cmdOK->setFocus();
    QApplication::processEvents();
    d.objProject0->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(d.objProject0->lineEdit()->selectedText(), QStringLiteral("Wartung"));
    QTest::keyClicks(d.objProject0->lineEdit(), QStringLiteral("Neu"));
    EXPECT_EQ(d.objProject0->currentText(), QStringLiteral("Neu"));
    d.hide();
}

// Traced: at 08:00–16:00 with a 1-hour pause, moving the start to 17:00 pushes the end to 17:00,
// which leaves an interval of 0 and so a pause of 0; at 17:00–18:30 a 2-hour pause is cut to 1:30;
// an end of 09:00 is pulled back to the start.
TEST_F(Editor, LiveRulesOfTheTimePickers) {
    frmItem d;
    d.Load(context());
    d.objPause->setTime(QTime(1, 0));
    d.objVon->setTime(QTime(17, 0));
    EXPECT_EQ(d.objBis->time(), QTime(17, 0)) << "end follows a later start";
    EXPECT_EQ(d.objPause->time(), QTime(0, 0)) << "pause no longer than the interval";
    d.objBis->setTime(QTime(18, 30));
    d.objPause->setTime(QTime(2, 0));
    EXPECT_EQ(d.objPause->time(), QTime(1, 30));
    d.objBis->setTime(QTime(9, 0));
    EXPECT_EQ(d.objBis->time(), QTime(17, 0)) << "end not before the start";
}

// Each case checks one kind button on a fresh dialog and sets the times as typed; the expected
// message is text(message), shown under the title "Information". Sick leave of 10 hours on an
// 8-hour day is refused, drive time has no cap, and a 2-hour pause on 09:00–10:00 passes but is
// stored as 01:00:00.
TEST_F(Editor, ChecksAtOk) {
    struct Case {
        const char* name;
        QTime von, bis, pause;
        // A pointer to member lets each case name the radio button to check on its own new dialog.
        QRadioButton* frmItem::*kind;
        int message;         // 0: none
        bool ok;
        QString pauseAfter;
    } cases[] = {
        {"equal start and end", QTime(9, 0), QTime(9, 0), QTime(0, 0), &frmItem::objNoSpecial, 6, false, {}},
        {"sick 10 hours on an 8-hour day", QTime(8, 0), QTime(18, 0), QTime(0, 0), &frmItem::objKrank, 7, false, {}},
        {"vacation of a day", QTime(8, 0), QTime(16, 0), QTime(0, 0), &frmItem::objUrlaub, 0, true, {}},
        {"overtime off 9 hours", QTime(8, 0), QTime(17, 0), QTime(0, 0), &frmItem::objUeberstunden, 7, false, {}},
        {"drive of 10 hours", QTime(8, 0), QTime(18, 0), QTime(0, 0), &frmItem::objFahrtzeit, 0, true, {}},
        {"2 hours of pause on 1 hour", QTime(9, 0), QTime(10, 0), QTime(2, 0), &frmItem::objNoSpecial, 0, true,
         QStringLiteral("01:00:00")},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        frmItem d;
        d.Load(context());
        (d.*c.kind)->setChecked(true);
        {
            // As typed: the live rules are not what is tested here.
            const QSignalBlocker a(d.objVon), b(d.objBis), p(d.objPause);
            d.objVon->setTime(c.von);
            d.objBis->setTime(c.bis);
            d.objPause->setTime(c.pause);
        }
        d.cmdOK_Click();
        EXPECT_EQ(d.IsOK(), c.ok) << c.name;
        if (c.message) {
            ASSERT_EQ(ui.messages.size(), 1) << c.name;
            EXPECT_EQ(ui.messages[0].prompt, text(c.message)) << c.name;
            EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information")) << c.name;
        } else {
            EXPECT_TRUE(ui.messages.isEmpty()) << c.name;
        }
        if (!c.pauseAfter.isEmpty()) {
            EXPECT_EQ(d.pause(), c.pauseAfter) << c.name;
        }
    }
}

// Texts longer than the store takes are refused at OK, with the limit, and stay in the window.
TEST_F(Editor, OverlongTextsAreRefusedWithTheLimit) {
    // The limits are 2000 characters for the description and 32 for the project, and both are
    // inclusive: 40000 is refused with a message naming the limit and the length, and the text
    // stays; 2000 then passes, 33 project characters are refused naming 32, and 32 passes.
    frmItem d;
    d.Load(context());
    const QString remark(40000, QLatin1Char('r'));
    d.objBeschreibung->setPlainText(remark);
    d.cmdOK_Click();
    EXPECT_FALSE(d.IsOK());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].prompt.contains(QStringLiteral("2000"))) << ui.messages[0].prompt.toStdString();
    EXPECT_TRUE(ui.messages[0].prompt.contains(QStringLiteral("40000"))) << ui.messages[0].prompt.toStdString();
    EXPECT_EQ(d.Beschreibung(), remark);
    d.objBeschreibung->setPlainText(QString(2000, QLatin1Char('r')));
    d.objProject0->setEditText(QString(33, QLatin1Char('p')));
    d.cmdOK_Click();
    EXPECT_FALSE(d.IsOK());
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[1].prompt.contains(QStringLiteral("32"))) << ui.messages[1].prompt.toStdString();
    d.objProject0->setEditText(QString(32, QLatin1Char('p')));
    d.cmdOK_Click();
    EXPECT_TRUE(d.IsOK());
}

// The end is set with its signals blocked, as typed. Refusing an equal start and end turns the
// dialog into an edit: isNew is false, the title is the one a filled row gets (text(3)), and the
// description is kept, so correcting the end to 09:00 is enough for OK.
TEST_F(Editor, EqualStartAndEndRefillsTheDialogAsAnEdit) {
    frmItem d;
    d.Load(context());
    {
        const QSignalBlocker b(d.objBis);
        d.objBis->setTime(QTime(8, 0));
    }
    d.objBeschreibung->setPlainText(QStringLiteral("Besprechung"));
    d.cmdOK_Click();
    EXPECT_FALSE(d.IsOK());
    EXPECT_FALSE(d.isNew());
    EXPECT_EQ(d.windowTitle(), text(3));
    EXPECT_EQ(d.Beschreibung(), QStringLiteral("Besprechung"));
    d.objBis->setTime(QTime(9, 0));
    d.cmdOK_Click();
    EXPECT_TRUE(d.IsOK());
}

// Under German settings the pickers show comma decimals, but "12.25" with a point is also read.
// The 5-hour pause on 8:30–12:15, an interval of 3.75 hours, is cut to "3,75" and stored as
// 03:45:00. Then 12 to 9 is refused with text(5), and "neun" already makes Bis() invalid before
// OK, which then shows text(8).
TEST_F(Editor, DecimalUnitsWithTheLocalesSeparator) {
    EditorContext c = context();
    c.decimalUnits = true;
    frmItem d;
    d.Load(c);
    EXPECT_FALSE(d.objVon100->isHidden());
    EXPECT_TRUE(d.objVon->isHidden());
    EXPECT_EQ(d.objVon100->text(), QStringLiteral("8,00"));
    EXPECT_EQ(d.objBis100->text(), QStringLiteral("16,00"));
    EXPECT_EQ(d.objPause100->text(), QStringLiteral("0,00"));
    d.objVon100->setText(QStringLiteral("8,5"));
    d.objBis100->setText(QStringLiteral("12.25"));
    d.objPause100->setText(QStringLiteral("5"));
    d.cmdOK_Click();
    EXPECT_TRUE(d.IsOK());
    EXPECT_EQ(d.Von().time(), QTime(8, 30));
    EXPECT_EQ(d.Bis().time(), QTime(12, 15));
    EXPECT_EQ(d.objPause100->text(), QStringLiteral("3,75")) << "pause cut to the interval";
    EXPECT_EQ(d.pause(), QStringLiteral("03:45:00"));

    frmItem e;
    e.Load(c);
    e.objVon100->setText(QStringLiteral("12"));
    e.objBis100->setText(QStringLiteral("9"));
    e.cmdOK_Click();
    EXPECT_FALSE(e.IsOK());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, text(5));
    e.objBis100->setText(QStringLiteral("neun"));
    EXPECT_FALSE(e.Bis().isValid());
    e.cmdOK_Click();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].prompt, text(8));
    EXPECT_FALSE(e.IsOK());
}

// Series mode shows the end date and the title text(2). From 13 to 15 March the end lies two days
// after the date, so moving the date to the 20th moves the end to the 22nd; the minimum follows
// the date, and an earlier end is clamped to it.
TEST_F(Editor, SeriesKeepsItsLengthWhenTheDateMoves) {
    frmItem d;
    d.Load(context());
    d.NewTimeSerie();
    EXPECT_FALSE(d.objDateTo->isHidden());
    EXPECT_EQ(d.windowTitle(), text(2));
    d.objDateTo->setDate(QDate(2024, 3, 15));   // three days
    d.objDate->setDate(QDate(2024, 3, 20));
    EXPECT_EQ(d.DatumBis(), QDate(2024, 3, 22));
    EXPECT_EQ(d.objDateTo->minimumDate(), QDate(2024, 3, 20));
    d.objDateTo->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(d.DatumBis(), QDate(2024, 3, 20)) << "never before the date";
}

// The row's pause text "0,50 h" becomes 0:30, and 7:30 reads "7,50" in decimal units; at level 2
// no tip is shown. A second fill with a blank pause and the unknown kind "X" changes neither the
// pause nor the kind.
TEST_F(Editor, FilledFromARow) {
    frmItem d;
    d.Load(context());
    d.SetEntry(QStringLiteral("Kunde Aalen"), QDate(2024, 3, 4), QTime(7, 30), QTime(12, 0), QStringLiteral("0,50 h"),
               QStringLiteral("Montage"), kUe);
    EXPECT_FALSE(d.isNew());
    EXPECT_EQ(d.windowTitle(), text(3));
    EXPECT_EQ(d.objDate->date(), QDate(2024, 3, 4));
    EXPECT_EQ(d.objVon->time(), QTime(7, 30));
    EXPECT_EQ(d.objBis->time(), QTime(12, 0));
    EXPECT_EQ(d.objPause->time(), QTime(0, 30));
    EXPECT_EQ(d.objVon100->text(), QStringLiteral("7,50"));
    EXPECT_EQ(d.Spezial(), kUe);
    EXPECT_EQ(d.Beschreibung(), QStringLiteral("Montage"));
    EXPECT_TRUE(ui.tips.isEmpty());
    // A blank pause keeps the pause; an unknown kind keeps the choice.
    d.SetEntry(QStringLiteral("Kunde Aalen"), QDate(2024, 3, 4), QTime(7, 30), QTime(12, 0), QStringLiteral(" "),
               QString(), QStringLiteral("X"));
    EXPECT_EQ(d.objPause->time(), QTime(0, 30));
    EXPECT_EQ(d.Spezial(), kUe);
}

// At level 1 a new entry cannot be working time, so that button is disabled and vacation is
// preselected. A working-time row (kind " ") locks the date, the times and the kind buttons,
// leaves the pause and description editable, and shows the tip "EditItem" once.
TEST_F(Editor, LevelOneLocksAWorkingTimeEntry) {
    frmItem d;
    d.Load(context(1));
    EXPECT_FALSE(d.objNoSpecial->isEnabled());
    EXPECT_TRUE(d.objUrlaub->isChecked());
    d.SetEntry(QStringLiteral("Wartung"), QDate(2024, 3, 4), QTime(8, 0), QTime(16, 0), QStringLiteral("00:30:00"),
               QString(), QStringLiteral(" "));
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(d.objDate), static_cast<QWidget*>(d.objVon),
                       static_cast<QWidget*>(d.objBis), static_cast<QWidget*>(d.objVon100),
                       static_cast<QWidget*>(d.objBis100), static_cast<QWidget*>(d.objKrank),
                       static_cast<QWidget*>(d.objUrlaub), static_cast<QWidget*>(d.objNoSpecial)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d.objNoSpecial->isChecked());
    EXPECT_TRUE(d.objPause->isEnabled());
    EXPECT_TRUE(d.objBeschreibung->isEnabled());
    EXPECT_EQ(ui.tips, QStringList{QStringLiteral("EditItem")});

    // A special entry is not locked.
    ui.tips.clear();
    frmItem e;
    e.Load(context(1));
    // Sick kind "K" is a special entry, so nothing is locked and no tip is shown.
    e.SetEntry(QStringLiteral("Wartung"), QDate(2024, 3, 4), QTime(8, 0), QTime(16, 0), QStringLiteral(" "), QString(),
               QStringLiteral("K"));
    EXPECT_TRUE(e.objVon->isEnabled());
    EXPECT_TRUE(e.objKrank->isChecked());
    EXPECT_TRUE(ui.tips.isEmpty());
    // A level-2 user edits working time freely.
    frmItem f;
    f.Load(context(2));
    f.SetEntry(QStringLiteral("Wartung"), QDate(2024, 3, 4), QTime(8, 0), QTime(16, 0), QStringLiteral(" "), QString(),
               QString());
    EXPECT_TRUE(f.objVon->isEnabled());
    EXPECT_TRUE(ui.tips.isEmpty());
}

TEST_F(Editor, EnglishTexts) {
    // Language 9 gives the English texts checked here; the dialog lives in the inner block, so it
    // is gone before the call with 7 switches the language again for later tests.
    ChooseLanguage(9);
    {
        frmItem d;
        d.Load(context());
        EXPECT_EQ(d.objNoSpecial->text(), QStringLiteral("Working time"));
        EXPECT_EQ(d.lblBisZum->text(), QStringLiteral("Until:"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Time entry"));
    }
    ChooseLanguage(7);
}

} // namespace

namespace {

// What a user or an assistive tool typed into a picker: the box's own line edit.
void type(QAbstractSpinBox* box, const QString& text) {
    // The text goes straight into the box's internal line edit, and processEvents lets the box
    // handle the change before the test goes on.
    box->findChild<QLineEdit*>()->setText(text);
    QCoreApplication::processEvents();
}

// A time or date that is no value of its box is refused and stays as typed: never turned
// back into the box's last value, which the dialog would then close with.
TEST_F(Editor, TextThatIsNoTimeOrNoStoreDateIsRefusedAsTyped) {
    // Times 25:00 and 08:75 are no times (message 11); years 2150 and 1899 are outside what the
    // store takes (message 12). After focus leaves, the text must stay as typed, and OK must
    // neither close nor commit, and must show exactly one message.
    struct Case {
        const char* name;
        // A function of the dialog, so that each case picks the picker of its own new dialog.
        QAbstractSpinBox* (*box)(frmItem&);
        QString typed;
        int message;
    } cases[] = {
        {"end 25:00", [](frmItem& d) -> QAbstractSpinBox* { return d.objBis; }, QStringLiteral("25:00:00"), 11},
        {"start 8:75", [](frmItem& d) -> QAbstractSpinBox* { return d.objVon; }, QStringLiteral("08:75:00"), 11},
        {"date in 2150", [](frmItem& d) -> QAbstractSpinBox* { return d.objDate; }, QStringLiteral("16.03.2150"), 12},
        {"date before 1900", [](frmItem& d) -> QAbstractSpinBox* { return d.objDate; }, QStringLiteral("31.12.1899"), 12},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        frmItem d;
        d.Load(context());
        QAbstractSpinBox* box = c.box(d);
        type(box, c.typed);
        // Focus-out is sent directly, without showing the window, as the point where a spin box
        // would fix up its text.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text(), c.typed) << c.name << ": the text stays for the user to correct";
        bool committed = false;
        // The commit records that it was called and would accept; reaching it at all fails the
        // case.
        d.setCommit([&](frmItem&) { return committed = true; });
        d.cmdOK_Click();
        EXPECT_FALSE(d.IsOK()) << c.name;
        EXPECT_FALSE(committed) << c.name;
        ASSERT_EQ(ui.messages.size(), 1) << c.name;
        // The message of this refusal, its placeholders filled: not another message's text.
        const QString shown = text(c.message);
        // The fixed part of the message is the text up to the first '%', or all of it. The prompt
        // must start with that part and keep no '%', so the placeholders were filled; ASSERT_GT
        // rules out an empty prefix, which any prompt would match.
        const qsizetype fixed = shown.contains(QLatin1Char('%')) ? shown.indexOf(QLatin1Char('%')) : shown.size();
        ASSERT_GT(fixed, 0) << c.name;
        EXPECT_TRUE(ui.messages[0].prompt.startsWith(shown.left(fixed))) << c.name << ": " << ui.messages[0].prompt.toStdString();
        EXPECT_FALSE(ui.messages[0].prompt.contains(QLatin1Char('%'))) << c.name << ": " << ui.messages[0].prompt.toStdString();
    }
}

// The pickers offer only the years the store takes.
TEST_F(Editor, PickersOfferTheStoresYearsOnly) {
    // Both date boxes are checked in series mode, so the end box is shown too. The upper bound is
    // 2099-12-31 and the lower bound is no earlier than 1900; setting 2150 is clamped into 2099.
    frmItem d;
    d.Load(context());
    d.NewTimeSerie();
    for (QDateEdit* box : {d.objDate, d.objDateTo}) {
        EXPECT_EQ(box->maximumDate(), QDate(2099, 12, 31));
        EXPECT_EQ(box->minimumDate().year() >= 1900, true);
        box->setDate(QDate(2150, 3, 16));
        EXPECT_EQ(box->date().year(), 2099);
    }
    // "Bis zum" follows the date and keeps its upper bound.
    d.objDate->setDate(QDate(2099, 12, 30));
    // Moving the date near the bound raises the end box's minimum but keeps its maximum.
    EXPECT_EQ(d.objDateTo->maximumDate(), QDate(2099, 12, 31));
}

// A refusal at OK by whoever writes the values keeps the dialog open with what was entered.
TEST_F(Editor, RefusedCommitKeepsTheDialogOpen) {
    // The commit sees the entered values (end 17:00). It refuses the first time, so the dialog
    // stays with 17:00, and accepts the second time; a count of 2 shows one commit per OK.
    frmItem d;
    d.Load(context());
    d.objBis->setTime(QTime(17, 0));
    int commits = 0;
    d.setCommit([&](frmItem& e) {
        ++commits;
        EXPECT_EQ(e.Bis().time(), QTime(17, 0));
        return commits > 1;
    });
    d.cmdOK_Click();
    EXPECT_FALSE(d.IsOK());
    EXPECT_EQ(d.objBis->time(), QTime(17, 0));
    d.cmdOK_Click();
    EXPECT_TRUE(d.IsOK());
    EXPECT_EQ(commits, 2);
}

} // namespace
