// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of the time-sheet program in German and English, for a look by eye:
//   timesheet-shots FOLDER
// The main window with each analysis tab for an employee and a freelancer, the filter
// dialog and the filtered window, the project list in both modes, the options with each
// page, the profile, rules and presets dialogs. Runs offscreen on a throwaway database and
// throwaway settings. With a display, "--screen FILE" grabs the whole screen instead.
#include "ShotKit.h"
#include "accounting/clsCurUser.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/QtUserInterface.h"
#include "services/ui/frmAbout.h"
#include "store/clsDatabase.h"
#include "timesheet/analysis/Statistic.h"
#include "timesheet/analysis/frmEditReport.h"
#include "timesheet/options/PageFrames.h"
#include "timesheet/options/frmPrgOptionen.h"
#include "timesheet/options/frmProfil.h"
#include "timesheet/projects/frmProjectEdit.h"
#include "timesheet/projects/frmProjects.h"
#include "timesheet/ui/HFMain.h"
#include "timesheet/worklist/WorkListModel.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QTimer>
#include <cstdio>

using namespace hf;
using namespace hf::timesheet;

namespace {

// "Today" is fixed, and main sets the Clock to 10:41 on this day, so the pictures do not depend on
// the real date.
const QDate kToday(2026, 3, 18);
const QString kFreelancer = QStringLiteral("frei.berger");
// The names include an apostrophe, a semicolon and Cyrillic text. fillProjectList passes them
// through clsDatabase::quote before they go into SQL literals.
const QStringList kProjects = {QStringLiteral("Kunde Aalen"), QStringLiteral("O'Brien; Wartung"),
                               QString::fromUtf8("Проект Север"), QStringLiteral("Intern")};

// Pauses are passed as "hh:mm:ss" text. Remarks and kinds are read as UTF-8, so non-ASCII kinds
// and remarks survive.
void add(clsDatabase& db, const QString& user, const QDate& day, QTime from, QTime to, const QString& project,
         const char* remark, const char* pause = "00:00:00", const char* kind = "") {
    QString p = QString::fromLatin1(pause);
    db.AddNewEntry(user, QDateTime(day, from), QDateTime(day, to), project, QString::fromUtf8(remark), p,
                   QString::fromUtf8(kind), false);
}

// Since November up to today: the employee works nine hours a day (one over), with a
// drive, a sick day and vacation; the freelancer six hours on the four projects.
void fill(clsDatabase& db, const QString& employee) {
    db.SetRegeln(employee, 40, 5, 30, 50, 102);
    db.SetRegeln(kFreelancer, 40, 5, 25, 100, 102);
    db.SetUserRights(employee, 3);
    db.SetUserRights(kFreelancer, 1);
    db.SetVorgaben(employee, 4, 6.5, 0);
    {
        clsCurUser u;
        u.Init(db, employee);
        u.setUserName(QStringLiteral("Anna Berger"));
        u.setOvertimeKey('P');
        u.setMaximumOvertime(10);
    }
    {
        clsCurUser u;
        u.Init(db, kFreelancer);
        u.setUserName(QStringLiteral("Frida Berger"));
        u.setSelbststaendig(true);
    }
    // `n` counts the weekdays that get entries and picks the morning project in rotation. The
    // freelancer's afternoon uses the next one. On the first day, n=0 gives "Kunde Aalen", and the
    // afternoon after n++ gives "O'Brien; Wartung".
    int n = 0;
    for (QDate day(2025, 11, 3); day <= kToday; day = day.addDays(1)) {
        // Weekends (dayOfWeek 6 and 7), December 24 to 31, and January 1 and 6 get no entries.
        const bool holiday = (day.month() == 12 && day.day() >= 24) || (day.month() == 1 && (day.day() == 1 || day.day() == 6));
        if (day.dayOfWeek() > 5 || holiday)
            continue;
        const QString project = kProjects.at(n++ % kProjects.size());
        // Every branch uses the project picked above, so the rotation advances on sick and
        // vacation days too. Those days themselves are booked on "NN".
        if (day == QDate(2026, 2, 11)) {
            add(db, employee, day, QTime(8, 0), QTime(16, 0), QStringLiteral("NN"), "Krank", "00:00:00", "K");
        } else if (day >= QDate(2026, 3, 2) && day <= QDate(2026, 3, 4)) {
            add(db, employee, day, QTime(8, 0), QTime(16, 0), QStringLiteral("NN"), "Urlaub", "00:00:00", "U");
        } else if (day == QDate(2026, 3, 10)) {
            // A long day without a break: two working-time findings on one row.
            add(db, employee, day, QTime(7, 0), QTime(17, 15), project, "Inbetriebnahme beim Kunden");
        } else if (day == kToday) {
            add(db, employee, day, QTime(7, 30), QTime(9, 0), project, "Fahrt zum Kunden", "00:00:00", "F");
            add(db, employee, day, QTime(9, 0), QTime(10, 30), project, "Abnahme der Schnittstelle");
        } else {
            add(db, employee, day, QTime(8, 0), QTime(12, 0), project, "Entwurf und Umsetzung");
            add(db, employee, day, QTime(12, 30), QTime(18, 0), QStringLiteral("Intern"), "Besprechung, Dokumentation",
                "00:30:00");
        }
        // The freelancer has vacation on March 9. On every other day before today the freelancer
        // works 3 h + 3 h = 6 h, and today stays empty.
        if (day == QDate(2026, 3, 9)) {
            add(db, kFreelancer, day, QTime(8, 0), QTime(16, 0), QStringLiteral("NN"), "Urlaub", "00:00:00", "U");
        } else if (day < kToday) {
            add(db, kFreelancer, day, QTime(9, 0), QTime(12, 0), project, "Beratung");
            add(db, kFreelancer, day, QTime(13, 0), QTime(16, 0), kProjects.at(n % kProjects.size()), "Umsetzung");
        }
    }
    // 2026-03-15 is a Sunday, which the loop skips. This single entry is added by hand, so a
    // weekend day holds work.
    add(db, employee, QDate(2026, 3, 15), QTime(10, 0), QTime(13, 0), QStringLiteral("Intern"), "Umzug der Server");
    db.ClearSummary();
}

// The table is emptied first, so running this again leaves exactly the four projects, each with
// "Beschreibung von <name>".
void fillProjectList(clsDatabase& db) {
    db.ExecSQL(QStringLiteral("DELETE FROM SimpleProjects"));
    for (const QString& p : kProjects)
        db.ExecSQL(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES ('%1', '%2')")
                       .arg(clsDatabase::quote(p), clsDatabase::quote(QStringLiteral("Beschreibung von ") + p)));
}

// Delete-then-insert keeps a single projectDef row, whichever mode was set before.
void setProjectDef(clsDatabase& db, const char* mode) {
    db.ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='projectDef'"));
    db.ExecSQL(QStringLiteral("INSERT INTO Parameter (Parameter, Value) VALUES ('projectDef', '%1')").arg(QLatin1String(mode)));
}

class Shots {
public:
    // The folder and language tag are fixed per language pass. Every picture name gets the tag as
    // a suffix.
    Shots(QString folder, QString tag) : m_folder(std::move(folder)), m_tag(std::move(tag)) {}
    // The picture holds no title bar: the title goes to the output instead.
    void operator()(QWidget* w, const QString& name) const {
        // An example file name is "main-employee-february-tab2-de.png". The line on stdout is
        // printed only when the picture was written.
        const QString file = QStringLiteral("%1-%2.png").arg(name, m_tag);
        if (shots::Shoot(w, m_folder + QLatin1Char('/') + file))
            std::printf("%s: %s\n", qPrintable(file), qPrintable(w->windowTitle()));
    }

private:
    QString m_folder;
    QString m_tag;
};

// Every analysis tab of the shown month, then the current month's overtime and work tabs.
void analysisTabs(HFMain& w, const Shots& shot, const QString& who) {
    // The tab widget may be missing. Every use of `tabs` below checks it first.
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    // A February date is selected so the tabs show February. Hidden tabs are skipped, so the
    // numbers in the file names are the widget's own indices, with gaps.
    w.calendar()->setSelectedDate(QDate(2026, 2, 10));
    shots::Settle();
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        tabs->setCurrentIndex(i);
        shot(&w, QStringLiteral("main-%1-february-tab%2").arg(who).arg(i));
    }
    w.calendar()->setSelectedDate(kToday);
    shots::Settle();
    // For the current month, only tabs 0, 1 and 5 are taken, each only when visible.
    for (int i : {0, 1, 5}) {
        if (!tabs || !tabs->isTabVisible(i))
            continue;
        tabs->setCurrentIndex(i);
        shot(&w, QStringLiteral("main-%1-march-tab%2").arg(who).arg(i));
    }
    // The tip of a row with working-time findings, as hovering shows it.
    if (auto* list = w.findChild<QTableView*>()) {
        WorkListModel* model = w.workListModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString tip = model->data(model->index(r, 0), Qt::ToolTipRole).toString();
            if (tip.isEmpty() || !model->row(r).entry.key.startsWith(kEntryKey))
                continue;
            QToolTip::showText(list->viewport()->mapToGlobal(QPoint(40, 40)), tip, list);
            shots::Settle();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel") && top->isVisible())
                    shot(top, QStringLiteral("main-%1-march-finding-tip").arg(who));
            QToolTip::hideText();
            break;
        }
    }
    // The window is left on its first tab for the pictures that follow.
    if (tabs)
        tabs->setCurrentIndex(0);
}

