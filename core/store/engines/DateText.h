// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace hf {

// Dates in the file database are ISO text "YYYY-MM-DD HH:MM:SS"; a pause is a time on
// day 0 ("1899-12-30 HH:MM:SS"). Day numbers count from day 0 = 30 Dec 1899 with the
// time of day as fraction; before day 0 the fraction is subtracted (-1.25 is
// 29 Dec 1899 06:00), as the original date type did.

// Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" and the same with "T".
std::optional<QDateTime> ParseIsoDateTime(const QString& text);
// Only the exact stored form "YYYY-MM-DD HH:MM:SS".
std::optional<QDateTime> ParseStoredDateTime(const QString& text);
QString ToIsoText(const QDateTime& value);

double ToDayNumber(const QDateTime& value);
double ToDayNumber(const QDate& date, int msecsOfDay);

// Fast path for the stored form in UTF-8 ("YYYY-MM-DD HH:MM:SS", or "YYYY-MM-DD");
// false when the text is not exactly that.
bool ParseStoredFields(const char* text, int length, int* year, int* month, int* day, int* msecsOfDay);
// Day number of a valid date of the Gregorian calendar, without building a QDate (the
// SQL functions run it once per row of the accounting sums).
double StoredDayNumber(int year, int month, int day, int msecsOfDay);
QDateTime FromDayNumber(double dayNumber);

} // namespace hf
