// SPDX-License-Identifier: GPL-3.0-or-later
#include "Entry.h"

#include <QTime>

#include <algorithm>

namespace hf::watcher {
namespace {
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
// An invalid time is written as empty text and read back as invalid, which the journal uses for
// "not set".
QString dt(const QDateTime& t) { return t.isValid() ? t.toString(kDateTimeFormat) : QString(); }
QDateTime parseDt(const QJsonValue& v) { return ParseJournalTime(v.toString()); }
} // namespace

QDateTime ParseJournalTime(const QString& text) {
    // The journal's own form carries no zone and is read as local time. ISO forms with an offset
    // or UTC marker are converted to local time, so all times compare in one time spec.
    QDateTime t = QDateTime::fromString(text, kDateTimeFormat);
    // Written by hand or by another version: any ISO 8601 form, in local time.
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (t.isValid() && t.timeSpec() != Qt::LocalTime)
        t = t.toLocalTime();
    return t;
}

QString Entry::pauseText() const {
    // The result is a time of day, so the seconds are clamped to 0…86399: 900 gives "00:15:00",
    // 90000 gives "23:59:59" and a negative value gives "00:00:00".
    const qint64 s = std::clamp<qint64>(pauseSeconds, 0, 24 * 3600 - 1);
    return QTime(0, 0).addSecs(int(s)).toString(QStringLiteral("HH:mm:ss"));
}

QJsonObject Entry::toJson() const {
    // JSON numbers are doubles, so pause and batch are stored as double; whole numbers stay exact
    // up to 2^53.
    return QJsonObject{{QStringLiteral("user"), user},
                       {QStringLiteral("start"), dt(start)},
                       {QStringLiteral("end"), dt(end)},
                       {QStringLiteral("project"), project},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("pause"), double(pauseSeconds)},
                       {QStringLiteral("database"), database},
                       {QStringLiteral("batch"), double(batch)}};
}

Entry Entry::fromJson(const QJsonObject& o) {
    Entry e;
    e.user = o.value(QStringLiteral("user")).toString();
    e.start = parseDt(o.value(QStringLiteral("start")));
    e.end = parseDt(o.value(QStringLiteral("end")));
    e.project = o.value(QStringLiteral("project")).toString();
    e.description = o.value(QStringLiteral("description")).toString();
    // A missing or non-numeric field reads as 0.
    e.pauseSeconds = qint64(o.value(QStringLiteral("pause")).toDouble());
    e.database = o.value(QStringLiteral("database")).toString();
    // Journals of earlier versions have none: every interval stands alone.
    e.batch = qint64(o.value(QStringLiteral("batch")).toDouble());
    return e;
}

bool WorthWriting(const QDateTime& start, const QDateTime& end) {
    if (!start.isValid() || !end.isValid())
        return false;
    const double hours = double(start.secsTo(end)) / 3600.0;
    // Example: 17 s is 0.0047 h, written "0.00", so it is not written; 20 s is 0.0056 h, written
    // "0.01", and is kept. The hours > 0 test rejects intervals that end before they start, whose
    // text is "-0.01" or less.
    return QString::number(hours, 'f', 2) != QLatin1String("0.00") && hours > 0;
}

} // namespace hf::watcher
