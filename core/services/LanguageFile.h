// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHash>
#include <QString>
#include <memory>

namespace hf {

// A UTF-8 INI file: [section] and key=value lines, ";" or "#" comments. Section and key
// names match without regard to case. Values are trimmed, a pair of enclosing double
// quotes is removed, and they are cut at a character of code 0 and at 1023 characters.
class LanguageFile {
public:
    // The parsed file, shared and re-read when the file changes; an empty file object
    // when it does not exist.
    static std::shared_ptr<const LanguageFile> load(const QString& path);
    static LanguageFile parse(const QByteArray& utf8);

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    // Keys of a section in file order, with their values.
    QList<std::pair<QString, QString>> entries(const QString& section) const;

private:
    struct Section {
        QHash<QString, QString> values;  // lower-case key -> value
        QList<std::pair<QString, QString>> ordered;
    };
    QHash<QString, Section> m_sections;  // lower-case name
};

} // namespace hf
