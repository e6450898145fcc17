// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis panels and the filter in the main window, offscreen on a file store.
#include "timesheet/analysis/AnalysisPanels.h"
#include "timesheet/analysis/FilterAnalysis.h"
#include "timesheet/analysis/Statistic.h"
#include "timesheet/analysis/WorkTimeView.h"
#include "timesheet/analysis/frmEditReport.h"
#include "timesheet/ui/HFMain.h"
#include "timesheet/worklist/WorkListModel.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/WorkTimeSwitches.h"
#include "store/clsDatabase.h"
#include "holidays/modHolidays.h"
#include "worktime/WorkTimeText.h"
#include "wizard/clsDBAssistent.h"
#include "store/ClosedMonths.h"
#include "LayoutScan.h"
#include "TimeSheetWindowTest.h"
#include "TextScan.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Offscreen tests of the main window's analysis panels, project table and filter, run on a
// database file that store builds for the running account. The fixture fixes the clock at noon on
// 18 March 2026, so choosing a date on the calendar shows a past February or the current March.
// Most tests change a field and call Update or click a button. They then read the messages and
// tips collected in ui, and the summary stored for the month through CurrentDatabase or the
// window's session. section fetches numbered text n of a language section, so expected messages
// follow the active language. twoDec writes a number with two decimals in the default locale, as
// the panels show it.
QString section(const char* owner, int n) {
    clsLocalize l;
    l.Init(ProgramName(), QString::fromLatin1(owner));
    return l.getRegisteredString(n);
}
QString twoDec(double v) { return QLocale().toString(v, 'f', 2); }

class AnalysisWindow : public test::TimeSheetWindowTest {
protected:
    // With "now" on 18 March 2026, February is a finished month and March the current one.
    AnalysisWindow() : TimeSheetWindowTest(QDateTime(QDate(2026, 3, 18), QTime(12, 0))) {}
    // The running account's profile: one hour a day, no holidays; February 2026 has 34 h
    // of work on 20 working days (14 over).
    std::unique_ptr<clsDatabase> store(int rights, bool freelancer = false, int state = 0) {
        auto db = std::make_unique<clsDatabase>();
        // path and its HORAFLUX_DB come from the fixture, so the window started later opens this
        // same file.
        db->SetDatabasePath(path);
        EXPECT_TRUE(db->isConnected());
        // 5 weekly hours over 5 days give the one hour a day; 30 is the vacation entitlement that
        // the vacation panel shows.
        EXPECT_TRUE(db->SetRegeln(me, 5, 5, 30, 0, state));
        EXPECT_TRUE(giveRights(*db, me, rights));
        if (freelancer) {
            clsCurUser u;
            u.Init(*db, me);
            u.setSelbststaendig(true);
        }
        // Ten days of 3 hours plus 4 hours on the 16th make the 34 hours of February.
        for (int day : {2, 3, 4, 5, 6, 9, 10, 11, 12, 13})
            add(*db, QDate(2026, 2, day), 3, QStringLiteral("O'Brien; DROP"));
        add(*db, QDate(2026, 2, 16), 4, QString::fromUtf8("Проект"));
        return db;
    }
    void add(clsDatabase& db, const QDate& day, int hours, const QString& project, const char* kind = "") {
        QString pause = QStringLiteral("00:00:00");
        // Each entry starts at 8:00 with no pause, so its length is exactly hours.
        EXPECT_EQ(db.AddNewEntry(me, QDateTime(day, QTime(8, 0)), QDateTime(day, QTime(8 + hours, 0)), project, QString(), pause,
                                 QString::fromUtf8(kind)),
                  clsDatabase::EntryResult::Stored);
    }
    // Choosing a date makes the window show and rescan that date's month.
    static void show(HFMain& w, const QDate& d) { w.calendar()->setSelectedDate(d); }

};

