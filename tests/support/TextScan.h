// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds German text in an English interface: words that only the German language files
// use, or that carry German letters, shown by a widget or a message.
#include "services/Localize.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

namespace hf::test {

inline QStringList Words(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[\\p{L}]{3,}"));
    QStringList out;
    for (auto it = word.globalMatch(text); it.hasNext();)
        out << it.next().captured().toLower();
    return out;
}

// The words of every value in the language files of one language.
inline QSet<QString> LanguageFileWords(const QString& languageName) {
    QSet<QString> words;
    const QDir folder(LocaleFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.") + languageName + QStringLiteral(".properties")})) {
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0 || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
                continue;
            for (const QString& w : Words(line.mid(eq + 1)))
                words.insert(w);
        }
    }
    return words;
}

// Words the German texts use and no English text does: the string table's own account
// of what is German.
// "Prj", the tip's abbreviation, is the system's own in every language, although the
// English column headers spell the project out.
inline QSet<QString> GermanOnlyWords() {
    QSet<QString> words = LanguageFileWords(QStringLiteral("German")) - LanguageFileWords(QStringLiteral("English"));
    words.remove(QStringLiteral("prj"));
    return words;
}

// The German words of a text shown in English.
inline QStringList GermanWordsIn(const QString& text, const QSet<QString>& germanOnly) {
    static const QRegularExpression germanLetters(QStringLiteral("[äöüßÄÖÜ]"));
    QStringList found;
    for (const QString& w : Words(text))
        if (germanOnly.contains(w) || w.contains(germanLetters))
            found << w;
    return found;
}

// Every text a user can see in a widget tree, prefixed by the object it belongs to; with
// visibleOnly, only those of the widgets shown now.
inline QStringList ShownTexts(QWidget* root, bool visibleOnly = false) {
    QStringList out;
    auto add = [&out](const QObject* o, const QString& text) {
        if (!text.isEmpty())
            out << o->objectName() + QStringLiteral(": ") + text;
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (visibleOnly && !w->isVisible())
            continue;
        if (w->isWindow())
            add(w, w->windowTitle());
        add(w, w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w))
            add(l, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g, g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w))
            add(e, e->placeholderText());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(t, t->tabText(i));
        if (auto* m = qobject_cast<QMenu*>(w))
            add(m, m->title());
        for (QAction* a : w->actions())
            add(a, a->text());
    }
    return out;
}

} // namespace hf::test
