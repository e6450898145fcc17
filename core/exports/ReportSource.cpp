// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportSource.h"
#include "ReportFindings.h"

#include "accounting/SummarySource.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "accounting/modAccounting.h"
#include "holidays/clsHolidays.h"
#include "holidays/modHolidays.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/modConst.h"
#include "store/ReportQueries.h"
#include "store/StoreValues_p.h"
#include "store/clsDatabase.h"

#include <QLocale>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace hf::exports {
namespace sv = hf::storevalues;

// The returned lambda holds the localizer by shared pointer, so it stays alive as long as any copy
// of the lambda does. Each call looks up message n in the section given here.
Messages SectionMessages(const QString& section) {
    auto loc = std::make_shared<clsLocalize>();
    loc->Init(ProgramName(), section);
    return [loc](int n) { return loc->getRegisteredString(n); };
}

namespace {

// A single space, not an empty string, marks an empty cell. MakeEntryRow compares against it to
// decide which cells get exact hours, and the CSV and sheet writers trim it away.
const QString kBlank = QStringLiteral(" ");
// The kind code of the "Ü" entries. Its column exists only for employees, so an entry row has 12
// cells for employees and 11 for the self-employed.
const QString kOvertimeOff = QStringLiteral("\u00DC");

// The sign is written apart from the magnitude, and leftover seconds are dropped. For example,
// -5430 s gives "-01:30" (1 h, then 1830 s / 60 = 30 min). Hours are padded to at least two digits
// but may grow longer: 360000 s gives "100:00".
QString clockText(qint64 seconds) {
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    seconds = std::llabs(seconds);
    return sign + QStringLiteral("%1:%2").arg(seconds / 3600, 2, 10, QLatin1Char('0')).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

// Two decimals with the current locale's separator and an " h" suffix. For example, 5400 s / 3600
// = 1.5 gives "1.50 h", or "1,50 h" in a German locale.
QString decimalText(double hours) {
    return QLocale().toString(hours, 'f', 2) + QStringLiteral(" h");
}

// A work or drive text that reads as zero becomes a blank.
QString durationText(qint64 seconds, bool clock) {
    // The zero test compares the formatted texts, so values that round to zero also become blank.
    // In decimal mode 10 s is 0.0028 h, which prints "0.00 h". In clock mode 59 s prints "00:00".
    const QString t = clock ? clockText(seconds) : decimalText(seconds / 3600.0);
    const QString zero = clock ? clockText(0) : decimalText(0);
    return t == zero ? kBlank : t;
}

QString weekdayText(const QDate& d) { return QLocale().toString(d, QStringLiteral("ddd")); }

// 12 cells for employees: date, weekday, description, project, start, end, work, pause, U, Ü, K,
// F. The self-employed lack the Ü column.
int columns(bool selfEmployed) { return selfEmployed ? 11 : 12; }

// Holiday rows get tag -1 and key "ft<date>"; weekend rows get -2 and "we<date>". Their keys never
// clash with entry keys "id<n>". The blank padding gives marker rows the same cell count as entry
// rows.
ReportRow markerRow(RowKind kind, const QDate& day, const QString& description, bool selfEmployed) {
    ReportRow r;
    r.kind = kind;
    r.tag = kind == RowKind::Holiday ? -1 : -2;
    r.key = (kind == RowKind::Holiday ? QStringLiteral("ft") : QStringLiteral("we")) + DateText(day);
    r.day = day;
    r.cells << DateText(day) << weekdayText(day) << description;
    while (r.cells.size() < columns(selfEmployed))
        r.cells << kBlank;
    return r;
}

double perDay(double hoursInWeek, int daysInWeek) { return sv::hoursPerDay(hoursInWeek, daysInWeek); }

// Null project, remark and kind columns become empty strings. The kind is trimmed, so a padded
// code still compares equal to "F", "K" and the others. An empty project is shown as "NN" later
// on.
EntryValues entryOf(const ResultSet& rs) {
    EntryValues e;
    e.id = rs.Fields(QStringLiteral("ID")).toLongLong();
    e.start = sv::toDateTime(rs.Fields(QStringLiteral("Angemeldet")));
    e.end = sv::toDateTime(rs.Fields(QStringLiteral("Abgemeldet")));
    e.pauseSeconds = sv::pauseSeconds(rs.Fields(QStringLiteral("Pause")));
    const QVariant project = rs.Fields(QStringLiteral("Projekt"));
    e.project = sv::isNull(project) ? QString() : clsDatabase::deQuote(project);
    const QVariant remark = rs.Fields(QStringLiteral("Bemerkung"));
    e.description = sv::isNull(remark) ? QString() : clsDatabase::deQuote(remark);
    const QVariant kind = rs.Fields(QStringLiteral("Spezial"));
    e.kind = sv::isNull(kind) ? QString() : clsDatabase::deQuote(kind).trimmed();
    return e;
}

// A null result set yields an empty list. Otherwise every record up to EOF is read, in the query's
// order.
QList<EntryValues> readEntries(ResultSetPtr rs) {
    QList<EntryValues> out;
    for (; rs && !rs->isEOF(); rs->MoveNext())
        out << entryOf(*rs);
    return out;
}

// Holiday and weekend rows go before the entries of their day; the list sorts by date text.
void sortByDate(QList<ReportRow>& rows) {
    // Date texts in yyyy/MM/dd compare in calendar order. The sort is stable, so the entries of a
    // day keep the query's order. On the same date a marker row goes before an entry, and markers
    // among themselves keep the order they were added in.
    std::stable_sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) {
        if (a.cells.value(0) != b.cells.value(0))
            return a.cells.value(0) < b.cells.value(0);
        return a.kind != RowKind::Entry && b.kind == RowKind::Entry;
    });
}

