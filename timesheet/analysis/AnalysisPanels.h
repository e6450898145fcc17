// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The panels of the main window's analysis tabs: overtime, rules and vacation, for
// employees and freelancers. They follow the wizard pages' protocol and work on the
// summary of the month the main window's calendar shows.
#include "services/Localize.h"
#include "wizard/PageProtocol.h"

#include <QDate>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace hf {
class clsDatabase;
class clsSummary;
class clsCurUser;
} // namespace hf

namespace hf::worktime {
struct ProfileCheck;
class WorkTimeTexts;
}

#include "timesheet/app/TimeSheetSession.h"

namespace hf::timesheet {

class WorkTimePanel;

// What the panels need of the main window.
struct AnalysisHost {
    std::function<QDate()> calendarDate;
    // The main window's rescan followed by the day refresh.
    std::function<void()> rescan;
    // Empties the work list so the next rescan rebuilds it (a changed holiday state).
    std::function<void()> emptyWorkList;
    // The store, profile and rights the window works on.
    std::function<const TimeSheetSession&()> session;
    // The shown month is closed to the running account: its rules and balances stay.
    std::function<bool()> monthLocked;
};

class AnalysisPanel : public WizardPage {
    Q_OBJECT
public:
    AnalysisPanel(const QString& typeName, QWidget* parent);
    // The page protocol; the panels take the main window through Initialize(host).
    void Initialize(WizardStore* tag, PageHost* frame) override;
    void Initialize(const AnalysisHost& host);
    bool Validate(bool bolForward) override;
    void SetBackColor(const QColor& color) override;
    // "Template", the name of a page without a step of its own; the overtime panel has one.
    QString StepName() const override { return QStringLiteral("Template"); }
    // Rights value of the account running the program, remembered at Initialize.
    int rights() const { return m_rights; }
    QPushButton* updateButton() const { return m_cmdUpdate; }
    // Message n of the panel's section, the designed text when the file lacks it.
    QString msg(int n, const char* designed) const;

public slots:
    void ChangeLanguage();

protected:
    // The shown month's summary of the current profile; null without store or profile.
    std::shared_ptr<clsSummary> shownSummary() const;
    QDate shownDate() const;
    const TimeSheetSession& session() const;
    // The running account may store the panel's values for the shown month.
    bool mayStore() const;
    void edited();
    void information(const QString& text) const;
    void tip(const QString& text) const;
    virtual void initializeValues() {}
    virtual void relabel() {}
    // After a language switch: the texts built from messages again.
    virtual void requeryTexts() {}
    QLabel* addLabel(QGridLayout* grid, const char* name, const char* text, int row, int col = 0);
    QLineEdit* addField(QGridLayout* grid, const char* name, int row, int col = 1, bool readOnly = false);
    void addUnit(QGridLayout* grid, const char* name, const char* text, int row);

