// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs hfctl as a user would: its own process, the clock pinned, no password in the
// environment unless a test gives one.
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>

namespace hf::test {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

inline CliRun hfctl(const QStringList& args, const QString& location = {}, const QString& workingDir = {},
                    const QString& password = {}, const QString& now = QStringLiteral("2004-07-01T09:00:00"),
                    const QList<std::pair<QString, QString>>& extraEnv = {}) {
    QProcess p;
    const QStringList all = args;
    // The location goes in HORAFLUX_DB: hfctl refuses a password on its command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("HORAFLUX_DB"));
    if (!location.isEmpty())
        env.insert(QStringLiteral("HORAFLUX_DB"), location);
    env.insert(QStringLiteral("HORAFLUX_NOW"), now);
    env.remove(QStringLiteral("HORAFLUX_PASSWORD"));
    if (!password.isNull())
        env.insert(QStringLiteral("HORAFLUX_PASSWORD"), password);
    env.remove(QStringLiteral("HORAFLUX_NEW_PASSWORD"));
    for (const auto& [name, value] : extraEnv)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(HFCTL_PATH), all);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The same with extra "NAME=value" settings of the environment.
inline CliRun hfctl(const QStringList& args, const QString& location, const QStringList& extraEnv) {
    QList<std::pair<QString, QString>> env;
    QString password;
    for (const QString& kv : extraEnv) {
        const QString name = kv.section(QLatin1Char('='), 0, 0);
        const QString value = kv.section(QLatin1Char('='), 1);
        if (name == QLatin1String("HORAFLUX_PASSWORD"))
            password = value.isNull() ? QStringLiteral("") : value;
        else
            env.append({name, value});
    }
    return hfctl(args, location, {}, password, QStringLiteral("2004-07-01T09:00:00"), env);
}

inline QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The words of a command line.
inline QStringList L(std::initializer_list<const char*> words) {
    QStringList l;
    for (const char* w : words)
        l << QString::fromUtf8(w);
    return l;
}

} // namespace hf::test