// The filter dialog as the command opens it, filled in, and the window it filters.
void filtered(HFMain& w, const Shots& shot) {
    // The zero-time timer fires once an event loop runs. If the command opens the dialog modally,
    // that is the dialog's own loop, where activeModalWidget finds it; anything else makes the
    // lambda do nothing.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmEditReport*>(QApplication::activeModalWidget());
        if (!d)
            return;
        shot(d, QStringLiteral("filter-dialog"));
        d->txtTitle()->setText(QStringLiteral("Q1 O'Brien"));
        // The custom range covers January 1 to March 31. The items at indices 0, 2 and so on are
        // selected, the others deselected.
        d->cboTime()->setCurrentIndex(Range::Custom);
        d->dtVon()->setDate(QDate(2026, 1, 1));
        d->dtBis()->setDate(QDate(2026, 3, 31));
        d->optSelect()->setChecked(true);
        for (int i = 0; i < d->lstProjects()->count(); ++i)
            d->lstProjects()->item(i)->setSelected(i % 2 == 0);
        shot(d, QStringLiteral("filter-dialog-filled"));
        // Accepting ends the dialog, so runCommand returns and the filtered window is taken next.
        d->accept();
    });
    w.runCommand(QStringLiteral("tbFilter"));
    shot(&w, QStringLiteral("main-filtered"));
    // The filter is removed so the window that follows is unfiltered.
    w.RemoveFilter();
}

