// SPDX-License-Identifier: GPL-3.0-or-later
// Saved passwords in a real keyring: gnome-keyring-daemon, unlocked, on a private session
// bus of the test's own (skipped where it cannot be started). Without one, the settings.
#include "services/Crypt.h"
#include "services/LdapDirectory.h"
#include "services/SecretStore.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

using namespace hf;

namespace {

const QString kPassword = QStringLiteral("Ge'heim}1 ä");

// Everything the settings files hold, to look for a password in any form.
QByteArray settingsFiles() {
    QByteArray all;
    const QDir dir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Velmora"));
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

void expectNotInSettings(const QString& plain) {
    const QByteArray files = settingsFiles();
    EXPECT_FALSE(files.contains(plain.toUtf8()));
    EXPECT_FALSE(files.contains(clsCrypt().Crypt(SettingsCipherKey(), plain).toLatin1()));
}

void clearSaved() {
    for (const char* key : {Key::DatabasePwd, Key::DirectoryBindPwd, Key::DatabaseServerPwd, Key::Datenbank})
        for (const QString& section : {QString(kSharedSection), ProgramName()})
            DeleteSetting(kApplication, section, QString::fromLatin1(key));
}

class Keyring : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            return;
        runtime = new QTemporaryDir;
        bus = new QProcess;
        bus->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus->waitForStarted(5000) || !bus->waitForReadyRead(5000))
            return;
        address = QString::fromLocal8Bit(bus->readLine()).trimmed();
        // The keyring client finds the bus and the daemon its control socket by these.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
        daemon = new QProcess;
        daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon->start(QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!daemon->waitForStarted(5000))
            return;
        // The password that creates and unlocks the login keyring, then the end of input.
        daemon->write("test-keyring-password");
        daemon->waitForBytesWritten(5000);
        daemon->closeWriteChannel();
        QDBusConnection conn = QDBusConnection::connectToBus(address, QStringLiteral("hf-keyring-probe"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && conn.isConnected() &&
               !conn.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value())
            QThread::msleep(50);
        running = conn.isConnected() &&
                  conn.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
        QDBusConnection::disconnectFromBus(QStringLiteral("hf-keyring-probe"));
    }
    static void TearDownTestSuite() {
        for (QProcess* p : {daemon, bus})
            if (p) {
                p->kill();
                p->waitForFinished();
                delete p;
            }
        daemon = bus = nullptr;
        delete runtime;
        runtime = nullptr;
    }
    void SetUp() override {
        if (!running)
            GTEST_SKIP() << "no gnome-keyring-daemon could be started";
        qputenv("HORAFLUX_KEYRING", "1");
        clearSaved();
    }
    void TearDown() override {
        qputenv("HORAFLUX_KEYRING", "0");
        clearSaved();
    }
    // What another client of the Secret Service finds under the program's name.
    static QString foundBySecretTool() {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                                   QStringLiteral("--unlock"), QStringLiteral("server"),
                                                   KeyringSecretStore::kService});
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    }

    static inline QTemporaryDir* runtime = nullptr;
    static inline QProcess* bus = nullptr;
    static inline QProcess* daemon = nullptr;
    static inline QString address;
    static inline bool running = false;
};

TEST_F(Keyring, SavedPasswordsGoToTheKeyringNotTheSettings) {
    SaveSecret(DatabasePasswordSecret(), kPassword);
    SaveSecret(DatabasePasswordSecret(true), kPassword);   // the wizard's dialog
    DirectorySettings dir;
    dir.uri = QStringLiteral("ldap://127.0.0.1:1/");
    dir.bindPassword = QStringLiteral("bind-Secret");
    SaveDirectorySettings(dir);

    expectNotInSettings(kPassword);
    expectNotInSettings(dir.bindPassword);
    EXPECT_EQ(LoadSecret(DatabasePasswordSecret()), kPassword);
    EXPECT_EQ(ReadDirectorySettings().bindPassword, dir.bindPassword);
    if (!QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty()) {
        const QString found = foundBySecretTool();
        EXPECT_TRUE(found.contains(kPassword)) << found.toStdString();
        EXPECT_TRUE(found.contains(dir.bindPassword)) << found.toStdString();
    }

    // Cleared: gone from the keyring too.
    SaveSecret(DatabasePasswordSecret(), QString());
    EXPECT_EQ(LoadSecret(DatabasePasswordSecret()), QString());
}

