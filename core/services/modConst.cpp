// SPDX-License-Identifier: GPL-3.0-or-later
#include "modConst.h"
#include "Identity.h"
#include "SettingKeys.h"
#include "Trace.h"
#include "UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace hf {
namespace {

struct Globals {
    Program program = Program::Tool;
    std::shared_ptr<clsHorafluxUserInfo> userInfo;
    QObject* mainWindow = nullptr;
};

Globals& g() {
    static Globals globals;
    return globals;
}

QString traced(const QString& key, const QString& value) {
    return IsSecretSetting(key) && !value.isEmpty() ? QStringLiteral("***") : value;
}

// The settings hold the enciphered database location and password, and the cipher's key is
// no secret: only the file's owner may read them. The folder is made owner-only before
// anything is written into it, and a file or folder found wider is tightened.
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerOnlyDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

void keepOwnerOnly(const QString& path, QFile::Permissions wanted) {
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isSymLink())
        return;
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
    if (fi.permissions() & others)
        QFile::setPermissions(path, wanted);
}

void secureSettingsFolder(const QSettings& s) {
    const QString dir = QFileInfo(s.fileName()).absolutePath();
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(QFileInfo(dir).absolutePath());
        QDir().mkdir(dir, kOwnerOnlyDir);
    }
    keepOwnerOnly(dir, kOwnerOnlyDir);
}

void secureSettingsFile(const QSettings& s) {
    keepOwnerOnly(QFileInfo(s.fileName()).absolutePath(), kOwnerOnlyDir);
    keepOwnerOnly(s.fileName(), kOwnerOnlyFile);
}

// One reader per settings application for the whole process. Every read still sees
// another program's change at once, but one stat() of the file says whether there is
// anything to re-read; parsing the file again at each of a run's readings was most of a
// short command's time spent on settings. Writes go through a fresh object, as before,
// so their status is their own.
class SettingsReaders {
public:
    QVariant value(const QString& app, const QString& path, const QString& def) {
        QMutexLocker lock(&m_mutex);
        std::unique_ptr<Reader>& r = m_readers[app];
        if (!r) {
            r = std::make_unique<Reader>(app);
            r->file = QFile::encodeName(r->settings.fileName());
        }
        const QByteArray now = stamp(r->file);
        if (!r->read || now != r->stamp) {
            secureSettingsFile(r->settings);
            r->settings.sync();  // pick up another process's write
            r->stamp = stamp(r->file);
            r->read = true;
        }
        return r->settings.value(path, def);
    }

private:
    struct Reader {
        explicit Reader(const QString& app) : settings(app, app) {}
        QSettings settings;
        QByteArray file;
        QByteArray stamp;
        bool read = false;
    };
    // Identity, size and both change times: a rewrite, a rename over it or a change of
    // rights all show.
    static QByteArray stamp(const QByteArray& file) {
        struct stat st {};
        if (::stat(file.constData(), &st) != 0)
            return QByteArrayLiteral("-");
        return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size)) + ':'
               + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec))
               + ':' + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.'
               + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
    }

    QMutex m_mutex;
    std::map<QString, std::unique_ptr<Reader>> m_readers;
};

SettingsReaders& settingsReaders() {
    static SettingsReaders readers;
    return readers;
}

} // namespace

void SetProgram(Program p) { g().program = p; }
Program CurrentProgram() { return g().program; }
QString ProgramName() {
    return g().program == Program::Profiles ? QStringLiteral("ZU-Vuvaduza") : QStringLiteral("Horaflux");
}
bool ProgramTracesSettings() { return g().program != Program::Watcher; }

QString ReadSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
    const QString value = settingsReaders().value(app, section + QLatin1Char('/') + key, def).toString();
    if (ProgramTracesSettings())
        LogReg(QStringLiteral("Get: ") + key + QStringLiteral(" -> ") + traced(key, value));
    return value;
}

bool SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    QSettings s(app, app);
    secureSettingsFolder(s);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
    secureSettingsFile(s);
    const bool saved = s.status() == QSettings::NoError;
    if (ProgramTracesSettings())
        LogReg(QStringLiteral("Set: ") + key + QStringLiteral(" -> ") + traced(key, value)
               + (saved ? QString() : QStringLiteral(" (not saved)")));
    return saved;
}

void DeleteSetting(const QString& app, const QString& section, const QString& key) {
    QSettings s(app, app);
    s.remove(section + QLatin1Char('/') + key);
    s.sync();
    if (ProgramTracesSettings())
        LogReg(QStringLiteral("Del: ") + key);
}

std::shared_ptr<clsHorafluxUserInfo> CurrentUserInfo() {
    if (!g().userInfo)
        g().userInfo = std::make_shared<clsHorafluxUserInfo>();
    return g().userInfo;
}

QObject* MainWindow() { return g().mainWindow; }
void SetMainWindow(QObject* w) { g().mainWindow = w; }

int ShowMessage(const QString& prompt, int flags, const QString& title) {
    if (UserInterface* ui = GetUserInterface())
        return ui->showMessage(prompt, flags, title);
    LogInfo(title + QStringLiteral(": ") + prompt);
    const int buttons = flags & 7;
    return buttons == Msg::YesNo || buttons == Msg::YesNoCancel ? Msg::Yes : Msg::Ok;
}

bool StatusShown() {
    if (kTraceFull)
        return true;
    UserInterface* ui = GetUserInterface();
    return g().program != Program::Watcher && ui && ui->showsProgress();
}

void ShowStatus(const QString& text) {
    // The watcher has no status bar; it only traces.
    if (g().program != Program::Watcher)
        if (UserInterface* ui = GetUserInterface())
            ui->showStatus(text);
    LogSQL(text);
}

namespace detail {
// Shared with the session (session/CurrentDatabase.cpp), which drops it with the store.
std::shared_ptr<clsHorafluxUserInfo>& UserInfoSlot() { return g().userInfo; }
} // namespace detail

} // namespace hf