    AnalysisHost m_host;
    QPushButton* m_cmdUpdate = nullptr;
    mutable clsLocalize m_loc;
    mutable bool m_locReady = false;
    int m_rights = 0;
};

class ucrOvertime : public AnalysisPanel {
    Q_OBJECT
public:
    explicit ucrOvertime(QWidget* parent = nullptr);
    QString StepName() const override { return QStringLiteral("Overtime"); }
    void Requery(bool currentMonth, const QDate& date, const clsSummary& summary);
    void Update();

protected:
    void relabel() override;
    void requeryTexts() override;

private:
    void restrictedClicked();
    bool m_queried = false;
    bool m_current = false;
    QDate m_date;
    QString m_payedCaption;
    QLabel* m_label7;
    QLineEdit* m_objMoreAll;
    QLabel* m_lblMoreDay;
    QLineEdit* m_objMoreDay;
    QLabel* m_lblMoreDayUntilNow;
    QLineEdit* m_objMoreDayUntilNow;
    QCheckBox* m_chkRestricted;
    QLineEdit* m_txtMaxOvertime;
    QLabel* m_lblStunden;
    QCheckBox* m_chkPayed;
};

class ucrRegeln : public AnalysisPanel {
    Q_OBJECT
public:
    ucrRegeln(const QString& typeName, bool employee, QWidget* parent);
    void Requery();
    void Update();
    bool employee() const { return m_employee; }

protected:
    void initializeValues() override;
    void requeryTexts() override;

private:
    bool m_employee;
    QLineEdit* m_objWochentage = nullptr;
    QLineEdit* m_objWochenstunden = nullptr;
    QLineEdit* m_objDriveTimeSetting;
    QComboBox* m_objBundesland;
};

class ucrRegelnAngestellter : public ucrRegeln {
    Q_OBJECT
public:
    explicit ucrRegelnAngestellter(QWidget* parent = nullptr) : ucrRegeln(QStringLiteral("ucrRegelnAngestellter"), true, parent) {}
};

class ucrRegelnFreiberufler : public ucrRegeln {
    Q_OBJECT
public:
    explicit ucrRegelnFreiberufler(QWidget* parent = nullptr) : ucrRegeln(QStringLiteral("ucrRegelnFreiberufler"), false, parent) {}
};

class ucrUrlaub : public AnalysisPanel {
    Q_OBJECT
public:
    ucrUrlaub(const QString& typeName, bool employee, QWidget* parent);
    void Requery();
    void Update();

protected:
    void requeryTexts() override { Requery(); }

private:
    bool m_employee;
    QLineEdit* m_objHoliday = nullptr;
    QLabel* m_lblHolidayInMonth;
    QLineEdit* m_objHolidayInMonth;
    QLabel* m_lblRestHoliday;
    QLineEdit* m_objRestHoliday;
    QLabel* m_lblRestHolidayUntil;
    QLineEdit* m_objRestHolidayUntil;
};

class ucrUrlaubAngestellter : public ucrUrlaub {
    Q_OBJECT
public:
    explicit ucrUrlaubAngestellter(QWidget* parent = nullptr) : ucrUrlaub(QStringLiteral("ucrUrlaubAngestellter"), true, parent) {}
};

class ucrUrlaubFreiberufler : public ucrUrlaub {
    Q_OBJECT
public:
    explicit ucrUrlaubFreiberufler(QWidget* parent = nullptr) : ucrUrlaub(QStringLiteral("ucrUrlaubFreiberufler"), false, parent) {}
};

// The five panels placed into the main window's analysis tabs (the "Überstunden", "Urlaub"
// and "Regeln" pages, found by their order there), shown for employees or freelancers, and
// the working-time findings on the sixth page.
class AnalysisPanels {
public:
    AnalysisPanels(QTabWidget* tabs, const AnalysisHost& host);
    // Initializes the panels again (a new store or profile).
    void Initialize();
    // Fills the visible panels for the shown month.
    void Requery(const clsCurUser& user, const QDate& shown, const clsSummary& summary);
    // The working-time tab: the shown month's check.
    void ShowWorkTime(const worktime::ProfileCheck& check, const worktime::WorkTimeTexts& texts);
    WorkTimePanel* workTime() const { return m_workTime; }

    ucrOvertime* overtime() const { return m_overtime; }
    ucrRegeln* rulesEmployee() const { return m_rulesEmployee; }
    ucrRegeln* rulesFreelancer() const { return m_rulesFreelancer; }
    ucrUrlaub* vacationEmployee() const { return m_vacationEmployee; }
    ucrUrlaub* vacationFreelancer() const { return m_vacationFreelancer; }

private:
    QTabWidget* m_tabs;
    AnalysisHost m_host;
    int m_overtimeTab = -1;
    std::weak_ptr<clsDatabase> m_initializedFor;
    QString m_initializedUser;
    ucrOvertime* m_overtime;
    ucrRegeln* m_rulesEmployee;
    ucrRegeln* m_rulesFreelancer;
    ucrUrlaub* m_vacationEmployee;
    ucrUrlaub* m_vacationFreelancer;
    WorkTimePanel* m_workTime;
};

} // namespace hf::timesheet
