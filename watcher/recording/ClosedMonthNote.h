// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Entry.h"

#include <QList>
#include <QString>

namespace hf::watcher {

// Intervals the store will not take for good (their month is closed, or the account may
// not write): kept as plain text beside the journal, where the user (or an administrator
// reopening the month) finds them, instead of waiting in the queue for ever.
class ClosedMonthNote {
public:
    // Beside the journal at journalPath.
    static QString PathFor(const QString& journalPath);

    explicit ClosedMonthNote(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    // Appends one line per interval (a header first when the file is new); false when
    // the file cannot be written, and then nothing of them is in it.
    bool append(const QList<Entry>& entries) const;

private:
    QString m_path;
};

} // namespace hf::watcher
