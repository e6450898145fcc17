// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the store tells the layers above it, which it does not know: that a database was
// opened (the holiday tables are brought up to date then) and that a user's months changed
// (the calculated months follow). Every program installs the receivers before its first
// opening (WireStoreEvents, session/Session.h); a store used without them only stores, and
// says so in the log each time it would have told them.
#include <QString>
#include <functional>
#include <optional>

namespace hf {

class clsDatabase;

struct MonthChange {
    enum class Kind {
        Entries,   // the month's entries changed: recalculate it, drop the user's later months
        Forget,    // the month's entries are all gone: drop it (with laterToo the later ones too)
        Rules      // the rules changed: the current month takes these and is recalculated
    };
    Kind kind = Kind::Entries;
    QString user;
    int month = 0;
    int year = 0;
    bool laterToo = false;
    double hours = 0;
    int days = 0;
    double drive = 0;
    int state = 0;
};

struct StoreEvents {
    // A database was opened by SetDatabasePath. holidayStamp: the holiday import's stamp,
    // when the opening has just read it.
    std::function<void(clsDatabase&, const std::optional<QString>& holidayStamp)> opened;
    std::function<void(clsDatabase&, const MonthChange&)> monthChanged;
    // The drive-time percentage of a month calculated above the store, if one is held.
    std::function<std::optional<double>(const clsDatabase&, const QString& user, int month, int year)> heldDriveTime;
};

void SetStoreEvents(StoreEvents events);
const StoreEvents& GetStoreEvents();
// Tells the layers above that a user's months changed; nothing when none listens.
void TellMonthChange(clsDatabase& db, const MonthChange& change);
// The user's month is gone from the calculated ones (laterToo: every later month too).
void TellMonthsForgotten(clsDatabase& db, const QString& user, int month, int year, bool laterToo);

} // namespace hf
