// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace hf::test {

// Widgets are found the way a user names them to support: by their object names.
template <class W = QWidget>
W* child(QWidget* root, const char* name) {
    W* w = root->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no widget " << name;
    return w;
}

inline void click(QWidget* root, const char* name) {
    if (auto* b = child<QAbstractButton>(root, name)) {
        EXPECT_TRUE(b->isEnabled()) << name << " is disabled";
        b->click();
    }
}

inline void type(QWidget* root, const char* name, const QString& text) {
    if (auto* e = child<QLineEdit>(root, name))
        e->setText(text);
}

} // namespace hf::test