TEST_F(AnalysisWindow, PaidOutCapShowsTheCapAndThePaidHours) {
    store(3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    ucrOvertime* o = w.analysisPanels()->overtime();
    ASSERT_TRUE(o);
    auto* restricted = o->findChild<QCheckBox*>(QStringLiteral("chkOvertimeRestricted"));
    auto* payed = o->findChild<QCheckBox*>(QStringLiteral("chkOvertimePayed"));
    auto* cap = o->findChild<QLineEdit*>(QStringLiteral("txtMaxOvertime"));
    // 34 hours worked less 20 due leaves 14 hours of overtime.
    EXPECT_EQ(o->findChild<QLineEdit*>(QStringLiteral("objMoreAll"))->text(), twoDec(14));
    // A past month shows the month's overtime, not "until today".
    EXPECT_FALSE(o->findChild<QLineEdit*>(QStringLiteral("objMoreDay"))->isHidden());
    EXPECT_TRUE(o->findChild<QLineEdit*>(QStringLiteral("objMoreDayUntilNow"))->isHidden());

    // The button is off until a setting changes, and goes off again once the change is stored.
    EXPECT_FALSE(o->updateButton()->isEnabled());
    restricted->click();
    EXPECT_TRUE(o->updateButton()->isEnabled());
    payed->click();
    cap->setText(QStringLiteral("10"));
    o->updateButton()->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).prompt.toStdString();
    EXPECT_TRUE(ui.tips.contains(QStringLiteral("UpdateSingleMonth")));
    EXPECT_EQ(o->findChild<QLineEdit*>(QStringLiteral("objMoreAll"))->text(), twoDec(10));
    // With the cap at 10, the 4 hours above it are shown as paid out.
    EXPECT_TRUE(payed->text().startsWith(twoDec(4) + QLatin1Char(' '))) << payed->text().toStdString();
    EXPECT_FALSE(o->updateButton()->isEnabled());

    // The current month shows the balance up to today.
    show(w, QDate(2026, 3, 18));
    EXPECT_TRUE(o->findChild<QLineEdit*>(QStringLiteral("objMoreDay"))->isHidden());
    EXPECT_FALSE(o->findChild<QLineEdit*>(QStringLiteral("objMoreDayUntilNow"))->isHidden());

    // A cap that is no number changes nothing.
    show(w, QDate(2026, 2, 10));
    // Two clicks leave the box as it was; the bad cap then makes Update show one "Information"
    // message and keep the stored cap of 10.
    restricted->click();
    restricted->click();
    cap->setText(QStringLiteral("zehn"));
    o->Update();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information"));
    EXPECT_EQ(CurrentDatabase()->GetSummary(*CurrentUser(), 2, 2026)->MaximumOvertime(), 10.0);
}

TEST_F(AnalysisWindow, RightsOfOneLetTypeButNotStore) {
    store(1);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    ucrRegeln* r = w.analysisPanels()->rulesEmployee();
    auto* days = r->findChild<QLineEdit*>(QStringLiteral("objWochentage"));
    days->setFocus();
    days->selectAll();
    QTest::keyClicks(days, QStringLiteral("4"));
    EXPECT_EQ(days->text(), QStringLiteral("4"));
    // Rights of 1 let the field take typing but never enable storing.
    EXPECT_FALSE(r->updateButton()->isEnabled());
}

// The rules and balances of a closed month stay as they are below level 3: the update
// button stays off and a direct update stores nothing; the administrator still stores.
TEST_F(AnalysisWindow, ClosedMonthKeepsItsRulesBelowTheAdministrator) {
    // Each level gets its own folder and database, so the second pass does not see the first
    // pass's closed month.
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        QTemporaryDir caseDir;
        path = caseDir.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        auto db = store(level);
        ASSERT_TRUE(months::Close(*db, me, 2, 2026, QStringLiteral("{}")).ok);
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        show(w, QDate(2026, 2, 10));
        ucrRegeln* r = w.analysisPanels()->rulesEmployee();
        auto* days = r->findChild<QLineEdit*>(QStringLiteral("objWochentage"));
        days->setFocus();
        days->selectAll();
        QTest::keyClicks(days, QStringLiteral("4"));
        // Only level 3 enables the button. Update is also called directly, and the stored days per
        // week show whether it wrote: 4 at level 3, 5 at level 2.
        EXPECT_EQ(r->updateButton()->isEnabled(), level == 3);
        r->Update();
        EXPECT_EQ(w.session().store->GetSummary(*w.session().profile, 2, 2026)->DaysInWeek(), level == 3 ? 4 : 5);
    }
}

