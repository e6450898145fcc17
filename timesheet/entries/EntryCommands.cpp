// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/entries/EntryCommands.h"
#include "timesheet/entries/EditorContext.h"
#include "timesheet/entries/EntryRules.h"
#include "timesheet/entries/frmItem.h"

#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "services/ui/FormControls.h"
#include "store/ClosedMonths.h"
#include "store/Rights.h"
#include "timesheet/app/MonthClosing.h"
#include "session/Session.h"
#include "store/StoreResult.h"
#include "store/clsDatabase.h"

#include <climits>
#include <cmath>

namespace hf::timesheet {

namespace {

// Text n of the given section of the program's texts. The designed German text is passed along
// with the number.
QString localized(const char* section, int n, const char* designed) {
    return SectionString(ProgramName(), QString::fromLatin1(section), n, designed);
}

// The public holidays of the days from..to, each month by the state its summary names.
QSet<QDate> HolidaysBetween(clsDatabase& db, const clsCurUser& profile, const QDate& from, const QDate& to) {
    // A month whose summary is missing or names no state (≤ 0) adds no holidays. Each month's
    // calendar is looked up for that month's own year, so a range across a year end uses both
    // years.
    QSet<QDate> days;
    for (const QDate& month : MonthsOf(from, to)) {
        const auto summary = db.GetSummary(profile, month.month(), month.year());
        const int state = summary ? summary->Bundesland() : 0;
        if (state <= 0)
            continue;
        if (const auto calendar = GetHolidayCalendar(db, state, month.year()))
            for (const clsHolyday& h : calendar->HolidaysInMonth(month.month()))
                days.insert(h.Day());
    }
    return days;
}

void AddMonth(QList<QDate>& months, const QDate& day) {
    // Each month is recorded once, as its first day, in order of first appearance. The 3rd and
    // 20th of one month plus the 2nd of the next give two entries. Invalid days add nothing.
    const QDate first(day.year(), day.month(), 1);
    if (first.isValid() && !months.contains(first))
        months.append(first);
}

} // namespace

// Only a reference to the host is kept, so the host must outlive the commands.
EntryCommands::EntryCommands(EntryCommandHost& host) : m_host(host) {}

EntryCommands::~EntryCommands() = default;

QString EntryCommands::message(int n, const char* designed) const { return localized("EntryCommands", n, designed); }

void EntryCommands::showError(int n, const char* designed) const {
    ShowMessage(message(n, designed), Msg::Critical, QStringLiteral("Error"));
}

// Unlike showError, the text goes with the database through store::Failure. That is why ready()
// clears the store's last error first.
void EntryCommands::showFailure(const clsDatabase& db, int n, const char* designed) const {
    ShowMessage(store::Failure(db, message(n, designed)).message(), Msg::Critical, QStringLiteral("Error"));
}

// db and profile are filled even when this fails. A missing store, a disconnected store or a
// missing profile all give message 4 and false.
bool EntryCommands::ready(std::shared_ptr<clsDatabase>& db, std::shared_ptr<clsCurUser>& profile) {
    db = CurrentDatabase();
    profile = CurrentUser();
    if (db && db->isConnected() && profile) {
        db->ForgetLastError();   // a failure told later is this command's, not an older one
        return true;
    }
    showError(4, "Die Datenbank ist nicht verbunden.");
    return false;
}

// The editor is owned by the host window and gets the store and profile data once, through the
// context.
std::unique_ptr<frmItem> EntryCommands::makeEditor(clsDatabase& db, const clsCurUser& profile) {
    auto editor = std::make_unique<frmItem>(m_host.hostWindow());
    editor->Load(LoadEditorContext(db, profile, m_host.rightsLevel()));
    return editor;
}

// When a show hook is set it replaces the modal exec, so the commit runs wherever the hook
// triggers it.
void EntryCommands::show(frmItem& editor) {
    if (m_show)
        m_show(editor);
    else
        editor.exec();
}

void EntryCommands::AddNewEntry() {
    FuncTrace trace("AddNewEntry");
    const int level = m_host.rightsLevel();
    if (!MayCreateEntries(level))
        return;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsCurUser> profile;
    if (!ready(db, profile))
        return;
    const QString user = profile->User();
    // An invalid calendar day falls back to today.
    const QDate shown = m_host.calendarDate().isValid() ? m_host.calendarDate() : Clock::today();
    const double target = DailyTarget(profile->Wochenstunden(), profile->Wochentage());
    const QDateTime lastEnd = profile->GetLastEntryInMonth(shown.year(), shown.month());
    // A "no date" value from the store counts as no last entry, so nothing is recorded for it.
    const bool hasLast = lastEnd.isValid() && !clsDatabase::IsNoDate(lastEnd);
    const double recordedLast = hasLast ? db->GetTimeInDay(user, lastEnd.date()) : 0;
    const QDateTime proposal = ProposeNewEntryStart(shown.year(), shown.month(), lastEnd, recordedLast, target);
    // This is the time recorded on the proposed day, which differs from recordedLast when the
    // proposal moves on to another day. The proposed end uses it.
    const double recorded = db->GetTimeInDay(user, proposal.date());

    std::unique_ptr<frmItem> editor = makeEditor(*db, *profile);
    editor->SetFreeEntry(proposal.date());
    editor->setVon(proposal);
    editor->setBis(QDateTime(proposal.date(), ProposedEnd(proposal.time(), target, recorded)));
    // The commit captures this function's locals by reference, and they live only until show
    // returns. false means nothing was stored.
    editor->setCommit([&](frmItem& e) {
        const EntryValues values{e.Von(), e.Bis(), e.Spezial()};
        if (!MayStore(level, std::nullopt, values)) {
            showError(5, "Mit Ihrem Recht können Sie diesen Eintrag nicht speichern.");
            return false;
        }
        // Both start and end are checked, because an entry across midnight may touch two months.
        if (!monthsOpen(*db, user, {values.start.date(), values.end.date()}))
            return false;
        clsDatabase::EntryResult result;
        {
            // The busy cursor covers only the store call, so the messages from stored() appear
            // without it.
            WaitCursor busy;
            QString pause = e.pause();
            result = db->AddNewEntry(user, values.start, values.end, e.projekt(), e.Beschreibung(), pause, values.kind,
                                     true, true);
        }
        if (!stored(result, *db, user, values))
            return false;
        // The list is refreshed at the calendar's day, not at the new entry's day.
        m_host.entriesChanged(m_host.calendarDate());
        return true;
    });
    show(*editor);
}

bool EntryCommands::monthsOpen(clsDatabase& db, const QString& user, const QList<QDate>& days) const {
    // Levels from kAdmin upward skip the closed-month check.
    if (m_host.rightsLevel() >= rights::kAdmin)
        return true;
    QList<QDate> touched;
    for (const QDate& day : days)
        if (day.isValid())
            AddMonth(touched, day);
    // Each touched month is checked once. The first closed month stops everything with text 3,
    // naming the month as "MMMM yyyy".
    for (const QDate& month : touched) {
        if (months::IsClosed(db, user, month.month(), month.year())) {
            ShowMessage(MonthClosingText(3).arg(QLocale().toString(month, QStringLiteral("MMMM yyyy"))), Msg::Information,
                        QStringLiteral("Information"));
            return false;
        }
    }
    return true;
}

bool EntryCommands::stored(clsDatabase::EntryResult result, clsDatabase& db, const QString& user,
                           const EntryValues& values) const {
    // Only Stored gives true. Declined stays silent, Refused gets its own explanation, and Ignored
    // and Failed show the general failure text 1.
    switch (result) {
    case clsDatabase::EntryResult::Stored:
        return true;
    case clsDatabase::EntryResult::Declined:
        return false;   // the user kept what the entry would have replaced
    case clsDatabase::EntryResult::Refused:
        explainRefusal(db, user, values);
        return false;
    case clsDatabase::EntryResult::Ignored:
    case clsDatabase::EntryResult::Failed:
        break;
    }
    showFailure(db, 1, "Der Eintrag konnte nicht gespeichert werden. Es wurde nichts geändert.");
    return false;
}

void EntryCommands::explainRefusal(clsDatabase& db, const QString& user, const EntryValues& values) const {
    // The store is asked again which rule refused the entry. Ok, meaning no rule was found, falls
    // through to the general failure text.
    const clsDatabase::EntryCheck check = db.CheckEntry(user, values.start, values.end, values.kind);
    const QLocale locale;
    switch (check.rule) {
    case clsDatabase::EntryRule::OutOfRange:
        ShowMessage(message(7, "Einträge sind nur vom %1 bis zum %2 möglich. Es wurde nichts gespeichert.")
                        .replace(QStringLiteral("%1"), locale.toString(FirstStoreDay(), QLocale::ShortFormat))
                        .replace(QStringLiteral("%2"), locale.toString(LastStoreDay(), QLocale::ShortFormat)),
                    Msg::Information, QStringLiteral("Information"));
        return;
    case clsDatabase::EntryRule::AbsenceTooLong:
        ShowMessage(message(8, "Ein Eintrag für Krankheit, Urlaub oder abgefeierte Überstunden darf höchstens einen "
                               "Arbeitstag (%1 Stunden) dauern. Es wurde nichts gespeichert.")
                        .replace(QStringLiteral("%1"), locale.toString(check.workdayHours, 'f', 2)),
                    Msg::Information, QStringLiteral("Information"));
        return;
    case clsDatabase::EntryRule::Ok:
        break;
    }
    showFailure(db, 1, "Der Eintrag konnte nicht gespeichert werden. Es wurde nichts geändert.");
}

void EntryCommands::AddNewSerie() {
    FuncTrace trace("AddNewSerie");
    const int level = m_host.rightsLevel();
    if (!MayCreateEntries(level))
        return;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsCurUser> profile;
    if (!ready(db, profile))
        return;
    const QString user = profile->User();
    std::unique_ptr<frmItem> editor = makeEditor(*db, *profile);
    editor->NewTimeSerie();
    editor->setCommit([&](frmItem& e) {
        const QDateTime start = e.Von();
        const QDateTime end = e.Bis();
        const QString kind = e.Spezial();
        if (!MayStore(level, std::nullopt, {start, end, kind})) {
            showError(5, "Mit Ihrem Recht können Sie diesen Eintrag nicht speichern.");
            return false;
        }
        const QDate from = start.date();
        const QDate to = e.DatumBis();
        // These are the days SeriesDays picks from from…to, given the holidays of the profile's
        // states for those months.
        const QList<QDate> days = SeriesDays(from, to, HolidaysBetween(*db, *profile, from, to));
        if (days.isEmpty()) {
            ShowMessage(message(6, "Im gewählten Zeitraum liegt kein Arbeitstag. Es wurde nichts eingetragen."),
                        Msg::Information, QStringLiteral("Information"));
            return false;
        }
        if (!monthsOpen(*db, user, days))
            return false;

        // All days or none: the days join one transaction, and one failing day rolls back
        // the days before it. A day whose overlap the user declines to overwrite is left out.
        bool ok = false;
        // Set once a refusal has already been explained, so the general failure text is not shown
        // on top of it.
        bool refused = false;
        QList<QDate> months;
        {
            WaitCursor busy;
            Transaction tx(*db);
            // If no transaction could be started, ok is false and the loop stores no day.
            ok = tx.active();
            for (const QDate& day : days) {
                if (!ok)
                    break;
                // The pause is taken anew for each day, so every day starts from the editor's
                // pause text.
                QString pause = e.pause();
                // Every day gets the editor's clock times, so 08:00–16:00 is repeated on each day.
                const EntryValues values{QDateTime(day, start.time()), QDateTime(day, end.time()), kind};
                const auto result = db->AddNewEntry(user, values.start, values.end, e.projekt(), e.Beschreibung(),
                                                    pause, kind, false, true);
                if (result == clsDatabase::EntryResult::Refused) {
                    ok = false;
                    refused = true;
                    explainRefusal(*db, user, values);
                } else if (result == clsDatabase::EntryResult::Failed) {
                    ok = false;
                } else if (result == clsDatabase::EntryResult::Stored) {
                    AddMonth(months, day);
                }
            }
            // The && skips the commit once a day has failed.
            ok = ok && tx.commit();
            if (ok) {
                // Each month the series touched, not only the first: a later month's stored
                // figures would otherwise stay as they were before the series.
                for (const QDate& month : months)
                    db->RecalculateSummaryOf(user, month.month(), month.year());
                // The refresh happens only after a commit and uses the calendar's day.
                m_host.entriesChanged(m_host.calendarDate());
            }
        }
        if (!ok && !refused) {
            trace.error(QStringLiteral("Information: series not stored, nothing written"));
            showFailure(*db, 2, "Die Eintragsserie konnte nicht gespeichert werden. Es wurde kein Tag der Serie eingetragen.");
        }
        // A false result covers both a refusal and a failure, and the failure text appears only
        // for the latter.
        return ok;
    });
    show(*editor);
}

void EntryCommands::ModifyEntry() {
    if (!MayCreateEntries(m_host.rightsLevel()))
        return;
    const QList<WorkListRow> rows = m_host.selectedRows();
    // Only the first selected row is edited.
    if (!rows.isEmpty())
        editRow(rows.first());
}

void EntryCommands::editRow(const WorkListRow& row) {
    FuncTrace trace("ModifyEntry");
    const int level = m_host.rightsLevel();
    // Holiday and weekend rows carry no entry. Tags beyond INT_MAX are skipped because the store
    // takes the id as an int.
    if (!row.isEntry() || row.tag > INT_MAX || !MayCreateEntries(level))
        return;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsCurUser> profile;
    if (!ready(db, profile))
        return;
    const QString user = profile->User();
    // The kind is read back from the row, given whether the profile is employed and the output
    // unit of the list.
    const QString kind = KindOfRow(row, !profile->Selbststaendig(), ClockOutputUnits());
    const QDate date = row.start.date();
    std::unique_ptr<frmItem> editor = makeEditor(*db, *profile);
    editor->SetEntry(row.project, date, row.start.time(), row.end.time(),
                     PauseTimeText(std::llround(row.pause * 24 * 3600)), row.description, kind);
    // The entry as it was, so MayStore can compare what a lower level changes against it.
    const EntryValues original{QDateTime(date, row.start.time()), QDateTime(date, row.end.time()), kind};
    editor->setCommit([&](frmItem& e) {
        const EntryValues values{e.Von(), e.Bis(), e.Spezial()};
        if (!MayStore(level, original, values)) {
            showError(5, "Mit Ihrem Recht können Sie diesen Eintrag nicht speichern.");
            return false;
        }
        // The old day is checked as well as the new start and end, so moving an entry out of a
        // closed month is refused too.
        if (!monthsOpen(*db, user, {date, values.start.date(), values.end.date()}))
            return false;
        clsDatabase::EntryResult result;
        {
            WaitCursor busy;
            QString pause = e.pause();
            result = db->ModifyEntry(int(row.tag), user, values.start, values.end, e.projekt(), e.Beschreibung(), pause,
                                     values.kind, true);
        }
        if (!stored(result, *db, user, values))
            return false;
        // The edited entry alone is selected afterwards, at its new start day.
        m_host.entryModified(row.tag, values.start.date());
        return true;
    });
    show(*editor);
}

void EntryCommands::DeleteEntry() {
    FuncTrace trace("DeleteEntry");
    if (!MayDeleteEntries(m_host.rightsLevel()))
        return;
    QList<WorkListRow> entries;
    // Holiday and weekend rows are dropped silently. A selection without entries returns with no
    // message.
    for (const WorkListRow& row : m_host.selectedRows())
        if (row.isEntry() && row.tag <= INT_MAX)
            entries.append(row);
    if (entries.isEmpty())
        return;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsCurUser> profile;
    if (!ready(db, profile))
        return;
    QList<QDate> days;
    for (const WorkListRow& row : entries)
        days << row.start.date();
    // The closed-month check comes before the question, so the user is not asked about a delete
    // that would be refused.
    if (!monthsOpen(*db, profile->User(), days))
        return;
    if (ShowMessage(localized("HFMain", 31, "Sollen die markierten Einträge wirklich gelöscht werden?"),
                    int(Msg::YesNo) + int(Msg::Question), QStringLiteral("Horaflux"))
        != Msg::Yes)
        return;
    const QString user = profile->User();
    bool ok = false;
    {
        WaitCursor busy;
        Transaction tx(*db);
        ok = tx.active();
        QList<QDate> months;
        for (const WorkListRow& row : entries) {
            // The loop stops at the first failed delete, and with ok false the transaction is not
            // committed.
            if (!(ok = db->DeleteItem(int(row.tag), user, false)))
                break;
            AddMonth(months, row.start.date());
        }
        ok = ok && tx.commit();
        if (ok) {
            // The calendar's month is recalculated as well, even when no deleted entry lay in it.
            // AddMonth keeps it from being counted twice.
            AddMonth(months, m_host.calendarDate());
            for (const QDate& month : months)
                db->RecalculateSummaryOf(user, month.month(), month.year());
            m_host.entriesChanged(m_host.calendarDate());
        }
    }
    if (!ok)
        showFailure(*db, 3, "Die Einträge konnten nicht gelöscht werden. Es wurde nichts gelöscht.");
}

void EntryCommands::DoubleClick() {
    if (!MayCreateEntries(m_host.rightsLevel()))
        return;
    // A double-click on empty space starts a new entry. A click on an entry edits it, and a
    // holiday or weekend row does nothing.
    const std::optional<WorkListRow> row = m_host.rowAtLastMousePosition();
    if (!row)
        AddNewEntry();
    else if (row->isEntry())
        editRow(*row);
}

} // namespace hf::timesheet
