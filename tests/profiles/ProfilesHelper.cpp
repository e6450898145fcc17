// SPDX-License-Identifier: GPL-3.0-or-later
// Second process of the profile tests:
//   deletemid LOCATION USER   delete the profile inside an open transaction, print
//                             "ready" and wait (to be killed)
#include "store/clsDatabase.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdio>
#include <iostream>
#include <string>

using namespace hf;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    hf::WireStoreEvents();
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if (args.size() < 4 || args[1] != QLatin1String("deletemid"))
        return 2;
    clsDatabase db;
    db.SetDatabasePath(args[2]);
    if (!db.isConnected())
        return 3;
    if (!db.BeginTransaction())
        return 4;
    if (db.DeleteProfile(args[3]) != clsDatabase::ProfileChange::Done)
        return 5;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    db.CommitTransaction();
    return 0;
}
