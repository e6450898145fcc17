// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: grabs the entry editor (new entry, series, a level-1 edit, decimal units)
// in German and English for a look by eye.
//   QT_QPA_PLATFORM=offscreen timesheet_entries_screenshots <folder>
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "services/ui/QtUserInterface.h"
#include "timesheet/entries/frmItem.h"
#include "ShotKit.h"
#include "session/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Hides the widget after the grab, so only the dialog of the current block is on screen when the
// next one is shot.
void shoot(QWidget* w, const QString& file) {
    shots::Shoot(w, file);
    w->hide();
}

// All four shots share these projects, load target and worktime; only the rights level and the
// decimal-units switch differ between them.
EditorContext context(int level, bool decimal) {
    EditorContext c;
    c.projects = {QStringLiteral("Intern"), QStringLiteral("Kunde Aalen"), QStringLiteral("Wartung")};
    c.lastProject = QStringLiteral("Kunde Aalen");
    c.loadTarget = 8;
    c.estimatedWorktime = 8;
    c.employee = true;
    c.rightsLevel = level;
    c.decimalUnits = decimal;
    return c;
}

} // namespace

int main(int argc, char** argv) {
    // Created before the application object, the sandbox is destroyed after it, as locals are
    // destroyed in reverse order.
    shots::Sandbox home;
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    InstallWidgetHooks();
    SetProgram(Program::TimeSheet);
    const QString out = shots::OutputFolder(app.arguments(), QStringLiteral("editor-shots"));
    // A fixed clock (3 June 2024, 09:41:12) keeps every date and time shown identical from run to
    // run.
    Clock::setNow(QDateTime(QDate(2024, 6, 3), QTime(9, 41, 12)));

    // The language tag goes into each file name, for example frmItem-new-<tag>.png, so both
    // languages land side by side in one folder.
    for (const shots::Language& language : shots::Languages()) {
        shots::Use(language);
        const QString& tag = language.tag;
        {
            // Each dialog lives in its own block and is destroyed before the next one is built.
            frmItem d;
            d.Load(context(2, false));
            d.objBeschreibung->setPlainText(QStringLiteral("Serverumzug"));
            shoot(&d, out + QStringLiteral("/frmItem-new-") + tag + QStringLiteral(".png"));
        }
        {
            frmItem d;
            d.Load(context(3, false));
            // A series from the clock's day up to Friday 7 June, shot at rights level 3.
            d.NewTimeSerie();
            d.objDateTo->setDate(QDate(2024, 6, 7));
            shoot(&d, out + QStringLiteral("/frmItem-series-") + tag + QStringLiteral(".png"));
        }
        {
            frmItem d;
            d.Load(context(1, false));
            // An existing entry, 08:00–16:30 with a 30-minute pause, opened at rights level 1.
            d.SetEntry(QStringLiteral("Wartung"), QDate(2024, 6, 3), QTime(8, 0), QTime(16, 30),
                       QStringLiteral("00:30:00"), QStringLiteral("Wartung der Anlage"), QString());
            shoot(&d, out + QStringLiteral("/frmItem-level1-") + tag + QStringLiteral(".png"));
        }
        {
            frmItem d;
            d.Load(context(2, true));
            shoot(&d, out + QStringLiteral("/frmItem-decimal-") + tag + QStringLiteral(".png"));
        }
    }
    // Returns 0 whatever was grabbed; nothing here is checked.
    return 0;
}
