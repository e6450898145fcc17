// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreEvents.h"

namespace hf {

namespace {
StoreEvents& events() {
    static StoreEvents e;
    return e;
}
} // namespace

void SetStoreEvents(StoreEvents e) { events() = std::move(e); }
const StoreEvents& GetStoreEvents() { return events(); }

} // namespace hf