TEST_F(AnalysisWindow, RulesOutOfRangeAreRefusedAndChangeNothing) {
    store(2);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    ucrRegeln* r = w.analysisPanels()->rulesEmployee();
    auto* days = r->findChild<QLineEdit*>(QStringLiteral("objWochentage"));
    auto* hours = r->findChild<QLineEdit*>(QStringLiteral("objWochenstunden"));
    struct Case {
        const char* days;
        const char* hours;
        int message;
    };
    // One day or eight days a week are out of range, with messages 2 and 3. The list is cleared
    // after each case, so the next one must bring its own message.
    for (const Case& c : {Case{"1", "40", 2}, Case{"8", "40", 3}}) {
        days->setText(QString::fromLatin1(c.days));
        hours->setText(QString::fromLatin1(c.hours));
        r->Update();
        ASSERT_EQ(ui.messages.size(), 1) << c.days;
        EXPECT_EQ(ui.messages[0].prompt, section("ucrRegelnAngestellter", c.message));
        // A non-empty prompt keeps the check from passing on two empty texts.
        EXPECT_FALSE(ui.messages[0].prompt.isEmpty());
        ui.messages.clear();
    }
    const auto s = CurrentDatabase()->GetSummary(*CurrentUser(), 2, 2026);
    EXPECT_EQ(s->DaysInWeek(), 5);
    EXPECT_DOUBLE_EQ(s->HoursInWeek(), 5.0);
}

TEST_F(AnalysisWindow, NoHolidaysEntrySetsStateZeroForTheShownMonthOnly) {
    auto db = store(3, false, 102);   // Bayern
    // An entry in March gives that month data of its own, so the test can show that the change
    // leaves March's state alone.
    add(*db, QDate(2026, 3, 2), 2, QStringLiteral("p"));
    db.reset();
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    ucrRegeln* r = w.analysisPanels()->rulesEmployee();
    auto* states = r->findChild<QComboBox*>(QStringLiteral("objBundesland"));
    ASSERT_GT(states->currentIndex(), 0);   // the profile's state
    // Index 0 is the entry without holidays, whose text is section 7.
    states->setCurrentIndex(0);
    r->Update();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(CurrentDatabase()->GetSummary(*CurrentUser(), 2, 2026)->Bundesland(), 0);
    EXPECT_EQ(CurrentDatabase()->GetSummary(*CurrentUser(), 3, 2026)->Bundesland(), 102);
    // The rebuild after storing keeps February as the shown month.
    EXPECT_EQ(w.listMonth(), 2);   // rebuilt after the change
}

TEST_F(AnalysisWindow, AFreelancerGetsNoOvertimeTabAndTheFreelancerPanels) {
    store(3, true);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    AnalysisPanels* p = w.analysisPanels();
    // A freelancer's overtime page stays in the tab widget but its tab is hidden.
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(p->overtime()->parentWidget())));
    EXPECT_TRUE(p->rulesEmployee()->isHidden());
    EXPECT_FALSE(p->rulesFreelancer()->isHidden());
    EXPECT_FALSE(p->vacationFreelancer()->isHidden());
    // The freelancer rules panel has no days-per-week field.
    EXPECT_EQ(p->rulesFreelancer()->findChild<QLineEdit*>(QStringLiteral("objWochentage")), nullptr);
}

TEST_F(AnalysisWindow, VacationEntitlementAbove360IsRefused) {
    store(3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    ucrUrlaub* v = w.analysisPanels()->vacationEmployee();
    auto* holiday = v->findChild<QLineEdit*>(QStringLiteral("objHoliday"));
    // The profile's entitlement of 30 comes from store.
    EXPECT_EQ(holiday->text(), QStringLiteral("30"));
    holiday->setText(QStringLiteral("361"));
    v->Update();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, section("ucrUrlaubAngestellter", 5));
    holiday->setText(QStringLiteral("25"));
    v->Update();
    // 25 is accepted without a new message, so the count stays at one.
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(CurrentDatabase()->GetSummary(*CurrentUser(), 2, 2026)->holiday(), 25);
}

