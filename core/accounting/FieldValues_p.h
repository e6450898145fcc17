// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QVariant>

#include "store/clsDatabase.h"

// Reading typed values from result-set fields. Both back ends hand dates either as
// date-time values (ODBC) or as ISO text (the file store); NULL is an invalid QVariant.
namespace hf::detail {

// The missing date: 11 November 1111, 00:00 (day -287861).
inline QDateTime NoDateValue() { return clsDatabase::NoDate(); }

inline bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

inline QDateTime ToDateTime(const QVariant& v) {
    if (IsNull(v))
        return NoDateValue();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(s.left(QString::fromLatin1(f).size()), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return NoDateValue();
}

// Leaves `target` unchanged for NULL or text that is not a number.
inline void ReadDouble(const QVariant& v, double& target) {
    if (IsNull(v))
        return;
    switch (v.metaType().id()) {
    case QMetaType::Double:   // exact already: no round trip through text
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        target = v.toDouble();
        return;
    default:
        break;
    }
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        target = d;
}

inline void ReadInt(const QVariant& v, int& target) {
    double d = target;
    ReadDouble(v, d);
    target = int(d);
}

inline void ReadBool(const QVariant& v, bool& target) {
    if (IsNull(v))
        return;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("yes"))
        target = true;
    else if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("no"))
        target = false;
    else {
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            target = d != 0;
    }
}

} // namespace hf::detail
