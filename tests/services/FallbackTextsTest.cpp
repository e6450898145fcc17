// SPDX-License-Identifier: GPL-3.0-or-later
// A German text written in code beside a language-file key is a second copy of that text:
// it shows only when the file lacks the key, so a copy that drifted from the file goes
// unnoticed until then. Every such pair must carry the file's words.
#include "services/LanguageFile.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace hf;

namespace {

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of adjacent C string literals, escapes resolved.
QString literalText(const QString& literals) {
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString out;
    for (auto it = piece.globalMatch(literals); it.hasNext();) {
        const QString body = it.next().captured(1);
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body[i] != QLatin1Char('\\') || i + 1 == body.size()) {
                out += body[i];
                continue;
            }
            const QChar c = body[++i];
            out += c == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : c == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : c;
        }
    }
    return out;
}

// The message calls that take a key number and a designed text: the localizer's and the
// section reader's, and the owners' one-line forwarders to them (text, message, msg, showError ...).
const QRegularExpression& fallbackCall() {
    static const QRegularExpression re(QStringLiteral(
        R"re(\b(?:getRegisteredString|SectionString|MainMessage|MainText|text|message|msg|localized|showError|mainMessage)\s*\(((?:[^()";]|"(?:[^"\\]|\\.)*"|\([^()]*\))*?)\b(-?\d+)\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re"));
    return re;
}

// Mismatches of the key+fallback pairs of one source file, as "file:line: ...". The section
// of a pair is one the file names (its window, its page, "Main"); a pair whose key no such
// section has is left alone: its fallback is the only text there is.
QStringList FallbackMismatches(const QString& fileName, const QString& source, const QString& languageText) {
    const LanguageFile language = LanguageFile::parse(languageText.toUtf8());
    static const QRegularExpression sectionLine(QStringLiteral(R"(^\s*\[([^\]]+)\]\s*$)"), QRegularExpression::MultilineOption);
    static const QRegularExpression word(QStringLiteral(R"(\w+)"));
    QSet<QString> words;
    for (auto it = word.globalMatch(source); it.hasNext();)
        words.insert(it.next().captured().toLower());
    QStringList sections;
    for (auto it = sectionLine.globalMatch(languageText); it.hasNext();) {
        const QString name = it.next().captured(1).trimmed();
        if (words.contains(name.toLower()))
            sections << name;
    }
    QStringList mismatches;
    for (auto it = fallbackCall().globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString designed = literalText(m.captured(3)).trimmed();
        if (designed.isEmpty())
            continue;
        const QString key = QStringLiteral("RegString_") + m.captured(2);
        QStringList found;
        bool same = false;
        for (const QString& section : sections) {
            if (!language.contains(section, key))
                continue;
            const QString value = language.value(section, key).trimmed();
            same = same || value == designed;
            found << QStringLiteral("[%1] \"%2\"").arg(section, value);
        }
        if (!found.isEmpty() && !same)
            mismatches << QStringLiteral("%1:%2: %3 \"%4\" differs from the language file: %5")
                              .arg(fileName)
                              .arg(source.left(m.capturedStart()).count(QLatin1Char('\n')) + 1)
                              .arg(key, designed, found.join(QStringLiteral(", ")));
    }
    return mismatches;
}

} // namespace

TEST(FallbackTexts, APairIsCheckedAgainstTheSectionTheFileNames) {
    const QString language = QStringLiteral("[frmProbe]\nRegString_1=Die Datei fehlt.\nRegString_2=Bitte warten ...\n"
                                            "[Other]\nRegString_3=Anderswo\n");
    const QString source = QStringLiteral(
        "// frmProbe\n"
        "a = m_localize.getRegisteredString(1, \"Die Datei fehlt.\");\n"
        "b = text(2, \"Bitte \"\n  \"warten!\");\n"
        "c = m_localize.getRegisteredString(3, \"Anderswo?\");\n"     // a key the named section lacks
        "d = SectionString(ProgramName(), QStringLiteral(\"frmProbe\"), 9, \"Neu\");\n"
        "e = message(1, \"Die Datei fehlt!\");\n"
        "f = msg(2, \"Bitte warten ...\");\n"
        "g = localized(\"frmProbe\", 1, \"Datei fehlt.\");\n");
    const QStringList found = FallbackMismatches(QStringLiteral("probe.cpp"), source, language);
    ASSERT_EQ(found.size(), 3) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("probe.cpp:3: RegString_2 \"Bitte warten!\""))) << found[0].toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("[frmProbe] \"Bitte warten ...\""))) << found[0].toStdString();
    EXPECT_TRUE(found[1].startsWith(QStringLiteral("probe.cpp:7: RegString_1 \"Die Datei fehlt!\""))) << found[1].toStdString();
    EXPECT_TRUE(found[2].startsWith(QStringLiteral("probe.cpp:9: RegString_1 \"Datei fehlt.\""))) << found[2].toStdString();
}

TEST(FallbackTexts, EveryDesignedTextInTheSourcesIsTheGermanLanguageFiles) {
    const QString root = QStringLiteral(HF_SOURCE_DIR);
    const QString horaflux = readText(root + QStringLiteral("/locale/Horaflux.German.properties"));
    const QString profiles = readText(root + QStringLiteral("/locale/ZU-Vuvaduza.German.properties"));
    ASSERT_FALSE(horaflux.isEmpty());
    ASSERT_FALSE(profiles.isEmpty());
    QStringList mismatches;
    int files = 0;
    for (const char* folder : {"core", "watcher", "timesheet", "profiles", "cli"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size() + 1);
            mismatches << FallbackMismatches(relative, readText(path),
                                             relative.startsWith(QLatin1String("profiles/")) ? profiles : horaflux);
            ++files;
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(QLatin1Char('\n')).toStdString();
}

// A key twice in one section shows its first text wherever the second was meant; two
// sections meeting in a merge left such pairs behind unnoticed.
namespace {

QStringList RepeatedKeys(const QString& fileText) {
    QStringList found;
    QHash<QString, int> firstLine;
    QString section;
    const QStringList lines = fileText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line;
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || !line.contains(QLatin1Char('=')))
            continue;
        const QString key = section + line.section(QLatin1Char('='), 0, 0);
        if (firstLine.contains(key))
            found << QStringLiteral("%1 at lines %2 and %3").arg(key).arg(firstLine[key]).arg(i + 1);
        else
            firstLine.insert(key, i + 1);
    }
    return found;
}

} // namespace

TEST(FallbackTexts, NoLanguageFileHasAKeyTwiceInASection) {
    EXPECT_EQ(RepeatedKeys(QStringLiteral("[A]\nx=1\n\n[B]\nx=2\n\n[A]\ny=3\nx=4\n")),
              QStringList{QStringLiteral("[A]x at lines 2 and 9")});
    const QString root = QStringLiteral(HF_SOURCE_DIR);
    for (const char* name : {"Horaflux.German", "Horaflux.English", "ZU-Vuvaduza.German", "ZU-Vuvaduza.English"}) {
        const QString text = readText(root + QStringLiteral("/locale/%1.properties").arg(QLatin1String(name)));
        ASSERT_FALSE(text.isEmpty()) << name;
        EXPECT_EQ(RepeatedKeys(text), QStringList()) << name;
    }
}
