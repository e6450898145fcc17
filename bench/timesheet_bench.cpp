// SPDX-License-Identifier: GPL-3.0-or-later
// The time-sheet program's waits: a cold start until the window shows the month with its
// figures, a switch of the calendar to another month, and one refresh poll when nothing
// changed; each beside the same process doing only the month's query.
//
//   timesheet_bench --db FILE --profile USER [--runs 7] [--password PW]
//
// The database must hold the profile (hfctl demo) and give the running account rights 3
// (hfctl user set <account> --rights 3); HORAFLUX_NOW fixes "today". --password saves the
// password of an enciphered file in the settings, as a user who ticks "save" has it.
#include "timesheet/ui/HFMain.h"
#include "timesheet/worklist/WorkListModel.h"
#include "accounting/clsCurUser.h"
#include "services/Clock.h"
#include "services/Crypt.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/QtUserInterface.h"
#include "store/clsDatabase.h"
#include "services/LocalTimeZone.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace hf;

namespace {

// Milliseconds since this process was started by the kernel.
double sinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();   // field 22: starttime
    timespec up{};
    clock_gettime(CLOCK_BOOTTIME, &up);
    const double nowMs = up.tv_sec * 1000.0 + up.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

QString arg(const QStringList& args, const char* name, const QString& def = {}) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : def;
}

// One cold run in this process: "window" starts the program's window, "query" opens the
// store and reads only the month's list. Prints the milliseconds since process start.
int child(const QString& mode, const QString& db, const QString& profile) {
    const QDate today = Clock::today();
    if (mode == QLatin1String("query")) {
        clsDatabase store;
        store.SetDatabasePath(db);
        const QDateTime from(QDate(today.year(), today.month(), 1), QTime(0, 0));
        int rows = 0;
        if (ResultSetPtr rs = store.GetWorkList(profile, from, from.addMonths(1)))
            for (; !rs->isEOF(); rs->MoveNext())
                ++rows;
        std::printf("%.1f %d\n", sinceProcessStart(), rows);
        return 0;
    }
    QtUserInterface ui;
    timesheet::HFMain w;
    if (!w.Startup({}))
        return 1;
    w.show();
    QApplication::processEvents();
    std::printf("%.1f %d\n", sinceProcessStart(), w.workListModel() ? int(w.workListModel()->rowCount()) : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace


int main(int argc, char** argv) {
    hf::PinLocalTimeZone();  // as the programs do
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    SetProgram(Program::TimeSheet);
    const QStringList args = app.arguments();
    const QString db = arg(args, "--db");
    const QString profile = arg(args, "--profile");
    const int runs = arg(args, "--runs", QStringLiteral("7")).toInt();
    if (db.isEmpty() || profile.isEmpty()) {
        std::fprintf(stderr, "usage: timesheet_bench --db FILE --profile USER [--runs N]\n");
        return 2;
    }
    qputenv("HORAFLUX_DB", db.toLocal8Bit());
    const QString mode = arg(args, "--child");
    if (!mode.isEmpty())
        return child(mode, db, profile);

    SaveKey(QString::fromLatin1(Key::StartProfil), profile);
    if (const QString password = arg(args, "--password"); !password.isEmpty())
        SaveKey(QString::fromLatin1(Key::DatabasePwd), clsCrypt().Crypt(SettingsCipherKey(), password));
    SaveKey(QString::fromLatin1(Key::ShowTip) + QStringLiteral("AdminUserRight"), QStringLiteral("0"));

    // Cold starts, alternating with the query-only process.
    QList<double> window, query;
    int rows = 0;
    const bool cold = !args.contains(QStringLiteral("--warm-only"));
    for (int i = 0; cold && i < runs; ++i) {
        for (const char* m : {"window", "query"}) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--db"), db, QStringLiteral("--profile"), profile, QStringLiteral("--child"), QString::fromLatin1(m)});
            p.waitForFinished(60000);
            const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
            (QByteArray(m) == "window" ? window : query).append(out.value(0).toDouble());
            if (QByteArray(m) == "window")
                rows = out.value(1).toInt();
        }
    }
    std::printf("cold start until the month is shown (%d rows): %.1f ms   | process + month query only: %.1f ms\n", rows,
                median(window), median(query));

    // Month switch and poll in this process.
    QtUserInterface ui;
    timesheet::HFMain w;
    if (!w.Startup({}))
        return 1;
    w.show();
    QApplication::processEvents();
    clsDatabase& store = *CurrentDatabase();
    QList<double> switches, paints, references, polls, pollRefs;
    QDate day = Clock::today();
    for (int i = 0; i < runs * 2; ++i) {
        day = day.addMonths(-1);
        QElapsedTimer t;
        t.start();
        w.calendar()->setSelectedDate(day);
        switches.append(t.nsecsElapsed() / 1e6);
        t.restart();
        w.repaint();
        QApplication::processEvents();
        paints.append(t.nsecsElapsed() / 1e6);
        const QDate other = day.addYears(-1);
        t.restart();
        const QDateTime from(QDate(other.year(), other.month(), 1), QTime(0, 0));
        if (ResultSetPtr rs = store.GetWorkList(profile, from, from.addMonths(1)))
            for (; !rs->isEOF(); rs->MoveNext()) {}
        store.GetWorkInMonthByProject(profile, other.month(), other.year());
        references.append(t.nsecsElapsed() / 1e6);

        t.restart();
        w.RefreshTick();
        polls.append(t.nsecsElapsed() / 1e6);
        t.restart();
        store.UserDataChanged(profile);
        pollRefs.append(t.nsecsElapsed() / 1e6);
    }
    // The same months again: their summaries are now in the process's cache.
    QList<double> revisits;
    for (int i = 0; i < runs * 2; ++i) {
        day = day.addMonths(1);
        QElapsedTimer t;
        t.start();
        w.calendar()->setSelectedDate(day);
        revisits.append(t.nsecsElapsed() / 1e6);
        QApplication::processEvents();
    }
    std::printf("month switch to a month seen before: %.2f ms\n", median(revisits));
    std::printf("month switch (calendar to another month): %.2f ms, then painting the window %.2f ms"
                "   | that month's list + project query: %.2f ms\n",
                median(switches), median(paints), median(references));
    std::printf("refresh poll, nothing changed: %.3f ms   | one change-stamp query: %.3f ms\n", median(polls), median(pollRefs));
    return 0;
}
