// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>

class QWidget;

namespace hf {
class clsDatabase;
}

namespace hf::timesheet {

// "&Projektliste editieren ...": the project-list dialog over the given store; nothing
// without a connected store.
void EditProjectList(QWidget* owner, const std::shared_ptr<clsDatabase>& db);

} // namespace hf::timesheet
