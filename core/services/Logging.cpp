// SPDX-License-Identifier: GPL-3.0-or-later
#include "Logging.h"

#include <cstring>

namespace hf {

// Each category's default threshold is QtWarningMsg, so these categories print warning, critical
// and fatal messages until logging rules widen them.
Q_LOGGING_CATEGORY(lcStore, "horaflux.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAccounting, "horaflux.accounting", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHolidays, "horaflux.holidays", QtWarningMsg)
Q_LOGGING_CATEGORY(lcServices, "horaflux.services", QtWarningMsg)
Q_LOGGING_CATEGORY(lcExports, "horaflux.exports", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWizard, "horaflux.wizard", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWatcher, "horaflux.watcher", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTimesheet, "horaflux.timesheet", QtWarningMsg)
Q_LOGGING_CATEGORY(lcProfiles, "horaflux.profiles", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCli, "horaflux.cli", QtWarningMsg)

const QLoggingCategory& CategoryOfSource(const char* file) {
    // Pairs a folder fragment with the accessor function that Q_LOGGING_CATEGORY defines for a
    // category; the table stores the accessor and calls it on a match.
    struct Folder {
        const char* path;
        const QLoggingCategory& (*category)();
    };
    // The core's folders first: "core/store/ui/..." is the store's, not a front end's.
    static const Folder folders[] = {
        {"/core/store/", lcStore},         {"/core/accounting/", lcAccounting}, {"/core/holidays/", lcHolidays},
        {"/core/services/", lcServices},   {"/core/exports/", lcExports},       {"/core/wizard/", lcWizard},
        {"/core/worktime/", lcAccounting}, {"/watcher/", lcWatcher},            {"/timesheet/", lcTimesheet},
        {"/profiles/", lcProfiles},        {"/cli/", lcCli},
    };
    // Substring match in table order, first hit wins; every fragment starts with "/", so
    // "/src/core/worktime/b.cpp" gives accounting, while a relative "core/store/a.cpp" matches
    // nothing.
    if (file)
        for (const Folder& f : folders)
            if (std::strstr(file, f.path))
                return f.category();
    // A null file name and any path that fits no fragment both end here.
    return lcServices();
}

} // namespace hf