// A weekend day that already has a holiday row gets no weekend row. Holiday rows must therefore be
// added before this call. The span is inclusive, an invalid start adds nothing, and the new rows
// are appended unsorted for sortByDate to order.
void addWeekends(QList<ReportRow>& rows, const QDate& from, const QDate& to, bool selfEmployed) {
    QSet<QString> holidays;
    for (const ReportRow& r : rows)
        if (r.kind == RowKind::Holiday)
            holidays.insert(r.cells.value(0));
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1))
        if (d.dayOfWeek() >= 6 && !holidays.contains(DateText(d)))
            rows << MakeWeekendRow(d, selfEmployed);
}

// An explicit option wins; only when it is unset is the output-unit setting read.
bool clockUnitsOf(const WorkListOptions& o) { return o.clockUnits.value_or(ClockUnitsSetting()); }

} // namespace

QString DateText(const QDate& day) { return day.toString(QStringLiteral("yyyy/MM/dd")); }

// Only the exact trimmed text "60" selects clock texts. An empty or any other value gives decimal
// hours.
bool ClockUnitsSetting() { return ReadKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe)).trimmed() == QLatin1String("60"); }

ReportRow MakeEntryRow(const EntryValues& e, bool selfEmployed, bool clockUnits, double driveFactor) {
    ReportRow r;
    r.kind = RowKind::Entry;
    r.tag = e.id;
    r.key = QStringLiteral("id") + QString::number(e.id);
    // Only "B" entries are marked red.
    r.red = e.kind == QLatin1String("B");
    // Worked time is the span minus the pause. For example, 08:00 to 16:30 with a 1800 s pause
    // gives 30600 - 1800 = 28800 s, shown as "08:00" or "8.00 h".
    const qint64 seconds = e.start.secsTo(e.end) - e.pauseSeconds;
    const QString work = durationText(seconds, clockUnits);
    QString workColumn = kBlank;
    // The work column shows plain work, and for drive entries the credited share cut to whole
    // seconds: 2 h at factor 0.5 gives 3600 s, "01:00". Every other kind leaves it blank and shows
    // its time only in its own kind column.
    if (e.kind.isEmpty())
        workColumn = work;
    else if (e.kind == QLatin1String("F"))
        workColumn = durationText(qint64(std::trunc(seconds * driveFactor)), clockUnits);
    // The pause is blank only when exactly zero. Unlike the work text, a tiny pause still shows as
    // "00:00" or "0.00 h".
    const QString pause = e.pauseSeconds == 0 ? kBlank
                          : clockUnits        ? clockText(e.pauseSeconds)
                                              : decimalText(e.pauseSeconds / 3600.0);
    // The worked time lands in the single kind column that matches the entry's kind; all other
    // kind columns stay blank.
    auto kindColumn = [&](const QString& k) { return e.kind == k ? work : kBlank; };
    r.day = e.start.date();
    // The date text comes from the start, the weekday from the end. An entry past midnight
    // therefore shows the end day's weekday. Invalid times give empty cells.
    r.cells << DateText(e.start.date()) << weekdayText(e.end.date()) << e.description
            << (e.project.isEmpty() ? QStringLiteral("NN") : e.project)
            << (e.start.isValid() ? e.start.toString(QStringLiteral("HH:mm:ss")) : QString())
            << (e.end.isValid() ? e.end.toString(QStringLiteral("HH:mm:ss")) : QString())
            << workColumn << pause << kindColumn(QStringLiteral("U"));
    // This column is left out for the self-employed, keeping the cell count equal to columns().
    if (!selfEmployed)
        r.cells << kindColumn(kOvertimeOff);
    r.cells << kindColumn(QStringLiteral("K")) << kindColumn(QStringLiteral("F"));
    // The texts are rounded for reading; a workbook sums the exact hours behind them, so
    // its totals agree with the month's summary.
    const double hours = seconds / 3600.0;
    // Exact hours are keyed by cell index and stored only where the cell shows text. A blank or
    // zero cell carries no value, so a workbook writes nothing into it.
    const auto exact = [&r](int cell, double value) {
        if (r.cells.value(cell) != kBlank)
            r.hours.insert(cell, value);
    };
    // For drive entries the exact value is not truncated, unlike the text in the same cell: 1.5 h
    // at 0.5 gives 0.75.
    exact(6, e.kind == QLatin1String("F") ? hours * driveFactor : hours);
    exact(7, e.pauseSeconds / 3600.0);
    // Cells 8 and up are the kind columns. Only the one matching the kind is non-blank, so only it
    // gets the hours.
    for (int cell = 8; cell < r.cells.size(); ++cell)
        exact(cell, hours);
    return r;
}

