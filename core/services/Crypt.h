#pragma once
#include <QString>

namespace hf {

// Name of the setting that holds the settings cipher key, and its default.
QString SettingsCipherKey();

// Byte-wise stream cipher of the settings store. Same key, same operation both ways;
// results are upper-case hex.
class clsCrypt {
public:
    QString Crypt(const QString& csKey, const QString& csTarget);
    QString DeCrypt(const QString& csKey, const QString& csTarget);
};

} // namespace hf
