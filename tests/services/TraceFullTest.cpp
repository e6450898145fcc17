// SPDX-License-Identifier: GPL-3.0-or-later
// The trace as a FULL build writes it (this test compiles the trace at that level).
#include "services/Clock.h"
#include "services/Crypt.h"
#include "services/Trace.h"
#include "services/modConst.h"
#include "services/ui/frmLogging.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace hf;

namespace {

// Every test of this file writes into one working directory; the writers live for the
// whole process, as in the programs.
QTemporaryDir& workDir() {
    // It is static so one directory outlives every test; the writers keep their files open in it
    // until the process ends.
    static QTemporaryDir dir;
    return dir;
}

// Clock::setNow pins this day, so the file names are predictable, such as "2004-05-17 FUNC.log".
const QDate kDay(2004, 5, 17);

QString file(const QString& category) {
    // For example, the category "SQL" gives "<dir>/2004-05-17 SQL.log".
    return workDir().filePath(kDay.toString(Qt::ISODate) + QLatin1Char(' ') + category + QStringLiteral(".log"));
}

// Lines of a category's file without their time stamp ("hh:mm:ss ").
QStringList lines(const QString& category) {
    // A category that has written nothing yet has no file and yields an empty list.
    QFile f(file(category));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << l.mid(9);
    return out;
}

} // namespace

// The other tests assume the FULL level; this one fails first and plainly if the build traces
// less.
TEST(TraceFull, BuiltAtFullLevel) { ASSERT_TRUE(kTraceFull); }

