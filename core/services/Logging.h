// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One logging category per library ("horaflux.store", ...). Warnings and worse are on by
// default and go to standard error, so a desktop session's journal keeps them; information
// and debug lines are off unless QT_LOGGING_RULES turns them on.
#include <QLoggingCategory>

namespace hf {

Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcAccounting)
Q_DECLARE_LOGGING_CATEGORY(lcHolidays)
Q_DECLARE_LOGGING_CATEGORY(lcServices)
Q_DECLARE_LOGGING_CATEGORY(lcExports)
Q_DECLARE_LOGGING_CATEGORY(lcWizard)
Q_DECLARE_LOGGING_CATEGORY(lcWatcher)
Q_DECLARE_LOGGING_CATEGORY(lcTimesheet)
Q_DECLARE_LOGGING_CATEGORY(lcProfiles)
Q_DECLARE_LOGGING_CATEGORY(lcCli)

// The category of the library a source file belongs to, by its folder; services for
// files outside the known folders.
const QLoggingCategory& CategoryOfSource(const char* file);

} // namespace hf
