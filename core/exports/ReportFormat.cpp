// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportFormat.h"

#include <QLocale>

namespace hf::exports {

QString Number(double value, int decimals) {
    QLocale locale;
    // No group separator, so 1234.5 prints as 1234.50 rather than 1,234.50 in an English locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString ShortDate(const QDate& day) { return QLocale().toString(day, QLocale::ShortFormat); }

QString MonthName(int month) { return QLocale().monthName(month, QLocale::LongFormat); }

QString HtmlText(const QString& text) {
    QString out = text.toHtmlEscaped();   // & < > "
    out.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    // "\r\n" is replaced before lone '\r' and '\n', so one Windows line break becomes one "<br>",
    // not two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    out.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

} // namespace hf::exports
