// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "recording/Backend.h"

#include <QString>

class QComboBox;
class QWidget;

namespace hf::watcher {

// The two project boxes of the dialogs: objProject_0 editable (projects can be typed),
// objProject_1 a list that allows no typing (predefined projects). Only the box of the
// current source is visible.
class ProjectBoxes {
public:
    explicit ProjectBoxes(QWidget* parent);
    QComboBox* editable() const { return m_edit; }
    QComboBox* list() const { return m_list; }
    QComboBox* visible() const;

    // Fills both boxes from the source; the editable box shows typed, the list selects
    // selected when the source has it, else "NN" (added when missing).
    void fill(const ProjectSource& source, const QString& typed, const QString& selected);
    // The choice of the visible box; "NN" when empty.
    QString choice() const;

private:
    QComboBox* m_edit;
    QComboBox* m_list;
    bool m_predefined = false;
};

// Greeting by the hour: message 1 before 12, 2 until 17, 3 from 18 on.
int GreetingMessage(int hour);

} // namespace hf::watcher
