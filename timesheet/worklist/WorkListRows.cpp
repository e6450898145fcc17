// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkListRows.h"

#include "store/engines/Engine.h"

#include <QTime>
#include <cmath>

namespace hf::timesheet {
namespace {

// Seconds in a day, used to turn day fractions into seconds and back.
constexpr int kDaySeconds = 86400;

// Accepts a date-time, a date (taken at midnight), a number of days from the 1899-12-30 base with
// the fraction as time of day, or text in two formats. Null gives an invalid date-time. Example:
// 1.5 is the day after the base at 12:00. floor makes -0.25 the day before the base at 18:00.
QDateTime fieldDate(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double days = v.toDouble();
        const double whole = std::floor(days);
        return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0))
            .addSecs(std::llround((days - whole) * kDaySeconds));
    }
    const QString s = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate);
    return d;
}

// Seconds are cut to whole minutes, and hours do not wrap at 24: 95400 s gives "26:30".
QString clockText(qint64 seconds) {
    const qint64 minutes = seconds / 60;
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString decimalText(double hours, const QLocale& locale) {
    return locale.toString(hours, 'f', 2) + QStringLiteral(" h");
}

// Pads with single spaces up to `count`, so every column of the row has a text.
void blankRow(QStringList& texts, int count) {
    while (texts.size() < count)
        texts << QStringLiteral(" ");

}

} // namespace

QList<WorkListColumn> WorkListColumns(bool selfEmployed) {
    // Each column is message id, design width and design heading. EntryRow emits texts in this
    // same order, so both must change together.
    QList<WorkListColumn> c = {{32, 1000, "Datum"}, {59, 500, "Tag"},   {33, 3400, "Beschreibung"},
                               {34, 1300, "Prj-ID"}, {35, 900, "Von"},  {36, 900, "Bis"},
                               {37, 700, "Arbeit"},  {38, 700, "Pause"}, {39, 700, "Urlaub"}};
    // Only profiles that are not self-employed get the column with message 40, giving 11 columns
    // instead of 10.
    if (!selfEmployed)
        c.append({40, 700, ""});
    c.append({41, 700, "Krank"});
    c.append({42, 700, "Fahrt"});
    return c;
}

// Only the trimmed value "60" means clock units; any other value means decimal hours.
bool IsClockUnit(const QString& setting) { return setting.trimmed() == QLatin1String("60"); }

QString FormatListDate(const QDate& day) { return day.isValid() ? day.toString(QStringLiteral("yyyy/MM/dd")) : QString(); }
QString FormatListDate(const QDateTime& at) { return at.isValid() ? FormatListDate(at.date()) : QString(); }

QDate ParseListDate(const QString& text) {
    // Dots count as separators, and unpadded month and day are accepted as a second try. Empty
    // text gives an invalid date.
    QString t = text.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char('/'));
    QDate d = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
    return d;
}

QList<EntryRecord> EntriesFromResult(ResultSet& rows) {
    QList<EntryRecord> list;
    list.reserve(rows.RecordCount());
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
        EntryRecord e;
        e.id = rows.Fields(QStringLiteral("ID")).toInt();
        e.start = fieldDate(rows.Fields(QStringLiteral("Angemeldet")));
        e.end = fieldDate(rows.Fields(QStringLiteral("Abgemeldet")));
        const QVariant project = rows.Fields(QStringLiteral("Projekt"));
        // A null project marks the entry as having none; EntryRow then shows "NN".
        e.projectAbsent = !project.isValid() || project.isNull();
        e.project = e.projectAbsent ? QString() : project.toString();
        const QVariant remark = rows.Fields(QStringLiteral("Bemerkung"));
        e.remark = remark.isNull() ? QString() : remark.toString();
        const QVariant kind = rows.Fields(QStringLiteral("Spezial"));
        e.kind = kind.isNull() ? QString() : kind.toString().trimmed();
        const QDateTime pause = fieldDate(rows.Fields(QStringLiteral("Pause")));
        // The pause is stored as a time value, and only its time of day counts: 00:30 gives 1800
        // s.
        e.pauseSeconds = pause.isValid() ? pause.time().msecsSinceStartOfDay() / 1000 : 0;
        list.append(e);
    }
    return list;
}

QString WorkText(qint64 seconds, const RowFormat& fmt) {
    if (fmt.clockUnits) {
        const QString t = clockText(seconds);
        // Less than a minute shows "00:00" and is blanked with a single space.
        return t == QLatin1String("00:00") ? QStringLiteral(" ") : t;
    }
    const QString t = decimalText(double(seconds) / 3600.0, fmt.locale);
    // Compared with the locale's own zero text, so anything that rounds to 0.00 h, under 18
    // seconds, is also blank.
    return t == decimalText(0, fmt.locale) ? QStringLiteral(" ") : t;
}

QString PauseText(int seconds, const RowFormat& fmt) {
    // A zero or negative pause is blank. 1800 s shows "00:30" or "0.50 h".
    if (seconds <= 0)
        return QStringLiteral(" ");
    return fmt.clockUnits ? clockText(seconds) : decimalText(double(seconds) / 3600.0, fmt.locale);
}

