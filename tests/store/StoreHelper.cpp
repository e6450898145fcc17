// SPDX-License-Identifier: GPL-3.0-or-later
// Second process for the store tests. Modes:
//   hold LOCATION                 open the store, print "ready", wait for stdin to close
//   midtx LOCATION USER N         inside one transaction insert N entries of USER, print
//                                 "ready" and wait (to be killed)
//   write LOCATION USER N         insert N entries of USER, one statement or transaction
//                                 at a time, print "ready", wait for stdin to close;
//                                 exit 0 when every write succeeded
#include "store/clsDatabase.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStandardPaths>
#include <cstdio>
#include <iostream>
#include <string>

using namespace hf;

namespace {

QString insertEntry(clsDatabase& db, const QString& user, int i) {
    const QDateTime start(QDate(2004, 1, 1).addDays(i), QTime(8, 0));
    return QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt) VALUES ('") + clsDatabase::quote(user)
        + QStringLiteral("', ") + db.formatDate(start) + QStringLiteral(", ") + db.formatDate(start.addSecs(3600))
        + QStringLiteral(", 'P')");
}

void waitForStdinClose() {
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    hf::WireStoreEvents();
    QStandardPaths::setTestModeEnabled(true);   // the settings of the test that started us
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args[1];
    clsDatabase db;
    db.SetDatabasePath(args[2]);
    if (!db.isConnected()) {
        std::fprintf(stderr, "cannot open\n");
        return 3;
    }
    if (mode == QLatin1String("hold")) {
        std::printf("ready\n");
        std::fflush(stdout);
        waitForStdinClose();
        return 0;
    }
    const QString user = args.value(3);
    const int n = args.value(4).toInt();
    if (mode == QLatin1String("midtx")) {
        if (!db.BeginTransaction())
            return 4;
        for (int i = 0; i < n; ++i)
            if (!db.ExecSQL(insertEntry(db, user, i)))
                return 5;
        std::printf("ready\n");
        std::fflush(stdout);
        waitForStdinClose();
        return 0;
    }
    if (mode == QLatin1String("write")) {
        bool ok = true;
        for (int i = 0; i < n; ++i) {
            if (i % 2 == 0) {
                ok = db.ExecSQL(insertEntry(db, user, i)) && ok;
            } else {
                Transaction tx(db);
                ok = tx.active() && db.ExecSQL(insertEntry(db, user, i)) && tx.commit() && ok;
            }
        }
        std::printf("ready\n");
        std::fflush(stdout);
        waitForStdinClose();
        return ok ? 0 : 6;
    }
    return 2;
}