TEST_F(AnalysisWindow, TheProjectListSharesTheMonthAndAProjectWithoutHoursGetsNoShare) {
    auto db = store(3);
    // A drive counted at 0 % gives its project 0 hours of work.
    add(*db, QDate(2026, 2, 18), 2, QStringLiteral("Fahrt"), "F");   // drive time counted at 0 %
    db.reset();
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    auto* list = w.findChild<QTreeWidget*>(QStringLiteral("objProjectWork"));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const auto row = [&](const QString& project) { return list->findItems(project, Qt::MatchExactly).value(0); };
    ASSERT_TRUE(row(QStringLiteral("Fahrt")));
    EXPECT_EQ(row(QStringLiteral("Fahrt"))->text(1), twoDec(0));
    EXPECT_TRUE(row(QStringLiteral("Fahrt"))->text(2).isEmpty());
    ASSERT_TRUE(row(QStringLiteral("O'Brien; DROP")));
    // Shares are taken of the 34 worked hours: 30 / 34 is 88.24 % and 4 / 34 is 11.76 %. The drive
    // project's 0 hours get no share.
    EXPECT_EQ(row(QStringLiteral("O'Brien; DROP"))->text(2), twoDec(100.0 / 34 * 30) + QStringLiteral(" %"));
    EXPECT_EQ(row(QString::fromUtf8("Проект"))->text(2), twoDec(100.0 / 34 * 4) + QStringLiteral(" %"));
}

TEST_F(AnalysisWindow, ALanguageSwitchRebuildsThePanelsTexts) {
    store(3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    // The language changes after start-up, so the panels must redo their texts, including the
    // month name of the label.
    ChooseLanguage(9);
    ucrOvertime* o = w.analysisPanels()->overtime();
    const QString month = QLocale().standaloneMonthName(2);
    EXPECT_EQ(o->findChild<QLabel*>(QStringLiteral("Label7"))->text(), section("ucrOvertime", 2) + QLatin1Char(' ') + month);
    EXPECT_TRUE(section("ucrOvertime", 2).startsWith(QStringLiteral("Overtime")));
    EXPECT_EQ(o->updateButton()->text(), QStringLiteral("Update"));
    auto* states = w.analysisPanels()->rulesEmployee()->findChild<QComboBox*>(QStringLiteral("objBundesland"));
    EXPECT_EQ(states->itemText(0), section("ucrRegelnAngestellter", 7));
    // German is set back so that later tests start in German.
    ChooseLanguage(7);
}

// Runs the filter command with the dialog set up by `setUp` and accepted.
void filterThrough(HFMain& w, const std::function<void(frmEditReport&)>& setUp) {
    // The filter dialog is modal, so the zero timer fires inside its event loop and finds it as
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmEditReport*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        setUp(*d);
        d->accept();
    });
    w.runCommand(QStringLiteral("tbFilter"));
}

