// SPDX-License-Identifier: GPL-3.0-or-later
#include "Crypt.h"
#include "SettingKeys.h"
#include "Trace.h"

#include <QHash>
#include <QStringDecoder>
#include <array>
#include <cstdint>

namespace hf {
namespace {

// Constants of the three shift registers. Changing any of them makes every stored
// database location and password unreadable.
constexpr uint32_t kMaskA = 0xB4BCD35Cu, kMaskB = 0x7A5BC2E3u, kMaskC = 0xD3E8A915u;
constexpr uint32_t kTopA = 0xC0000000u, kTopB = 0xF0000000u, kTopC = 0xE0000000u;  // 2, 4, 3 bits
constexpr uint32_t kSeedA = 0x2F6B1D93u, kSeedB = 0x5C3A8E71u, kSeedC = 0x13D7A4C9u;

QByteArray defaultKey() {
    // Used only for an empty key; assembled from codes so it is not a plain literal.
    static constexpr std::array<char, 12> codes = {0x4B, 0x6C, 0x65, 0x69, 0x6E, 0x65, 0x72, 0x46, 0x75, 0x63, 0x68, 0x73};
    return QByteArray(codes.data(), int(codes.size()));
}

QByteArray toBytes(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return text.toUtf8();
    return text.toLatin1();
}

QString fromBytes(const QByteArray& bytes) {
    // Texts beyond Latin-1 were enciphered as UTF-8; take such bytes back as UTF-8 when
    // they decode to a character beyond Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8(bytes);
    if (!utf8.hasError())
        for (QChar c : asUtf8)
            if (c.unicode() > 0xFF)
                return asUtf8;
    return QString::fromLatin1(bytes);
}

struct Register {
    uint32_t value;
    uint32_t mask;
    uint32_t top;
    // One clock; returns the output bit.
    int clock() {
        if (value & 1u) {
            value = ((value ^ mask) >> 1) | top;
            return 1;
        }
        value = (value >> 1) & ~top;
        return 0;
    }
};

// Cipher texts are hex, so a plain text can look like a cipher text ("1234"): one table
// per direction keeps a plain text from being answered with another text's plain text.
struct Cache {
    QHash<QString, QString> enciphered;  // "plain,key" -> cipher
    QHash<QString, QString> deciphered;  // "cipher,key" -> plain
};

Cache& cache() {
    static Cache c;
    return c;
}

void remember(const QString& plain, const QString& cipher, const QString& key) {
    cache().enciphered.insert(plain + QLatin1Char(',') + key, cipher);
    cache().deciphered.insert(cipher + QLatin1Char(',') + key, plain);
}

int hexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

} // namespace

QString SettingsCipherKey() { return ReadKey(QString::fromLatin1(Key::CipherKey)); }

QByteArray clsCrypt::Transform(const QByteArray& keyText, const QByteArray& bytes) {
    QByteArray key = keyText.isEmpty() ? defaultKey() : keyText;
    for (int p = 0; key.size() < 12; ++p)
        key.append(key.at(p));
    Register a{0, kMaskA, kTopA}, b{0, kMaskB, kTopB}, c{0, kMaskC, kTopC};
    for (int i = 0; i < 4; ++i) {
        a.value = (a.value << 8) | uint8_t(key.at(i));
        b.value = (b.value << 8) | uint8_t(key.at(4 + i));
        c.value = (c.value << 8) | uint8_t(key.at(8 + i));
    }
    if (!a.value) a.value = kSeedA;
    if (!b.value) b.value = kSeedB;
    if (!c.value) c.value = kSeedC;

    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (int n = 0; n < bytes.size(); ++n) {
        int outB = b.value & 1u, outC = c.value & 1u;
        uint8_t k = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (a.clock())
                outB = b.clock();
            else
                outC = c.clock();
            k = uint8_t((k << 1) | (outB ^ outC));
        }
        const uint8_t x = uint8_t(bytes.at(n));
        const uint8_t y = x ^ k;
        out[n] = char(y ? y : x);
    }
    return out;
}

void clsCrypt::ClearCache() {
    cache().enciphered.clear();
    cache().deciphered.clear();
}

// Trace lines show neither side: the plain text is a password or a location, and the
// cipher text gives it back to anyone with the key.
QString clsCrypt::Crypt(const QString& csKey, const QString& csTarget) {
    const auto hit = cache().enciphered.constFind(csTarget + QLatin1Char(',') + csKey);
    if (hit != cache().enciphered.constEnd()) {
        LogCrypt(QStringLiteral("Crypt   *** -> *** (%1 digits)").arg(hit->size()));
        return *hit;
    }
    const QString result = QString::fromLatin1(Transform(toBytes(csKey), toBytes(csTarget)).toHex().toUpper());
    if (!csTarget.isEmpty())
        remember(csTarget, result, csKey);
    LogCrypt(QStringLiteral("Crypt   *** -> *** (%1 digits)").arg(result.size()));
    return result;
}

QString clsCrypt::DeCrypt(const QString& csKey, const QString& csTarget) {
    const auto hit = cache().deciphered.constFind(csTarget + QLatin1Char(',') + csKey);
    if (hit != cache().deciphered.constEnd()) {
        LogCrypt(QStringLiteral("DeCrypt *** -> *** (%1 chars)").arg(hit->size()));
        return *hit;
    }
    QByteArray bytes;
    for (qsizetype i = 0; i < csTarget.size(); i += 2) {
        const int hi = hexDigit(csTarget.at(i));
        if (i + 1 >= csTarget.size()) {
            if (hi >= 0)
                bytes.append(char(hi));  // a last single digit is one byte
            break;
        }
        const int lo = hexDigit(csTarget.at(i + 1));
        if (hi >= 0 && lo >= 0)
            bytes.append(char(hi * 16 + lo));
    }
    if (bytes.isEmpty())
        return {};
    const QString result = fromBytes(Transform(toBytes(csKey), bytes));
    remember(result, csTarget, csKey);
    LogCrypt(QStringLiteral("DeCrypt *** -> *** (%1 chars)").arg(result.size()));
    return result;
}

} // namespace hf
