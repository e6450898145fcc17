// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

namespace hf {

// The settings cipher key: the setting CipherKey of the shared section, default
// "QuietLampStands".
QString SettingsCipherKey();

// Byte-wise stream cipher of the settings store. Same key, same operation both ways;
// results are upper-case hex. Texts are handled as Latin-1 bytes; a text with characters
// beyond Latin-1 is handled as its UTF-8 bytes.
class clsCrypt {
public:
    QString Crypt(const QString& csKey, const QString& csTarget);
    QString DeCrypt(const QString& csKey, const QString& csTarget);

    // The keystream transform itself (no cache, no trace): exposed for tests.
    static QByteArray Transform(const QByteArray& key, const QByteArray& bytes);
    // Forgets the process-wide cache (tests).
    static void ClearCache();
};

} // namespace hf
