// SPDX-License-Identifier: GPL-3.0-or-later
#include "modTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

namespace hf {
namespace {

// Deletes what is left when the process ends.
struct TempFiles {
    // Paths handed out by TempFileName that have not yet been deleted. DeleteTempFiles empties the
    // list, and the destructor removes whatever is still in it.
    QStringList files;
    ~TempFiles() {
        for (const QString& f : files)
            QFile::remove(f);
    }
};

TempFiles& temps() {
    // This function-local static is built on the first call and destroyed at normal process exit,
    // which is when the removal loop in ~TempFiles runs.
    static TempFiles t;
    return t;
}

} // namespace

QString TempFolder() {
    QString dir = QDir::tempPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString TempFileName(const QString& suffix) {
    QString base = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    if (base.isEmpty())
        base = QStringLiteral("horaflux");
    QTemporaryFile file(TempFolder() + base + QStringLiteral("-XXXXXX") + suffix);
    // Without this, QTemporaryFile would delete the file when `file` goes out of scope at the
    // return, and the caller would get the path of a file that is gone.
    file.setAutoRemove(false);
    // If the file cannot be created, an empty string is returned and nothing is remembered.
    if (!file.open())
        return {};
    const QString name = file.fileName();
    temps().files << name;
    return name;
}

void DeleteTempFiles() {
    for (const QString& f : std::as_const(temps().files))
        QFile::remove(f);
    temps().files.clear();
}

} // namespace hf