TEST_F(AnalysisWindow, FilterShowsItsRowsAndTheProjectTableAndRemovingItRestoresTheMonth) {
    auto db = store(3);
    // The single hour of vacation is left out of the filter, so only the two work projects remain.
    add(*db, QDate(2026, 2, 17), 1, QStringLiteral("Urlaub"), "U");   // one working day of one hour
    db.reset();
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    filterThrough(w, [](frmEditReport& d) {
        d.txtTitle()->setText(QStringLiteral("Februar"));
        // Only the custom range enables the date fields.
        d.cboTime()->setCurrentIndex(Range::Custom);
        d.dtVon()->setDate(QDate(2026, 2, 1));
        d.dtBis()->setDate(QDate(2026, 2, 28));
        EXPECT_TRUE(d.dtVon()->isEnabled());
        d.optSelect()->setChecked(true);
        for (int i = 0; i < d.lstProjects()->count(); ++i)
            d.lstProjects()->item(i)->setSelected(d.lstProjects()->item(i)->text() != QStringLiteral("Urlaub"));
    });
    ASSERT_TRUE(w.filterActive());
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblProfil"))->text().endsWith(QStringLiteral(" Filter: Februar")));
    EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("frmFilterAnalyse"))->isHidden());
    EXPECT_TRUE(w.calendar()->isHidden());
    // A month of 0 means the list shows the filter's rows rather than a calendar month.
    EXPECT_EQ(w.listMonth(), 0);
    // 10 entries of "O'Brien; DROP" and 1 of "Проект" give 11 rows.
    EXPECT_EQ(w.workListModel()->rowCount(), 11);
    auto* list = w.findChild<QTreeWidget*>(QStringLiteral("objFilterAnalyse"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QStringList projects;
    for (int i = 0; i < 2; ++i)
        projects << list->topLevelItem(i)->text(0);
    EXPECT_TRUE(projects.contains(QStringLiteral("O'Brien; DROP")));
    const QTreeWidgetItem* obrien = list->findItems(QStringLiteral("O'Brien; DROP"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(obrien);
    // The project table gives 10 times 3 hours for the first project and "---" in its fifth
    // column.
    EXPECT_EQ(obrien->text(1), twoDec(30) + QStringLiteral(" h"));
    EXPECT_EQ(obrien->text(4), QStringLiteral("---"));

    w.runCommand(QStringLiteral("menuFilterRemove"));
    EXPECT_FALSE(w.filterActive());
    EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("lblProfil"))->text().contains(QStringLiteral("Filter")));
    EXPECT_FALSE(w.calendar()->isHidden());
    // Removing the filter brings back the calendar and the month it has selected.
    EXPECT_EQ(w.listMonth(), w.calendar()->selectedDate().month());
}

TEST_F(AnalysisWindow, AFilterWithoutMatchLeavesTheListEmptyAlsoWithWeekends) {
    store(3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    w.action(QStringLiteral("menuViewWeekends"))->trigger();
    ASSERT_TRUE(w.action(QStringLiteral("menuViewWeekends"))->isChecked());
    // The previous year, 2025, has no entries, so even with weekends on the list stays empty.
    filterThrough(w, [](frmEditReport& d) { d.cboTime()->setCurrentIndex(Range::PreviousYear); });
    ASSERT_TRUE(w.filterActive());
    EXPECT_EQ(w.workListModel()->rowCount(), 0);
    EXPECT_EQ(w.findChild<QTreeWidget*>(QStringLiteral("objFilterAnalyse"))->topLevelItemCount(), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(AnalysisWindow, TheDialogShowsTheLastFilterAgain) {
    store(3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    filterThrough(w, [](frmEditReport& d) {
        d.txtTitle()->setText(QStringLiteral("x"));
        d.cboTime()->setCurrentIndex(Range::PreviousMonth);
        d.optSelect()->setChecked(true);
        d.lstProjects()->findItems(QString::fromUtf8("Проект"), Qt::MatchExactly).value(0)->setSelected(true);
    });
    ASSERT_TRUE(w.filterObject());
    // With today in March 2026, the previous month starts on 1 February 2026.
    EXPECT_EQ(w.filterObject()->TimeVon(), QDate(2026, 2, 1));
    EXPECT_EQ(w.filterObject()->ProjectConstraint(), std::optional<QStringList>(QStringList{QString::fromUtf8("Проект")}));
    // The user constraint is the running account.
    EXPECT_EQ(w.filterObject()->UserConstraint(), std::optional<QStringList>(QStringList{me}));
    // Only the 16 February entry has the project "Проект".
    EXPECT_EQ(w.workListModel()->rowCount(), 1);
    // A dialog built from the stored filter must show the same settings again. Its from date is
    // off because the range is not custom.
    frmEditReport again(*w.filterObject());
    EXPECT_EQ(again.cboTime()->currentIndex(), Range::PreviousMonth);
    EXPECT_EQ(again.txtTitle()->text(), QStringLiteral("x"));
    EXPECT_TRUE(again.optSelect()->isChecked());
    EXPECT_FALSE(again.dtVon()->isEnabled());
    ASSERT_EQ(again.lstProjects()->selectedItems().size(), 1);
    EXPECT_EQ(again.cboTime()->itemText(Range::PreviousMonth), section("clsSimpleStatistic", 34));
}

TEST_F(AnalysisWindow, AReversedRangeIsRefusedAndTheFilterKeepsItsSettings) {
    auto db = store(3);
    clsSimpleStatistic filter;
    // The shared pointer gets a deleter that does nothing, so the unique pointer from store keeps
    // ownership of the database.
    filter.Init(std::shared_ptr<clsDatabase>(db.get(), [](clsDatabase*) {}));
    filter.setTimeData(Range::CurrentYear);
    frmEditReport d(filter);
    d.cboTime()->setCurrentIndex(Range::Custom);
    d.dtVon()->setDate(QDate(2026, 3, 2));
    d.dtBis()->setDate(QDate(2026, 3, 1));
    // An end before the start shows message 1 and keeps the dialog open. The filter's range stays
    // as it was.
    d.accept();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, section("frmEditReport", 1));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(filter.TimeData(), Range::CurrentYear);
    // From and to on the same day are accepted.
    d.dtBis()->setDate(QDate(2026, 3, 2));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(filter.TimeData(), Range::Custom);
    EXPECT_EQ(filter.TimeVon(), QDate(2026, 3, 2));
    // "Alle Projekte auswerten" with free projects: no project constraint.
    EXPECT_FALSE(filter.ProjectConstraint().has_value());
}

} // namespace

namespace {

TEST_F(AnalysisWindow, SixTabsInTheirOrderEachWithItsFiguresOrPanel) {
    store(3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    ASSERT_TRUE(tabs);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    // The captions are German because the fixture runs in language 7.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Arbeitszeit"), QString::fromUtf8("Überstunden"), QStringLiteral("Urlaub"),
                                     QStringLiteral("Krankheit"), QStringLiteral("Regeln"), QStringLiteral("Gesetz")}));
    const struct { const char* name; int tab; } onTab[] = {
        {"objWorkDay", 0}, {"objWorkUntilNow", 0}, {"ucrOvertime", 1}, {"ucrUrlaubAngestellter", 2},
        {"ucrUrlaubFreiberufler", 2}, {"objSickinYear", 3}, {"objSickinMonth", 3}, {"ucrRegelnAngestellter", 4},
        {"ucrRegelnFreiberufler", 4}, {"ucrWorkTime", 5}};
    // Each named widget must lie on its given page, counted from 0.
    for (const auto& c : onTab) {
        auto* widget = tabs->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(widget) << c.name;
        EXPECT_TRUE(tabs->widget(c.tab)->isAncestorOf(widget)) << c.name;
    }
    // The project list stands beside the tabs, on no page of them.
    auto* projects = w.findChild<QTreeWidget*>(QStringLiteral("objProjectWork"));
    ASSERT_TRUE(projects);
    EXPECT_FALSE(tabs->isAncestorOf(projects));
}

// A day of eleven hours without a break in Bavaria: the rescan of its month marks the
// day's row and fills the law tab; switched off for the profile, both are empty again.
TEST_F(AnalysisWindow, TheShownMonthsWorkingTimeFindingsMarkTheirDayAndFillTheLawTab) {
    auto db = store(3, false, 102);
    // Bavaria's holidays are imported, so 17 February counts as an ordinary working day.
    ASSERT_TRUE(ImportHolidays(*db, HolidayFilePath()));
    add(*db, QDate(2026, 2, 17), 11, QStringLiteral("P"));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    show(w, QDate(2026, 2, 10));
    const worktime::WorkTimeTexts texts;
    WorkListModel* model = w.workListModel();
    // Joins the tips of every row dated day, since a day can have more than one row.
    auto tipOf = [&](const char* day) {
        QStringList tips;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->row(r).texts.value(0) == QLatin1String(day))
                tips << model->data(model->index(r, 0), Qt::ToolTipRole).toString();
        return tips.join(QLatin1Char('|'));
    };
    const QString tip = tipOf("2026/02/17");
    EXPECT_TRUE(tip.contains(texts.ruleName(worktime::Rule::DailyMax))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(texts.ruleName(worktime::Rule::Break))) << tip.toStdString();
    EXPECT_TRUE(tipOf("2026/02/16").isEmpty());
    QTreeWidget* findings = w.analysisPanels()->workTime()->findingsList();
    // The two findings are the daily maximum and the missing break of 17 February.
    EXPECT_EQ(findings->topLevelItemCount(), 2);

    ASSERT_TRUE(WriteWorkTimeRulesOff(*db, me, QStringLiteral("break,daily")));
    // Showing March and then February again makes the window rescan February with the rules
    // switched off.
    show(w, QDate(2026, 3, 10));
    show(w, QDate(2026, 2, 10));
    EXPECT_TRUE(tipOf("2026/02/17").isEmpty());
    EXPECT_EQ(findings->topLevelItemCount(), 0);
}

TEST(AnalysisPanelProtocol, StepNames) {
    SetProgram(Program::TimeSheet);
    ucrOvertime overtime;
    ucrRegelnAngestellter rulesEmployee;
    ucrRegelnFreiberufler rulesFreelancer;
    ucrUrlaubAngestellter vacationEmployee;
    ucrUrlaubFreiberufler vacationFreelancer;
    const struct { const WizardPage* page; const char* name; } cases[] = {
        {&overtime, "Overtime"},          {&rulesEmployee, "Template"},    {&rulesFreelancer, "Template"},
        {&vacationEmployee, "Template"},  {&vacationFreelancer, "Template"}};
    // The overtime panel names its step "Overtime"; the other four use "Template".
    for (const auto& c : cases)
        EXPECT_EQ(c.page->StepName(), QString::fromLatin1(c.name)) << qPrintable(c.page->objectName());
}

} // namespace

