// SPDX-License-Identifier: GPL-3.0-or-later
#include "modUtilWidgets.h"

#include <QAbstractItemView>
#include <QWidget>

namespace hf {

// repaint() draws at once, so the hourglass shows before the caller's long work blocks the event
// loop. The work list is searched by object name among all descendants; when there is none, only
// the cursor changes.
void BeginListUpdate(QWidget* window) {
    window->setCursor(Qt::WaitCursor);
    window->repaint();
    if (auto* list = window->findChild<QWidget*>(QStringLiteral("objWorkList")))
        list->setUpdatesEnabled(false);
}

// Must follow every BeginListUpdate; re-enabling updates makes the list redraw.
void EndListUpdate(QWidget* window) {
    if (auto* list = window->findChild<QWidget*>(QStringLiteral("objWorkList")))
        list->setUpdatesEnabled(true);
    window->unsetCursor();
}

void MakeTopmost(QWidget* window) {
    // The geometry is saved because setting the flag hides the window, which may then be placed
    // anew.
    const QRect geometry = window->geometry();
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);  // hides a visible window
    window->setGeometry(geometry);
    window->show();
    window->raise();
}

// Searches from row 0, column 0 for the first exact match, recursing into the children of tree
// models. A null list or an empty model gives false.
bool ListItemExists(const QAbstractItemView* list, const QString& key) {
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model || model->rowCount() == 0)
        return false;
    return !model->match(model->index(0, 0), Qt::UserRole, key, 1, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
}

} // namespace hf
