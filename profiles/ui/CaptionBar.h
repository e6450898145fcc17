// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace hf::profiles {

// The pale bar above each half of the window with its bold italic caption (object name
// lblCaption); the bar itself is named barName.
QWidget* CaptionBar(const char* barName, const QString& text, QWidget* parent, QLabel** caption);

} // namespace hf::profiles
