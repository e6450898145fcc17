#include "Crypt.h"
#include "modConst.h"

namespace hf {

QString SettingsCipherKey() {
    return ReadSetting(kApplication, kSharedSection, QStringLiteral("CipherKey"), QStringLiteral("QuietLampStands"));
}

// Placeholder until the stream cipher lands: plain hex.
QString clsCrypt::Crypt(const QString&, const QString& csTarget) {
    return QString::fromLatin1(csTarget.toLatin1().toHex().toUpper());
}
QString clsCrypt::DeCrypt(const QString&, const QString& csTarget) {
    return QString::fromLatin1(QByteArray::fromHex(csTarget.toLatin1()));
}

} // namespace hf
