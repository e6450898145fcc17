// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProcess>
#include <QStringList>

// Runs the services helper in a fresh process and returns its output.
inline QString RunHelper(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(HF_SERVICES_HELPER), args);
    if (!p.waitForStarted(10000))
        return QStringLiteral("<not started>");
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
