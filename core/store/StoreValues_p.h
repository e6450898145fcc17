// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading field values and writing period bounds, shared by the entry, accounting and user
// members of the store.
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <cmath>

namespace hf::storevalues {

inline bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A date-time field: the back ends hand them out as date-times, ISO text or day numbers.
inline QDateTime toDateTime(const QVariant& v) {
    if (isNull(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double days = v.toDouble();
        const double whole = std::floor(days);
        const qint64 secs = std::llround((days - whole) * 86400.0);
        return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0)).addSecs(secs);
    }
    const QString s = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid()) {
        const QDate day = QDate::fromString(s, Qt::ISODate);
        if (day.isValid())
            d = QDateTime(day, QTime(0, 0));
    }
    return d;
}

// A pause field: a time of day on day zero.
inline int pauseSeconds(const QVariant& v) {
    const QDateTime d = toDateTime(v);
    return d.isValid() ? d.time().msecsSinceStartOfDay() / 1000 : 0;
}

inline QDateTime dayStart(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
inline QDateTime monthStart(int month, int year) { return dayStart(QDate(year, month, 1)); }
inline QDateTime nextMonthStart(int month, int year) { return monthStart(month, year).addMonths(1); }

inline double toDouble(const QVariant& v) { return isNull(v) ? 0.0 : v.toDouble(); }

// Hours of a working day; broken rules count as 40 hours in 5 days.
inline double hoursPerDay(double hoursInWeek, int daysInWeek) {
    if (hoursInWeek <= 0 || daysInWeek <= 0)
        return 8.0;
    return hoursInWeek / daysInWeek;
}

} // namespace hf::storevalues
