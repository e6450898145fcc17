// SPDX-License-Identifier: GPL-3.0-or-later
// hf-wizard-demo: the set-up wizard as a program starts it.
//   hf-wizard-demo [--profiles]                  run the wizard (watcher/time sheet, or Profiles)
//   hf-wizard-demo --shots DIR [--lang de|en]    save a picture of every page and small window
#include "ShotTour.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "services/ui/QtUserInterface.h"
#include "wizard/WizardUserInterface.h"
#include "wizard/clsDBAssistent.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    QApplication::setApplicationName(QStringLiteral("Horaflux"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Runs the Horaflux set-up wizard on its own."));
    args.addHelpOption();
    args.addOption({QStringLiteral("profiles"), QStringLiteral("Run the wizard of the Profiles program.")});
    args.addOption({QStringLiteral("shots"), QStringLiteral("Save pictures of every page into <dir>."), QStringLiteral("dir")});
    args.addOption({QStringLiteral("lang"), QStringLiteral("Language of the pictures: de or en."), QStringLiteral("lang"), QStringLiteral("de")});
    args.process(app);

    hf::SetProgram(args.isSet(QStringLiteral("profiles")) ? hf::Program::Profiles : hf::Program::TimeSheet);
    if (args.isSet(QStringLiteral("shots")))
        return hf::RunShotTour(args.value(QStringLiteral("shots")), args.value(QStringLiteral("lang")));

    hf::QtUserInterface ui;
    hf::InstallWizardWindows(ui);

    hf::clsDBAssistent assistant;
    assistant.Show(1, nullptr);
    int rc = 1;
    if (assistant.IsOK() && assistant.GetDatabase() && assistant.GetDatabase()->isConnected()) {
        std::printf("%s\n", qPrintable(assistant.GetDatabase()->GetDatabasePath()));
        rc = 0;
    } else {
        std::fprintf(stderr, "The wizard was cancelled; no database is set up.\n");
    }
    hf::ReleaseGlobals();
    // The store goes before the application does.
    hf::SetProgram(hf::Program::Watcher);
    hf::SetCurrentDatabase(nullptr);
    return rc;
}
