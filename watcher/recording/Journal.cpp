// SPDX-License-Identifier: GPL-3.0-or-later
#include "Journal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <unistd.h>

namespace hf::watcher {
namespace {
const QString kFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
QString dt(const QDateTime& t) { return t.isValid() ? t.toString(kFormat) : QString(); }

// Reads the time fields of an object; a field that holds text that is no time makes the
// journal unreadable (it may be a later version's, or edited), so it is kept aside.
struct TimeReader {
    bool bad = false;
    // A missing or empty field is no fault (it means "not set"); only non-empty text that parses
    // to no time sets bad. bad stays set once set, so one reader covers every field of a whole
    // load.
    QDateTime operator()(const QJsonObject& o, const char* key) {
        const QString text = o.value(QLatin1String(key)).toString();
        const QDateTime t = ParseJournalTime(text);
        if (!text.isEmpty() && !t.isValid())
            bad = true;
        return t;
    }
};

QJsonObject toJson(const RunningInterval& r) {
    return QJsonObject{{QStringLiteral("start"), dt(r.start)},
                       {QStringLiteral("project"), r.project},
                       {QStringLiteral("description"), r.description},
                       {QStringLiteral("pauseTotal"), double(r.pauseTotalSeconds)},
                       {QStringLiteral("paused"), r.paused},
                       {QStringLiteral("pauseStart"), dt(r.pauseStart)},
                       {QStringLiteral("pauseOwnEntry"), r.pauseOwnEntry},
                       {QStringLiteral("screenSaverSeen"), r.screenSaverSeen},
                       {QStringLiteral("checkpoint"), dt(r.checkpoint)}};
}

RunningInterval intervalFromJson(const QJsonObject& o, TimeReader& time) {
    RunningInterval r;
    r.start = time(o, "start");
    r.project = o.value(QStringLiteral("project")).toString();
    r.description = o.value(QStringLiteral("description")).toString();
    r.pauseTotalSeconds = qint64(o.value(QStringLiteral("pauseTotal")).toDouble());
    r.paused = o.value(QStringLiteral("paused")).toBool();
    r.pauseStart = time(o, "pauseStart");
    r.pauseOwnEntry = o.value(QStringLiteral("pauseOwnEntry")).toBool();
    r.screenSaverSeen = o.value(QStringLiteral("screenSaverSeen")).toBool();
    r.checkpoint = time(o, "checkpoint");
    return r;
}

Entry entryFromJson(const QJsonObject& o, TimeReader& time) {
    Entry e = Entry::fromJson(o);
    // Entry::fromJson already parses the times; they are read again here so that bad text is
    // noticed.
    e.start = time(o, "start");
    e.end = time(o, "end");
    return e;
}

// What can still be read of a damaged journal: its innermost objects one by one (queued
// intervals and the running one are flat objects), and the database it was written for.
JournalData salvage(const QByteArray& bytes) {
    JournalData data;
    const QString text = QString::fromUtf8(bytes);
    // The pattern matches braces with no braces inside, so only innermost objects match, never the
    // outer journal object that holds them.
    static const QRegularExpression object(QStringLiteral("\\{[^{}]*\\}"));
    for (auto it = object.globalMatch(text); it.hasNext();) {
        const QJsonDocument doc = QJsonDocument::fromJson(it.next().captured(0).toUtf8());
        if (!doc.isObject())
            continue;
        const QJsonObject o = doc.object();
        TimeReader time;
        // Objects with "end" are queued intervals and objects with "checkpoint" the running one;
        // any other object is skipped. An interval is kept only if its times are readable and
        // start lies before end or checkpoint.
        if (o.contains(QStringLiteral("end"))) {
            const Entry e = entryFromJson(o, time);
            if (!time.bad && e.start.isValid() && e.end.isValid() && e.start < e.end)
                data.queue.append(e);
        } else if (o.contains(QStringLiteral("checkpoint"))) {
            const RunningInterval r = intervalFromJson(o, time);
            if (!time.bad && r.start.isValid() && r.checkpoint.isValid() && r.start < r.checkpoint) {
                // A later running object overwrites an earlier one, so the last readable one wins.
                data.interval = r;
                data.running = true;
            }
        }
    }
    // Keys are written in order: the first "database" and the last "user" are the journal's own.
    static const QRegularExpression database(QStringLiteral("\"database\"\\s*:\\s*\"([^\"]*)\""));
    data.database = database.match(text).captured(1);
    static const QRegularExpression user(QStringLiteral("\"user\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    for (auto it = user.globalMatch(text); it.hasNext();)
        data.user = QJsonDocument::fromJson("[\"" + it.next().captured(1).toUtf8() + "\"]").array().at(0).toString();
    return data;
}
} // namespace

QString Journal::DefaultPath(const QString& user) {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    // The user name may carry a domain part; keep the file name plain.
    QString safe = user;
    // Example: "ann@corp" becomes "ann_corp", giving "watcher-ann_corp.json".
    for (QChar& c : safe)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return state + QStringLiteral("/horaflux/watcher-") + safe + QStringLiteral(".json");
}

Journal::Journal(QString path) : m_path(std::move(path)) {}

void Journal::relocateFor(const QString& user) {
    // The tag is the first 4 bytes of SHA-256 over "user/uid", as 8 hex characters. The same user
    // on the same account always gets the same name, so a later run finds the relocated file
    // again.
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(user.toUtf8() + '/' + QByteArray::number(qulonglong(getuid())), QCryptographicHash::Sha256)
            .left(4).toHex());
    QString base = m_path;
    // Only a trailing ".json" is removed: "watcher-ann.json" becomes "watcher-ann-<tag>.json".
    if (base.endsWith(QLatin1String(".json")))
        base.chop(5);
    m_path = base + QLatin1Char('-') + tag + QStringLiteral(".json");
}

QString Journal::setAside() {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + QStringLiteral(".unreadable-") + stamp;
    // A taken name gets "-2", "-3" and so on. The symlink test is needed because exists() follows
    // links and reports a dangling link as absent.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = m_path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    // QDir::rename is tried when QFile::rename fails; an empty result means the file stayed where
    // it was.
    return QFile::rename(m_path, aside) || QDir().rename(m_path, aside) ? aside : QString();
}

JournalData Journal::load() {
    // Each load resets these, so the accessors describe only the latest load.
    m_error.clear();
    m_aside.clear();
    m_foreign = false;
    m_salvaged = false;
    JournalData data;
    const QFileInfo fi(m_path);
    // A dangling symlink does not exist by exists() yet is not absent; it goes on to the ownership
    // check.
    if (!fi.exists() && !fi.isSymLink())
        return data;
    // Another account's file (a shared or misconfigured state folder) is never touched.
    if (fi.isSymLink() || fi.ownerId() != getuid()) {
        m_foreign = true;
        m_error = QStringLiteral("belongs to another account");
        return data;
    }
    QByteArray bytes;
    bool readable = false;
    // A folder or any other non-file is never read and is only set aside, with empty data.
    if (fi.isFile()) {
        QFile f(m_path);
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.readAll();
            // Readable only when the whole read finished without error; a partial read is treated
            // like a failed one.
            readable = f.error() == QFileDevice::NoError;
        }
        if (!readable)
            m_error = f.errorString();
    } else {
        m_error = QStringLiteral("not a file");
    }
    if (readable) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            const QJsonObject o = doc.object();
            TimeReader time;
            data.user = o.value(QStringLiteral("user")).toString();
            data.database = o.value(QStringLiteral("database")).toString();
            data.running = o.value(QStringLiteral("running")).toBool();
            data.interval = intervalFromJson(o.value(QStringLiteral("interval")).toObject(), time);
            for (const QJsonValue& v : o.value(QStringLiteral("queue")).toArray())
                data.queue.append(entryFromJson(v.toObject(), time));
            // Only a fully parsed journal with every time readable returns here; every other
            // readable file falls through to salvage.
            if (!time.bad)
                return data;
            m_error = QStringLiteral("times in an unknown form");
        } else {
            m_error = err.error != QJsonParseError::NoError ? err.errorString() : QStringLiteral("not a journal");
        }
        // Salvage replaces the partly filled data entirely, so nothing from the failed parse mixes
        // in.
        data = salvage(bytes);
        m_salvaged = true;
    }
    // Kept aside under a name that says so, never over an earlier one.
    m_aside = setAside();
    if (m_aside.isEmpty())
        m_error += QStringLiteral("; could not be set aside");
    return data;
}

bool Journal::save(const JournalData& data) {
    m_error.clear();
    // mkpath's result is not checked; a missing folder shows up as the open failure below.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QJsonArray queue;
    for (const Entry& e : data.queue)
        queue.append(e.toJson());
    const QJsonObject o{{QStringLiteral("user"), data.user},
                        {QStringLiteral("database"), data.database},
                        {QStringLiteral("running"), data.running},
                        {QStringLiteral("interval"), toJson(data.interval)},
                        {QStringLiteral("queue"), queue}};
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = f.errorString();
        return false;
    }
    // Projects and descriptions are the user's business only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
    // commit replaces the old file only on success; on failure the previous journal stays as it
    // was.
    if (!f.commit()) {
        m_error = f.errorString();
        return false;
    }
    return true;
}

} // namespace hf::watcher
