// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds texts a shown window cuts off: labels, buttons, group titles and tabs narrower
// (or a wrapped label lower) than their text needs. The window must be shown and laid out.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

namespace hf::test {

// Strips Qt mnemonic markers so the measured width matches the drawn text. Each doubled "&&" is
// first parked as \x01, then the remaining single ampersands are removed, then the parked ones
// return as one literal "&". For example, "Save && &Quit" becomes "Save & Quit".
inline QString WithoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// "object: text (needs n, has m)" for every cut-off text of the visible widgets.
inline QStringList ClippedTexts(QWidget* root) {
    QStringList out;
    auto report = [&out](const QWidget* w, const QString& text, int needs, int has) {
        out << QStringLiteral("%1: %2 (needs %3, has %4)").arg(w->objectName(), text).arg(needs).arg(has);
    };
    // findChildren lists only descendants, so the root is put in front and checked as well, for
    // instance when it is itself a label.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // isVisible is also false under a hidden ancestor, so pages of tabs not shown now are
        // skipped.
        if (!w->isVisible())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            // A wrapped label grows downwards, so it counts as cut only when the height it needs
            // at its present width exceeds the height it got.
            if (l->wordWrap()) {
                const int needs = l->heightForWidth(l->width());
                if (needs > l->height())
                    report(l, l->text(), needs, l->height());
            } else if (l->sizeHint().width() > l->width()) {
                report(l, l->text(), l->sizeHint().width(), l->width());
            }
        } else if (auto* p = qobject_cast<QPushButton*>(w); p && !p->text().isEmpty()) {
            const QStyle* s = p->style();
            // The needed width comes from the style: the text's advance without mnemonics, the
            // button margin, the frame on both sides, and the icon's width plus a 4-pixel gap when
            // an icon is set.
            const int needs = p->fontMetrics().horizontalAdvance(WithoutMnemonic(p->text()))
                              + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p)
                              + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, p)
                              + (p->icon().isNull() ? 0 : p->iconSize().width() + 4);
            if (needs > p->width())
                report(p, p->text(), needs, p->width());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w);
                   b && !b->text().isEmpty() && (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))) {
            // Only check boxes and radio buttons are checked here; other abstract buttons with
            // text match no branch and are never reported.
            if (b->sizeHint().width() > b->width())
                report(b, b->text(), b->sizeHint().width(), b->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            // A group title counts as its text plus a flat 8 pixels of room.
            const int needs = g->fontMetrics().horizontalAdvance(WithoutMnemonic(g->title())) + 8;
            if (needs > g->width())
                report(g, g->title(), needs, g->width());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            // Each visible tab's bare text is compared with its whole tab rectangle, with no
            // margin added.
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabVisible(i))
                    continue;
                const int needs = t->fontMetrics().horizontalAdvance(WithoutMnemonic(t->tabText(i)));
                if (needs > t->tabRect(i).width())
                    report(t, t->tabText(i), needs, t->tabRect(i).width());
            }
        }
    }
    return out;
}

} // namespace hf::test
