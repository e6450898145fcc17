// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number, date and text forms shared by the export builders.
#include <QDate>
#include <QString>

namespace hf::exports {

// Two decimals (or as many as asked) in the locale's form, no group separator ("#0.00").
QString Number(double value, int decimals = 2);
// The locale's short date.
QString ShortDate(const QDate& day);
// The month's long name in the locale.
QString MonthName(int month);
// Escaped for HTML text and attributes; line breaks become "<br>".
QString HtmlText(const QString& text);

} // namespace hf::exports
