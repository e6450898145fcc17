// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/analysis/AnalysisPanels.h"

#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "timesheet/analysis/MonthRules.h"
#include "timesheet/analysis/WorkTimeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hf::timesheet {
namespace {

// Two decimals in the current locale. For example, 1.5 becomes "1,50" in a German locale.
QString hours(double v) { return QLocale().toString(v, 'f', 2); }
// One decimal in the current locale.
QString tenths(double v) { return QLocale().toString(v, 'f', 1); }
QString monthName(const QDate& d) { return QLocale().standaloneMonthName(d.month()); }

// A number typed in the locale's form or with a point; none for anything else.
std::optional<double> number(const QString& text) {
    bool ok = false;
    double v = QLocale().toDouble(text.trimmed(), &ok);
    // The C locale is tried only when the locale's own reading fails, so text that both accept is
    // read the locale's way.
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// All three panels show their tips under this one key.
const char* const kTipKey = "UpdateSingleMonth";

} // namespace

// Column 0 takes the spare width, so captions grow while the fields in column 1 and the units in
// column 2 keep their size.
static QGridLayout* compactGrid(QWidget* panel) {
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setColumnStretch(0, 1);
    return grid;
}

// ---- the shared part --------------------------------------------------------------------------

AnalysisPanel::AnalysisPanel(const QString& typeName, QWidget* parent) : WizardPage(typeName, parent) {
    m_cmdUpdate = new QPushButton(QStringLiteral("Aktualisieren"), this);
    m_cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    // The button stays off until edited() finds that the user may store.
    m_cmdUpdate->setEnabled(false);
}

// The panels take their figures from the main window (the overload below), never from a
// wizard's store.
void AnalysisPanel::Initialize(WizardStore*, PageHost*) {}

// Takes the host's callbacks and the session rights, which are 0 when the session is not
// connected. It sets up the strings on the first call only and imports them on every call. Then it
// relabels, lets the panel fill its values, and turns Update off again.
void AnalysisPanel::Initialize(const AnalysisHost& host) {
    FuncTrace trace("AnalysisPanel.Initialize");
    m_host = host;
    m_rights = session().connected() ? session().rights : 0;
    if (!m_locReady) {
        m_loc.Init(ProgramName(), this);
        m_locReady = true;
    }
    m_loc.ImportStrings();
    relabel();
    initializeValues();
    m_cmdUpdate->setEnabled(false);
}

bool AnalysisPanel::Validate(bool) { return true; }
// The panels keep the analysis frame's colour.
void AnalysisPanel::SetBackColor(const QColor&) {}

// Does nothing before the strings are set up. Afterwards it relabels and refreshes the texts the
// last Requery wrote.
void AnalysisPanel::ChangeLanguage() {
    if (!m_locReady)
        return;
    m_loc.ImportStrings();
    relabel();
    requeryTexts();
}

// Sets up the strings on first use, so msg works even before Initialize. n picks the panel's
// registered string and designed is passed along with it.
QString AnalysisPanel::msg(int n, const char* designed) const {
    if (!m_locReady) {
        m_loc.Init(ProgramName(), const_cast<AnalysisPanel*>(this));
        m_locReady = true;
    }
    return m_loc.getRegisteredString(n, designed);
}

// When the host gives no session callback, this returns a static empty session, so callers always
// get a reference.
const TimeSheetSession& AnalysisPanel::session() const {
    static const TimeSheetSession none;
    return m_host.session ? m_host.session() : none;
}

// Needs rights above 1. A host without a monthLocked callback counts as unlocked.
bool AnalysisPanel::mayStore() const { return m_rights > 1 && !(m_host.monthLocked && m_host.monthLocked()); }

// Falls back to today when the host shows no calendar.
QDate AnalysisPanel::shownDate() const { return m_host.calendarDate ? m_host.calendarDate() : Clock::today(); }

// Returns null when there is no store, it is not connected, or there is no profile. Otherwise it
// returns the summary of the shown month.
std::shared_ptr<clsSummary> AnalysisPanel::shownSummary() const {
    const std::shared_ptr<clsDatabase> db = session().store;
    const std::shared_ptr<clsCurUser> user = session().profile;
    if (!db || !db->isConnected() || !user)
        return nullptr;
    const QDate d = shownDate();
    return db->GetSummary(*user, d.month(), d.year());
}

// Typing is free for everyone; only a rights value above 1 may store it.
void AnalysisPanel::edited() { m_cmdUpdate->setEnabled(mayStore()); }

void AnalysisPanel::information(const QString& text) const {
    ShowMessage(text, Msg::Information, QStringLiteral("Information"));
}

void AnalysisPanel::tip(const QString& text) const {
    if (UserInterface* ui = GetUserInterface())
        ui->showTip(QString::fromLatin1(kTipKey), text);
}

QLabel* AnalysisPanel::addLabel(QGridLayout* grid, const char* name, const char* text, int row, int col) {
    // The captions are UTF-8 literals holding umlauts, so fromUtf8 is needed.
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QString::fromLatin1(name));
    // The tab is narrow and the month's name makes captions long: they wrap, never cut.
    if (col == 0) {
        l->setWordWrap(true);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    grid->addWidget(l, row, col);
    return l;
}

// Fields are right-aligned and sized to fit "0000,00" plus 12 pixels. Only editable fields listen
// to textEdited, which Qt fires only for user input, so the setText calls in Requery never turn
// Update on.
QLineEdit* AnalysisPanel::addField(QGridLayout* grid, const char* name, int row, int col, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(readOnly);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000,00")) + 12);
    if (!readOnly)
        connect(e, &QLineEdit::textEdited, this, [this] { edited(); });
    grid->addWidget(e, row, col);
    return e;
}

void AnalysisPanel::addUnit(QGridLayout* grid, const char* name, const char* text, int row) {
    addLabel(grid, name, text, row, 2);
}

// ---- overtime ---------------------------------------------------------------------------------

ucrOvertime::ucrOvertime(QWidget* parent) : AnalysisPanel(QStringLiteral("ucrOvertime"), parent) {
    auto* grid = compactGrid(this);
    m_label7 = addLabel(grid, "Label7", "Überstunden bis heute", 0);
    m_objMoreAll = addField(grid, "objMoreAll", 0, 1, true);
    addUnit(grid, "lblUnit1", "Std.", 0);
    m_lblMoreDay = addLabel(grid, "lblMoreDay", "Überstunden im", 1);
    m_objMoreDay = addField(grid, "objMoreDay", 1, 1, true);
    // One of the month's two figures shows: the month's total or, for today's month, up to today.
    m_lblMoreDayUntilNow = addLabel(grid, "lblMoreDayUntilNow", "Überstunden im Monat bis heute", 1);
    m_objMoreDayUntilNow = addField(grid, "objMoreDayUntilNow", 1, 1, true);
    addUnit(grid, "lblUnit2", "Std.", 1);
    // Row 2 is left free. Both month figures share row 1.
    m_chkRestricted = new QCheckBox(QStringLiteral("Begrenzen auf"), this);
    m_chkRestricted->setObjectName(QStringLiteral("chkOvertimeRestricted"));
    grid->addWidget(m_chkRestricted, 3, 0);
    m_txtMaxOvertime = addField(grid, "txtMaxOvertime", 3);
    m_lblStunden = addLabel(grid, "lblStunden", "Std.", 3, 2);
    m_chkPayed = new QCheckBox(QStringLiteral("Überstunden werden ausbezahlt"), this);
    m_chkPayed->setObjectName(QStringLiteral("chkOvertimePayed"));
    grid->addWidget(m_chkPayed, 4, 0, 1, 3);
    grid->addWidget(m_cmdUpdate, 5, 1, 1, 2, Qt::AlignRight);
    grid->setRowStretch(6, 1);
    // Keeps the plain caption so that Requery can prefix the hours without stacking one prefix on
    // another.
    m_payedCaption = m_chkPayed->text();
    // Syncs the dependent widgets first, then marks the panel edited.
    connect(m_chkRestricted, &QCheckBox::clicked, this, [this] {
        restrictedClicked();
        edited();
    });
    connect(m_chkPayed, &QCheckBox::clicked, this, [this] { edited(); });
    connect(m_cmdUpdate, &QPushButton::clicked, this, &ucrOvertime::Update);
}

// Takes the checkbox's current text as the base caption for the next Requery.
void ucrOvertime::relabel() { m_payedCaption = m_chkPayed->text(); }

// Only after a first Requery, and with its remembered month, so a language change refreshes the
// labels without a new date.
void ucrOvertime::requeryTexts() {
    if (!m_queried)
        return;
    if (const std::shared_ptr<clsSummary> s = shownSummary())
        Requery(m_current, m_date, *s);
}

void ucrOvertime::restrictedClicked() {
    const bool on = m_chkRestricted->isChecked();
    m_txtMaxOvertime->setEnabled(on);
    m_lblStunden->setEnabled(on);
    m_chkPayed->setEnabled(on);
}

// Reads each overtime figure twice, with true and with false. The paid caption shows the uncut
// figure minus the other, floored at 0. For example, uncut 12.5 and total 10.0 give "2,50 " before
// the caption.
void ucrOvertime::Requery(bool currentMonth, const QDate& date, const clsSummary& summary) {
    FuncTrace trace("ucrOvertime.Requery");
    m_queried = true;
    m_current = currentMonth;
    m_date = date;
    const std::shared_ptr<clsDatabase> db = session().store;
    const std::shared_ptr<clsCurUser> user = session().profile;
    double total = 0;
    double uncut = 0;
    if (db && user) {
        if (currentMonth) {
            total = db->GetUeberstundenBisHeute(*user, true);
            uncut = db->GetUeberstundenBisHeute(*user, false);
        } else {
            total = db->GetUeberstundenBis(*user, date.month(), date.year(), true);
            uncut = db->GetUeberstundenBis(*user, date.month(), date.year(), false);
        }
    }
    m_label7->setText(currentMonth ? msg(1, "Überstunden bis heute")
                                   : msg(2, "Überstunden bis Ende") + QLatin1Char(' ') + monthName(date));
    m_objMoreAll->setText(hours(total));
    m_objMoreDay->setText(hours(summary.OverHours()));
    m_lblMoreDay->setText(msg(3, "Überstunden im") + QLatin1Char(' ') + monthName(date));
    m_lblMoreDay->setVisible(!currentMonth);
    m_objMoreDay->setVisible(!currentMonth);
    m_objMoreDayUntilNow->setText(hours(summary.OverHoursCurrent()));
    m_lblMoreDayUntilNow->setText(msg(4, "Überstunden im %s bis heute").replace(QStringLiteral("%s"), monthName(date)));
    m_lblMoreDayUntilNow->setVisible(currentMonth);
    m_objMoreDayUntilNow->setVisible(currentMonth);
    // Any key other than '-' checks "Begrenzen auf", and only 'P' checks the paid box.
    m_chkRestricted->setChecked(summary.OvertimeKey() != QLatin1Char('-'));
    // setChecked does not emit clicked, so the enabled states are synced here by hand.
    restrictedClicked();
    m_txtMaxOvertime->setText(tenths(summary.MaximumOvertime()));
    m_chkPayed->setChecked(summary.OvertimeKey() == QLatin1Char('P'));
    m_chkPayed->setText(hours(std::max(0.0, uncut - total)) + QLatin1Char(' ') + m_payedCaption);
    // The caption cannot wrap: the tab takes its width.
    m_chkPayed->setMinimumWidth(m_chkPayed->sizeHint().width());
    // The fields now hold stored values, so there is nothing to save.
    m_cmdUpdate->setEnabled(false);
}

void ucrOvertime::Update() {
    FuncTrace trace("ucrOvertime.Update");
    if (!mayStore())
        return;
    const std::shared_ptr<clsDatabase> db = session().store;
    const std::shared_ptr<clsCurUser> user = session().profile;
    const std::optional<double> cap = number(m_txtMaxOvertime->text());
    // An unreadable or negative cap stores nothing and reports a format error.
    if (!db || !user || !cap || *cap < 0) {
        information(msg(8, "Formatierungsfehler"));
        m_cmdUpdate->setEnabled(false);
        return;
    }
    tip(msg(5, "") + QStringLiteral("\n\n") + msg(6, ""));
    const QDate d = shownDate();
    // The key is taken from the two checkboxes as they stand, even when the cap field is disabled.
    const QChar key = OvertimeKeyOf(m_chkRestricted->isChecked(), m_chkPayed->isChecked());
    const bool ok = ChangeMonthSummary(*db, *user, d.month(), d.year(), [&](clsSummary& s) {
        s.setMaximumOvertime(*cap);
        s.setOvertimeKey(key.unicode());
    });
    if (!ok)
        information(msg(7, "Die Änderung konnte nicht gespeichert werden. Es wurde nichts geändert."));
    // Reads the summary back and redraws, so the panel shows what the store holds whether or not
    // the change went through. It keeps the last Requery's date when that date is valid.
    if (const std::shared_ptr<clsSummary> s = db->GetSummary(*user, d.month(), d.year()))
        Requery(m_current, m_date.isValid() ? m_date : d, *s);
    m_cmdUpdate->setEnabled(false);
}

// ---- rules ------------------------------------------------------------------------------------

ucrRegeln::ucrRegeln(const QString& typeName, bool employee, QWidget* parent)
    : AnalysisPanel(typeName, parent), m_employee(employee) {
    auto* grid = compactGrid(this);
    int row = 0;
    // Freelancers get only the drive-time and state rows.
    if (employee) {
        addLabel(grid, "lblWochentage", "Tage je Woche", row);
        m_objWochentage = addField(grid, "objWochentage", row);
        addUnit(grid, "lblWochentageUnit", "Tage", row++);
        addLabel(grid, "lblWochenstunden", "Wochenstunden", row);
        m_objWochenstunden = addField(grid, "objWochenstunden", row);
        addUnit(grid, "lblWochenstundenUnit", "Std.", row++);
    }
    addLabel(grid, "lblDriveTimeSetting", "Fahrtzeit", row);
    m_objDriveTimeSetting = addField(grid, "objDriveTimeSetting", row);
    addUnit(grid, "lblDriveTimeUnit", "%", row++);
    addLabel(grid, "lblBundesland", "Feiertage für:", row++);
    m_objBundesland = new QComboBox(this);
    m_objBundesland->setObjectName(QStringLiteral("objBundesland"));
    m_objBundesland->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_objBundesland->setMinimumContentsLength(18);
    grid->addWidget(m_objBundesland, row++, 0, 1, 3);
    grid->addWidget(m_cmdUpdate, row++, 1, 1, 2, Qt::AlignRight);
    grid->setRowStretch(row, 1);
    // activated fires only on a user's choice, so setCurrentIndex in Requery leaves Update off.
    connect(m_objBundesland, &QComboBox::activated, this, [this] { edited(); });
    connect(m_cmdUpdate, &QPushButton::clicked, this, &ucrRegeln::Update);
}

// The states are sorted before "(keine Feiertage)" is added, so that entry always stays at index
// 0. Requery and Update both rely on this.
void ucrRegeln::initializeValues() {
    m_objBundesland->clear();
    QStringList states;
    if (const std::shared_ptr<clsDatabase> db = session().store; db && db->isConnected())
        states = GetCountryStateList(*db);
    states.sort(Qt::CaseInsensitive);
    m_objBundesland->addItem(msg(7, "(keine Feiertage)"));
    m_objBundesland->addItems(states);
}

// Retitles entry 0 in the new language, then shows the values again.
void ucrRegeln::requeryTexts() {
    if (m_objBundesland->count() > 0)
        m_objBundesland->setItemText(0, msg(7, "(keine Feiertage)"));
    Requery();
}

void ucrRegeln::Requery() {
    FuncTrace trace("ucrRegeln.Requery");
    const std::shared_ptr<clsSummary> s = shownSummary();
    if (!s)
        return;
    int index = 0;
    // A state below 1 shows entry 0. A state that is known but not in the list also falls to 0,
    // because findText returns -1.
    if (s->Bundesland() >= 1) {
        if (const std::shared_ptr<clsDatabase> db = session().store) {
            const LaenderRecord r = FindLaenderByID(*db, s->Bundesland());
            if (!r.isEmpty())
                index = std::max(0, m_objBundesland->findText(r.Land + QStringLiteral(" / ") + r.Bundesland));
        }
    }
    m_objBundesland->setCurrentIndex(index);
    if (m_objWochentage)
        m_objWochentage->setText(QString::number(s->DaysInWeek()));
    if (m_objWochenstunden)
        m_objWochenstunden->setText(tenths(s->HoursInWeek()));
    m_objDriveTimeSetting->setText(tenths(s->DriveTimeSetting()));
    m_cmdUpdate->setEnabled(false);
}

void ucrRegeln::Update() {
    FuncTrace trace("ucrRegeln.Update");
    if (!mayStore())
        return;
    const std::shared_ptr<clsDatabase> db = session().store;
    const std::shared_ptr<clsCurUser> user = session().profile;
    if (!db || !user)
        return;
    const std::optional<double> drive = number(m_objDriveTimeSetting->text());
    // Freelancers store no hours or days, so 0 stands in and passes the checks.
    std::optional<double> hoursInWeek = m_employee ? number(m_objWochenstunden->text()) : std::optional<double>(0.0);
    std::optional<double> days = m_employee ? number(m_objWochentage->text()) : std::optional<double>(0.0);
    // Days must be a whole, non-negative number. For example, 4.5 is refused here.
    if (!drive || !hoursInWeek || !days || *hoursInWeek < 0 || *days < 0 || *days != std::floor(*days)) {
        information(msg(10, "Bitte geben Sie in jedes Feld eine Zahl ein."));
        return;
    }
    const int daysInWeek = int(*days);
    // The returned number picks both the message and its designed text, so it must stay below the
    // six entries of designed.
    if (const int failed = RulesCheckMessage(*hoursInWeek, daysInWeek, *drive, m_employee)) {
        static const char* const designed[] = {"", "", "Die Wochenarbeitszeit ist länger als die Arbeitstage mal 24 Stunden.",
                                               "Eine Woche hat höchstens 7 Arbeitstage.", "",
                                               "Die Fahrtzeit kann nur zu 0 bis 100 Prozent angerechnet werden."};
        information(msg(failed, designed[failed]));
        return;
    }
    tip(msg(8, "") + QStringLiteral("\n\n") + msg(9, ""));
    const QStringList parts = m_objBundesland->currentText().split(QStringLiteral(" / "));
    // Only text that splits into exactly two parts is looked up. "(keine Feiertage)" gives one
    // part and so state 0.
    const int state = parts.size() == 2 ? FindLaenderByName(*db, parts[0], parts[1]).ID : 0;
    const QDate d = shownDate();
    // The stored state is read before the change, so a new state empties the work list before the
    // summary is written.
    const std::shared_ptr<clsSummary> before = db->GetSummary(*user, d.month(), d.year());
    if (before && state != before->Bundesland() && m_host.emptyWorkList)
        m_host.emptyWorkList();
    const bool ok = ChangeMonthSummary(*db, *user, d.month(), d.year(), [&](clsSummary& s) {
        if (m_employee) {
            s.setHoursInWeek(*hoursInWeek);
            s.setDaysInWeek(daysInWeek);
        }
        s.setDriveTimeSetting(*drive);
        s.setBundesland(state);
    });
    if (!ok)
        information(msg(6, "Die Regeln des Monats konnten nicht gespeichert werden. Es wurde nichts geändert."));
    // The rescan runs whether or not storing succeeded.
    if (m_host.rescan)
        m_host.rescan();
    m_cmdUpdate->setEnabled(false);
}

// ---- vacation ---------------------------------------------------------------------------------

ucrUrlaub::ucrUrlaub(const QString& typeName, bool employee, QWidget* parent)
    : AnalysisPanel(typeName, parent), m_employee(employee) {
    auto* grid = compactGrid(this);
    int row = 0;
    if (employee) {
        addLabel(grid, "lblHoliday", "Jahresurlaub", row);
        m_objHoliday = addField(grid, "objHoliday", row);
        addUnit(grid, "lblHolidayUnit", "Tage", row++);
    }
    m_lblHolidayInMonth = addLabel(grid, "lblHolidayInMonth", "Urlaub im", row);
    m_objHolidayInMonth = addField(grid, "objHolidayInMonth", row, 1, true);
    addUnit(grid, "lblHolidayInMonthUnit", "Tage", row++);
    m_lblRestHoliday = addLabel(grid, "lblRestHoliday", "Resturlaub", row);
    m_objRestHoliday = addField(grid, "objRestHoliday", row, 1, true);
    addUnit(grid, "lblRestHolidayUnit", "Tage", row++);
    m_lblRestHolidayUntil = addLabel(grid, "lblRestHolidayUntil", "Resturlaub bis", row);
    m_objRestHolidayUntil = addField(grid, "objRestHolidayUntil", row, 1, true);
    addUnit(grid, "lblRestHolidayUntilUnit", "Tage", row++);
    // Freelancers cannot edit anything, so their Update button is hidden.
    if (employee)
        grid->addWidget(m_cmdUpdate, row++, 1, 1, 2, Qt::AlignRight);
    else
        m_cmdUpdate->hide();
    grid->setRowStretch(row, 1);
    connect(m_cmdUpdate, &QPushButton::clicked, this, &ucrUrlaub::Update);
}

void ucrUrlaub::Requery() {
    FuncTrace trace("ucrUrlaub.Requery");
    const std::shared_ptr<clsSummary> s = shownSummary();
    const std::shared_ptr<clsDatabase> db = session().store;
    const std::shared_ptr<clsCurUser> user = session().profile;
    if (!s || !db || !user)
        return;
    const QDate d = shownDate();
    const QString year = QString::number(d.year());
    // The December summary of the shown year supplies the year-end figure, and 0 is shown when
    // there is none.
    const std::shared_ptr<clsSummary> december = db->GetSummary(*user, 12, d.year());
    const QString name = monthName(d);
    // Employees see the vacation still left, while freelancers see the vacation taken.
    if (m_employee) {
        m_objHoliday->setText(QString::number(s->holiday()));
        m_lblHolidayInMonth->setText(msg(1, "Urlaubstage im") + QLatin1Char(' ') + name);
        m_lblRestHoliday->setText(msg(2, "Resturlaub") + QLatin1Char(' ') + year + QStringLiteral(", ") + msg(3, "Jahresende"));
        m_lblRestHolidayUntil->setText(msg(2, "Resturlaub") + QLatin1Char(' ') + year + QStringLiteral(", ")
                                       + msg(4, "Ende") + QLatin1Char(' ') + name);
        m_objRestHoliday->setText(tenths(december ? december->HolidayRestUntilNow() : 0.0));
        m_objRestHolidayUntil->setText(tenths(s->HolidayRestUntilNow()));
    } else {
        m_lblHolidayInMonth->setText(msg(5, "Urlaubstage im") + QLatin1Char(' ') + name);
        m_lblRestHoliday->setText(msg(1, "Urlaub genommen") + QLatin1Char(' ') + year + QStringLiteral(", ") + msg(3, "Jahresende"));
        m_lblRestHolidayUntil->setText(msg(1, "Urlaub genommen") + QLatin1Char(' ') + year + QStringLiteral(", ")
                                       + msg(4, "Ende") + QLatin1Char(' ') + name);
        m_objRestHoliday->setText(tenths(december ? december->HolidayUntilNow() : 0.0));
        m_objRestHolidayUntil->setText(tenths(s->HolidayUntilNow()));
    }
    m_objHolidayInMonth->setText(tenths(s->HolidayInMonth()));
    m_cmdUpdate->setEnabled(false);
}

void ucrUrlaub::Update() {
    FuncTrace trace("ucrUrlaub.Update");
    if (!mayStore())
        return;
    const std::shared_ptr<clsDatabase> db = session().store;
    const std::shared_ptr<clsCurUser> user = session().profile;
    if (!m_employee || !db || !user)
        return;
    const std::optional<double> days = number(m_objHoliday->text());
    // The entitlement limit is checked before the format, on the value cut to an int, so a
    // too-large number gets the limit message rather than a format error.
    if (days && !VacationEntitlementAccepted(int(*days))) {
        information(msg(5, "Ein Urlaubsanspruch von 361 Tagen und mehr ist nicht möglich."));
        return;
    }
    if (!days || *days < 0 || *days != std::floor(*days)) {
        information(msg(8, "Formatierungsfehler"));
    } else {
        tip(msg(6, "") + QStringLiteral("\n\n") + msg(7, ""));
        const QDate d = shownDate();
        const bool ok = ChangeMonthSummary(*db, *user, d.month(), d.year(), [&](clsSummary& s) { s.setHoliday(int(*days)); });
        if (!ok)
            information(msg(9, "Der Urlaubsanspruch konnte nicht gespeichert werden. Es wurde nichts geändert."));
    }
    // The rescan runs after a format error too.
    if (m_host.rescan)
        m_host.rescan();
    m_cmdUpdate->setEnabled(false);
}

// ---- placing them -----------------------------------------------------------------------------

namespace {
// Gives the tab page a vertical layout on first use, so two panels can share one page and the
// hidden one takes no room.
template <typename T>
T* place(QTabWidget* tabs, int index, T* panel) {
    QWidget* page = tabs->widget(index);
    if (!page->layout()) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(2, 2, 2, 2);
    }
    panel->setParent(page);
    page->layout()->addWidget(panel);
    return panel;
}
} // namespace

