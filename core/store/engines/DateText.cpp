// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateText.h"

#include <QRegularExpression>
#include <cmath>

namespace hf {
namespace {
// Day 0 of the day numbers, used by ToDayNumber and FromDayNumber through QDate's Julian days.
const QDate kDayZero(1899, 12, 30);

// Turns fields matched by the pattern into a value, and gives nothing when they are out of range
// (for example month 13 or hour 24), as QDate and QTime judge it.
std::optional<QDateTime> Build(int y, int mo, int d, int h, int mi, int s, int ms) {
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}
// QDate::isValid for the years four digits can write (there is no year 0).
bool validDate(int y, int m, int d) {
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // Leap years: 2000 is one because it divides by 400, and 1900 is not because it divides by
    // 100, so 1900-02-29 is rejected.
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
qint64 daysFromCivil(int y, int m, int d) {
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the end of the counted year.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return qint64(era) * 146097 + doe - 719468;
}

// Worked out once, so StoredDayNumber needs only a subtraction for each row.
const qint64 kDayZeroFromEpoch = daysFromCivil(1899, 12, 30);
} // namespace

// Gives the same result as ToDayNumber for a valid date: 1900-01-01 12:00 is day 2 plus 0.5, so
// 2.5, and 1899-12-29 06:00 is day -1 minus 0.25, so -1.25.
double StoredDayNumber(int year, int month, int day, int msecsOfDay) {
    const double days = double(daysFromCivil(year, month, day) - kDayZeroFromEpoch);
    const double frac = msecsOfDay / 86400000.0;
    return days < 0 ? days - frac : days + frac;
}

bool ParseStoredFields(const char* p, int n, int* year, int* month, int* day, int* msecsOfDay) {
    // Only these two exact lengths are read, so p must hold n characters and every index used
    // below lies inside them.
    if (n != 19 && n != 10) return false;
    // Reads a fixed number of digits. Any sign, space or other character fails the read, and out
    // is written only when the read succeeds.
    auto num = [p](int at, int digits, int* out) {
        int v = 0;
        for (int i = at; i < at + digits; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            v = v * 10 + (p[i] - '0');
        }
        *out = v;
        return true;
    };
    int h = 0, mi = 0, s = 0;
    // With the date-only form of 10 characters, the time stays at midnight.
    if (p[4] != '-' || p[7] != '-' || !num(0, 4, year) || !num(5, 2, month) || !num(8, 2, day)) return false;
    if (n == 19 && ((p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':' || !num(11, 2, &h) ||
                    !num(14, 2, &mi) || !num(17, 2, &s)))
        return false;
    // The calendar check runs here because no QDate is built; a second of 60 is rejected.
    if (!validDate(*year, *month, *day) || h > 23 || mi > 59 || s > 59) return false;
    *msecsOfDay = ((h * 60 + mi) * 60 + s) * 1000;
    return true;
}

std::optional<QDateTime> ParseIsoDateTime(const QString& text) {
    // The fast path applies only to the two exact lengths; any other text, or a failure here, goes
    // on to the pattern.
    if (text.size() == 19 || text.size() == 10) {
        const QByteArray latin = text.toLatin1();
        int y, mo, d, ms;
        if (ParseStoredFields(latin.constData(), int(latin.size()), &y, &mo, &d, &ms))
            return QDateTime(QDate(y, mo, d), QTime::fromMSecsSinceStartOfDay(ms));
    }
    // Allows one or two digits for the month, day and hour, optional seconds and fraction, and
    // blanks around the text; fraction digits after the third are matched but not kept.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int ms = 0;
    // Pads the fraction on the right: ".5" becomes "500", which is 500 ms, and ".05" becomes
    // "050", which is 50 ms.
    if (m.hasCaptured(7)) {
        QString frac = m.captured(7);
        while (frac.size() < 3) frac += QLatin1Char('0');
        ms = frac.toInt();
    }
    // A group that did not match gives an empty capture, and its toInt() is 0, so missing seconds
    // become 0.
    return Build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                 m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
}

std::optional<QDateTime> ParseStoredDateTime(const QString& text) {
    // Rejects the "T" form and the date-only form, which ParseIsoDateTime would accept.
    if (text.size() != 19 || text.at(10) != QLatin1Char(' ')) return std::nullopt;
    return ParseIsoDateTime(text);
}

QString ToIsoText(const QDateTime& value) {
    // Milliseconds are dropped from the text.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double ToDayNumber(const QDate& date, int msecsOfDay) {
    const double days = double(date.toJulianDay() - kDayZero.toJulianDay());
    const double frac = msecsOfDay / 86400000.0;
    return days < 0 ? days - frac : days + frac;
}

double ToDayNumber(const QDateTime& value) {
    return ToDayNumber(value.date(), value.time().msecsSinceStartOfDay());
}

QDateTime FromDayNumber(double dayNumber) {
    // Splits off whole days and keeps the fraction as a positive amount: -1.25 gives -1 day and
    // 0.25, which is 6 hours, so 1899-12-29 06:00.
    const double whole = std::trunc(dayNumber);
    const double frac = std::fabs(dayNumber - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    qint64 days = qint64(whole);
    // Rounding can reach a full day (a fraction of 0.9999999999 rounds to 86400000 ms). That day
    // is moved into the day count, away from zero.
    if (ms >= 86400000) { ms -= 86400000; days += dayNumber < 0 ? -1 : 1; }
    return QDateTime(kDayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace hf
