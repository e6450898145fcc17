// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlText.h"
#include "services/Trace.h"

#include <QRegularExpression>

namespace hf::sqltext {

QString Quote(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return t;
}

QString DeQuote(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString().trimmed();
}

QString FormatDate(MaybeDialect d, const QDateTime& date) {
    if (!d)
        return {};
    // An invalid date has no literal; NULL keeps the statement valid and says so.
    if (!date.isValid())
        return QStringLiteral("NULL");
    const QString iso = date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    switch (*d) {
    case Dialect::File:
        // The file stores ISO text, so the literal compares as text in the same form.
        return QLatin1Char('\'') + iso + QLatin1Char('\'');
    case Dialect::SqlServer:
        return QStringLiteral("CONVERT (DATETIME, '") + iso + QStringLiteral("', 20)");
    case Dialect::PostgreSQL:
        return QStringLiteral("TIMESTAMP '") + iso + QLatin1Char('\'');
    }
    return {};
}

QString ReplaceSeperator(double value) {
    // Written without group separators, whatever the locale, with "." as decimal point.
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

QString Cast(MaybeDialect d, const QString& expression, int typeCode) {
    if (!d)
        return {};
    if (typeCode == kCastDouble) {
        if (*d == Dialect::SqlServer)
            return QStringLiteral("CAST(") + expression + QStringLiteral(" AS FLOAT)");
        return QStringLiteral("cdbl(") + expression + QLatin1Char(')');
    }
    if (typeCode == kCastBoolean) {
        const bool on = expression.toUpper() == QLatin1String("TRUE");
        switch (*d) {
        case Dialect::File:   // the embedded engine predates the TRUE/FALSE keywords
        case Dialect::SqlServer:
            return on ? QStringLiteral("1") : QStringLiteral("0");
        case Dialect::PostgreSQL:
            return on ? QStringLiteral("true") : QStringLiteral("false");
        }
    }
    return {};
}

namespace {
// Column references: bracketed where the dialect has brackets.
QString column(Dialect d, const char* name) {
    if (d == Dialect::PostgreSQL)
        return QString::fromLatin1(name);
    return QLatin1Char('[') + QString::fromLatin1(name) + QLatin1Char(']');
}
QString dbl(Dialect d, const char* name) { return Cast(d, column(d, name), kCastDouble); }
} // namespace

QString Worktime(MaybeDialect d) {
    if (!d)
        return {};
    if (*d == Dialect::SqlServer)
        return QStringLiteral("sum((") + dbl(*d, "Abgemeldet") + QStringLiteral("+2) - ") + QStringLiteral("(")
            + dbl(*d, "Angemeldet") + QStringLiteral("+2) -") + QStringLiteral("(") + dbl(*d, "Pause")
            + QStringLiteral("+2)) as Summe");
    return QStringLiteral("sum(") + dbl(*d, "Abgemeldet") + QStringLiteral("-") + dbl(*d, "Angemeldet")
        + QStringLiteral("-") + dbl(*d, "Pause") + QStringLiteral(") as Summe");
}

QString Worktime24(MaybeDialect d) {
    if (!d)
        return {};
    if (*d == Dialect::SqlServer)
        return QStringLiteral("sum((") + QStringLiteral("(") + dbl(*d, "Abgemeldet") + QStringLiteral("+2) - ")
            + QStringLiteral("(") + dbl(*d, "Angemeldet") + QStringLiteral("+2) -") + QStringLiteral("(")
            + dbl(*d, "Pause") + QStringLiteral("+2))*24) as Summe");
    return QStringLiteral("sum((") + dbl(*d, "Abgemeldet") + QStringLiteral("-") + dbl(*d, "Angemeldet")
        + QStringLiteral("-") + dbl(*d, "Pause") + QStringLiteral(")*24) as Summe");
}

QString Pause24(MaybeDialect d) {
    if (!d)
        return {};
    if (*d == Dialect::SqlServer)
        return QStringLiteral("sum( (") + dbl(*d, "Pause") + QStringLiteral("+2)") + QStringLiteral("*24) as Summe");
    return QStringLiteral("sum( ") + dbl(*d, "Pause") + QStringLiteral("*24) as Summe");
}

QString MaskSecrets(const QString& text) { return hf::MaskSecrets(text); }

} // namespace hf::sqltext