TEST_F(Keyring, ValuesSavedBeforeMoveInAtTheirNextUse) {
    // As an older version, or a session without a keyring, left them.
    SaveSetting(kApplication, kSharedSection, QString::fromLatin1(Key::DatabasePwd),
                clsCrypt().Crypt(SettingsCipherKey(), kPassword));
    SaveKey(QString::fromLatin1(Key::DirectoryBindPwd), clsCrypt().Crypt(SettingsCipherKey(), QStringLiteral("old-bind")));
    EXPECT_EQ(LoadSecret(DatabasePasswordSecret()), kPassword);
    EXPECT_EQ(ReadDirectorySettings().bindPassword, QStringLiteral("old-bind"));
    expectNotInSettings(kPassword);
    expectNotInSettings(QStringLiteral("old-bind"));
    EXPECT_EQ(LoadSecret(DatabasePasswordSecret()), kPassword);
    EXPECT_EQ(ReadDirectorySettings().bindPassword, QStringLiteral("old-bind"));
}

// A person's own server password is part of the connect string the programs remember: it
// goes to the keyring, and the location read back has it again.
TEST_F(Keyring, AServersPasswordLeavesTheRememberedConnectString) {
    const QString server = QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;DATABASE=hf;UID=anna");
    const QString location = server + QStringLiteral(";PWD={pw;Secret-7}");
    SaveKey(QString::fromLatin1(Key::Datenbank), CipherLocation(location));
    expectNotInSettings(QStringLiteral("Secret-7"));
    EXPECT_EQ(clsCrypt().DeCrypt(SettingsCipherKey(), ReadKey(QString::fromLatin1(Key::Datenbank))), server + QStringLiteral(";PWD="));
    EXPECT_EQ(DecipherLocation(ReadKey(QString::fromLatin1(Key::Datenbank))), location);
    // A login without password afterwards forgets the old one.
    SaveKey(QString::fromLatin1(Key::Datenbank), CipherLocation(server));
    EXPECT_EQ(DecipherLocation(ReadKey(QString::fromLatin1(Key::Datenbank))), server);
}

// No keyring: today's enciphered setting, read back as before.
TEST(NoKeyring, PasswordStaysEncipheredInTheSettings) {
    ASSERT_EQ(qEnvironmentVariable("HORAFLUX_KEYRING"), QStringLiteral("0"));
    clearSaved();
    SaveSecret(DatabasePasswordSecret(true), kPassword);
    EXPECT_EQ(ReadSetting(kApplication, kSharedSection, QString::fromLatin1(Key::DatabasePwd)),
              clsCrypt().Crypt(SettingsCipherKey(), kPassword));
    EXPECT_EQ(LoadSecret(DatabasePasswordSecret()), kPassword);
    SaveSecret(DatabasePasswordSecret(true), QString());
    EXPECT_EQ(LoadSecret(DatabasePasswordSecret()), QString());
    EXPECT_TRUE(ReadSetting(kApplication, kSharedSection, QString::fromLatin1(Key::DatabasePwd)).isEmpty());
    // A connect string's password is kept apart, enciphered, and put back when read.
    const QString location = QStringLiteral("ODBC;DSN=hf;PWD=Secret-8;UID=anna");
    const QString stored = CipherLocation(location);
    EXPECT_FALSE(clsCrypt().DeCrypt(SettingsCipherKey(), stored).contains(QStringLiteral("Secret-8")));
    EXPECT_EQ(DecipherLocation(stored), location);
    EXPECT_EQ(DecipherLocation(CipherLocation(QStringLiteral("/home/anna/Horaflux.mdb"))), QStringLiteral("/home/anna/Horaflux.mdb"));
    clearSaved();
}

} // namespace
