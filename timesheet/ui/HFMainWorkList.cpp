// SPDX-License-Identifier: GPL-3.0-or-later
#include "HFMain.h"

#include "frmPopup.h"
#include "accounting/SummarySource.h"
#include "accounting/clsCurUser.h"
#include "accounting/modAccounting.h"
#include "accounting/clsSummary.h"
#include "holidays/modHolidays.h"
#include "services/SecretStore.h"
#include "services/Clock.h"
#include "services/Crypt.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/modTemp.h"
#include "services/ui/clsWindowState.h"
#include "services/ui/frmAbout.h"
#include "exports/ui/ReportPrinting.h"
#include "store/EntryRules.h"
#include "store/clsDatabase.h"
#include "timesheet/options/OptionCommands.h"
#include "timesheet/options/frmPrgOptionen.h"
#include "timesheet/options/frmProfil.h"
#include "timesheet/projects/ProjectListDialog.h"
#include "timesheet/analysis/AnalysisPanels.h"
#include "timesheet/analysis/FilterAnalysis.h"
#include "timesheet/analysis/Statistic.h"
#include "timesheet/analysis/WorkTimeView.h"
#include "timesheet/analysis/frmEditReport.h"
#include "timesheet/entries/EntryCommands.h"
#include "timesheet/app/MonthClosing.h"
#include "timesheet/worklist/WorkListModel.h"
#include "wizard/clsDBAssistent.h"
#include "worktime/WorkTimeText.h"


#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace hf::timesheet {

namespace {

// Formats with the default locale and exactly two decimals, so 7.5 becomes "7.50" or "7,50"
// depending on that locale; hours, sick days and percentages all go through it.
QString twoDecimals(double v) { return QLocale().toString(v, 'f', 2); }

} // namespace

// ---- the work list ---------------------------------------------------------------------------

void HFMain::BuildWorkListColumns() {
    // Without a profile the list is laid out as for a profile that is not self-employed, which has
    // one more column.
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    const QList<WorkListColumn> cols = WorkListColumns(user && user->Selbststaendig());
    QStringList headers;
    for (const WorkListColumn& c : cols)
        headers << msg(c.message, c.designHeader);
    // setHeaders also drops every row, so the list stays empty until the next rescan fills it
    // again.
    m_model->setHeaders(headers);
    LoadState();
}

// Every column gets the room its heading and a full date, time or figure need, whatever
// width it came with (the design's, the remembered or the current one). The description
// gives back what that took beyond the window's width, down to a readable width; with
// `mayShrinkDescription` it also gives back what the other columns had beyond it.
void HFMain::fitWorkListColumns(const QList<int>& widths, bool mayShrinkDescription) {
    const QFontMetrics fm = m_list->fontMetrics();
    const QFontMetrics headerFm = m_list->horizontalHeader()->fontMetrics();
    auto heading = [&](int i) { return m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(); };
    const int columns = std::min<int>(m_model->columnCount(), widths.size());
    int total = 0, widened = 0;
    for (int i = 0; i < columns; ++i) {
        // Column 0 must fit a date, columns 4 and 5 a time, and columns 6 and later a figure; the
        // other columns are sized only by their heading.
        const char* sample = i == 0 ? "0000/00/00" : (i == 4 || i == 5) ? "00:00:00" : i >= 6 ? "000,00 h" : "";
        // Example: if the sample measures 70 px and the heading 40 px, the need is max(70, 40 +
        // 14) + 12 = 82 px.
        const int needed = std::max(fm.horizontalAdvance(QString::fromLatin1(sample)), headerFm.horizontalAdvance(heading(i)) + 14) + 12;
        // A column is never narrower than its need; `widened` adds up only what was added beyond
        // the given widths.
        const int width = std::max(widths[i], needed);
        widened += width - widths[i];
        total += width;
        m_list->setColumnWidth(i, width);
    }
    constexpr int kDescription = 2;
    // With two or fewer columns there is no description column to take the width back from.
    if (columns <= kDescription)
        return;
    // The room inside the window, less the frame on both sides and a vertical scroll bar.
    const int available = width() - 8 - 2 * m_list->frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int readable = std::max(fm.averageCharWidth() * 18, headerFm.horizontalAdvance(heading(kDescription)) + 26);
    // Example: total 900, available 800, widened 30: without permission the description gives back
    // 30 px, with it 100 px. When everything fits, giveBack is zero or less and nothing changes.
    const int giveBack = std::min(total - available, mayShrinkDescription ? total : widened);
    if (giveBack > 0)
        m_list->setColumnWidth(kDescription, std::max(readable, m_list->columnWidth(kDescription) - giveBack));
}

