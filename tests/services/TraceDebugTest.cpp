// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Crypt.h"
#include "services/Trace.h"
#include "services/modConst.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace hf;

// In a build that does not trace fully, the trace entry points and the calls that trace along with
// them (settings, the cipher, switching the program) must leave no file, no open depth and no new
// top-level window.
TEST(TraceAtDebugLevel, TouchesNoFileAndOpensNoWindow) {
    if (kTraceFull)
        GTEST_SKIP() << "this build traces (HORAFLUX_TRACE_LEVEL=FULL)";
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const int windows = QApplication::topLevelWidgets().size();
    {
        FuncTrace t("Probe", QStringLiteral("x"));
        LogSQL(QStringLiteral("SELECT 1"));
        LogInfo(QStringLiteral("i"));
        LogCrypt(QStringLiteral("c"));
        LogReg(QStringLiteral("r"));
        LogStep(QStringLiteral("s"));
        LogFunc(2, QStringLiteral("Probe"), QStringLiteral("err"));
        SetProgram(Program::TimeSheet);
        SaveSetting(kApplication, QStringLiteral("Horaflux"), QStringLiteral("RealVarianz"), QStringLiteral("15"));
        clsCrypt().Crypt(QStringLiteral("k"), QStringLiteral("t"));
        SetProgram(Program::Tool);
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // An empty name means no writer for this category was ever made.
    EXPECT_EQ(TraceFileName(QStringLiteral("FUNC")), QString());
    EXPECT_EQ(TraceDepth(), 0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}