AnalysisPanels::AnalysisPanels(QTabWidget* tabs, const AnalysisHost& host) : m_tabs(tabs), m_host(host) {
    // The main window's pages: work time, overtime, vacation, sickness, rules, working-time law.
    m_overtimeTab = 1;
    m_overtime = place(tabs, m_overtimeTab, new ucrOvertime);
    m_vacationEmployee = place(tabs, 2, new ucrUrlaubAngestellter);
    m_vacationFreelancer = place(tabs, 2, new ucrUrlaubFreiberufler);
    m_rulesEmployee = place(tabs, 4, new ucrRegelnAngestellter);
    m_rulesFreelancer = place(tabs, 4, new ucrRegelnFreiberufler);
    // The freelancer panels stay hidden until Requery sees a freelancer profile.
    m_rulesFreelancer->hide();
    m_vacationFreelancer->hide();
    m_workTime = place(tabs, 5, new WorkTimePanel);
}

void AnalysisPanels::ShowWorkTime(const worktime::ProfileCheck& check, const worktime::WorkTimeTexts& texts) {
    m_workTime->Show(check, texts);
}

void AnalysisPanels::Initialize() {
    // WorkTimePanel is not in this list. It gets its content only through ShowWorkTime.
    for (AnalysisPanel* p : std::initializer_list<AnalysisPanel*>{m_overtime, m_rulesEmployee, m_rulesFreelancer,
                                                                  m_vacationEmployee, m_vacationFreelancer})
        p->Initialize(m_host);
}

