// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QWidget;
class QAbstractItemView;

namespace hf {

// Hourglass on window and no drawing of its work list (objWorkList) until EndListUpdate.
void BeginListUpdate(QWidget* window);
void EndListUpdate(QWidget* window);
// Above all other windows, shown without being activated, not moved or resized.
void MakeTopmost(QWidget* window);
// Whether a list has an item whose key (Qt::UserRole of column 0) is key.
bool ListItemExists(const QAbstractItemView* list, const QString& key);

} // namespace hf
