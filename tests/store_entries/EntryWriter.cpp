// Second process of the entry tests: adds a run of 4-minute entries for one user.
//   entry_writer LOCATION USER OFFSET COUNT
// Opens the store, prints "ready", waits for a line on stdin, then writes entry i from
// OFFSET + 5*i minutes after 2004-03-01 06:00. Exit code: entries not stored.
#include "store/clsDatabase.h"
#include "services/modConst.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 100;
    hf::SetProgram(hf::Program::Tool);
    hf::clsDatabase db;
    db.SetDatabasePath(args[1]);
    if (!db.isConnected())
        return 101;
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 102;
    const QDateTime base(QDate(2004, 3, 1), QTime(6, 0));
    const int offset = args[3].toInt();
    const int count = args[4].toInt();
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = base.addSecs(qint64(offset + 5 * i) * 60);
        QString pause;
        if (db.AddNewEntry(args[2], start, start.addSecs(4 * 60), QStringLiteral("P"), {}, pause, {}, false, false)
            != hf::clsDatabase::EntryResult::Stored)
            ++failed;
    }
    return failed;
}
