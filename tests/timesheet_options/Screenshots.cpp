// Not a test: grabs the project-list, options, profile, rules and presets dialogs in German
// and English for a look by eye.   timesheet_options_screenshots <folder>
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "services/ui/QtUserInterface.h"
#include "store/clsDatabase.h"
#include "timesheet/options/PageFrames.h"
#include "timesheet/options/frmPrgOptionen.h"
#include "timesheet/options/frmProfil.h"
#include "timesheet/projects/frmProjectEdit.h"
#include "timesheet/projects/frmProjects.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Builds a throwaway setup: a temporary config and state home, a fixed clock, and a database with
// three users and two projects. It then shows each dialog in German and in English and saves a PNG
// of it into the folder named by the first argument, or options-shots if none is given. shoot
// shows a widget, runs the event loop ten times so layout and painting settle, and then grabs the
// widget. The project list is shot once for each projectDef value, 1 and 2, written to the
// Parameter table before that frmProjects is built and loaded. Nothing is checked, and main
// returns 0 on every path.
void shoot(QWidget* w, const QString& file) {
    w->show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    w->grab().save(file);
}

} // namespace

int main(int argc, char** argv) {
    // The temporary directory holds the XDG homes and the database file, and is removed when main
    // returns.
    QTemporaryDir home;
    // The XDG variables are set before QApplication exists, so settings and state land in the
    // temporary home and not in the user's own.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toLocal8Bit());
    QApplication app(argc, argv);
    SetProgram(Program::TimeSheet);
    QtUserInterface ui;
    // Without an argument, the shots go to options-shots under the working directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("options-shots");
    QDir().mkpath(out);
    // A fixed time keeps the dates and times in the dialogs the same on every run.
    Clock::setNow(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
    const QString me = GetWinBenutzer();
    auto db = std::make_shared<clsDatabase>();
    db->SetDatabasePath(home.filePath(QStringLiteral("Horaflux.mdb")));
    // Three users, one with a non-Latin name, fill the user lists; only the current user gets
    // rights 3.
    for (const QString& u : {me, QStringLiteral("anna"), QStringLiteral("\u0418\u0432\u0430\u043D")}) {
        db->SetRegeln(u, 40, 5, 30, 0, 102);
        db->SetUserRights(u, u == me ? 3 : 1);
    }
    db->ExecSQL(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES ('Kunde Aalen', 'Schnittstelle')"));
    // The doubled apostrophe is SQL escaping, so the stored ID holds one apostrophe next to a
    // semicolon.
    db->ExecSQL(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES ('O''Brien; Wartung', 'Server')"));
    SetCurrentDatabase(db);
    InitCurrentUser(me);

    // Language 7 goes with the de tag and 9 with en. The default QLocale is switched along with
    // it, so numbers and dates match the language.
    for (const auto& [id, tag] : {std::pair{7, QStringLiteral("de")}, std::pair{9, QStringLiteral("en")}}) {
        ChooseLanguage(id);
        QLocale::setDefault(id == 7 ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates));
        for (const char* mode : {"1", "2"}) {
            // Deleting before inserting leaves exactly one projectDef value.
            db->ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='projectDef'"));
            db->ExecSQL(QStringLiteral("INSERT INTO Parameter (Parameter, Value) VALUES ('projectDef', '%1')").arg(QLatin1String(mode)));
            // Each mode gets its own frmProjects, built and loaded after the parameter has been
            // written.
            frmProjects projects(*db);
            projects.Load();
            shoot(&projects, QStringLiteral("%1/projects-%2-mode%3.png").arg(out, tag, QLatin1String(mode)));
        }
        // The edit dialog is filled by hand with the first seeded project.
        frmProjectEdit edit;
        edit.setProjectId(QStringLiteral("Kunde Aalen"));
        edit.setDescription(QStringLiteral("Schnittstelle"));
        shoot(&edit, QStringLiteral("%1/project-edit-%2.png").arg(out, tag));
        frmPrgOptionen options(db, me);
        // Each node name selects one page of the options dialog before its shot.
        for (const char* node : {"nodeFormatierung", "nodeLanguage", "nodeSchoner", "nodePausenzeit", "nodeGenauigkeit", "nodeDB"}) {
            options.showNode(QString::fromLatin1(node));
            shoot(&options, QStringLiteral("%1/options-%2-%3.png").arg(out, tag, QString::fromLatin1(node)));
        }
        frmProfil profiles(db, me);
        profiles.Load();
        shoot(&profiles, QStringLiteral("%1/profiles-%2.png").arg(out, tag));
        RulesDialog rules(db);
        shoot(&rules, QStringLiteral("%1/rules-%2.png").arg(out, tag));
        PresetsDialog presets(db);
        shoot(&presets, QStringLiteral("%1/presets-%2.png").arg(out, tag));
    }
    return 0;
}