void dialogs(const std::shared_ptr<clsDatabase>& db, const QString& me, const Shots& shot) {
    // A new projects window is loaded after each mode is written, so each reads the mode just set.
    for (const char* mode : {"1", "2"}) {
        setProjectDef(*db, mode);
        frmProjects projects(*db);
        projects.Load();
        shot(&projects, QStringLiteral("projects-mode%1").arg(QLatin1String(mode)));
    }
    // With predefined projects the filter offers the list, not the projects used.
    clsSimpleStatistic filter;
    filter.Init(db);
    frmEditReport report(filter);
    shot(&report, QStringLiteral("filter-dialog-predefined"));
    setProjectDef(*db, "1");
    // The project id reuses the name with an apostrophe and a semicolon.
    frmProjectEdit edit;
    edit.setProjectId(QStringLiteral("O'Brien; Wartung"));
    edit.setDescription(QStringLiteral("Server und Netz"));
    shot(&edit, QStringLiteral("project-edit"));
    frmPrgOptionen options(db, me);
    // Each of the six option pages is shown on the same dialog and saved as
    // "options-<node>-<lang>".
    for (const char* node : {"nodeFormatierung", "nodeLanguage", "nodeSchoner", "nodePausenzeit", "nodeGenauigkeit", "nodeDB"}) {
        options.showNode(QString::fromLatin1(node));
        shot(&options, QStringLiteral("options-%1").arg(QString::fromLatin1(node)));
    }
    frmProfil profiles(db, me);
    profiles.Load();
    shot(&profiles, QStringLiteral("profiles"));
    RulesDialog rules(db);
    shot(&rules, QStringLiteral("rules"));
    PresetsDialog presets(db);
    shot(&presets, QStringLiteral("presets"));
    frmAbout about;
    shot(&about, QStringLiteral("about"));
}

} // namespace