ReportRow MakeHolidayRow(const QDate& day, const QString& description, bool selfEmployed) {
    return markerRow(RowKind::Holiday, day, description, selfEmployed);
}

ReportRow MakeWeekendRow(const QDate& day, bool selfEmployed) {
    return markerRow(RowKind::Weekend, day, QString(), selfEmployed);
}

MonthReport BuildMonthReport(clsDatabase& db, const clsCurUser& user, int month, int year,
                             const WorkListOptions& options, const QDate& today) {
    FuncTrace t("BuildMonthReport");
    MonthReport r;
    // The display name falls back to the login name when it is empty.
    r.userName = user.UserName().isEmpty() ? user.User() : user.UserName();
    r.printed = today;
    r.month = month;
    r.year = year;
    WorkListTable& table = r.table;
    table.selfEmployed = user.Selbststaendig();
    table.clockUnits = clockUnitsOf(options);

    // The month, its December and the balances beside it share one read of the history.
    const HistoryScope history(db, user.User(), MonthIndex(12, year));
    // Without a summary the drive factor is 0 and holidays are skipped. The report returns after
    // the rows and findings, with totals and figures left at their defaults.
    const std::shared_ptr<clsSummary> s = db.GetSummary(user, month, year);
    const double drivePercent = s ? s->DriveTimeSetting() : 0;
    const QDate first(year, month, 1);
    // The range runs from the start of the 1st up to the start of the next month's 1st. For
    // December, addMonths moves it into January of the next year.
    for (const EntryValues& e : readEntries(db.GetWorkList(user.User(), sv::dayStart(first), sv::dayStart(first.addMonths(1)))))
        table.rows << MakeEntryRow(e, table.selfEmployed, table.clockUnits, drivePercent / 100.0);
    // Holidays need the option, a summary and a Bundesland above 0. The calendar may be null, and
    // only holidays falling in this month become rows.
    if (options.holidays && s && s->Bundesland() > 0) {
        if (const auto calendar = GetHolidayCalendar(db, s->Bundesland(), year))
            for (const clsHolyday& h : calendar->Holidays())
                if (h.Day().month() == month)
                    table.rows << MakeHolidayRow(h.Day(), h.Desc(), table.selfEmployed);
    }
    // The last day is the 1st of the next month minus one day. For February 2024 that is
    // 2024/02/29.
    if (options.weekends)
        addWeekends(table.rows, first, first.addMonths(1).addDays(-1), table.selfEmployed);
    sortByDate(table.rows);
    table.findings = BuildFindingsSection(db, user, first, first.addMonths(1).addDays(-1));
    if (!s)
        return r;

    // Hours per day turn vacation and sick days into hours for the totals. For example, 2 sick
    // days at 8 h/day become 16 h.
    const double hpd = perDay(s->HoursInWeek(), s->DaysInWeek());
    table.hoursPerDay = hpd;
    table.totals = {s->WorkTimeInMonth(), s->PauseInMonth(), s->HolidayInMonth() * hpd,
                    s->TakeOverHoursInMonth(), s->SickInMonth() * hpd, s->DriveTimeInMonth()};

    MonthFigures& f = r.figures;
    f.daysInWeek = s->DaysInWeek();
    f.hoursInWeek = s->HoursInWeek();
    f.drivePercent = drivePercent;
    f.workNetto = s->WorkTimeInMonthNetto();
    // The credited drive time is the drive time times the percentage. For example, 4 h at 50 %
    // gives 2 h.
    f.driveCredited = s->DriveTimeInMonth() * drivePercent / 100.0;
    f.workTime = s->WorkTimeInMonth();
    // In the current month the "until today" balances and the current overtime are used instead of
    // the month-end values.
    const bool current = today.month() == month && today.year() == year;
    if (!table.selfEmployed) {
        const QDate previous = first.addMonths(-1);
        // addMonths(-1) takes January back to December of the previous year. The same call fills
        // balanceCut with true and balanceUncut with false below.
        f.balancePrevious = db.GetUeberstundenBis(user, previous.month(), previous.year(), true);
        // The balance counts months from the first entry on; before it the month adds nothing,
        // so the lines above the balance always add up to it.
        const OpeningBalances opening = ReadOpeningBalances(db, user.User());
        const bool counted = opening.hasEntries
                             && MonthIndex(month, year) >= MonthIndex(opening.firstEntry.month(), opening.firstEntry.year());
        // A month before the first entry, or a user with no entries, adds 0 overtime.
        f.overtimeInMonth = !counted ? 0.0 : current ? s->OverHoursCurrent() : s->OverHours();
        f.balanceCut = current ? db.GetUeberstundenBisHeute(user, true) : db.GetUeberstundenBis(user, month, year, true);
        f.balanceUncut = current ? db.GetUeberstundenBisHeute(user, false) : db.GetUeberstundenBis(user, month, year, false);
        f.overtimeKey = s->OvertimeKey();
        f.maximumOvertime = s->MaximumOvertime();
    }
    f.vacationInMonth = s->HolidayInMonth();
    f.vacationSoFar = table.selfEmployed ? s->HolidayUntilNow() : s->HolidayRestUntilNow();
    // December reuses the month's own summary instead of looking it up again. A missing December
    // summary leaves vacationYear at its default.
    if (const std::shared_ptr<clsSummary> december = month == 12 ? s : db.GetSummary(user, 12, year))
        f.vacationYear = table.selfEmployed ? december->HolidayUntilNow() : december->HolidayRestUntilNow();
    f.sickInMonth = s->SickInMonth();
    f.sickInYear = s->SickInYear();

    for (const clsDatabase::ProjectHours& p : db.GetWorkInMonthByProject(user.User(), month, year))
        r.projects << ProjectHours{p.project, p.hours};
    return r;
}

