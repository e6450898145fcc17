// Not a test: grabs the time-sheet program's windows in German and English for a look by eye.
//   timesheet_screenshots <folder>        (offscreen or under Xvfb)
// or the whole screen, to see the running program as the user does:
//   DISPLAY=:99 timesheet_screenshots --screen <file.png>
#include "timesheet/ui/HFMain.h"
#include "accounting/clsCurUser.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "services/ui/QtUserInterface.h"
#include "services/ui/frmAbout.h"
#include "store/clsDatabase.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Writes PNG pictures of the time-sheet main window and the about dialog for a look by eye. It
// runs German (language 7) and English (language 9), each for an employee and a self-employed
// profile, in decimal ("100") and clock ("60") units. Each of these eight combinations gets a new
// database file in a temporary folder, filled by fill and handed to HFMain through HORAFLUX_DB.
// Settings and state go to that same temporary folder, and the clock is fixed, so every run draws
// the same pictures. With --screen the program saves only a grab of the whole screen and stops.
// shoot shows a widget, runs the event loop ten times so layout and painting can finish, then
// saves the grab.
void shoot(QWidget* w, const QString& file) {
    w->show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    w->grab().save(file);
}

// All sample dates fall in March 2024; only the day and time vary.
QDateTime at(int d, int h, int m = 0) { return QDateTime(QDate(2024, 3, d), QTime(h, m)); }

// Gives the profile its rules and rights 3, the level the profile tests treat as the
// administrator. It then stores eight entries across two weeks.
void fill(clsDatabase& db, const QString& user, bool selfEmployed) {
    db.SetRegeln(user, 40, 5, 30, 50, 102);
    db.SetUserRights(user, 3);
    if (selfEmployed) {
        // The profile object is only needed to mark the account self-employed; it goes out of
        // scope right after.
        clsCurUser profile;
        profile.Init(db, user);
        profile.setSelbststaendig(true);
    }
    // kind "F" is drive, "K" sick and "U" vacation, as the work list columns sort them. An empty
    // kind is plain work. pause is a time text in hh:mm:ss.
    struct E { int day, h1, m1, h2, m2; const char* kind; const char* project; const char* remark; const char* pause; } entries[] = {
        {4, 8, 0, 12, 0, "", "Kunde Aalen", "Entwurf der Schnittstelle", "00:00:00"},
        {4, 12, 30, 17, 0, "", "Kunde Aalen", "Besprechung mit dem Kunden", "00:15:00"},
        {5, 7, 30, 9, 30, "F", "Kunde Aalen", "Fahrt zum Kunden", "00:00:00"},
        {5, 9, 30, 16, 0, "", "Wartung", "Server aktualisiert", "00:30:00"},
        {6, 8, 0, 16, 0, "K", "NN", "Krank", "00:00:00"},
        {7, 8, 0, 16, 0, "U", "NN", "Urlaub", "00:00:00"},
        {11, 8, 0, 16, 30, "", "Intern", "Dokumentation", "00:30:00"},
        {12, 8, 0, 10, 0, "", "Intern", "Planung", "00:00:00"},
    };
    for (const E& e : entries) {
        QString pause = QString::fromLatin1(e.pause);
        db.AddNewEntry(user, at(e.day, e.h1, e.m1), at(e.day, e.h2, e.m2), QString::fromUtf8(e.project),
                       QString::fromUtf8(e.remark), pause, QString::fromUtf8(e.kind));
    }
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Both variables are set before QApplication is built, so settings and state are written
    // inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toLocal8Bit());
    QApplication app(argc, argv);
    // The whole-screen mode needs a file name after the flag. Its exit code is 0 when the file is
    // saved and 1 when it is not.
    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--screen"))
        return QApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    SetProgram(Program::TimeSheet);
    QtUserInterface ui;
    // Without an argument the pictures go to "timesheet-shots" under the current folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("timesheet-shots");
    QDir().mkpath(out);
    // 12 March 2024, 10:41 is the day of the last sample entries, so "today" falls inside the
    // filled weeks.
    Clock::setNow(at(12, 10, 41));
    // The pictures use the account running the program, the same account fill writes to.
    const QString me = GetWinBenutzer();
    SaveKey(QString::fromLatin1(Key::ShowTip) + QStringLiteral("AdminUserRight"), QStringLiteral("0"));
    // Weekend rows are switched on so the pictures show them between the entries.
    SaveKey(QString::fromLatin1(Key::ViewWeekends), QStringLiteral("True"));

    int n = 0;
    // The language id and the file tag go together: 7 is "de" and 9 is "en".
    for (const auto& [id, tag] : {std::pair{7, QStringLiteral("de")}, std::pair{9, QStringLiteral("en")}}) {
        ChooseLanguage(id);
        QLocale::setDefault(id == 7 ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates));
        for (bool selfEmployed : {false, true}) {
            for (const char* unit : {"100", "60"}) {
                // n counts up over all combinations, so each gets its own file, db1.mdb to
                // db8.mdb.
                const QString file = home.filePath(QStringLiteral("db%1.mdb").arg(++n));
                {
                    clsDatabase db;
                    db.SetDatabasePath(file);
                    fill(db, me, selfEmployed);
                }
                qputenv("HORAFLUX_DB", file.toLocal8Bit());
                // The unit choice is stored before HFMain starts, so the window reads it on
                // start-up.
                SaveKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe), QString::fromLatin1(unit));
                HFMain w;
                // A failed start-up stops the run with exit code 1 and no further pictures.
                if (!w.Startup({}))
                    return 1;
                shoot(&w, QStringLiteral("%1/main-%2-%3-%4.png").arg(out, tag, selfEmployed ? QStringLiteral("self") : QStringLiteral("employee"),
                                                                 unit == QLatin1String("60") ? QStringLiteral("clock") : QStringLiteral("decimal")));
            }
        }
        // The about dialog is taken once per language, after that language's four main windows.
        frmAbout about;
        shoot(&about, QStringLiteral("%1/about-%2.png").arg(out, tag));
    }
    return 0;
}
