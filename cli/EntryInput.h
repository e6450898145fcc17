// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "CliContext.h"

#include <QDateTime>
#include <QString>

namespace hf {
class clsCurUser;
class clsDatabase;
}

// What the entry commands share: reading what users type and checking it against the
// store's entry rules before anything is written.
namespace hf::cli {

QString DateText(const QDateTime& d);   // "yyyy-MM-dd HH:mm:ss", empty for none
// A profile that must exist (every command but "user set" refuses unknown users).
clsCurUser LoadUser(clsDatabase& db, const QString& user);
QString KindOf(const QString& option);   // --kind K|U|F|Ü|UE|B
QString PauseOf(const QString& text);    // --pause H:MM[:SS] as "HH:mm:ss"
// Project as stored: trimmed, "NN" when empty, at most 32 characters.
QString ProjectOf(const QString& text);
// A remark as typed, refused when longer than the store takes.
QString RemarkOf(const QString& text);
int EntryIdOf(const QString& text);       // an entry's ID: a positive whole number

// Refuses an interval that breaks a rule of the store (dates outside 1900-2099, an
// absence longer than the user's working day) with a message naming the rule, and one
// more than a year from today unless force is set.
void CheckEntryRules(clsDatabase& db, const QString& user, const QDateTime& start, const QDateTime& end,
                     const QString& kind, bool force);
// Hours as the store keeps them: to the second, without the noise of day arithmetic.
double RoundHours(double hours);

} // namespace hf::cli
