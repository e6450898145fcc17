// Second process of the entry tests: adds a run of ten-minute entries for one user.
//   entry_writer LOCATION USER FIRST COUNT
// Entry i starts (FIRST + 2*i) * 10 minutes after 2004-03-01 06:00; exit code = entries not stored.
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
    const QDateTime base(QDate(2004, 3, 1), QTime(6, 0));
    const int first = args[3].toInt();
    const int count = args[4].toInt();
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = base.addSecs(qint64(first + 2 * i) * 600);
        QString pause;
        if (db.AddNewEntry(args[2], start, start.addSecs(600), QStringLiteral("P"), {}, pause, {}, false, true)
            != hf::clsDatabase::EntryResult::Stored)
            ++failed;
    }
    std::fprintf(stdout, "done %d\n", failed);
    return failed;
}
