// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QWidget;

namespace hf {

// Main-window geometry between runs: <window>_state (0 normal, 1 minimised, 2 maximised),
// _left, _top, _width, _height in the program section. After the window, its own
// LoadState()/SaveState() slot and that of every child whose class begins with "ucr"
// runs, so panels keep their own layout (column widths ...).
class clsWindowState {
public:
    static void LoadProgramState(QWidget* window);
    static void SaveProgramState(QWidget* window);
};

} // namespace hf
