// SPDX-License-Identifier: GPL-3.0-or-later
#include "SecretStore.h"

#include "Crypt.h"
#include "Localize.h"
#include "SettingKeys.h"
#include "Trace.h"
#include "UserInterface.h"
#include "modConst.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace hf {

// All entries of this store are filed under this service; the names given to read, write and
// remove are keys inside it.
const QString KeyringSecretStore::kService = QStringLiteral("Horaflux");

namespace {

// Only the exact value "0" switches the keyring off; unset or any other value leaves it on. Each
// call checks again, so the variable takes effect during a run.
bool keyringSwitchedOff() { return qEnvironmentVariable("HORAFLUX_KEYRING") == QLatin1String("0"); }

// QtKeychain works by jobs on the event loop; the callers want the answer now. A keyring
// that asks the user to unlock it may take a while; one that never answers is none.
bool runJob(QKeychain::Job* job) {
    // Without an application object there is no event loop to run the job on, so the job is
    // deleted here and the caller sees no keyring.
    if (!QCoreApplication::instance()) {
        delete job;
        return false;
    }
    // With auto-delete off the job outlives its finished signal, so the caller can still read its
    // error and data; the caller owns it from then on.
    job->setAutoDelete(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    // Sixty seconds, enough for a keyring that waits on an unlock prompt; after that the loop
    // quits with done still false.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    job->start();
    // If finished already fired inside start(), the loop is skipped, since exec would otherwise
    // wait for a quit that has already passed.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Timed out: the job may still finish later, so it is not deleted here and the caller gets
    // false.
    if (!done) {
        LogInfo(QStringLiteral("Keyring: no answer"));
        job->setAutoDelete(true);   // goes when it finishes
        return false;
    }
    return true;
}

// Holds the store installed by SetSecretStore, returned by reference so the setter can assign
// through it; null means the keyring.
SecretStore*& installed() {
    static SecretStore* store = nullptr;
    return store;
}

// Secrets whose move into the keyring failed in this process: not tried again at every
// opening (a keyring that does not answer costs its time-out each time).
QSet<QString>& unmoved() {
    // Shared by the whole process; SetSecretStore clears it so a newly installed store gets a
    // fresh attempt for every name.
    static QSet<QString> names;
    return names;
}

// Once per process: the password stays in the settings file.
void tellFallback() {
    static bool told = false;
    // The log line is written at every fallback; only the status message below is limited to once
    // per process.
    LogInfo(QStringLiteral("Keyring: none available, the password stays enciphered in the settings"));
    if (told)
        return;
    told = true;
    // The status text is string 1 of the SecretStore strings of this program; an empty string
    // shows nothing.
    clsLocalize strings;
    strings.Init(ProgramName(), QStringLiteral("SecretStore"));
    const QString text = strings.getRegisteredString(1);
    if (!text.isEmpty())
        ShowStatus(text);
}

} // namespace

// NoError gives Found with the value, EntryNotFound gives NotFound; switched off, no answer or any
// other error give Unavailable.
SecretStore::Status KeyringSecretStore::read(const QString& name, QString& value) {
    if (keyringSwitchedOff())
        return Status::Unavailable;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(name);
    if (!runJob(job))
        return Status::Unavailable;
    // runJob returned true, so the job no longer deletes itself and this pointer owns it.
    std::unique_ptr<QKeychain::ReadPasswordJob> owned(job);
    if (job->error() == QKeychain::NoError) {
        value = job->textData();
        return Status::Found;
    }
    if (job->error() == QKeychain::EntryNotFound)
        return Status::NotFound;
    LogInfo(QStringLiteral("Keyring: ") + job->errorString());
    return Status::Unavailable;
}

bool KeyringSecretStore::write(const QString& name, const QString& value) {
    if (keyringSwitchedOff())
        return false;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(name);
    job->setTextData(value);
    if (!runJob(job))
        return false;
    std::unique_ptr<QKeychain::WritePasswordJob> owned(job);
    if (job->error() != QKeychain::NoError)
        LogInfo(QStringLiteral("Keyring: ") + job->errorString());
    // False on any error, which sends SaveSecret to the enciphered setting.
    return job->error() == QKeychain::NoError;
}

bool KeyringSecretStore::remove(const QString& name) {
    if (keyringSwitchedOff())
        return false;
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(name);
    if (!runJob(job))
        return false;
    std::unique_ptr<QKeychain::DeletePasswordJob> owned(job);
    // A missing entry counts as removed: either way no secret is stored under the name.
    return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}

// The keyring store is built on first use and lives until the process ends; an installed store
// takes its place while one is set.
SecretStore& CurrentSecretStore() {
    static KeyringSecretStore keyring;
    return installed() ? *installed() : keyring;
}

void SetSecretStore(SecretStore* store) {
    installed() = store;
    unmoved().clear();
}

// A non-empty deciphered setting wins over the keyring and is returned even when its move fails;
// only an empty setting leads to the keyring, where NotFound or Unavailable give an empty string.
QString LoadSecret(const SavedSecret& secret) {
    const QString cipher = secret.readSetting();
    const QString inSettings = cipher.isEmpty() ? QString() : clsCrypt().DeCrypt(SettingsCipherKey(), cipher);
    SecretStore& store = CurrentSecretStore();
    if (!inSettings.isEmpty()) {
        // Saved where no keyring ran (or before there was one): it moves now if it can.
        if (!unmoved().contains(secret.name)) {
            // The setting is cleared only after the keyring accepted the value, so a failed write
            // never loses the password.
            if (store.write(secret.name, inSettings))
                secret.writeSetting(QString());
            else
                unmoved().insert(secret.name);
        }
        return inSettings;
    }
    QString value;
    return store.read(secret.name, value) == SecretStore::Status::Found ? value : QString();
}

void SaveSecret(const SavedSecret& secret, const QString& plain) {
    SecretStore& store = CurrentSecretStore();
    // An empty password means forget: it is cleared from the keyring and the setting, whatever
    // remove returns.
    if (plain.isEmpty()) {
        store.remove(secret.name);
        secret.writeSetting(QString());
        return;
    }
    // The keyring holds it now, so an older enciphered copy in the setting is cleared and the two
    // never both hold it.
    if (store.write(secret.name, plain)) {
        secret.writeSetting(QString());
        return;
    }
    tellFallback();
    secret.writeSetting(clsCrypt().Crypt(SettingsCipherKey(), plain));
}

SavedSecret DatabasePasswordSecret(bool sharedSection) {
    const QString key = QString::fromLatin1(Key::DatabasePwd);
    return SavedSecret{
        key, [key] { return ReadKey(key); },
        [key, sharedSection](const QString& cipher) {
            if (!cipher.isEmpty()) {
                // Written straight into the shared section: SaveKey would put this key into the
                // program's own section.
                if (sharedSection)
                    SaveSetting(kApplication, kSharedSection, key, cipher);
                else
                    SaveKey(key, cipher);
                return;
            }
            // Read from the shared section, written to the program's: gone from both.
            for (const QString& section : {SettingReadSection(key), SettingWriteSection(key)})
                if (!ReadSetting(kApplication, section, key).isEmpty())
                    DeleteSetting(kApplication, section, key);
        }};
}

namespace {
// A secret whose fallback is one setting of the program's own section.
SavedSecret programSecret(const char* name) {
    const QString key = QString::fromLatin1(name);
    // Reading, writing and clearing all go through ReadKey, SaveKey and DeleteKey, so the table
    // decides the section.
    return SavedSecret{key, [key] { return ReadKey(key); },
                       [key](const QString& cipher) {
                           if (cipher.isEmpty())
                               DeleteKey(key);
                           else
                               SaveKey(key, cipher);
                       }};
}
} // namespace

SavedSecret DatabaseRawKeySecret() { return programSecret(Key::DatabaseKey); }

SavedSecret DirectoryBindSecret() { return programSecret(Key::DirectoryBindPwd); }

namespace {
// Like the database password but with no shared-section option; clearing removes the setting from
// both its read and its write section.
SavedSecret serverPasswordSecret() {
    const QString key = QString::fromLatin1(Key::DatabaseServerPwd);
    return SavedSecret{key, [key] { return ReadKey(key); },
                       [key](const QString& cipher) {
                           if (!cipher.isEmpty()) {
                               SaveKey(key, cipher);
                               return;
                           }
                           for (const QString& section : {SettingReadSection(key), SettingWriteSection(key)})
                               if (!ReadSetting(kApplication, section, key).isEmpty())
                                   DeleteSetting(kApplication, section, key);
                       }};
}

// "PWD=secret" or "PWD={se;cret}" in a connect string, with the ";" before it.
const QRegularExpression& passwordField() {
    // Group 1 is the value alone: a braced value, in which "}}" stands for "}", or everything up
    // to the next ";". In "ODBC;UID=a;PWD={x;y}" group 1 is "{x;y}"; only the first such field is
    // matched.
    static const QRegularExpression re(
        QStringLiteral("(?:^|;)\\s*(?:PWD|Password)\\s*=\\s*((?:\\{(?:[^}]|\\}\\})*\\})|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Same test as CompleteDatabaseLocation: "ODBC;" anywhere, in any case.
bool isConnectString(const QString& location) { return location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive); }
} // namespace

// Example: "ODBC;UID=a;PWD=s" saves "s" as the server password and stores "ODBC;UID=a;PWD="
// enciphered. A string without a password clears an older saved one, and otherwise saves nothing.
QString CipherLocation(const QString& location) {
    QString kept = location;
    if (isConnectString(location)) {
        // The field stays, empty, so the string reads back in its own order.
        const QRegularExpressionMatch m = passwordField().match(location);
        const QString password = m.hasMatch() ? m.captured(1) : QString();
        if (!password.isEmpty())
            kept.remove(m.capturedStart(1), m.capturedLength(1));
        if (!password.isEmpty() || !LoadSecret(serverPasswordSecret()).isEmpty())
            SaveSecret(serverPasswordSecret(), password);
    }
    return clsCrypt().Crypt(SettingsCipherKey(), kept);
}

// The reverse of CipherLocation: an empty password field is refilled from the saved server
// password; a file path, a string with no such field or one that still has its password comes back
// as deciphered.
QString DecipherLocation(const QString& stored) {
    if (stored.isEmpty())
        return {};
    QString location = clsCrypt().DeCrypt(SettingsCipherKey(), stored);
    if (!isConnectString(location))
        return location;
    const QRegularExpressionMatch m = passwordField().match(location);
    // The empty capture marks the place where the field's value was removed, so the password is
    // inserted there.
    if (m.hasMatch() && m.captured(1).isEmpty())
        location.insert(m.capturedStart(1), LoadSecret(serverPasswordSecret()));
    return location;
}

} // namespace hf
