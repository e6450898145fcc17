// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QScreen>
#include <QWidget>

namespace hf::watcher {

// The watcher's dialogs open in the middle of the screen: their owner is a hidden window
// or the small menu window in a corner, and Qt would centre them over that.
inline void CentreOnScreen(QWidget* w) {
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace hf::watcher
