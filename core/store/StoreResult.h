// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A failed write told the same way by every front end: the person reads the refusal in
// plain words when the store refused on purpose, else the caller's own message; the
// database's words go to the store's log once, and ride along as the cause.
#include "services/Result.h"

#include <QString>

namespace hf {

class clsDatabase;

namespace store {

// The outcome of the connection's last failure. `message` is the caller's text from the
// language files, used when the failure was no refusal. The cause is the database's text
// (secrets masked); the log line adds the SQLSTATE when the database gave one.
Result Failure(const clsDatabase& db, const QString& message);

// Whether the connection's last failure was a refusal (rights, a closed month) rather
// than a fault: a refusal's message is complete, a fault's may add the cause.
bool Refused(const clsDatabase& db);

} // namespace store
} // namespace hf
