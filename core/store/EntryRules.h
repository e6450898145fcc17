// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Plausibility rules of a time entry, as plain functions: every writer of entries asks
// them before the store does (and the store asks them again).
namespace hf::entryrules {

// The accounting computes holidays with an Easter rule that holds for these years only;
// an entry outside them would turn every balance into nonsense.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2099;
bool InRange(const QDateTime& start, const QDateTime& end);

// An entry more than a year before or after today is most likely a typing error: callers
// ask for a confirmation before they write it.
bool FarFromToday(const QDateTime& start, const QDateTime& end, const QDate& today);

// Vacation, sick leave and overtime off stand for (part of) one working day each; a
// longer interval would be counted as several days at once.
bool IsDayAbsence(const QString& kind);
// Hours of one working day from the weekly rules, with the defaults of an empty profile.
double WorkdayHours(double hoursInWeek, double daysInWeek);
// True when an absence of this kind lasts longer than a working day of workdayHours.
bool AbsenceTooLong(const QString& kind, const QDateTime& start, const QDateTime& end, double workdayHours);

// The kinds an entry may carry: "" work, "K", "U", "F", "Ü", "B".
bool IsKnownKind(const QString& kind);

// Texts of an entry. The project column holds 32 characters; a remark is bounded so every
// export can carry it whole (a workbook cell takes 32,767 characters, and a page of the
// printed month should not be taken by one remark).
constexpr int kProjectMaxLength = 32;
constexpr int kRemarkMaxLength = 2000;
enum class TextField { None, Project, Remark };
// The first text that is too long, None when both fit.
TextField TextTooLong(const QString& project, const QString& remark);
int MaxLength(TextField field);

} // namespace hf::entryrules
