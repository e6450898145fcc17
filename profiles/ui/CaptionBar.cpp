// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionBar.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace hf::profiles {

// The parent owns the box, and the box owns the label. The caption pointer must be writable,
// because it receives the new label.
QWidget* CaptionBar(const char* barName, const QString& text, QWidget* parent, QLabel** caption) {
    auto* box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(barName));
    box->setAutoFillBackground(true);
    // The tooltip colours of the current palette give the pale background and its text colour.
    // autoFillBackground makes the Window colour actually paint.
    QPalette p = box->palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
    box->setPalette(p);
    box->setFixedHeight(25);   // 375 twips
    *caption = new QLabel(text, box);
    (*caption)->setObjectName(QStringLiteral("lblCaption"));
    QFont f(QStringLiteral("Arial"), 9);
    f.setBold(true);
    f.setItalic(true);
    (*caption)->setFont(f);
    auto* layout = new QVBoxLayout(box);
    // The layout has 6 pixels of margin left and right and none above or below, so the label fills
    // the fixed 25-pixel height.
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(*caption);
    return box;
}

} // namespace hf::profiles
