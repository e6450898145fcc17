// SPDX-License-Identifier: GPL-3.0-or-later
// Horaflux: a user's month with its accounting.
#include "services/Localize.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/QtUserInterface.h"
#include "timesheet/ui/HFMain.h"
#include "wizard/WizardUserInterface.h"
#include "services/LocalTimeZone.h"

#include <QApplication>

int main(int argc, char** argv) {
    hf::PinLocalTimeZone();
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    QApplication::setApplicationName(QStringLiteral("Horaflux"));
    QApplication::setDesktopFileName(QStringLiteral("org.horaflux.Horaflux"));
    hf::SetProgram(hf::Program::TimeSheet);
    hf::QtUserInterface ui;   // installs itself
    hf::UseLanguageLocale(hf::CurrentLanguage());
    hf::InstallWizardWindows(ui);
    int rc = 1;
    {
        hf::timesheet::HFMain w;
        if (w.Startup(app.arguments().mid(1))) {
            w.show();
            rc = app.exec();
        }
    }
    hf::ReleaseGlobals();
    // The store goes before the process's static objects do.
    hf::SetCurrentDatabase(nullptr);
    return rc;
}