TEST(TraceFull, FirstLineOfTheProcessStartsTheDaysFileAfresh) {
    ASSERT_TRUE(workDir().isValid());
    // The trace writes into the current directory, so it must be set before the first trace line
    // of the process.
    ASSERT_TRUE(QDir::setCurrent(workDir().path()));
    {
        QFile old(file(QStringLiteral("FUNC")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a line of an earlier run\n");
    }
    // Two seconds before midnight, so a later test can cross into the next day.
    Clock::setNow(QDateTime(kDay, QTime(23, 59, 58)));
    // Code 0 writes an IN line and raises the depth, 1 writes OUT and lowers it, and 2 writes ERR.
    LogFunc(0, QStringLiteral("Start"));
    LogFunc(1, QStringLiteral("Start"), QStringLiteral("ret: 1"));
    QFile f(file(QStringLiteral("FUNC")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The first line of the process empties the file instead of appending to the earlier run.
    EXPECT_FALSE(text.contains(QStringLiteral("earlier run")));
    // At depth one an entry is indented by two blanks after the time stamp.
    EXPECT_TRUE(text.startsWith(QStringLiteral("23:59:58   IN  Start()\n"))) << text.toStdString();
    EXPECT_EQ(TraceFileName(QStringLiteral("FUNC")), file(QStringLiteral("FUNC")));
}

TEST(TraceFull, FuncIndentationAndDepth) {
    // Every test shares one file, so only the lines added from here on are compared.
    const qsizetype before = lines(QStringLiteral("FUNC")).size();
    LogFunc(0, QStringLiteral("A"), QStringLiteral(", pLoggedOn->1"));
    {
        // FuncTrace writes IN when it is built and OUT when its scope ends; error() writes at the
        // depth of the open function.
        FuncTrace b("B");
        b.error(QStringLiteral("Information: kaputt Source : B"));
    }
    LogFunc(1, QStringLiteral("A"), QStringLiteral("ret: 2"));
    LogFunc(1, QStringLiteral("Orphan"));  // exit without entry: depth stays 0
    EXPECT_EQ(TraceDepth(), 0);
    LogFunc(0, QStringLiteral("C"));
    // Depth counts the entries still open, so after entering C it is 1.
    EXPECT_EQ(TraceDepth(), 1);
    LogFunc(1, QStringLiteral("C"));
    const QStringList expected = {
        QStringLiteral("  IN  A(, pLoggedOn->1)"),
        QStringLiteral("    IN  B()"),
        QStringLiteral("    ERR B(Information: kaputt Source : B)"),
        QStringLiteral("    OUT B()"),
        QStringLiteral("  OUT A(ret: 2)"),
        QStringLiteral("OUT Orphan()"),
        QStringLiteral("  IN  C()"),
        QStringLiteral("  OUT C()"),
    };
    EXPECT_EQ(lines(QStringLiteral("FUNC")).mid(before), expected);
}

// Once midnight has passed, a writer keeps the file of the day it opened, and no file for the next
// day appears.
TEST(TraceFull, LinesAfterMidnightStayInTheFileOfTheWritersDay) {
    Clock::setNow(QDateTime(kDay.addDays(1), QTime(0, 0, 5)));
    LogFunc(2, QStringLiteral("Late"), QStringLiteral("x"));
    EXPECT_TRUE(lines(QStringLiteral("FUNC")).contains(QStringLiteral("ERR Late(x)")));
    EXPECT_FALSE(QFile::exists(workDir().filePath(kDay.addDays(1).toString(Qt::ISODate) + QStringLiteral(" FUNC.log"))));
    // The clock goes back to noon of kDay, so later tests write into the same files.
    Clock::setNow(QDateTime(kDay, QTime(12, 0)));
}

TEST(TraceFull, EachCategoryHasItsFileAndItsTab) {
    LogSQL(QStringLiteral("SELECT * FROM Status"));
    LogInfo(QStringLiteral("OS Version : Linux"));
    LogCrypt(QStringLiteral("Crypt   x"));
    LogReg(QStringLiteral("Get: language -> 7"));
    LogStep(QStringLiteral("Schritt 1"));
    // The FUNC row expects the "  IN  C()" written by FuncIndentationAndDepth, so these tests rely
    // on running in file order.
    const struct { const char* category; const char* tab; const char* text; } cases[] = {
        {"SQL", "SQL", "SELECT * FROM Status"}, {"INFO", "Info", "OS Version : Linux"},
        {"CRYPT", "Crypt", "Crypt   x"},       {"REG", "Registry", "Get: language -> 7"},
        {"STEP", "Step", "Schritt 1"},         {"FUNC", "Func", "  IN  C()"},
    };
    frmLogging* w = TraceWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DEBUG-Trace"));
    // Tracing itself makes the window and shows it; it has one tab per category, and the tab names
    // differ from the category names.
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(w->tabs()->count(), 6);
    for (const auto& c : cases) {
        const QString cat = QString::fromLatin1(c.category);
        EXPECT_TRUE(lines(cat).contains(QString::fromLatin1(c.text))) << c.category;
        QPlainTextEdit* log = w->logFor(cat);
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(w->tabs()->tabText(w->tabs()->indexOf(log)), QString::fromLatin1(c.tab));
        EXPECT_TRUE(log->toPlainText().contains(QString::fromLatin1(c.text))) << c.category;
    }
}

// Reading, writing and deleting a setting each write one REG line in the form "Set/Get/Del: name
// -> value". A DatabasePwd value shows as "***", and the watcher's settings write no line at all.
TEST(TraceFull, SettingsAreTracedWithoutSecrets) {
    // Clearing the settings makes RealVarianz fall back to its default "0".
    QSettings(kApplication, kApplication).clear();
    SetProgram(Program::Profiles);
    const qsizetype before = lines(QStringLiteral("REG")).size();
    SaveSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("DatabasePwd"), QStringLiteral("A1B2C3"));
    ReadSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("DatabasePwd"));
    ReadSetting(kApplication, QStringLiteral("Horaflux"), QStringLiteral("RealVarianz"), QStringLiteral("0"));
    DeleteSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("DatabasePwd"));
    SetProgram(Program::Watcher);  // the watcher's settings store writes no trace
    ReadSetting(kApplication, QStringLiteral("Horaflux"), QStringLiteral("ScreenSaverAsPause"), QStringLiteral("1"));
    SetProgram(Program::Tool);
    const QStringList expected = {
        QStringLiteral("Set: DatabasePwd -> ***"),
        QStringLiteral("Get: DatabasePwd -> ***"),
        QStringLiteral("Get: RealVarianz -> 0"),
        QStringLiteral("Del: DatabasePwd"),
    };
    EXPECT_EQ(lines(QStringLiteral("REG")).mid(before), expected);

    clsCrypt::ClearCache();
    const QString cipher = clsCrypt().Crypt(QStringLiteral("QuietLampStands"), QStringLiteral("geheim"));
    LogSQL(QStringLiteral("PRAGMA key = 'geheim'"));
    LogSQL(QStringLiteral("ATTACH DATABASE '/tmp/x.mdb' AS ext KEY 'geheim'"));
    LogSQL(QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};UID=anna;PWD=geheim;SERVER=db"));
    // Neither the clear key nor its cipher may appear in any of these files, even in SQL that
    // carries a key or a PWD.
    for (const char* cat : {"CRYPT", "SQL", "FUNC", "REG"})
        for (const QString& l : lines(QString::fromLatin1(cat))) {
            EXPECT_FALSE(l.contains(QStringLiteral("geheim"))) << cat << ": " << l.toStdString();
            EXPECT_FALSE(l.contains(cipher)) << cat << ": " << l.toStdString();
        }
    // Only the PWD value is masked; the rest of the connect string stays as it was.
    EXPECT_TRUE(lines(QStringLiteral("SQL")).contains(QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};UID=anna;PWD=***;SERVER=db")));
}

TEST(TraceFull, ClosedWindowIsMadeAgainByTheNextLine) {
    ASSERT_NE(TraceWindow(), nullptr);
    // Closing the window does not stop tracing; the next line makes a new window.
    CloseTraceWindow();
    LogInfo(QStringLiteral("again"));
    frmLogging* w = TraceWindow();
    ASSERT_NE(w, nullptr);
    // The new window shows only the lines written after it was made, so its INFO tab holds just
    // "again" after the time stamp.
    EXPECT_EQ(w->logFor(QStringLiteral("INFO"))->toPlainText().trimmed().mid(9), QStringLiteral("again"));
}
