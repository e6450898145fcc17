// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnvironment.h"
#include "services/ui/QtUserInterface.h"
#include "services/LocalTimeZone.h"
#include "session/Session.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace hf::test {
namespace {
std::unique_ptr<QTemporaryDir> g_home;
QtMessageHandler g_qtHandler = nullptr;

// The program's own log lines are expected in tests that provoke failures; they would only
// bury the test output. Tests that look at them install a handler of their own.
void QuietProgramLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && qstrncmp(context.category, "horaflux.", 9) == 0)
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, text);
}
} // namespace

QString TestHome() { return g_home ? g_home->path() : QString(); }

QString OdbcConnectString() { return QString::fromLocal8Bit(qgetenv("HORAFLUX_TEST_ODBC")); }

} // namespace hf::test

// Shared main of every test executable: isolated settings and data folders, a pinned
// locale, and a Qt application (offscreen) for the code that needs one.
int main(int argc, char** argv) {
    hf::test::g_home = std::make_unique<QTemporaryDir>();
    const QByteArray home = hf::test::g_home->path().toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_STATE_HOME", home + "/state");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    // Never the keyring of the person running the tests; the keyring test starts its own.
    qputenv("HORAFLUX_KEYRING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    hf::test::g_qtHandler = qInstallMessageHandler(hf::test::QuietProgramLog);
    hf::PinLocalTimeZone();
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    hf::InstallWidgetHooks();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    hf::test::g_home.reset();
    return rc;
}
