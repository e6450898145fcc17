// SPDX-License-Identifier: GPL-3.0-or-later
// Second process of the entry tests, writing entries of one user at the same time as others.
//   entry_writer LOCATION USER OFFSET COUNT
//     writes entry i, 4 minutes long, from OFFSET + 5*i minutes after 2004-03-01 06:00
//     without the overlap check. Exit code: entries not stored.
//   entry_writer LOCATION USER OFFSET COUNT ask
//     on day i after 2004-03-01 adds 08:00 + OFFSET minutes to 09:00 + OFFSET minutes with
//     the overlap check, answering every question No (hfctl without --replace); prints one
//     letter per day: S stored, D declined, F failed. Exit code 0.
// Opens the store, prints "ready", waits for a line on stdin, then writes.
#include "store/clsDatabase.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
class AnswerNo : public hf::UserInterface {
public:
    int showMessage(const QString&, int, const QString&) override { return hf::Msg::No; }
    void showStatus(const QString&) override {}
    void showSplash(const QString&) override {}
    void hideSplash() override {}
    bool askPassword(const QString&, QString&, bool&) override { return false; }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    hf::WireStoreEvents();
    const QStringList args = app.arguments();
    if (args.size() != 5 && args.size() != 6)
        return 100;
    hf::SetProgram(hf::Program::Tool);
    AnswerNo ui;
    hf::SetUserInterface(&ui);
    hf::clsDatabase db;
    db.SetDatabasePath(args[1]);
    if (!db.isConnected())
        return 101;
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 102;
    const int offset = args[3].toInt();
    const int count = args[4].toInt();
    using R = hf::clsDatabase::EntryResult;
    if (args.size() == 6) {
        QByteArray letters;
        for (int i = 0; i < count; ++i) {
            const QDateTime start(QDate(2004, 3, 1).addDays(i), QTime(8, 0).addSecs(qint64(offset) * 60));
            QString pause;
            const R r = db.AddNewEntry(args[2], start, start.addSecs(3600), QStringLiteral("W") + args[3], {}, pause, {},
                                       false, true);
            letters += r == R::Stored ? 'S' : r == R::Declined ? 'D' : 'F';
        }
        std::fprintf(stdout, "%s\n", letters.constData());
        return 0;
    }
    const QDateTime base(QDate(2004, 3, 1), QTime(6, 0));
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = base.addSecs(qint64(offset + 5 * i) * 60);
        QString pause;
        if (db.AddNewEntry(args[2], start, start.addSecs(4 * 60), QStringLiteral("P"), {}, pause, {}, false, false)
            != R::Stored)
            ++failed;
    }
    return failed;
}
