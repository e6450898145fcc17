// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreEvents.h"
#include "services/Trace.h"

namespace hf {

namespace {
StoreEvents& events() {
    static StoreEvents e;
    return e;
}
} // namespace

void SetStoreEvents(StoreEvents e) { events() = std::move(e); }
const StoreEvents& GetStoreEvents() {
    const StoreEvents& e = events();
    // A program that forgot the wiring would keep stale months and holidays without a sign.
    if (!e.opened && !e.monthChanged && !e.heldDriveTime)
        LogFunc(2, QStringLiteral("GetStoreEvents"),
                QStringLiteral("the store's events are not wired: holidays and calculated months do not follow it"));
    return e;
}

void TellMonthChange(clsDatabase& db, const MonthChange& change) {
    if (const auto& told = GetStoreEvents().monthChanged)
        told(db, change);
}

void TellMonthsForgotten(clsDatabase& db, const QString& user, int month, int year, bool laterToo) {
    MonthChange c;
    c.kind = MonthChange::Kind::Forget;
    c.user = user;
    c.month = month;
    c.year = year;
    c.laterToo = laterToo;
    TellMonthChange(db, c);
}

} // namespace hf
