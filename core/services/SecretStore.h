// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <functional>

namespace hf {

// Where saved passwords live: the desktop's keyring where one runs, so that reading the
// settings file gives nobody a password.
class SecretStore {
public:
    enum class Status { Found, NotFound, Unavailable };
    virtual ~SecretStore() = default;
    virtual Status read(const QString& name, QString& value) = 0;
    // False: the keyring is not there or refused; nothing was stored.
    virtual bool write(const QString& name, const QString& value) = 0;
    virtual bool remove(const QString& name) = 0;
};

// The Secret Service of the desktop (GNOME Keyring, KWallet) through QtKeychain, service
// "Horaflux". HORAFLUX_KEYRING=0 switches it off (the test suite does, so no test reaches
// the keyring of the person who runs it).
class KeyringSecretStore : public SecretStore {
public:
    Status read(const QString& name, QString& value) override;
    bool write(const QString& name, const QString& value) override;
    bool remove(const QString& name) override;
    static const QString kService;
};

// The store in use: the keyring unless a test installed another (nullptr: back to it).
SecretStore& CurrentSecretStore();
void SetSecretStore(SecretStore* store);

// A password saved under a setting. Without a keyring it stays in the setting, enciphered as
// before; one found in the setting moves into the keyring at its next use.
struct SavedSecret {
    QString name;                                       // its name in the keyring
    std::function<QString()> readSetting;               // the setting's enciphered text
    std::function<void(const QString&)> writeSetting;   // "" clears it
};
QString LoadSecret(const SavedSecret& secret);
void SaveSecret(const SavedSecret& secret, const QString& plain);

// The saved database password (setting DatabasePwd) and the directory's bind password.
// sharedSection: written where every program reads it (the password dialog of the wizard).
SavedSecret DatabasePasswordSecret(bool sharedSection = false);
SavedSecret DirectoryBindSecret();
// The saved password's raw key (setting DatabaseKey), as secret as the password itself.
SavedSecret DatabaseRawKeySecret();

// The remembered database location (setting Datenbank) as written and as read back. A
// server's connect string keeps no password in the settings: its PWD goes to the keyring
// (setting DatabaseServerPwd where none runs) and is put back when the location is read.
QString CipherLocation(const QString& location);
QString DecipherLocation(const QString& stored);

} // namespace hf
