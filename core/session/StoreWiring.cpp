// SPDX-License-Identifier: GPL-3.0-or-later
// The store reports an opening and changed months to the layers above it, which it does not
// know: the holiday tables follow the holiday file, the calculated months their entries.
#include "Session.h"
#include "accounting/MonthFollower.h"
#include "holidays/modHolidays.h"
#include "store/StoreEvents.h"

namespace hf {

void WireStoreEvents() {
    StoreEvents events;
    events.opened = [](clsDatabase& db, const std::optional<QString>& holidayStamp) {
        ImportHolidays(db, HolidayFilePath(), holidayStamp);
    };
    events.monthChanged = FollowMonthChange;
    events.heldDriveTime = HeldDriveTimeSetting;
    SetStoreEvents(std::move(events));
}

} // namespace hf
