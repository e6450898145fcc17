// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class QWidget;

namespace hf::timesheet {

// "&Projektliste editieren ...": the project-list dialog over the current store.
void EditProjectList(QWidget* owner);

} // namespace hf::timesheet
