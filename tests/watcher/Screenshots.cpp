// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: grabs the watcher's windows in German and English for a look by eye.
//   Xvfb :99 & DISPLAY=:99 watcher_screenshots <folder>
// or the whole screen, to see a running watcher as the user does:
//   DISPLAY=:99 watcher_screenshots --screen <file.png>
#include "FakeBackend.h"
#include "ShotKit.h"
#include "options/ui/OptionPages.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "ui/Main.h"
#include "ui/ProjectDialogs.h"
#include "ui/frmAway.h"
#include "ui/frmItem.h"
#include "services/ui/QtUserInterface.h"
#include "app/StartUp.h"
#include <QMessageBox>
#include <QRadioButton>
#include <QComboBox>
#include "ui/frmOptions.h"
#include "session/Session.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace hf;
using namespace hf::watcher;

namespace {

// Every shot goes through shots::Shoot.
void shoot(QWidget* w, const QString& file) { shots::Shoot(w, file); }

} // namespace

int main(int argc, char** argv) {
    // Screen mode needs both the flag and a file name, so it requires at least two arguments.
    const bool screen = argc > 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--screen");
    shots::Sandbox home(!screen);
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    hf::InstallWidgetHooks();   // Qt's own texts in the chosen language, as in the programs
    if (screen)
        return QApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    SetProgram(Program::Watcher);
    const QString out = shots::OutputFolder(app.arguments(), QStringLiteral("watcher-shots"));
    // A fixed clock, so the times shown in the windows are the same on every run.
    Clock::setNow(QDateTime(QDate(2024, 6, 3), QTime(9, 41, 12)));
    SaveWatcherSetting(Key::AfterStartDialog, QStringLiteral("0"));
    SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("0"));

    // Each file name ends with the language tag, so the shots of one language do not overwrite
    // those of another.
    for (const shots::Language& language : shots::Languages()) {
        shots::Use(language);
        const QString& tag = language.tag;
        const ProjectSource source{{QStringLiteral("Kunde Aalen"), QStringLiteral("Intern"), QStringLiteral("Wartung")},
                                   false};
        {
            frmAfterStart d;
            d.Load(source, QStringLiteral("Wartung"), QStringLiteral("Wartung"), QStringLiteral("Anna Berg"), 9);
            d.objWork->setText(QStringLiteral("Serverumzug"));
            shoot(&d, out + QStringLiteral("/frmAfterStart-") + tag + QStringLiteral(".png"));
            // The dialog is hidden after the first shot; ShowLongAbsence is then given an absence
            // from 18:00 to 7:30 the next morning for the night variant.
            d.hide();
            d.ShowLongAbsence(QDateTime(QDate(2024, 6, 2), QTime(18, 0)), QDateTime(QDate(2024, 6, 3), QTime(7, 30)));
            shoot(&d, out + QStringLiteral("/frmAfterStart-night-") + tag + QStringLiteral(".png"));
        }
        {
            frmChangeProject d;
            d.Load(source, QStringLiteral("Kunde Aalen"), QStringLiteral("Angebot"), false);
            shoot(&d, out + QStringLiteral("/frmChangeProject-") + tag + QStringLiteral(".png"));
            // The same dialog is loaded again with the last argument true to get the paused
            // variant.
            d.Load(source, QStringLiteral("Kunde Aalen"), QStringLiteral("Angebot"), true);
            shoot(&d, out + QStringLiteral("/frmChangeProject-paused-") + tag + QStringLiteral(".png"));
        }
        {
            frmItem d;
            d.Load(source, QStringLiteral("Intern"));
            d.FillRunning(QStringLiteral("Intern"), QDateTime(QDate(2024, 6, 3), QTime(7, 58, 3)), 900,
                          QStringLiteral("Teambesprechung"));
            shoot(&d, out + QStringLiteral("/frmItem-") + tag + QStringLiteral(".png"));
        }
        {
            frmOptions d;
            // One shot per tab, numbered from 1 in the file name.
            for (int tab = 0; tab < d.objTabs->count(); ++tab) {
                d.objTabs->setCurrentIndex(tab);
                shoot(&d, out + QStringLiteral("/frmOptions-%1-").arg(tab + 1) + tag + QStringLiteral(".png"));
            }
        }
        {
            frmAway d;
            d.Load(source, QStringLiteral("Wartung"), QDateTime(QDate(2024, 6, 3), QTime(12, 0)),
                   QDateTime(QDate(2024, 6, 3), QTime(12, 40)));
            // The second option is selected and both project and work text are filled in, so the
            // shot shows a completed form.
            d.optOther->setChecked(true);
            d.projects()->editable()->setEditText(QStringLiteral("Kunde Aalen"));
            d.objWork->setText(QStringLiteral("Besprechung"));
            shoot(&d, out + QStringLiteral("/frmAway-") + tag + QStringLiteral(".png"));
        }
        {
            // The quit question as a Yes/No question box with the second button as the default;
            // the unique_ptr deletes the box when the block ends.
            std::unique_ptr<QMessageBox> box(MakeMessageBox(
                MainMessage(8, ""), int(Msg::YesNo) | int(Msg::Question) | int(Msg::DefaultButton2), QStringLiteral("Horaflux Watcher")));
            shoot(box.get(), out + QStringLiteral("/QuitQuestion-") + tag + QStringLiteral(".png"));
        }
        {
            // A night left running: the tip tells where the day ended.
            auto backend = std::make_shared<test::FakeBackend>();
            backend->last = QStringLiteral("Kunde Aalen");
            Main w;
            w.IconizeForm();
            // Each scenario and language writes its own journal file in the sandbox home, so no
            // run reads another run's entries.
            w.Start(backend, nullptr, home.filePath(QStringLiteral("night-") + tag + QStringLiteral(".json")));
            w.menuPause_Click();
            Clock::setNow(QDateTime(QDate(2024, 6, 4), QTime(7, 30)));
            w.menuPause_Click();
            Clock::setNow(QDateTime(QDate(2024, 6, 4), QTime(7, 45)));
            w.screenSaverTick();
            if (MenuWindow* m = w.menuWindow())
                shoot(m, out + QStringLiteral("/MenuWindow-night-") + tag + QStringLiteral(".png"));
            // After the session ends, the clock goes back to 9:41:12 on June 3, so the next block
            // and the next language start from the same time.
            w.EndSession();
            Clock::setNow(QDateTime(QDate(2024, 6, 3), QTime(9, 41, 12)));
        }
        {
            auto backend = std::make_shared<test::FakeBackend>();
            backend->last = QStringLiteral("Kunde Aalen");
            Main w;
            w.IconizeForm();
            w.Start(backend, nullptr, home.filePath(QStringLiteral("journal-") + tag + QStringLiteral(".json")));
            Clock::setNow(QDateTime(QDate(2024, 6, 3), QTime(11, 5, 40)));
            // A tick at 11:05:40 lets the menu window reflect the running session before it is
            // shot.
            w.screenSaverTick();
            if (MenuWindow* m = w.menuWindow()) {
                shoot(m, out + QStringLiteral("/MenuWindow-") + tag + QStringLiteral(".png"));
                // The main menu pops up at the menu window's bottom-left corner for its own shot
                // and is hidden again, so it does not stay open into the next shot.
                w.menuMain()->popup(m->mapToGlobal(QPoint(0, m->height())));
                shoot(w.menuMain(), out + QStringLiteral("/menuMain-") + tag + QStringLiteral(".png"));
                w.menuMain()->hide();
            }
            w.EndSession();
            Clock::setNow(QDateTime(QDate(2024, 6, 3), QTime(9, 41, 12)));
        }
    }
    return 0;
}
