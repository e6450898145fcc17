// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time-sheet program's main window: start-up, commands and rights, the work list of
// the shown month with its figures, the browser panel and the 30-second refresh.
#include "services/Localize.h"
#include "timesheet/app/ProfileChoice.h"
#include "timesheet/app/TimeSheetSession.h"
#include "timesheet/ui/CommandTable.h"
#include "timesheet/entries/EntryCommandHost.h"

#include <QDate>
#include <QMainWindow>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QAction;
class QCalendarWidget;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QSortFilterProxyModel;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QToolBar;
class QTreeWidget;
class QPushButton;
class QPrinter;
class QPrintPreviewWidget;

namespace hf {
class clsDatabase;
}

namespace hf::timesheet {

class WorkListModel;
class frmPopup;
class AnalysisPanels;
class clsSimpleStatistic;

class HFMain : public QMainWindow, public EntryCommandHost {
    Q_OBJECT
public:
    explicit HFMain(QWidget* parent = nullptr);
    ~HFMain() override;

    // Runs the start-up with the command line's tokens (after the program name). False
    // when the program is to end; the user has been told why.
    bool Startup(const QStringList& arguments);

    // ---- the work list and its figures ----
    void ReScan();
    // An invalid day stands for the calendar's selected day.
    void ReScanDay(bool selectDay, const QDate& day = {});
    void ResetWorkList();
    void BuildWorkListColumns();
    void SetProfilLabel();
    // Reads the rights again and enables or shows the commands; false for no rights (the
    // message has been shown).
    bool ApplyUserRights();
    // One look at the change stamp (the timer's tick).
    void RefreshTick();
    void ShowBrowserPanel();
    void HideBrowserPanel();
    void RemoveFilter();
    // "Datenbank wechseln" with its file chosen: false when it did not open (nothing changed).
    bool SwitchDatabase(const QString& file);
    // Marks the filter object's settings active and shows the filtered list.
    void ApplyFilter();
    bool filterActive() const { return m_filterActive; }
    // The filter object (lives as long as the window); null before the first filter.
    clsSimpleStatistic* filterObject() const { return m_filter.get(); }
    AnalysisPanels* analysisPanels() const { return m_panels.get(); }

