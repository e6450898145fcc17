// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Bridge between the trace (QtCore only) and its window; no widget types here.
namespace hf {
// Appends line to the tab of category, making and showing the window on first use.
// Does nothing in a process without a widget application.
void TraceWindowWrite(const QString& category, const QString& line);
void CloseTraceWindowImpl();
// Plugs the window into the trace; the Qt user-interface port does it for every program.
void InstallTraceWindow();
} // namespace hf
