// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace hf::watcher {

// One interval as the watcher hands it to the store: always work time (no kind code).
struct Entry {
    QString user;
    QDateTime start;
    QDateTime end;
    QString project;
    QString description;
    qint64 pauseSeconds = 0;
    QString database;   // key of the database it belongs to (queued intervals only)
    // The user action that ended it: neighbours in the queue with the same number are
    // written together, all or none. 0: on its own.
    qint64 batch = 0;

    // The pause as the store takes it: a time of day, "00:15:00".
    QString pauseText() const;
    QJsonObject toJson() const;
    static Entry fromJson(const QJsonObject& o);
    bool operator==(const Entry&) const = default;
};

// A time as the journal writes it ("yyyy-MM-ddTHH:mm:ss"), or in another ISO 8601 form;
// invalid when it is neither.
QDateTime ParseJournalTime(const QString& text);

// Whether an interval is long enough to be written: its length in hours, written with two
// decimals, is not "0.00" (about 18 seconds).
bool WorthWriting(const QDateTime& start, const QDateTime& end);

} // namespace hf::watcher
