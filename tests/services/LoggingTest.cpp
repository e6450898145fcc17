// SPDX-License-Identifier: GPL-3.0-or-later
// Traced errors reach the log of the library that traced them, in every build.
#include "services/Logging.h"
#include "services/Trace.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace hf;

namespace {

// A global because a Qt message handler is a plain function pointer and cannot capture.
QStringList g_logged;
// Formats each message as "type category text", so a test can compare whole lines.
void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_logged << QString::number(type) + QLatin1Char(' ') + QLatin1String(context.category) + QLatin1Char(' ') + text;
}

// Installs Collect only while run executes and then puts back the handler that was active before.
// The result is a copy of what was collected.
QStringList collected(const std::function<void()>& run) {
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    run();
    qInstallMessageHandler(previous);
    return g_logged;
}

} // namespace

// The category follows the folder below src/ or src/core/, and a ui subfolder counts as its
// parent. Any other path and a null file fall back to horaflux.services.
TEST(Logging, CategoryFollowsTheSourceFolder) {
    const struct {
        const char* file;
        const char* category;
    } cases[] = {
        {"/src/core/store/clsDatabase.cpp", "horaflux.store"},
        {"/src/core/store/ui/frmLogin.cpp", "horaflux.store"},
        {"/src/core/accounting/clsSummary.cpp", "horaflux.accounting"},
        {"/src/core/holidays/clsHolidays.cpp", "horaflux.holidays"},
        {"/src/core/exports/clsHTMLExport.cpp", "horaflux.exports"},
        {"/src/core/wizard/ucrRegeln.cpp", "horaflux.wizard"},
        {"/src/watcher/HFWatcher.cpp", "horaflux.watcher"},
        {"/src/timesheet/ui/HFMain.cpp", "horaflux.timesheet"},
        {"/src/profiles/frmProfiles.cpp", "horaflux.profiles"},
        {"/src/cli/ExportCommands.cpp", "horaflux.cli"},
        {"/elsewhere/x.cpp", "horaflux.services"},
        {nullptr, "horaflux.services"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CategoryOfSource(c.file).categoryName(), c.category) << (c.file ? c.file : "null");
}

// The expected defaults: warnings enabled, information and debug output disabled.
TEST(Logging, WarningsOnByDefaultInformationOff) {
    EXPECT_TRUE(lcStore().isWarningEnabled());
    EXPECT_FALSE(lcStore().isInfoEnabled());
    EXPECT_FALSE(lcCli().isDebugEnabled());
}

// Whatever the trace level of the build: a traced error is a warning with its function and
// no secret, a traced "Information" stays out of the default log.
TEST(Logging, TracedErrorsReachTheLogOfTheirSource) {
    // A traced error becomes one warning prefixed by the function name, with the PWD value
    // replaced by "***". The category is services, as for any path outside the listed folders.
    const QStringList warned = collected([] {
        FuncTrace t("OpenDatabase");
        t.error(QStringLiteral("cannot connect: DSN=hf;PWD=geheim;"));
    });
    ASSERT_EQ(warned.size(), 1);
    EXPECT_EQ(warned[0], QStringLiteral("%1 horaflux.services OpenDatabase: cannot connect: DSN=hf;PWD=***;").arg(int(QtWarningMsg)));

    // Text starting with "Information" is expected to produce nothing.
    EXPECT_TRUE(collected([] { FuncTrace("Quiet").error(QStringLiteral("Information: nothing to do")); }).isEmpty());
    // LogFunc with the Error kind gives the same line as a traced error.
    const QStringList direct = collected([] { LogFunc(int(TraceKind::Error), QStringLiteral("menuExport"), QStringLiteral("disk full")); });
    EXPECT_EQ(direct, QStringList{QStringLiteral("%1 horaflux.services menuExport: disk full").arg(int(QtWarningMsg))});
}
