// SPDX-License-Identifier: GPL-3.0-or-later
// Second process for the engine tests:
//   hold PATH PASSWORD shared|exclusive     open, print "ready", keep it open until stdin closes
//   write PATH PASSWORD TAG COUNT           COUNT transactions: insert a row, bump the counter
//   killme PATH PASSWORD COUNT              one transaction of COUNT inserts, print "inside", wait
// Exit 0 on success, 1 with the error on stderr otherwise.
#include "store/engines/Engine.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {
int Fail(const hf::DbError& e, const char* what) {
    std::fprintf(stderr, "%s: %d %s\n", what, e.number, e.description.toUtf8().constData());
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 2;
    const QString cmd = a[1], path = a[2], password = a[3];
    // A path starting with "ODBC;" is a server connect string.
    auto engine = path.startsWith(QLatin1String("ODBC;")) ? hf::MakeOdbcEngine() : hf::MakeFileEngine();

    if (cmd == QLatin1String("hold")) {
        if (auto e = engine->open(path, password, a.value(4) == QLatin1String("exclusive"))) return Fail(e, "open");
        std::printf("ready\n");
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {}
        return 0;
    }
    if (cmd == QLatin1String("write")) {
        if (auto e = engine->open(path, password, false)) return Fail(e, "open");
        const QString tag = a.value(4);
        const int count = a.value(5).toInt();
        for (int i = 0; i < count; ++i) {
            if (auto e = engine->begin()) return Fail(e, "begin");
            // Read first, then write: the pattern that deadlocks two deferred transactions.
            hf::ResultSetPtr rs;
            if (auto e = engine->query(QStringLiteral("SELECT N FROM Counter"), rs)) return Fail(e, "read");
            if (rs->isEOF()) return 1;
            if (auto e = engine->execute(QStringLiteral("INSERT INTO Rows (Tag, N) VALUES ('%1', %2)").arg(tag).arg(i))) return Fail(e, "insert");
            if (auto e = engine->execute(QStringLiteral("UPDATE Counter SET N = N + 1"))) return Fail(e, "update");
            if (auto e = engine->commit()) return Fail(e, "commit");
            // Single statements outside a transaction must wait their turn as well.
            if (auto e = engine->execute(QStringLiteral("INSERT INTO Loose (Tag) VALUES ('%1')").arg(tag))) return Fail(e, "loose insert");
        }
        return 0;
    }
    if (cmd == QLatin1String("killme")) {
        if (auto e = engine->open(path, password, false)) return Fail(e, "open");
        const int count = a.value(4).toInt();
        // A tiny page cache makes the transaction spill into the database file before it
        // is killed, so the next opening has to roll back a hot journal.
        if (!path.startsWith(QLatin1String("ODBC;"))) engine->execute(QStringLiteral("PRAGMA cache_size = 5"));
        if (auto e = engine->begin()) return Fail(e, "begin");
        for (int i = 0; i < count; ++i)
            if (auto e = engine->execute(QStringLiteral("INSERT INTO Rows (Tag, N) VALUES ('killed', %1)").arg(i))) return Fail(e, "insert");
        std::printf("inside\n");
        std::fflush(stdout);
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return 2;
}