FilterReport BuildFilterReport(clsDatabase& db, const clsCurUser& user, const ReportFilter& filter,
                               const WorkListOptions& options, const QDate& today) {
    FuncTrace t("BuildFilterReport");
    FilterReport r;
    r.userName = user.UserName().isEmpty() ? user.User() : user.UserName();
    r.printed = today;
    r.filter = filter;
    // An empty user list means the current user's own entries.
    if (r.filter.users.isEmpty())
        r.filter.users << user.User();
    WorkListTable& table = r.table;
    table.selfEmployed = user.Selbststaendig();
    table.clockUnits = clockUnitsOf(options);

    // The query uses the filter's own bounds, which may be invalid, together with the completed
    // user list.
    const QList<EntryValues> entries = readEntries(GetFilteredEntries(db, r.filter.users, filter.from, filter.to, filter.projects));

    // If either bound is invalid, both are replaced by the first and last entry's start dates, in
    // the order the entries were read.
    if ((!filter.from.isValid() || !filter.to.isValid()) && !entries.isEmpty()) {
        r.filter.from = entries.first().start.date();   // no date range: the entries' own
        r.filter.to = entries.last().start.date();
    }
    // The rules of the last month of the range give the drive factor and the day length.
    const QDate ruleMonth = filter.to.isValid() ? filter.to : today;
    const std::shared_ptr<clsSummary> s = db.GetSummary(user, ruleMonth.month(), ruleMonth.year());
    const double driveFactor = s ? s->DriveTimeSetting() / 100.0 : 0;
    // Without a summary the drive factor is 0 and a day counts as 8 hours.
    table.hoursPerDay = s ? perDay(s->HoursInWeek(), s->DaysInWeek()) : 8.0;
    for (const EntryValues& e : entries)
        table.rows << MakeEntryRow(e, table.selfEmployed, table.clockUnits, driveFactor);
    // Weekend rows run from the first to the last entry's date. No holiday rows are added, so
    // every weekend day in that span gets one.
    if (options.weekends && !entries.isEmpty())
        addWeekends(table.rows, entries.first().start.date(), entries.last().start.date(), table.selfEmployed);
    sortByDate(table.rows);

    // The statistic by project (and the totals by user) over the same entries: per kind,
    // hours of work and of pause.
    enum { Work, Pause, Sick, Vacation, Drive, OvertimeOff };
    QMap<QString, FilterProjectRow> byProject;
    for (const EntryValues& e : entries) {
        const double hours = (e.start.secsTo(e.end) - e.pauseSeconds) / 3600.0;
        const QString project = e.project.isEmpty() ? QStringLiteral("NN") : e.project;
        // The QMap orders the projects by name, and operator[] creates a project's row on its
        // first entry.
        FilterProjectRow& row = byProject[project];
        row.project = project;
        // An unset value counts as 0 before the hours are added.
        auto add = [&](int target, double h) { row.values[target] = row.values[target].value_or(0) + h; };
        // Pause is counted only for plain work entries. "B" entries and unknown codes add nothing
        // anywhere.
        if (e.kind.isEmpty()) {
            add(Work, hours);
            add(Pause, e.pauseSeconds / 3600.0);
        } else if (e.kind == QLatin1String("K")) add(Sick, hours);
        else if (e.kind == QLatin1String("U")) add(Vacation, hours);
        else if (e.kind == QLatin1String("F")) add(Drive, hours);
        else if (e.kind == kOvertimeOff) add(OvertimeOff, hours);
    }
    for (const FilterProjectRow& row : byProject)
        if (row.values[Work])   // projects with only special entries get no row
            r.projects << row;
    // The totals are the user's, whatever project carries them.
    ReportTotals& totals = table.totals;
    // The sums run over every project, including those left out of the statistic, so special
    // entries still count in the totals.
    for (const FilterProjectRow& row : byProject) {
        totals.work += row.values[Work].value_or(0);
        totals.pause += row.values[Pause].value_or(0);
        totals.sick += row.values[Sick].value_or(0);
        totals.vacation += row.values[Vacation].value_or(0);
        totals.drive += row.values[Drive].value_or(0);
        totals.overtimeOff += row.values[OvertimeOff].value_or(0);
    }
    return r;
}

} // namespace hf::exports
