// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of Profiles for the documentation and for looking at every window in both
// languages: profiles-shots OUTPUT_FOLDER. Runs offscreen on a throwaway database and
// throwaway settings; never touches the real ones.
#include "ShotKit.h"
#include "accounting/clsCurUser.h"
#include "services/Identity.h"
#include "services/LdapDirectory.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/QtUserInterface.h"
#include "store/clsDatabase.h"
#include "ui/Main.h"
#include "ui/Seams.h"
#include "ui/frmPrgOptionen.h"
#include "ui/ucrTreeView.h"
#include "wizard/WizardUserInterface.h"
#include "wizard/frmRegeln.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

using namespace hf;

namespace {

// Five rounds of event processing, half of Settle's default; shots::Shoot settles again with the
// default before it grabs.
void settle() { shots::Settle(5); }

// The picture goes to `folder/name.png`. The result is shots::Shoot's, which is false only when
// the file could not be written.
bool save(QWidget* w, const QString& folder, const QString& name) {
    return shots::Shoot(w, QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Both tables are emptied first, so the profiles and presets are the same on every language pass.
// Five profiles are made, with the numbers 3, 1, 2, 0 and -1. Only the three users listed below
// also get presets, a user name and login times; `own` and dora.neu get neither.
void fill(clsDatabase& db, const QString& own) {
    db.ExecSQL(QStringLiteral("DELETE FROM Regeln"));
    db.ExecSQL(QStringLiteral("DELETE FROM AnwenderRechte"));
    db.CreateProfiles({{own, 3}, {QStringLiteral("anna.berger"), 1}, {QStringLiteral("bert.kaiser"), 2},
                       {QStringLiteral("carla.o'neil"), 0}, {QStringLiteral("dora.neu"), -1}});
    // User ids are read as Latin-1 and display names as UTF-8. Carla's apostrophe appears in both
    // forms.
    const struct { const char* user; const char* name; } names[] = {
        {"anna.berger", "Anna Berger"}, {"bert.kaiser", "Bert Kaiser"}, {"carla.o'neil", "Carla O'Neil"}};
    for (const auto& n : names)
        db.SetVorgaben(QString::fromLatin1(n.user), 12, 3.5, 2);
    // Each user gets its own clsCurUser, initialised on this database, which writes that user's
    // name and one fixed working day.
    for (const auto& n : names) {
        clsCurUser u;
        u.Init(db, QString::fromLatin1(n.user));
        u.setUserName(QString::fromUtf8(n.name));
        // A fixed date and fixed times make the pictures come out alike on every run.
        u.SetAngemeldet(QDateTime(QDate(2026, 12, 11), QTime(7, 58)), QStringLiteral("ws-buero-2"));
        u.SetAbgemeldet(QDateTime(QDate(2026, 12, 11), QTime(16, 41)));
    }
}

} // namespace

// The Sandbox is made before the QApplication, so HOME, the XDG folders and the platform choice
// are already in place when the application starts.
int main(int argc, char** argv) {
    shots::Sandbox home;
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    SetProgram(Program::Profiles);
    // The first command-line argument names the folder. Without it, pictures go to
    // "profiles-shots", which is made when missing.
    const QString out = shots::OutputFolder(app.arguments(), QStringLiteral("profiles-shots"));
    QtUserInterface ui;
    InstallWizardWindows(ui);
    SaveDirectorySettings(DirectorySettings{});   // outside a domain: "Net" shows message 12
    for (int c = 1; c <= 9; ++c) {   // the designed column widths, not those of a former run
        DeleteSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("ViewGroup_%1").arg(c));
        DeleteSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("ViewRes_%1").arg(c));
    }
    // The database file lives inside the sandbox. Sandbox removed any HORAFLUX_DB from the
    // environment, so only this path is seen.
    const QString location = home.filePath(QStringLiteral("shots.mdb"));
    qputenv("HORAFLUX_DB", location.toLocal8Bit());
    const QString own = GetWinBenutzer();
    // The lambda captures `own` by value and lists `own`, anna.berger and dora.neu. bert.kaiser
    // and carla.o'neil exist as profiles but are not in this account list.
    profiles::SetAccountSource({[own] { return QStringList{own, QStringLiteral("anna.berger"), QStringLiteral("dora.neu")}; }, {}});
    // This is written once, before any window opens, so every language pass reads "0" for this
    // tip.
    SaveSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("ShowTip_DragDrop"), QStringLiteral("0"));
    // The locale and string table are switched before the database is refilled and the window is
    // built, so each pass draws fresh windows in that language.
    for (const shots::Language& language : shots::Languages()) {
        shots::Use(language);
        {
            // The database object lives only in this block, so the filled store is released before
            // profiles::Main loads.
            auto db = std::make_shared<clsDatabase>();
            db->SetDatabasePath(location);
            fill(*db, own);
        }
        profiles::Main w;
        w.resize(980, 520);
        // If the main window cannot load, the program stops with 1 and no further pictures are
        // taken.
        if (!w.Load())
            return 1;
        const QString& l = language.tag;
        // Three view modes times five tree nodes give fifteen main-window pictures per language,
        // named for example "main-en-list-Net".
        const struct { profiles::ViewMode mode; const char* name; } modes[] = {
            {profiles::ViewMode::Details, "details"}, {profiles::ViewMode::List, "list"}, {profiles::ViewMode::Symbols, "symbols"}};
        for (const auto& m : modes) {
            w.SetViewMode(m.mode);
            for (const char* node : {"A", "E", "N", "Local", "Net"}) {
                w.treeView()->Select(QString::fromLatin1(node));
                // NodeClick follows each Select, and the window settles before its picture is
                // taken.
                w.treeView()->NodeClick();
                settle();
                save(&w, out, QStringLiteral("main-%1-%2-%3").arg(l, QString::fromLatin1(m.name), QString::fromLatin1(node)));
            }
        }
        // The rules dialog is opened with anna.berger as the current user. The current user is set
        // back to `own` before the options dialog opens.
        InitCurrentUser(QStringLiteral("anna.berger"));
        {
            frmRegeln rules(frmRegeln::Form::RulesAndPresets, &w);
            rules.show();
            save(&rules, out, QStringLiteral("rules-%1-tab0").arg(l));
            // The second tab gets its own picture. Each save shows the dialog and settles it
            // first.
            rules.tabs()->setCurrentIndex(1);
            save(&rules, out, QStringLiteral("rules-%1-tab1").arg(l));
        }
        InitCurrentUser(own);
        {
            profiles::frmPrgOptionen options(&w);
            options.show();
            // Each of the three option pages is selected in turn and saved as
            // "options-<lang>-<node>".
            for (const char* node : {"nodeSettings", "nodeNewProfiles", "nodeDirectory"}) {
                options.SelectNode(QString::fromLatin1(node));
                save(&options, out, QStringLiteral("options-%1-%2").arg(l, QString::fromLatin1(node)));
            }
        }
        // The window is unloaded before the next language builds a new one on the refilled
        // database.
        w.Unload();
    }
    // The current database is cleared while the QApplication still exists.
    SetCurrentDatabase(nullptr);
    return 0;
}
