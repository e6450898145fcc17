#include "DateText.h"

#include <QRegularExpression>
#include <cmath>

namespace hf {
namespace {
const QDate kDayZero(1899, 12, 30);

std::optional<QDateTime> Build(int y, int mo, int d, int h, int mi, int s, int ms) {
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}
} // namespace

std::optional<QDateTime> ParseIsoDateTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int ms = 0;
    if (m.hasCaptured(7)) {
        QString frac = m.captured(7);
        while (frac.size() < 3) frac += QLatin1Char('0');
        ms = frac.toInt();
    }
    return Build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                 m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
}

std::optional<QDateTime> ParseStoredDateTime(const QString& text) {
    if (text.size() != 19) return std::nullopt;
    static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    return ParseIsoDateTime(text);
}

QString ToIsoText(const QDateTime& value) {
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double ToDayNumber(const QDateTime& value) {
    const double days = double(kDayZero.daysTo(value.date()));
    const double frac = value.time().msecsSinceStartOfDay() / 86400000.0;
    return days < 0 ? days - frac : days + frac;
}

QDateTime FromDayNumber(double dayNumber) {
    const double whole = std::trunc(dayNumber);
    const double frac = std::fabs(dayNumber - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    qint64 days = qint64(whole);
    if (ms >= 86400000) { ms -= 86400000; days += dayNumber < 0 ? -1 : 1; }
    return QDateTime(kDayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace hf
