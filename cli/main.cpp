// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cli.h"
#include "services/LocalTimeZone.h"
#include "session/Session.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // The time zone is pinned before QCoreApplication is built, and store events are wired after
    // it. Run gets the arguments as Qt holds them.
    hf::PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    hf::WireStoreEvents();
    QCoreApplication::setApplicationName(QStringLiteral("hfctl"));
    return hf::cli::Run(QCoreApplication::arguments());
}