void HFMain::ResetWorkList() {
    // No real month is 0, so the next ReScan takes the full-rebuild path.
    m_listMonth = m_listYear = 0;
    BuildWorkListColumns();
}

void HFMain::SetProfilLabel() {
    QString text = ProfileLabelText(msg(60, "Aktuelles Profil:"), m_session.profileName);
    // The filter title is appended only while a filter exists and is switched on.
    if (m_filterActive && m_filter)
        text += QStringLiteral(" Filter: ") + m_filter->Title();
    m_lblProfil->setText(text);
}

// Fills the list for the calendar's month, or with the active filter's rows. The passes run in
// order: entries, holidays, weekends, then findings. The analysis tab is refreshed afterwards.
// Without a connected store or a profile it does nothing.
void HFMain::ReScan() {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    if (!db || !db->isConnected() || !user)
        return;
    FuncTrace trace("ReScan");
    readMonthState();
    const QDate shown = m_calendar->selectedDate();
    const int month = shown.month();
    const int year = shown.year();
    // from is the first instant of the month; to is the first instant of the next month.
    QDateTime from = MonthBegin(month, year);
    QDateTime to = NextMonthBegin(month, year);
    QList<EntryRecord> entries;
    const bool filtered = m_filterActive && m_filter;
    if (filtered) {
        // The filter's rows; the range runs from the first start to the last. Always the
        // current store and profile, also after a switch while the filter stays active.
        m_filter->Init(db);
        m_filter->setUserConstraint(QStringList{m_session.profileName});
        if (ResultSetPtr rs = m_filter->GetRecordSet())
            entries = EntriesFromResult(*rs);
        // An empty filter result leaves both bounds invalid, and WeekendDays then yields no days.
        from = entries.isEmpty() ? QDateTime() : entries.first().start;
        to = entries.isEmpty() ? QDateTime() : entries.last().start;
    } else {
        // The list query wants the end before its bound: an entry of the month's last day
        // that ends at midnight would fall out, so the bound is a second later and the next
        // month's entries are left out here.
        if (ResultSetPtr rs = db->GetWorkList(user->User(), from, to.addSecs(1)))
            entries = EntriesFromResult(*rs);
        // Takes out what the one-second wider bound let in, so only entries starting before the
        // next month remain.
        entries.removeIf([&](const EntryRecord& e) { return e.start >= to; });
    }

    // The summary may be null; the drive factor is then 0, and drive entries show a blank work
    // column.
    const std::shared_ptr<clsSummary> summary = db->GetSummary(*user, month, year);
    RowFormat fmt;
    fmt.selfEmployed = user->Selbststaendig();
    fmt.clockUnits = IsClockUnit(ReadKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe)));
    // The setting is a percentage: 50 gives 0.5, so a two-hour drive counts one hour in the work
    // column.
    fmt.driveFactor = summary ? summary->DriveTimeSetting() / 100.0 : 0.0;
    // A profile switch can change the column count, for example a self-employed profile has one
    // column fewer. Rebuilding the headers also clears the rows.
    if (fmt.columnCount() != m_model->columnCount())
        BuildWorkListColumns();

    // A filtered list is always rebuilt. Storing month 0 makes the next unfiltered rescan rebuild
    // as well.
    const bool full = filtered || month != m_listMonth || year != m_listYear;
    if (full) {
        m_listMonth = filtered ? 0 : month;
        m_listYear = filtered ? 0 : year;
    }
    // The view repaints once after all passes instead of after each row change.
    m_list->setUpdatesEnabled(false);
    ApplyEntries(*m_model, entries, fmt, full);

    QList<HolidayItem> holidays;
    // Holidays are never shown while a filter is active, and only when the summary names a region
    // above 0.
    const bool showHolidays = action(QStringLiteral("menuViewHolidays"))->isChecked() && !m_filterActive;
    if (showHolidays && summary && summary->Bundesland() > 0) {
        if (auto calendar = GetHolidayCalendar(*db, summary->Bundesland(), year))
            for (const clsHolyday& h : calendar->HolidaysInMonth(month))
                holidays.append({h.Day(), h.Desc()});
    }
    ApplyHolidays(*m_model, showHolidays, holidays, fmt);
    m_holidaysShown = showHolidays;
    const bool showWeekends = action(QStringLiteral("menuViewWeekends"))->isChecked();
    // Unfiltered, to minus one day is the month's last day, which WeekendDays includes. Filtered,
    // the span runs from the first to the last entry's start, inclusive.
    const QList<QDate> weekendDays = filtered ? (entries.isEmpty() ? QList<QDate>() : WeekendDays(from, to))
                                              : WeekendDays(from, to.addDays(-1));
    ApplyWeekends(*m_model, showWeekends, weekendDays, fmt);
    m_weekendsShown = showWeekends;
    // The month's working-time check, once per rescan: the list's marks and the analysis tab.
    QHash<QDate, QString> findingTips;
    // Only the unfiltered month is checked; a filtered list gets no tips, so ApplyFindings clears
    // every mark.
    if (!filtered) {
        const worktime::ProfileCheck check = worktime::CheckProfile(
            *db, *user, worktime::ReadWorkTimeRules(worktime::WorkTimeRulesPath()), from.date(), to.date().addDays(-1));
        const worktime::WorkTimeTexts texts;
        QList<QDate> entryDays;
        for (const EntryRecord& e : entries)
            entryDays.append(e.start.date());
        // The entry days let a period finding land on the last day within its span that has an
        // entry.
        findingTips = FindingTips(ListFindings(check.findings, texts), entryDays);
        m_panels->ShowWorkTime(check, texts);
    }
    ApplyFindings(*m_model, findingTips);
    m_list->setUpdatesEnabled(true);

    // The analysis tab shows either the filter's rows or the month's figures, matching what the
    // list shows.
    if (filtered)
        FillAnalysisFilter(m_objFilterAnalyse, FilterAnalysisRows(entries));
    else
        fillAnalysis(month, year);
    updateCommands();   // a rebuilt list has lost its selection
    showMonthState();
    ShowStatus(QString());
    // Clearing an absent stamp would still be a write (and a sync) on every rescan.
    if (db->UserDataChanged(user->User()))
        db->RemoveChange(user->User());
}