ListRow EntryRow(const EntryRecord& e, const RowFormat& fmt) {
    ListRow row;
    row.entry.key = kEntryKey + QString::number(e.id);
    row.entry.tag = e.id;
    row.entry.project = e.projectAbsent ? QStringLiteral("NN") : e.project;
    row.entry.description = e.remark;
    row.entry.kind = e.kind;
    row.entry.start = e.start;
    row.entry.end = e.end;
    // The pause is kept as a fraction of a day: 1800 s gives about 0.0208.
    row.entry.pause = double(e.pauseSeconds) / kDaySeconds;
    row.style = e.kind == QLatin1String("B") ? RowStyle::CompanyHoliday : RowStyle::Plain;

    const bool times = e.start.isValid() && e.end.isValid();
    // Work is end minus start minus pause; without both times it is 0 and shows blank.
    const qint64 duration = times ? e.start.secsTo(e.end) - e.pauseSeconds : 0;
    const QString work = WorkText(duration, fmt);
    const QString blank = QStringLiteral(" ");
    const QString& k = e.kind;
    auto only = [&](const char* code) { return k == QString::fromUtf8(code) ? work : blank; };

    QStringList& t = row.texts;
    t << FormatListDate(e.start)
      << (e.end.isValid() ? fmt.locale.toString(e.end.date(), QStringLiteral("ddd")) : QString())
      << e.remark << row.entry.project
      << (e.start.isValid() ? e.start.toString(QStringLiteral("HH:mm:ss")) : QString())
      << (e.end.isValid() ? e.end.toString(QStringLiteral("HH:mm:ss")) : QString());
    // Only entries without a kind fill the work column; kind "F" fills it with its duration times
    // the drive factor, and other kinds leave it blank.
    if (k.isEmpty())
        t << work;
    else if (k == QLatin1String("F"))
        t << WorkText(qint64(std::llround(double(duration) * fmt.driveFactor)), fmt);
    else
        t << blank;
    // Each following column shows the duration only for entries of its own kind code.
    t << PauseText(e.pauseSeconds, fmt) << only("U");
    // This column exists only when the profile is not self-employed, matching WorkListColumns.
    if (!fmt.selfEmployed)
        t << only("\u00dc");
    t << only("K") << only("F");
    return row;
}

ListRow HolidayRow(const QDate& day, const QString& description, const RowFormat& fmt) {
    ListRow row;
    row.entry.key = kHolidayKey + FormatListDate(day);
    // Tag -1 marks holiday rows; the start at midnight gives the row its day.
    row.entry.tag = -1;
    row.entry.description = description;
    row.entry.start = QDateTime(day, QTime(0, 0));
    row.style = RowStyle::Holiday;
    row.texts << FormatListDate(day) << fmt.locale.toString(day, QStringLiteral("ddd")) << description;
    blankRow(row.texts, fmt.columnCount());
    return row;
}

ListRow WeekendRow(const QDate& day, const RowFormat& fmt) {
    ListRow row;
    row.entry.key = kWeekendKey + FormatListDate(day);
    // Tag -2 marks weekend rows; the description text stays empty.
    row.entry.tag = -2;
    row.entry.start = QDateTime(day, QTime(0, 0));
    row.style = RowStyle::Weekend;
    row.texts << FormatListDate(day) << fmt.locale.toString(day, QStringLiteral("ddd")) << QString();
    blankRow(row.texts, fmt.columnCount());
    return row;
}

QHash<QDate, QString> FindingTips(const QList<DayFinding>& findings, const QList<QDate>& entryDays) {
    QHash<QDate, QStringList> lines;
    for (const DayFinding& f : findings) {
        // A period finding goes only to the latest entry day within its span. Without any entry
        // day in that span it is dropped.
        if (f.period) {
            QDate last;
            for (const QDate& d : entryDays)
                if (d >= f.from && d <= f.to && d > last)
                    last = d;
            if (last.isValid())
                lines[last] << f.text;
            continue;
        }
        // A day finding goes to its first day, and also to its last day when that differs.
        lines[f.from] << f.text;
        if (f.to != f.from)
            lines[f.to] << f.text;
    }
    QHash<QDate, QString> tips;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        tips.insert(it.key(), it.value().join(QLatin1Char('\n')));
    return tips;
}

QList<QDate> WeekendDays(const QDateTime& from, const QDateTime& to) {
    QList<QDate> days;
    if (!from.isValid() || !to.isValid())
        return days;
    // Both ends are included, stepping one day at a time from `from`'s time of day.
    for (QDateTime d = from; d <= to; d = d.addDays(1)) {
        const int dow = d.date().dayOfWeek();
        if (dow == Qt::Saturday || dow == Qt::Sunday)
            days.append(d.date());
    }
    return days;
}

QDateTime MonthBegin(int month, int year) { return QDateTime(QDate(year, month, 1), QTime(0, 0)); }
// addMonths rolls over the year, so month 12 leads to January of the next year.
QDateTime NextMonthBegin(int month, int year) { return MonthBegin(month, year).addMonths(1); }

} // namespace hf::timesheet