int main(int argc, char** argv) {
    // "--screen" counts only together with a file name as the next argument. Offscreen drawing is
    // then not forced, so the real display is grabbed.
    const bool screen = argc > 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--screen");
    shots::Sandbox home(!screen);
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    if (screen)
        return QApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    InstallWidgetHooks();
    SetProgram(Program::TimeSheet);
    QtUserInterface ui;
    const QString out = shots::OutputFolder(app.arguments(), QStringLiteral("timesheet-shots"));
    // The program clock reads kToday at 10:41, which puts today's entries (07:30–10:30) before
    // "now".
    Clock::setNow(QDateTime(kToday, QTime(10, 41)));
    const QString me = GetWinBenutzer();
    // These keys go into the sandbox's settings, so the user's own settings stay untouched.
    SaveKey(QString::fromLatin1(Key::ShowTip) + QStringLiteral("AdminUserRight"), QStringLiteral("0"));
    SaveKey(QString::fromLatin1(Key::ViewWeekends), QStringLiteral("True"));
    SaveKey(QString::fromLatin1(Key::ViewHolidays), QStringLiteral("True"));
    const QString file = home.filePath(QStringLiteral("Horaflux.mdb"));
    {
        // The database object ends with this block, before any window opens the file.
        clsDatabase db;
        db.SetDatabasePath(file);
        fill(db, me);
        fillProjectList(db);
    }
    // The window chooses its profile when its store changes place: the freelancer's window
    // opens a copy.
    const QString copy = home.filePath(QStringLiteral("Horaflux-copy.mdb"));
    // The copy is made after filling, so it holds the same entries and projects.
    QFile::copy(file, copy);

    for (const shots::Language& language : shots::Languages()) {
        shots::Use(language);
        const Shots shot(out, language.tag);
        // "100" is done first, then "60". With "60" only one picture is taken. The `continue`
        // destroys the window and also skips the freelancer's window below.
        for (const char* unit : {"100", "60"}) {
            SaveKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe), QString::fromLatin1(unit));
            const bool clock = unit == QLatin1String("60");
            {
                // The variable is set before each HFMain is built, so Startup opens this file. The
                // freelancer's window gets the copy instead.
                qputenv("HORAFLUX_DB", file.toLocal8Bit());
                HFMain w;
                // A failed startup ends the whole run with 1.
                if (!w.Startup({}))
                    return 1;
                if (clock) {
                    shot(&w, QStringLiteral("main-employee-clock"));
                    continue;
                }
                analysisTabs(w, shot, QStringLiteral("employee"));
                w.PreviewMonth();
                shot(&w, QStringLiteral("main-print-preview"));
                w.HideBrowserPanel();
                filtered(w, shot);
                // The smallest window the layout allows.
                const QSize designed = w.size();
                // expandedTo takes the larger value of each dimension. For example, a minimum of
                // 600×400 and a hint of 640×380 give 640×400.
                w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
                if (auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
                    tabs->setCurrentIndex(1);
                shot(&w, QStringLiteral("main-employee-smallest"));
                // The designed size is restored after the smallest-size picture.
                w.resize(designed);
            }
            if (!clock) {
                qputenv("HORAFLUX_DB", copy.toLocal8Bit());
                HFMain w;
                // "-p" with the freelancer's id is passed as the startup argument.
                if (!w.Startup({QStringLiteral("-p"), kFreelancer}))
                    return 1;
                analysisTabs(w, shot, QStringLiteral("freelancer"));
            }
        }
        // The unit setting goes back to "100" before the dialogs, after the "60" pass.
        SaveKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe), QStringLiteral("100"));
        // The dialogs share this database, made current with `me` as the current user.
        auto db = std::make_shared<clsDatabase>();
        db->SetDatabasePath(file);
        SetCurrentDatabase(db);
        InitCurrentUser(me);
        dialogs(db, me, shot);
    }
    // The current database is cleared while the QApplication still exists.
    SetCurrentDatabase(nullptr);
    return 0;
}