// Dereferences store and profile without a check; it is called from ReScan only after ReScan's
// checks pass.
void HFMain::fillAnalysis(int month, int year) {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    const std::shared_ptr<clsSummary> summary = db->GetSummary(*user, month, year);
    const double monthWork = summary ? summary->WorkTimeInMonth() : 0.0;
    m_objProjectWork->clear();
    for (const clsDatabase::ProjectHours& p : db->GetWorkInMonthByProject(user->User(), month, year)) {
        auto* item = new QTreeWidgetItem(m_objProjectWork);
        item->setText(0, p.project);
        item->setText(1, twoDecimals(p.hours));
        item->setTextAlignment(1, Qt::AlignRight);
        // The share is shown only when both month total and project hours are positive. Example:
        // 40 h of 160 h gives "25.00 %".
        if (monthWork * p.hours > 0)
            item->setText(2, twoDecimals(100.0 / monthWork * p.hours) + QStringLiteral(" %"));
        item->setTextAlignment(2, Qt::AlignRight);
    }
    for (int c = 0; c < m_objProjectWork->columnCount(); ++c)
        m_objProjectWork->resizeColumnToContents(c);
    // Even the smallest window shows the three columns; a very long project name may scroll.
    const int maxWidth = m_objProjectWork->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30;
    m_objProjectWork->setMinimumWidth(std::min(m_objProjectWork->header()->length(), maxWidth)
                                      + 2 * m_objProjectWork->frameWidth()
                                      + m_objProjectWork->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const QDate shown = m_calendar->selectedDate();
    const QString monthName = QLocale().standaloneMonthName(month);
    // The month is zero-padded to two digits, so month 3 appears as "03/" before the year.
    QString header = msg(49, "Arbeitszeit - Analyse") + QLatin1Char(' ')
        + QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
    if (m_monthClosed)
        header += QStringLiteral(" – ") + MonthClosingText(1);
    m_frmAnalyse->setTitle(header);
    m_lblSickinYear->setText(msg(26, "Krankheitstage") + QLatin1Char(' ') + QString::number(year) + QLatin1Char(' ')
                             + msg(27, "bis") + QLatin1Char(' ') + monthName);
    m_tabs->setMinimumWidth(m_tabs->tabBar()->sizeHint().width() + 6);
    m_lblSickinMonth->setText(msg(28, "Krankheitstage im") + QLatin1Char(' ') + monthName);
    m_objSickinYear->setText(twoDecimals(summary ? summary->SickInYear() : 0.0));
    m_objSickinMonth->setText(twoDecimals(summary ? summary->SickInMonth() : 0.0));
    const QDate today = Clock::today();
    const bool current = shown.month() == today.month() && shown.year() == today.year();
    double value = monthWork;
    // For the current month the figure is the work up to today, taken from today's summary, and
    // the label's %s is replaced by the month name.
    if (current) {
        const std::shared_ptr<clsSummary> now = db->GetSummary(*user, today.month(), today.year());
        value = now ? now->WorkTimeInMonthCurrent() : 0.0;
        m_lblWorkUntilNow->setText(msg(55, "Arbeitszeit im %s bis heute").replace(QStringLiteral("%s"), monthName));
    } else {
        m_lblWorkUntilNow->setText(msg(29, "Arbeitszeit im") + QLatin1Char(' ') + monthName);
    }
    m_objWorkUntilNow->setText(twoDecimals(value));
    // The panels are requeried only when a summary exists.
    if (summary)
        m_panels->Requery(*user, shown, *summary);
}

// Always updates the day's work total and label. With selectDay it also selects every row whose
// date column parses to that day, holiday and weekend rows included. When no row matches,
// ClearAndSelect with the empty selection clears the selection.
void HFMain::ReScanDay(bool selectDay, const QDate& dayIn) {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    if (!db || !db->isConnected() || !user)
        return;
    // An invalid day falls back to the calendar's selected date.
    const QDate day = dayIn.isValid() ? dayIn : m_calendar->selectedDate();
    m_objWorkDay->setText(twoDecimals(db->GetWorkInDay(user->User(), day)));
    m_lblWorkAt->setText(msg(30, "Arbeitszeit am") + QLatin1Char(' ') + QLocale().toString(day, QLocale::ShortFormat));
    if (!selectDay)
        return;
    QItemSelection selection;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex first = m_proxy->index(r, 0);
        if (ParseListDate(first.data().toString()) == day)
            selection.select(first, m_proxy->index(r, m_proxy->columnCount() - 1));
    }
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void HFMain::onCalendar() {
    const QDate d = m_calendar->selectedDate();
    // The list is rescanned only when the calendar moves to another month or year, not on a day
    // change within the month.
    if (d.month() != m_trackMonth || d.year() != m_trackYear)
        ReScan();
    m_trackMonth = d.month();
    m_trackYear = d.year();
    const QDate today = Clock::today();
    // Rows of the day are selected only while the calendar shows today's month.
    ReScanDay(d.month() == today.month() && d.year() == today.year());
}

void HFMain::onRowClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // Reads the date from column 0 of the clicked row, whichever column was clicked; it goes
    // through the proxy so sorting does not matter.
    const QDate day = ParseListDate(m_proxy->index(index.row(), 0).data().toString());
    if (day.isValid())
        ReScanDay(false, day);
    updateCommands();
}

void HFMain::onContextMenu(const QPoint& pos) {
    if (!m_popup)
        return;
    // The position is kept, and the popup is adapted to whether the pointer is over a row.
    m_lastMouse = pos;
    updatePopup(m_list->indexAt(pos).isValid());
    m_popup->menu()->popup(m_list->viewport()->mapToGlobal(pos));
}

// Each weekday column of the calendar is as wide as its name ("Mo."), which the calendar
// would otherwise cut to "…" where its own size leaves too little room.
void HFMain::fitCalendarHeader() {
    const QFontMetrics fm(m_calendar->font());
    int widest = 0;
    for (int day = 1; day <= 7; ++day)
        widest = std::max(widest, fm.horizontalAdvance(locale().dayName(day, QLocale::ShortFormat)));
    // Example: a widest name of 20 px gives a minimum width of 7 × 24 = 168 px.
    m_calendar->setMinimumWidth(7 * (widest + 4));
    // A new locale may move the week's first day: the calendar's view then keeps marking
    // the old cell, now another day, until the same date is selected again.
    const QSignalBlocker quiet(m_calendar);
    m_calendar->setSelectedDate(m_calendar->selectedDate());
}


} // namespace hf::timesheet
