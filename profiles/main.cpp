// SPDX-License-Identifier: GPL-3.0-or-later
// Profiles: the administrators' program (profiles, rights, rules of every account).
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/QtUserInterface.h"
#include "services/ui/frmLocalize.h"
#include "ui/Main.h"
#include "wizard/WizardUserInterface.h"
#include "services/LocalTimeZone.h"

#include <QApplication>

int main(int argc, char** argv) {
    hf::PinLocalTimeZone();
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    QApplication::setApplicationName(QStringLiteral("Profiles"));
    QApplication::setDesktopFileName(QStringLiteral("org.horaflux.Profiles"));
    hf::SetProgram(hf::Program::Profiles);
    hf::QtUserInterface ui;   // installs itself
    hf::InstallWizardWindows(ui);
    int rc = 0;
    {
        hf::profiles::Main w;
        hf::AskLanguageIfNotChosen(&w);
        if (!w.Load()) {
            w.Unload();
            rc = 1;
        } else {
            rc = app.exec();
            w.Unload();
        }
    }
    // The store goes before the process's static objects do.
    hf::SetCurrentDatabase(nullptr);
    return rc;
}