void AnalysisPanels::Requery(const clsCurUser& user, const QDate& shown, const clsSummary& summary) {
    // A new store or profile initializes the panels again (state list, rights).
    const std::shared_ptr<clsDatabase> db = m_host.session ? m_host.session().store : nullptr;
    // m_initializedFor holds the store weakly. A store that has gone away locks to null and
    // differs from a new one, so a new store or another user name sets the panels up again.
    if (db != m_initializedFor.lock() || user.User() != m_initializedUser) {
        Initialize();
        m_initializedFor = db;
        m_initializedUser = user.User();
    }
    const bool employee = !user.Selbststaendig();
    // The overtime tab exists only for employees.
    m_tabs->setTabVisible(m_overtimeTab, employee);
    m_rulesEmployee->setVisible(employee);
    m_vacationEmployee->setVisible(employee);
    m_rulesFreelancer->setVisible(!employee);
    m_vacationFreelancer->setVisible(!employee);
    (employee ? m_vacationEmployee : m_vacationFreelancer)->Requery();
    (employee ? m_rulesEmployee : m_rulesFreelancer)->Requery();
    const QDate today = Clock::today();
    // The shown month counts as current only when both its month and its year match today.
    const bool current = shown.month() == today.month() && shown.year() == today.year();
    if (employee)
        m_overtime->Requery(current, shown, summary);
}

} // namespace hf::timesheet