namespace {

// Every visible tab of the analysis, the filter dialog and the filtered window: nothing cut
// off in German or English, and no German word in the English window.
void checkShown(QWidget& w, const QString& what, int language) {
    // Five passes of the event loop let layout and text updates settle before the check.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(test::ClippedTexts(&w), QStringList()) << qPrintable(what) << " language " << language;
    if (language == 9) {
        // The set of German-only words is built once and kept for all later calls.
        static const QSet<QString> german = test::GermanOnlyWords();
        for (const QString& text : test::ShownTexts(&w, true))
            EXPECT_EQ(test::GermanWordsIn(text, german), QStringList()) << qPrintable(what) << ": " << qPrintable(text);
    }
}

TEST_F(AnalysisWindow, EveryTabAndTheFilterShowTheirTextsWholeInBothLanguages) {
    for (bool freelancer : {false, true}) {
        QTemporaryDir own;
        path = own.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        // Each profile kind gets its own database file, rights 3 and the Bavarian state.
        store(3, freelancer, 102);
        for (int language : {7, 9}) {
            // Month names and numbers follow the locale; an English user has an English one.
            QLocale::setDefault(language == 9 ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                              : QLocale(QLocale::German, QLocale::Germany));
            ChooseLanguage(language);
            const QString who = freelancer ? QStringLiteral("freelancer") : QStringLiteral("employee");
            HFMain w;
            ASSERT_TRUE(w.Startup({}));
            w.show();
            auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            ASSERT_TRUE(tabs);
            // At the design size and at the smallest the window allows.
            for (const QDate& day : {QDate(2026, 2, 10), QDate(2026, 3, 18), QDate(2026, 3, 17)}) {
                if (day == QDate(2026, 3, 17))
                    w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
                show(w, day);
                for (int i = 0; i < tabs->count(); ++i) {
                    // Hidden tabs, such as a freelancer's overtime, are skipped.
                    if (!tabs->isTabVisible(i))
                        continue;
                    tabs->setCurrentIndex(i);
                    checkShown(w, QStringLiteral("%1 %2 tab %3").arg(who, day.toString(Qt::ISODate)).arg(i), language);
                }
                // The project list shows its three columns whole.
                auto* projects = w.findChild<QTreeWidget*>(QStringLiteral("objProjectWork"));
                ASSERT_TRUE(projects);
                // The header's total width must fit inside the viewport, so no column is cut off.
                EXPECT_LE(projects->header()->length(), projects->viewport()->width()) << qPrintable(who) << " " << language;
            }
            filterThrough(w, [&](frmEditReport& d) {
                d.txtTitle()->setText(QStringLiteral("Q1"));
                d.cboTime()->setCurrentIndex(Range::Custom);
                // The dialog is checked while it is open, before filterThrough accepts it.
                checkShown(d, who + QStringLiteral(" frmEditReport"), language);
            });
            ASSERT_TRUE(w.filterActive());
            checkShown(w, who + QStringLiteral(" filtered"), language);
            w.close();
        }
    }
    // The default locale and German are set back for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ChooseLanguage(7);
}

} // namespace
