// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's command table: dispatch, enabling and the month's closing.
#include "HFMain.h"

#include "frmPopup.h"
#include "accounting/clsCurUser.h"
#include "services/SettingKeys.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/ClosedMonths.h"
#include "store/clsDatabase.h"
#include "timesheet/app/MonthClosing.h"
#include "timesheet/entries/HistoryDialog.h"
#include "timesheet/options/OptionCommands.h"
#include "timesheet/options/frmPrgOptionen.h"
#include "timesheet/options/frmProfil.h"
#include "timesheet/projects/ProjectListDialog.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolBar>
#include <algorithm>

namespace hf::timesheet {

using rights::Action;

// Returns the first row whose menu, toolbar or popup name equals the given name, so the toolbar's
// "tbDrucken" and the menu's "menuPrint" both reach the same row and the same enabling rules.
const CommandRow* FindCommand(std::span<const CommandRow> table, const QString& name) {
    for (const CommandRow& row : table) {
        if (name == QLatin1String(row.name) || (row.toolbar && name == QLatin1String(row.toolbar))
            || (row.popup && name == QLatin1String(row.popup)))
            return &row;
    }
    // An unknown name gives null, and runCommand then does nothing.
    return nullptr;
}

// A row without a rule is allowed at every level. With a rule, the level must also lie between
// kView and kAdmin, so a level outside that range is refused whatever rights::Allows would say.
bool RuleAllows(const CommandRow& row, int level) {
    if (!row.rule)
        return true;
    return level >= rights::kView && level <= rights::kAdmin && rights::Allows(level, *row.rule, true);
}

// The table is a function-local static, built once on first use, and the returned span stays valid
// for the program's life. Each row holds a menu name, toolbar name, popup name, rights rule,
// when-flags and the action to run.
std::span<const CommandRow> HFMain::commands() {
    using W = HFMain;
    // Entry commands are off in a month locked for the user. runCommand leaves their rights check
    // to the entry operations, which answer a too low level themselves.
    static constexpr unsigned kEntry = kChangesMonth | kOwnRightsCheck;
    // Rows with a null action, such as menuExport and menuImport, only take part in enabling and
    // showing; runCommand ignores them.
    static const CommandRow table[] = {
        // File
        {"menuChoose", nullptr, nullptr, {}, kNotBehindBrowser, [](W& w) { w.menuChoose(); }},
        {"menuSettings", "tbDBAssistent", nullptr, {}, kNotBehindBrowser, [](W& w) { w.menuSettings(); }},
        {"menuPrint", "tbDrucken", nullptr, {}, kAnyTime, [](W& w) { w.PrintMonth(); }},
        {"menuPrintPreview", "tbSeitenansicht", nullptr, {}, kAnyTime, [](W& w) { w.PreviewMonth(); }},
        {"menuPageSetup", "tbSeite", nullptr, {}, kAnyTime, [](W& w) { w.SetUpPage(); }},
        {"menuExportToExcel", nullptr, nullptr, {}, kNotBehindBrowser, [](W& w) { w.AnalyseMonth(); }},
        // The export button opens the month in the spreadsheet too, but carries the exports.
        {"tbExport", nullptr, nullptr, Action::Delete, kAnyTime, [](W& w) { w.AnalyseMonth(); }},
        {"menuExport", nullptr, nullptr, Action::Delete, kNotBehindBrowser, nullptr},
        {"menuExportToHTML", "tbHTML", nullptr, Action::Delete, kAnyTime, [](W& w) { w.ExportHTML(); }},
        {"menuExportToCSV", "tbCSV", nullptr, Action::Delete, kAnyTime, [](W& w) { w.ExportCSV(); }},
        {"menuExportToXLSFile", "tbXLS", nullptr, Action::Delete, kAnyTime, [](W& w) { w.ExportXLS(); }},
        {"menuExportToAccess", "tbDB", nullptr, Action::Delete, kAnyTime, [](W& w) { w.ExportProfileFile(); }},
        {"menuImport", nullptr, nullptr, Action::Delete, kNotBehindBrowser, nullptr},
        {"menuImportFromAccess", nullptr, nullptr, Action::Delete, kAnyTime, [](W& w) { w.ImportProfileFile(); }},
        {"menuBeenden", nullptr, nullptr, {}, kAnyTime, [](W& w) { w.close(); }},
        // Edit
        {"menuNew", "tbNeuerEintrag", "mnuNew", Action::Edit, kEntry, [](W& w) { w.runEntryOp(w.m_entryOps.add); }},
        {"menuSerie", nullptr, "mnuSerie", Action::Edit, kEntry, [](W& w) { w.runEntryOp(w.m_entryOps.serie); }},
        {"menuModify", "tbEintragBearbeiten", "mnuModify", Action::Edit, kEntry | kEntryChosen,
         [](W& w) { w.runEntryOp(w.m_entryOps.modify); }},
        {"menuDelete", "tbEintragLoeschen", "mnuDelete", Action::Delete, kEntry | kEntryChosen,
         [](W& w) { w.runEntryOp(w.m_entryOps.remove); }},
        // A read: the shown profile's trail, also of a closed month.
        {"menuHistory", nullptr, "mnuHistory", Action::Read, kEntryChosen, [](W& w) { w.showEntryHistory(); }},
        {"menuCloseMonth", nullptr, nullptr, Action::Administer, kMonthIsOpen | kShownToAdmin,
         [](W& w) { w.closeShownMonth(); }},
        {"menuReopenMonth", nullptr, nullptr, Action::Administer, kMonthIsClosed | kShownToAdmin,
         [](W& w) { w.reopenShownMonth(); }},
        // View
        {"menuViewHolidays", nullptr, nullptr, {}, kAnyTime, [](W& w) { w.toggleView(QStringLiteral("menuViewHolidays"), Key::ViewHolidays); }},
        {"menuViewWeekends", nullptr, nullptr, {}, kAnyTime, [](W& w) { w.toggleView(QStringLiteral("menuViewWeekends"), Key::ViewWeekends); }},
        {"menuFilter", "tbFilter", nullptr, {}, kAnyTime, [](W& w) { w.menuFilter(); }},
        {"menuFilterRemove", nullptr, nullptr, {}, kFilterActive, [](W& w) { w.RemoveFilter(); }},
        {"menuChangeUser", "tbProfiles", nullptr, Action::Administer, kShownToAdmin, [](W& w) { w.menuChangeUser(); }},
        // Add-on and options
        {"menuHFProfiles", nullptr, nullptr, {}, kAnyTime, [](W& w) { w.menuHFProfiles(); }},
        {"menuVorgaben", "tbVorgaben", nullptr, Action::Administer, kAnyTime, [](W& w) { w.menuVorgaben(); }},
        {"menuRegeln", "tbRegeln", nullptr, Action::Administer, kAnyTime, [](W& w) { w.menuRegeln(); }},
        {"menuOptions", "tbOptionsEntry", nullptr, Action::Edit, kAnyTime, [](W& w) { w.menuOptions(); }},
        {"tbOptions", nullptr, nullptr, Action::Edit, kAnyTime, [](W& w) { w.toolbarOptions(); }},
        {"menuEditProjects", "tbEditProject", nullptr, Action::Administer, kShownToAdmin,
         [](W& w) { EditProjectList(&w, w.m_session.store); }},
        // Help
        {"menuAbout", nullptr, nullptr, {}, kAnyTime, [](W& w) { w.menuAbout(); }},
        {"menuHelp", nullptr, nullptr, {}, kAnyTime, [](W&) {}},   // never shown
        {"menuHomepage", nullptr, nullptr, {}, kAnyTime, [](W& w) { w.menuHomepage(); }},
    };
    return table;
}

// An admin may still change a closed month; every lower level is locked out of it.
bool HFMain::monthLockedForMe() const { return m_monthClosed && m_rights < rights::kAdmin; }

// The rights rule is checked first, then each when-flag in turn, and the first failing flag
// disables the row. Example: menuModify for an Edit user in a closed month fails on kChangesMonth.
// kNotBehindBrowser and kShownToAdmin are not judged here but in updateCommands and
// showCommandsForLevel. The rule is checked even for kOwnRightsCheck rows, so their menu entries
// are still disabled below the needed level.
bool HFMain::commandEnabled(const CommandRow& row, bool entryChosen) const {
    if (!RuleAllows(row, m_rights))
        return false;
    if ((row.when & kEntryChosen) && !entryChosen)
        return false;
    if ((row.when & kChangesMonth) && monthLockedForMe())
        return false;
    if ((row.when & kMonthIsOpen) && m_monthClosed)
        return false;
    if ((row.when & kMonthIsClosed) && !m_monthClosed)
        return false;
    if ((row.when & kFilterActive) && !m_filterActive)
        return false;
    return true;
}

void HFMain::runCommand(const QString& name) {
    const CommandRow* row = FindCommand(commands(), name);
    // Names not in the table, and submenu rows without an action, are ignored.
    if (!row || !row->run)
        return;
    // What the table disables is refused here too, whoever calls. The entry commands answer
    // a too low level themselves, also for the double-click that has no action.
    if (!(row->when & kOwnRightsCheck) && !RuleAllows(*row, m_rights))
        return;
    // A locked month gets a message instead of a silent refusal, so the user learns why nothing
    // happened.
    if ((row->when & kChangesMonth) && monthLockedForMe()) {
        tellMonthClosed();
        return;
    }
    if ((row->when & kFilterActive) && !m_filterActive)
        return;
    // m_runFromPopup is true only when the command was called by its popup name. The rollback
    // restores the old value when run returns or throws, and showEntryHistory reads it to choose
    // which entry it means.
    const QScopedValueRollback<bool> surface(m_runFromPopup, row->popup && name == QLatin1String(row->popup));
    row->run(*this);
}

// An entry operation that was never set is skipped rather than called empty.
void HFMain::runEntryOp(const std::function<void()>& op) {
    if (op)
        op();
}

// An action is looked up by its exact name, then with the "dd_" prefix, then as a QMenu child
// whose menuAction stands in for it; the last lets submenu rows such as menuExport be enabled too.
// A null name, as in a row without a toolbar button, gives null.
QAction* HFMain::commandAction(const char* name) const {
    if (!name)
        return nullptr;
    const QString n = QString::fromLatin1(name);
    if (QAction* a = action(n))
        return a;
    if (QAction* a = action(QStringLiteral("dd_") + n))
        return a;
    if (auto* m = findChild<QMenu*>(n))
        return m->menuAction();
    return nullptr;
}

// The selection state and the browser panel state are read once, then both the menu and the
// toolbar action of every row are set.
void HFMain::updateCommands() {
    const bool selected = entrySelected();
    const bool behindBrowser = browserPanelOpen();
    const QList<QAction*> buttons = m_toolbar->actions();
    for (const CommandRow& row : commands()) {
        const bool enabled = commandEnabled(row, selected);
        for (const char* name : {row.name, row.toolbar}) {
            QAction* a = commandAction(name);
            if (!a)
                continue;
            // The browser panel keeps its own commands off until it closes.
            const bool locked = behindBrowser && ((row.when & kNotBehindBrowser) || buttons.indexOf(a) >= 4);
            a->setEnabled(enabled && !locked);
        }
    }
    // The popup judges its entry commands by the row under the mouse, not by the selection.
    updatePopup(rowAtLastMousePosition().has_value());
}

// Only rows with a popup name are touched. onRow takes the place of the selection for
// kEntryChosen.
void HFMain::updatePopup(bool onRow) {
    for (const CommandRow& row : commands())
        if (QAction* a = row.popup ? action(QString::fromLatin1(row.popup)) : nullptr)
            a->setEnabled(commandEnabled(row, onRow));
}

// Only kShownToAdmin rows are affected, and they are visible only at exactly kAdmin. Visibility of
// every other row is left unchanged.
void HFMain::showCommandsForLevel() {
    const bool admin = m_rights == rights::kAdmin;
    for (const CommandRow& row : commands())
        if (row.when & kShownToAdmin)
            for (const char* name : {row.name, row.toolbar})
                if (QAction* a = commandAction(name))
                    a->setVisible(admin);
}

// ---- the shown month closed --------------------------------------------------------------------

void HFMain::readMonthState() {
    const QDate shown = m_calendar->selectedDate();
    // Without a ready session the month counts as open, so nothing is locked before a profile is
    // loaded.
    m_monthClosed = m_session.ready()
        && months::IsClosed(*m_session.store, m_session.profile->User(), shown.month(), shown.year());
}

QString HFMain::shownMonthText() const {
    // Uses the default locale's full month name and four-digit year.
    return QLocale().toString(m_calendar->selectedDate(), QStringLiteral("MMMM yyyy"));
}

void HFMain::showMonthState() {
    const QString title = QStringLiteral("Horaflux ") + versionText();
    const QString closed = MonthClosingText(2).arg(shownMonthText());
    // The title carries the closed note only while the month is closed. The label text is always
    // refreshed but shown only then.
    setWindowTitle(m_monthClosed ? title + QStringLiteral(" – ") + closed : title);
    m_lblMonthClosed->setText(closed);
    m_lblMonthClosed->setVisible(m_monthClosed);
}

void HFMain::tellMonthClosed() {
    ShowMessage(MonthClosingText(3).arg(shownMonthText()), Msg::Information, QStringLiteral("Information"));
}

void HFMain::closeShownMonth() {
    // Does nothing without a ready session; the table already limits this command to admins in an
    // open month.
    if (!m_session.ready())
        return;
    const QDate shown = m_calendar->selectedDate();
    const MonthChange change = CloseMonth(*m_session.store, *m_session.profile, shown.month(), shown.year());
    if (!change.done) {
        // The store's reason, change.why, is the second argument, so the message names both the
        // month and the cause.
        ShowMessage(MonthClosingText(6).arg(shownMonthText(), change.why), Msg::Critical, QStringLiteral("Information"));
    } else {
        ShowStatus(MonthClosingText(4).arg(shownMonthText()));
    }
    // Runs on success and on failure, so the shown state is re-read from the store rather than
    // taken from the result.
    monthStateChanged();
}

void HFMain::reopenShownMonth() {
    if (!m_session.ready())
        return;
    const QDate shown = m_calendar->selectedDate();
    // Mirrors closeShownMonth, with its own failure and status texts.
    const MonthChange change = ReopenMonth(*m_session.store, *m_session.profile, shown.month(), shown.year());
    if (!change.done) {
        ShowMessage(MonthClosingText(7).arg(shownMonthText(), change.why), Msg::Critical, QStringLiteral("Information"));
    } else {
        ShowStatus(MonthClosingText(5).arg(shownMonthText()));
    }
    monthStateChanged();
}

void HFMain::monthStateChanged() {
    // The state must be read first, because showMonthState and updateCommands both depend on
    // m_monthClosed.
    readMonthState();
    showMonthState();
    fillAnalysis(m_calendar->selectedDate().month(), m_calendar->selectedDate().year());
    updateCommands();
}

// ---- commands with their own windows -------------------------------------------------------------

// The popup's entry is the one under the mouse, the menu's the first one selected.
void HFMain::showEntryHistory() {
    if (!m_session.ready())
        return;
    std::optional<WorkListRow> chosen;
    if (m_runFromPopup) {
        // The mouse row may be a row that is not an entry; the check below filters it out.
        chosen = rowAtLastMousePosition();
    } else {
        const QList<WorkListRow> rows = selectedRows();
        // Selected rows that are not entries are skipped, and the first entry in selection order
        // is used.
        const auto entry = std::find_if(rows.cbegin(), rows.cend(), [](const WorkListRow& r) { return r.isEntry(); });
        if (entry != rows.cend())
            chosen = *entry;
    }
    // With no entry found, no dialog opens.
    if (chosen && chosen->isEntry())
        HistoryDialog::showHistory(this, *m_session.store, m_session.profile->User(), chosen->tag);
}

void HFMain::menuOptions() {
    // Only an accepted options dialog refreshes the session and rebuilds the list.
    if (EditOptions(this, m_realAccount)) {
        refreshSession();
        ResetWorkList();
        ReScan();
    }
}

void HFMain::menuRegeln() {
    // Changed rules alter the computed summaries, so the store's summaries are cleared before the
    // list and the day are rescanned.
    if (EditRules(this)) {
        m_session.store->ClearSummary();
        ResetWorkList();
        ReScan();
        ReScanDay(true);
    }
}

void HFMain::menuVorgaben() {
    // After clearing, the shown month's summary is rebuilt at once when a profile is loaded. The
    // work list itself is not reset here.
    if (EditPresets(this)) {
        m_session.store->ClearSummary();
        if (m_session.profile)
            m_session.store->GetSummary(*m_session.profile, calendarDate().month(), calendarDate().year());
        ReScan();
        ReScanDay(true);
    }
}

void HFMain::menuChangeUser() {
    const ProfileDialogResult r = ChangeProfile(this, m_realAccount);
    // A chosen profile wins over a reload. If showAfterStoreChange returns false after the switch,
    // the window closes.
    if (!r.switchTo.isEmpty()) {
        InitCurrentUser(r.switchTo);
        refreshSession();
        SetProfilLabel();
        if (!showAfterStoreChange())
            close();
    } else if (r.reload) {
        refreshSession();
        m_session.store->ClearSummary();
        ResetWorkList();
        ReScan();
        ReScanDay(true);
    }
}

} // namespace hf::timesheet
