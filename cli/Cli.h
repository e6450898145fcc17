// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>

namespace hf::cli {

// Runs hfctl with its full argument list (program name first); returns the exit status.
int Run(const QStringList& arguments);

} // namespace hf::cli
