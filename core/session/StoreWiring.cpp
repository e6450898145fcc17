// SPDX-License-Identifier: GPL-3.0-or-later
// The store reports an opening and changed months to the layers above it, which it does not
// know: the holiday tables follow the holiday file, the calculated months their entries.
#include "accounting/MonthFollower.h"
#include "holidays/modHolidays.h"
#include "store/StoreEvents.h"

namespace hf {
namespace {

int wireStoreEvents() {
    StoreEvents events;
    events.opened = [](clsDatabase& db, const std::optional<QString>& holidayStamp) {
        ImportHolidays(db, HolidayFilePath(), holidayStamp);
    };
    events.monthChanged = FollowMonthChange;
    events.heldDriveTime = HeldDriveTimeSetting;
    SetStoreEvents(std::move(events));
    return 1;
}

} // namespace
} // namespace hf

// Named by the core library's link interface (core/CMakeLists.txt), so that every program
// and test links this file and is wired before main, whatever it uses of the core.
extern "C" const int hf_store_events_wired;
const int hf_store_events_wired = hf::wireStoreEvents();
