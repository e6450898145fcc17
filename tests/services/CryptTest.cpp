// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelperProcess.h"
#include "services/Crypt.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

using hf::clsCrypt;

namespace {
// Exercises clsCrypt, which turns text under a key into upper-case hex cipher text and back, and
// its static Transform on raw bytes. Round trips are checked in this process and through
// RunHelper, which deciphers in a fresh process. Crypt and DeCrypt remember earlier results per
// key, so several tests call ClearCache first so that the cipher itself, not a remembered answer,
// is what gets checked. Transform applied twice with the same key returns its input, so the tests
// use it to work out expected bytes.
const QString kKey = QStringLiteral("QuietLampStands");

// Maps each byte to the character with the same code, so byte texts reach Crypt unchanged.
QString latin1(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
} // namespace

TEST(Crypt, EveryByteDeciphersBackInAFreshProcess) {
    // Every single byte 1..255, all of them in one text, and all of them in reverse.
    QList<QByteArray> texts;
    QByteArray all, reversed;
    for (int b = 1; b <= 255; ++b) {
        texts << QByteArray(1, char(b));
        all.append(char(b));
        reversed.prepend(char(b));
    }
    // The 40 bytes of 0xFF run well past the twelve key characters that count.
    texts << all << reversed << QStringLiteral("C:/Users/Jörg/Horaflux.mdb").toLatin1() << QByteArray("a")
          << QByteArray(40, '\xFF');
    clsCrypt crypt;
    QByteArray input;
    for (const QByteArray& t : texts) {
        const QString cipher = crypt.Crypt(kKey, latin1(t));
        // One cipher text per line, which the helper answers with one hex line each, hence fromHex
        // below.
        input += cipher.toLatin1() + '\n';
    }
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = RunHelper({"decrypt", kKey}, input).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(QByteArray::fromHex(lines[i].toLatin1()), texts[i]) << "text " << i;
}

TEST(Crypt, CipherTextIsUpperCaseHexOfEvenLength) {
    clsCrypt crypt;
    static const QRegularExpression hex(QStringLiteral("^([0-9A-F]{2})+$"));
    for (const QString& t : {QStringLiteral("x"), QStringLiteral("geheim"), QStringLiteral("ODBC;DSN=Zeit;UID=sa"),
                             QString(300, QLatin1Char('z'))}) {
        const QString c = crypt.Crypt(kKey, t);
        EXPECT_TRUE(hex.match(c).hasMatch()) << c.toStdString();
        // Each character becomes two digits, e.g. "geheim" with 6 characters gives 12.
        EXPECT_EQ(c.size(), 2 * t.size());
        // Plain hex of the input would pass the format checks, so this shows the bytes were really
        // changed.
        EXPECT_NE(c, QString::fromLatin1(t.toLatin1().toHex().toUpper())) << "not enciphered";
    }
}

TEST(Crypt, EmptyInEmptyOut) {
    clsCrypt crypt;
    EXPECT_EQ(crypt.Crypt(kKey, {}), QString());
    EXPECT_EQ(crypt.DeCrypt(kKey, {}), QString());
    // Both pairs of "zz-?" are skipped as non-hex, leaving nothing.
    EXPECT_EQ(crypt.DeCrypt(kKey, QStringLiteral("zz-?")), QString());  // no hexadecimal pair
}

TEST(Crypt, ShortKeysActAsRepeatedAndOnlyTwelveCharactersCount) {
    const QByteArray text("Horaflux.mdb in /srv/zeit");
    // "abc" repeated four times fills exactly the twelve characters that count.
    EXPECT_EQ(clsCrypt::Transform("abc", text), clsCrypt::Transform("abcabcabcabc", text));
    EXPECT_EQ(clsCrypt::Transform("Q", text), clsCrypt::Transform("QQQQQQQQQQQQ", text));
    EXPECT_EQ(clsCrypt::Transform("QuietLampSta", text), clsCrypt::Transform("QuietLampStands", text));
    EXPECT_NE(clsCrypt::Transform("abc", text), clsCrypt::Transform("abd", text));
    // An empty key uses the built-in one, which differs from the settings key.
    EXPECT_NE(clsCrypt::Transform("", text), clsCrypt::Transform("QuietLampStands", text));
    EXPECT_EQ(clsCrypt::Transform("", clsCrypt::Transform("", text)), text);
}

TEST(Crypt, AllZeroKeyUsesTheSeeds) {
    // Key bytes of 0 leave every register 0; the seeds keep the key stream from being 0.
    const QByteArray zeroKey(12, '\0');
    const QByteArray text("abcdefgh");
    EXPECT_NE(clsCrypt::Transform(zeroKey, text), text);
    EXPECT_EQ(clsCrypt::Transform(zeroKey, clsCrypt::Transform(zeroKey, text)), text);
}

TEST(Crypt, ByteEqualToItsKeyByteStaysUnchanged) {
    // The key byte of each position, read off by enciphering 0 bytes.
    const QByteArray stream = clsCrypt::Transform("QuietLampStands", QByteArray(8, '\0'));
    for (int i = 0; i < stream.size(); ++i) {
        // A zero key byte is already covered by the zero input above.
        if (stream[i] == 0)
            continue;
        QByteArray text(8, 'x');
        text[i] = stream[i];
        EXPECT_EQ(clsCrypt::Transform("QuietLampStands", text)[i], stream[i]) << i;
    }
}

TEST(Crypt, StoredValuesStayReadable) {
    // Cipher texts as the settings store holds them: a change of the register constants
    // would make every saved database location unreadable.
    clsCrypt::ClearCache();
    clsCrypt crypt;
    EXPECT_EQ(crypt.DeCrypt(kKey, QStringLiteral("1B59C07346C6AE5117BAD71FA18B52096307A91D9C7201")), QStringLiteral("/home/anna/Horaflux.mdb"));
}

TEST(Crypt, OddLengthReadsTheLastDigitAsOneByteAndSkipsBadPairs) {
    clsCrypt::ClearCache();
    clsCrypt crypt;
    const QString c = crypt.Crypt(kKey, QStringLiteral("ab"));
    clsCrypt::ClearCache();
    // The lone trailing "5" is read as byte 0x05 at the third position, so enciphering "ab\x05"
    // gives the expected third character.
    const QString last = latin1(clsCrypt::Transform(kKey.toLatin1(), QByteArray("ab\x05", 3))).right(1);
    EXPECT_EQ(crypt.DeCrypt(kKey, c + QStringLiteral("5")), QStringLiteral("ab") + last);
    clsCrypt::ClearCache();
    // "G7" is dropped and the following pair still deciphers as the second byte, so a skipped pair
    // does not advance the key position.
    EXPECT_EQ(crypt.DeCrypt(kKey, c.left(2) + QStringLiteral("G7") + c.mid(2)), QStringLiteral("ab"));
}

TEST(Crypt, CacheAnswersBothDirections) {
    clsCrypt::ClearCache();
    clsCrypt crypt;
    const QString c = crypt.Crypt(kKey, QStringLiteral("Passwort"));
    EXPECT_EQ(crypt.DeCrypt(kKey, c), QStringLiteral("Passwort"));
    EXPECT_EQ(crypt.Crypt(kKey, QStringLiteral("Passwort")), c);
    // A different key gets an answer of the same length but not the cached one.
    EXPECT_EQ(crypt.DeCrypt(QStringLiteral("other"), c).size(), 8) << "the key is part of the cache entry";
    EXPECT_NE(crypt.DeCrypt(QStringLiteral("other"), c), QStringLiteral("Passwort"));
}

TEST(Crypt, PlainTextThatLooksLikeACipherTextIsEnciphered) {
    clsCrypt::ClearCache();
    clsCrypt crypt;
    const QString c = crypt.Crypt(kKey, QStringLiteral("ab"));  // four hex digits
    const QString again = crypt.Crypt(kKey, c);                 // a password that happens to read like it
    // Four hex digits are treated as plain text and become eight.
    EXPECT_EQ(again.size(), 2 * c.size());
    EXPECT_NE(again, QStringLiteral("ab"));
    clsCrypt::ClearCache();
    // After clearing, deciphering gives back the hex text, not "ab".
    EXPECT_EQ(crypt.DeCrypt(kKey, again), c);
}

TEST(Crypt, TextsBeyondLatin1SurviveAsUtf8) {
    clsCrypt::ClearCache();
    clsCrypt crypt;
    const QString path = QStringLiteral("/home/Δημήτρης/Horaflux.mdb");
    const QString c = crypt.Crypt(kKey, path);
    // Cleared so that DeCrypt has to decode the characters beyond Latin-1 itself.
    clsCrypt::ClearCache();
    EXPECT_EQ(crypt.DeCrypt(kKey, c), path);
}

TEST(Crypt, SettingsKeyDefault) { EXPECT_EQ(hf::SettingsCipherKey(), QStringLiteral("QuietLampStands")); }
