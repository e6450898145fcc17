// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreRefusal.h"

#include "clsDatabase.h"
#include "services/Localize.h"
#include "services/modConst.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace hf::refusal {
namespace {

QString text(int n) { return SectionString(ProgramName(), QStringLiteral("StoreRefusal"), n); }

} // namespace

Refusal Classify(const QString& sqlState, const QString& message) {
    // Our triggers say what they refuse; the state alone may be a plain missing grant.
    static const QRegularExpression closed(QStringLiteral("Horaflux: the month (\\d{4}-\\d{2}) of .* is closed"));
    static const QRegularExpression level(QStringLiteral("Horaflux: .* needs rights level (\\d)"));
    if (const QRegularExpressionMatch m = closed.match(message); m.hasMatch())
        return {Kind::MonthClosed, 0, m.captured(1)};
    if (const QRegularExpressionMatch m = level.match(message); m.hasMatch())
        return {Kind::NoRight, m.captured(1).toInt(), {}};
    if (sqlState == QLatin1String("42501") || message.contains(QLatin1String("Horaflux: "))
        || message.contains(QLatin1String("permission denied"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("row-level security"), Qt::CaseInsensitive))
        return {Kind::NoRight, 0, {}};
    return {};
}

Refusal Of(const clsDatabase& db) { return Classify(db.LastErrorState(), db.LastErrorText()); }

QString Message(const Refusal& r) {
    switch (r.kind) {
    case Kind::None:
        return {};
    case Kind::NoRight:
        return r.level > 0 ? text(2).arg(r.level) : text(1);
    case Kind::MonthClosed: {
        const QDate first = QDate::fromString(r.month + QStringLiteral("-01"), Qt::ISODate);
        return text(3).arg(first.isValid() ? QLocale().toString(first, QStringLiteral("MMMM yyyy")) : r.month);
    }
    }
    return {};
}

QString MessageOf(const clsDatabase& db) { return Message(Of(db)); }

} // namespace hf::refusal
