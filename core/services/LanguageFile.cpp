// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace hf {
namespace {
// A longer value is truncated, so a stored value has at most 1023 characters.
constexpr qsizetype kMaxValue = 1023;

// The parsed file, together with the modification time in nanoseconds and the size it was read at.
// load re-parses when either differs from the file's current stat.
struct CacheEntry {
    qint64 modifiedNs = -1;
    qint64 size = -1;
    std::shared_ptr<const LanguageFile> file;
};

// The file's stamp by one stat() call: a language file is looked up for every message,
// and a local-time stamp would consult the time zone each time.
bool fileStamp(const QString& path, qint64& modifiedNs, qint64& size) {
    struct stat st {};
    // A missing path or anything that is not a regular file (a directory, for instance) counts as
    // no file.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Example: an mtime of 12 s and 250 ns gives 12000000250.
    modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    size = qint64(st.st_size);
    return true;
}
} // namespace

LanguageFile LanguageFile::parse(const QByteArray& utf8) {
    LanguageFile f;
    // Stays null until the first section header, so key lines before any "[...]" are skipped.
    Section* current = nullptr;
    const QString text = QString::fromUtf8(utf8);
    for (QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            // A "[" line without "]" takes the rest of the line as the name, e.g. "[Main" becomes
            // "main". A repeated header reopens the same section, and its keys merge into it.
            const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed().toString().toLower();
            // current is taken again after each insertion into m_sections. Values go only into
            // *current, never into m_sections, so the pointer is not held across a rehash.
            current = &f.m_sections[name];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without "=" and lines with an empty key such as "=x" are skipped.
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        QString value = line.mid(eq + 1).trimmed().toString();
        // Quotes are removed only when they are at both ends: "\"x\"" becomes x and "\"\"" becomes
        // empty, but a value that only starts with a quote is kept as it is.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (const qsizetype nul = value.indexOf(QChar(0)); nul >= 0)
            value.truncate(nul);
        // The steps run in order: quote removal, then the cut at code 0, then the length cap.
        value.truncate(kMaxValue);
        const QString lower = key.toLower();
        if (!current->values.contains(lower)) {  // the first of duplicate keys counts
            // ordered keeps the key in its original case, for entries().
            current->ordered.append({key, value});
            current->values.insert(lower, value);
        }
    }
    return f;
}

std::shared_ptr<const LanguageFile> LanguageFile::load(const QString& path) {
    // Keyed by the exact path text. An entry is dropped only when its file is found missing.
    static QHash<QString, CacheEntry> cache;
    qint64 modifiedNs = 0, size = 0;
    // Missing or non-regular files all get the same shared empty object.
    if (!fileStamp(path, modifiedNs, size)) {
        cache.remove(path);
        static const auto empty = std::make_shared<const LanguageFile>();
        return empty;
    }
    CacheEntry& e = cache[path];
    // A file that exists but cannot be opened parses as empty data and is still cached under its
    // stamp.
    if (!e.file || e.modifiedNs != modifiedNs || e.size != size) {
        QFile file(path);
        QByteArray data;
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        e.file = std::make_shared<const LanguageFile>(parse(data));
        e.modifiedNs = modifiedNs;
        e.size = size;
    }
    // A caller holding an earlier pointer keeps that version alive after a reload.
    return e.file;
}

bool LanguageFile::contains(const QString& section, const QString& key) const {
    const auto s = m_sections.constFind(section.toLower());
    return s != m_sections.constEnd() && s->values.contains(key.toLower());
}

QString LanguageFile::value(const QString& section, const QString& key, const QString& def) const {
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return def;
    const auto v = s->values.constFind(key.toLower());
    return v == s->values.constEnd() ? def : *v;
}

QList<std::pair<QString, QString>> LanguageFile::entries(const QString& section) const {
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return {};
    QList<std::pair<QString, QString>> out;
    for (const auto& [key, value] : s->ordered)
        out.append({key, s->values.value(key.toLower())});
    return out;
}

} // namespace hf