    int listMonth() const { return m_listMonth; }
    int listYear() const { return m_listYear; }
    WorkListModel* workListModel() const { return m_model; }
    QTableView* workList() const { return m_list; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QAction* action(const QString& name) const;
    // The program's command, by menu name, toolbar key or popup name (what a click runs).
    void runCommand(const QString& name);
    // Every command of the window with its names, rule and condition.
    static std::span<const CommandRow> commands();
    // Whether the row's command is enabled now; entryChosen stands for the selection (menu,
    // toolbar) or the row under the mouse (popup).
    bool commandEnabled(const CommandRow& row, bool entryChosen) const;
    // The store, profile and rights the window works on.
    const TimeSheetSession& session() const { return m_session; }
    // The shown month of the shown profile is closed.
    bool shownMonthClosed() const { return m_monthClosed; }
    bool browserPanelOpen() const;

    // What the entry commands (new, series, edit, delete, double-click) run; the program
    // wires them to its EntryCommands, tests to their own.
    struct EntryOps {
        std::function<void()> add, serie, modify, remove, doubleClick;
    };
    void setEntryOps(EntryOps ops) { m_entryOps = std::move(ops); }

    // ---- EntryCommandHost ----
    QWidget* hostWindow() override { return this; }
    int rightsLevel() const override { return m_rights; }
    QDate calendarDate() const override;
    QList<WorkListRow> selectedRows() const override;
    std::optional<WorkListRow> rowAtLastMousePosition() const override;
    void entriesChanged(const QDate& day) override;

public slots:
    void ChangeLanguage();
    void SaveState();
    void LoadState();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildWindow();
    void buildMenus();
    void buildToolbar();
    QAction* makeAction(const QString& name, const char* designText);
    void wireEntryCommands();
    QString msg(int n, const char* designed) const;
    // Reads store, profile and rights again after any of them changed.
    void refreshSession();
    // The window's parts, built once.
    void buildProfileLine(QWidget* central, QVBoxLayout* outer);
    void buildListAndBrowser(QWidget* central, QVBoxLayout* outer);
    void buildAnalysis(QWidget* central, QHBoxLayout* bottom);
    void buildFilterAnalysis(QWidget* central, QHBoxLayout* bottom);
    static QString versionText();
    bool openStoreOrWizard();
    std::shared_ptr<clsDatabase> runWizard(bool messageOnCancel);
    bool makeStoreCurrent(std::shared_ptr<clsDatabase> db);
    bool showAfterStoreChange();
    void readViewChecks();
    void computeSummary();
    void showRightsTip();
    void onCalendar();
    void fitCalendarHeader();
    void fitWorkListColumns(const QList<int>& widths, bool mayShrinkDescription);
    void onRowClicked(const QModelIndex& index);
    void onContextMenu(const QPoint& pos);
    void fillAnalysis(int month, int year);
    bool entrySelected() const;
    // Enables every command of the table, wherever it appears, by its row.
    void updateCommands();
    void updatePopup(bool onRow);
    // Shows the administrators' commands to level 3 only.
    void showCommandsForLevel();
    QAction* commandAction(const char* name) const;
    void runEntryOp(const std::function<void()>& op);
    // The shown month closed: read, shown, and closed or reopened by an administrator.
    bool monthLockedForMe() const;
    void readMonthState();
    void showMonthState();
    void monthStateChanged();
    void tellMonthClosed();
    QString shownMonthText() const;
    void showEntryHistory();
    void closeShownMonth();
    void reopenShownMonth();
    void menuOptions();
    void menuRegeln();
    void menuVorgaben();
    void menuChangeUser();
    void setCommandVisible(const QStringList& names, bool visible);
    void toggleView(const QString& actionName, const char* key);
    void menuChoose();
    void menuFilter();
    void menuSettings();
    void menuHFProfiles();
    void menuAbout();
    void menuHomepage();
    void toolbarOptions();
    std::optional<WorkListRow> rowOf(const QModelIndex& proxyIndex) const;

    clsLocalize m_loc;
    TimeSheetSession m_session;
    int m_rights = 0;
    bool m_monthClosed = false;
    int m_listMonth = 0;
    int m_listYear = 0;
    bool m_holidaysShown = false;
    bool m_weekendsShown = false;
    bool m_filterActive = false;
    int m_trackMonth = 0;
    int m_trackYear = 0;
    QPoint m_lastMouse;
    ProfileSwitch m_switch;
    bool m_switchApplied = false;
    QString m_realAccount;

    WorkListModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QTableView* m_list = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_lblProfil = nullptr;
    QLabel* m_lblFilter = nullptr;
    QLabel* m_lblMonthClosed = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_cmdCloseBrowser = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QGroupBox* m_frmAnalyse = nullptr;
    QGroupBox* m_frmFilterAnalyse = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_lblWorkAt = nullptr;
    QLineEdit* m_objWorkDay = nullptr;
    QLabel* m_lblWorkUntilNow = nullptr;
    QLineEdit* m_objWorkUntilNow = nullptr;
    QLabel* m_lblSickinMonth = nullptr;
    QLineEdit* m_objSickinMonth = nullptr;
    QLabel* m_lblSickinYear = nullptr;
    QLineEdit* m_objSickinYear = nullptr;
    QTreeWidget* m_objProjectWork = nullptr;
    QTreeWidget* m_objFilterAnalyse = nullptr;
    QMenu* m_menuExport = nullptr;
    QMenu* m_menuImport = nullptr;
    QList<QMenu*> m_topMenus;
    frmPopup* m_popup = nullptr;
    QTimer m_timer;
    std::unique_ptr<AnalysisPanels> m_panels;
    std::unique_ptr<clsSimpleStatistic> m_filter;

    EntryOps m_entryOps;
    bool m_runFromPopup = false;   // the running command came from the list's popup
    std::shared_ptr<void> m_entryCommands;

    // ---- printing, exports and import (HFMainExports.cpp) ----
public:
    // The dialogs these commands ask; tests put their answers in. chooseFile gets the dialog's
    // object name, title and filter and returns the chosen file (empty: cancelled).
    struct ExportDialogs {
        std::function<QString(const QString& name, const QString& title, const QString& filter, bool save)> chooseFile;
        std::function<bool(QPrinter& printer)> print;
        std::function<bool(QPrinter& printer)> pageSetup;
        std::function<std::optional<QString>(const QStringList& profiles, const QString& current)> chooseProfile;
    };
    void setExportDialogs(ExportDialogs dialogs);
    void PrintMonth();
    void PreviewMonth();
    void SetUpPage();
    void AnalyseMonth();
    void ExportHTML();
    void ExportCSV();
    void ExportXLS();
    void ExportProfileFile();
    void ImportProfileFile();
    QPrinter& printer();
    QPrintPreviewWidget* preview() const { return m_preview; }

private:
    QString chooseExportFile(const char* name, int title, const char* designTitle, int filter, const char* designFilter, bool save);
    bool mayExport() const;
    ExportDialogs m_exportDialogs;
    std::shared_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
};

} // namespace hf::timesheet
