#include "Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace hf::watcher {
namespace {
const QString kFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
QString dt(const QDateTime& t) { return t.isValid() ? t.toString(kFormat) : QString(); }
QDateTime parseDt(const QJsonValue& v) { return QDateTime::fromString(v.toString(), kFormat); }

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

RunningInterval intervalFromJson(const QJsonObject& o) {
    RunningInterval r;
    r.start = parseDt(o.value(QStringLiteral("start")));
    r.project = o.value(QStringLiteral("project")).toString();
    r.description = o.value(QStringLiteral("description")).toString();
    r.pauseTotalSeconds = qint64(o.value(QStringLiteral("pauseTotal")).toDouble());
    r.paused = o.value(QStringLiteral("paused")).toBool();
    r.pauseStart = parseDt(o.value(QStringLiteral("pauseStart")));
    r.pauseOwnEntry = o.value(QStringLiteral("pauseOwnEntry")).toBool();
    r.screenSaverSeen = o.value(QStringLiteral("screenSaverSeen")).toBool();
    r.checkpoint = parseDt(o.value(QStringLiteral("checkpoint")));
    return r;
}
} // namespace

QString Journal::DefaultPath(const QString& user) {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    // The user name may carry a domain part; keep the file name plain.
    QString safe = user;
    for (QChar& c : safe)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return state + QStringLiteral("/horaflux/watcher-") + safe + QStringLiteral(".json");
}

Journal::Journal(QString path) : m_path(std::move(path)) {}

JournalData Journal::load() {
    m_error.clear();
    JournalData data;
    QFile f(m_path);
    if (!f.exists())
        return data;
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return data;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    f.close();
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        m_error = err.errorString();
        const QString aside = m_path + QStringLiteral(".broken");
        QFile::remove(aside);
        QFile::rename(m_path, aside);
        return data;
    }
    const QJsonObject o = doc.object();
    data.user = o.value(QStringLiteral("user")).toString();
    data.database = o.value(QStringLiteral("database")).toString();
    data.running = o.value(QStringLiteral("running")).toBool();
    data.interval = intervalFromJson(o.value(QStringLiteral("interval")).toObject());
    for (const QJsonValue& v : o.value(QStringLiteral("queue")).toArray())
        data.queue.append(Entry::fromJson(v.toObject()));
    return data;
}

bool Journal::save(const JournalData& data) {
    m_error.clear();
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
    if (!f.commit()) {
        m_error = f.errorString();
        return false;
    }
    return true;
}

} // namespace hf::watcher
