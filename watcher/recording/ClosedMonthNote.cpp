// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClosedMonthNote.h"

#include "services/Localize.h"
#include "services/modConst.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace hf::watcher {

// The note takes the journal's folder and its name up to the last dot: a journal
// "/s/watcher-ann.json" gives "/s/watcher-ann.closed-month.txt".
QString ClosedMonthNote::PathFor(const QString& journalPath) {
    const QFileInfo journal(journalPath);
    return journal.dir().filePath(journal.completeBaseName() + QStringLiteral(".closed-month.txt"));
}

bool ClosedMonthNote::append(const QList<Entry>& entries) const {
    QString text;
    // The header goes in only while the file does not exist yet, so later calls add their lines
    // under the one header.
    if (!QFileInfo::exists(m_path))
        text = SectionString(ProgramName(), QStringLiteral("ClosedMonth"), 3) + QLatin1Char('\n');
    for (const Entry& e : entries) {
        text += e.start.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QLatin1Char('\t')
                + e.end.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QLatin1Char('\t')
                + e.pauseText() + QLatin1Char('\t') + e.project
                + QLatin1Char('\t') + QString(e.description).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n');
    }
    // The whole text or nothing: the old content and the new lines replace the file at once.
    QByteArray before;
    // The old bytes are read and written again through QSaveFile, so the file changes only at
    // commit; a failed read or open returns false before anything is touched.
    if (QFile old(m_path); old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return false;
        before = old.readAll();
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(before);
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace hf::watcher
