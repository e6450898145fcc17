// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

// Builds four frames from top to bottom: employment, holiday region, working time with overtime
// limits, and travel time. The employment choice decides what the working-time frame allows.
ucrRegeln::ucrRegeln(QWidget* parent) : StepPage(QStringLiteral("ucrRegeln"), parent) {
    auto* fraVerhaeltnis = makeFrame(QStringLiteral("fraArbeitsverhaeltnis"), QStringLiteral("Arbeitsverhältnis"), this);
    m_optAngestellter = makeOption(QStringLiteral("optAngestellter"), QStringLiteral("Angestellter"), fraVerhaeltnis);
    m_optSelbststaendig = makeOption(QStringLiteral("optSelbststaendig"), QStringLiteral("Selbstständig / Freiberuflich"), fraVerhaeltnis);
    auto* vLayout = new QHBoxLayout(fraVerhaeltnis);
    vLayout->addWidget(m_optAngestellter);
    vLayout->addWidget(m_optSelbststaendig);
    vLayout->addStretch(1);

    auto* fraFeiertage = makeFrame(QStringLiteral("fraFeiertage"), QStringLiteral("Feiertage berechnen für:"), this);
    m_objLand = new QComboBox(fraFeiertage);
    m_objLand->setObjectName(QStringLiteral("objLand"));
    m_objBundesland = new QComboBox(fraFeiertage);
    m_objBundesland->setObjectName(QStringLiteral("objBundesland"));
    for (QComboBox* c : {m_objLand, m_objBundesland}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(14);
    }
    auto* fLayout = new QHBoxLayout(fraFeiertage);
    fLayout->addWidget(m_objLand, 1);
    fLayout->addWidget(m_objBundesland, 1);

    m_fraArbeitszeit = makeFrame(QStringLiteral("fraArbeitszeit"), QStringLiteral("Arbeitszeit"), this);
    auto* grid = new QGridLayout(m_fraArbeitszeit);
    int r = 0;
    // addRow captures r by reference and advances it, so rows land one under another, with a buddy
    // label in column 0 and a unit label in column 2. It returns the unit label so the overtime
    // row can keep it for enabling later.
    auto addRow = [&](const QString& lblName, const QString& caption, QLineEdit* edit,
                      const QString& unitName, const QString& unit) {
        auto* label = makeLabel(lblName, caption, m_fraArbeitszeit);
        label->setBuddy(edit);
        auto* unitLabel = makeLabel(unitName, unit, m_fraArbeitszeit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(unitLabel, r, 2);
        ++r;
        return unitLabel;
    };
    m_objWochentage = makeNumber(QStringLiteral("objWochentage"), m_fraArbeitszeit);
    m_objWochenarbeitszeit = makeNumber(QStringLiteral("objWochenarbeitszeit"), m_fraArbeitszeit);
    m_objJahresurlaub = makeNumber(QStringLiteral("objJahresurlaub"), m_fraArbeitszeit);
    addRow(QStringLiteral("lblWochentage"), QStringLiteral("Arbeitstage in der Woche"), m_objWochentage,
           QStringLiteral("lblWochentageUnit"), QStringLiteral("Tage"));
    addRow(QStringLiteral("lblWochenarbeitszeit"), QStringLiteral("Wochenarbeitszeit"), m_objWochenarbeitszeit,
           QStringLiteral("lblWochenarbeitszeitUnit"), QStringLiteral("Stunden"));
    addRow(QStringLiteral("lblJahresurlaub"), QStringLiteral("Jahresurlaub"), m_objJahresurlaub,
           QStringLiteral("lblJahresurlaubUnit"), QStringLiteral("Tage"));
    m_chkOvertimeRestricted = new QCheckBox(QStringLiteral("Überstundenanzahl im Monat beschränken"), m_fraArbeitszeit);
    m_chkOvertimeRestricted->setObjectName(QStringLiteral("chkOvertimeRestricted"));
    // The checkbox spans all three columns on a row of its own, between the vacation row and the
    // maximum-overtime row.
    grid->addWidget(m_chkOvertimeRestricted, r++, 0, 1, 3);
    m_txtMaxOvertime = makeNumber(QStringLiteral("txtMaxOvertime"), m_fraArbeitszeit);
    m_lblMaxOvertimeUnit = addRow(QStringLiteral("lblMaxOvertime"), QStringLiteral("Maximale Überstunden"),
                                  m_txtMaxOvertime, QStringLiteral("lblMaxOvertimeUnit"), QStringLiteral("Stunden"));
    // addRow does not return the caption label, so it is found again by object name. Its indent of
    // 20 matches the spacing before the paid checkbox, marking both as depending on the
    // restriction.
    m_lblMaxOvertime = m_fraArbeitszeit->findChild<QLabel*>(QStringLiteral("lblMaxOvertime"));
    m_lblMaxOvertime->setIndent(20);
    m_chkOvertimePayed = new QCheckBox(QStringLiteral("Überstunden werden ausbezahlt"), m_fraArbeitszeit);
    m_chkOvertimePayed->setObjectName(QStringLiteral("chkOvertimePayed"));
    auto* payedRow = new QHBoxLayout;
    payedRow->addSpacing(20);
    payedRow->addWidget(m_chkOvertimePayed);
    grid->addLayout(payedRow, r++, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    auto* fraFahrtzeit = makeFrame(QStringLiteral("fraFahrtzeit"), QStringLiteral("Fahrtzeit"), this);
    m_objFahrtzeitanrechnung = makeNumber(QStringLiteral("objFahrtzeitanrechnung"), fraFahrtzeit);
    auto* dGrid = new QGridLayout(fraFahrtzeit);
    auto* lblDrive = makeLabel(QStringLiteral("lblFahrtzeitanrechnung"), QStringLiteral("Fahrtzeitanrechnung zu"), fraFahrtzeit);
    lblDrive->setBuddy(m_objFahrtzeitanrechnung);
    dGrid->addWidget(lblDrive, 0, 0);
    dGrid->addWidget(m_objFahrtzeitanrechnung, 0, 1);
    dGrid->addWidget(makeLabel(QStringLiteral("lblFahrtzeitanrechnungUnit"), QStringLiteral("Prozent"), fraFahrtzeit), 0, 2);
    dGrid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraVerhaeltnis);
    layout->addWidget(fraFeiertage);
    layout->addWidget(m_fraArbeitszeit);
    layout->addWidget(fraFahrtzeit);
    layout->addStretch(1);

    // The label column of both number frames lines up.
    const int labelWidth = std::max({lblDrive->sizeHint().width(),
                                     m_fraArbeitszeit->findChild<QLabel*>(QStringLiteral("lblWochentage"))->sizeHint().width(),
                                     m_lblMaxOvertime->sizeHint().width()});
    // The widest of the travel label, the weekdays label and the overtime label sets column 0 in
    // both grids.
    grid->setColumnMinimumWidth(0, labelWidth);
    dGrid->setColumnMinimumWidth(0, labelWidth);

    // Employee is checked before the toggled connection exists, so no handler runs here;
    // applyEmployment below sets the enabled state once.
    m_optAngestellter->setChecked(true);
    // Skipped while Load sets values. Load calls applyEmployment itself once everything is filled
    // in.
    connect(m_optSelbststaendig, &QRadioButton::toggled, this, [this] {
        if (!m_loading)
            applyEmployment();
    });
    connect(m_chkOvertimeRestricted, &QCheckBox::toggled, this, [this] { applyOvertime(); });
    // activated fires only on a user's choice, not when Load sets the index, so loading never
    // resets the state list.
    connect(m_objLand, &QComboBox::activated, this, &ucrRegeln::countryChosen);
    applyEmployment();
}

bool ucrRegeln::Selbststaendig() const { return m_optSelbststaendig->isChecked(); }

// The limit fields are usable only for an employee with the restriction checked. A freelancer
// disables them, although the checkbox keeps its state.
void ucrRegeln::applyOvertime() {
    const bool on = m_optAngestellter->isChecked() && m_chkOvertimeRestricted->isChecked();
    m_lblMaxOvertime->setEnabled(on);
    m_txtMaxOvertime->setEnabled(on);
    m_lblMaxOvertimeUnit->setEnabled(on);
    m_chkOvertimePayed->setEnabled(on);
}

void ucrRegeln::applyEmployment() {
    const bool employee = m_optAngestellter->isChecked();
    // Disabling the frame also disables every child in it, including both overtime checkboxes.
    m_fraArbeitszeit->setEnabled(employee);
    if (!employee) {
        // A freelancer is measured against a plain full-time week.
        m_objWochentage->setText(QStringLiteral("5"));
        // Hours go through FormatNumber while days stay plain integers, the same way Load writes
        // them.
        m_objWochenarbeitszeit->setText(FormatNumber(40));
        m_objJahresurlaub->setText(QStringLiteral("30"));
    }
    applyOvertime();
}

// Lists the rows of one country; each item's data is the row's ID, which Save stores. A row whose
// state is "-" shows msg(8) in its place.
void ucrRegeln::fillStates(const QString& country) {
    m_objBundesland->clear();
    for (const LaenderRow& row : m_rows)
        if (row.Land == country)
            m_objBundesland->addItem(row.Bundesland == QLatin1String("-") ? msg(8) : row.Bundesland, row.ID);
}

// Index 0 is the msg(7) entry Load puts first, meaning no country. That entry, or -1, disables the
// state box. Any other country refills the states and picks the first.
void ucrRegeln::countryChosen(int index) {
    if (index <= 0) {
        m_objBundesland->setEnabled(false);
        return;
    }
    m_objBundesland->setEnabled(true);
    fillStates(m_objLand->itemText(index));
    m_objBundesland->setCurrentIndex(0);
}

void ucrRegeln::Load(WizardStore* s) {
    if (!s)
        return;
    m_loading = true;
    const RegelnValues v = s->GetRegeln();
    m_rows = s->Laender();
    m_objLand->clear();
    // The country box gets msg(7) first, then each distinct country in row order. For example,
    // rows A/x, B/y, A/z give the entries msg(7), A, B.
    m_objLand->addItem(msg(7));
    QStringList countries;
    for (const LaenderRow& row : m_rows)
        if (!countries.contains(row.Land))
            countries << row.Land;
    m_objLand->addItems(countries);
    m_objBundesland->clear();
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const LaenderRow& row) { return row.ID == v.LaenderID; });
    // A LaenderID below 1, or one not found in the rows, shows the no-country entry. Otherwise the
    // index is the country's position in the distinct list plus one for the leading entry; in the
    // example above, B is index 2.
    if (v.LaenderID < 1 || found == m_rows.cend()) {
        m_objLand->setCurrentIndex(0);
        m_objBundesland->setEnabled(false);
    } else {
        m_objLand->setCurrentIndex(int(countries.indexOf(found->Land)) + 1);
        fillStates(found->Land);
        m_objBundesland->setCurrentIndex(m_objBundesland->findData(found->ID));
        m_objBundesland->setEnabled(true);
    }
    m_objWochenarbeitszeit->setText(FormatNumber(v.Wochenstunden));
    m_objFahrtzeitanrechnung->setText(FormatNumber(v.Fahrtzeitanrechnung));
    // Days and vacation are shown rounded to whole numbers; qRound rounds halves away from zero,
    // so 4.5 shows as 5.
    m_objWochentage->setText(QString::number(qRound(v.Wochentage)));
    m_objJahresurlaub->setText(QString::number(qRound(v.Jahresurlaub)));
    // '-' means unrestricted and 'P' restricted and paid. Any other key counts as restricted and
    // not paid, matching the 'C' that Save writes.
    m_chkOvertimeRestricted->setChecked(v.OvertimeKey != '-');
    m_chkOvertimePayed->setChecked(v.OvertimeKey == 'P');
    m_txtMaxOvertime->setText(FormatNumber(v.MaximumOvertime));
    (v.Selbststaendig ? m_optSelbststaendig : m_optAngestellter)->setChecked(true);
    // m_loading is cleared first; applyEmployment then sets the enabled state and, for a
    // freelancer, the default week.
    m_loading = false;
    applyEmployment();
}

// Going back passes without checks. Parsing stops at the first failure. The maximum overtime is
// parsed only while its field is enabled; otherwise it stays 0 and passes the sign check.
bool ucrRegeln::Validate(bool bolForward) {
    if (!bolForward)
        return true;
    double hours = 0, days = 0, vacation = 0, drive = 0, maxOvertime = 0;
    const bool numbers = ParseNumber(m_objWochenarbeitszeit->text(), hours)
        && ParseNumber(m_objWochentage->text(), days) && ParseNumber(m_objJahresurlaub->text(), vacation)
        && ParseNumber(m_objFahrtzeitanrechnung->text(), drive)
        && (!m_txtMaxOvertime->isEnabled() || ParseNumber(m_txtMaxOvertime->text(), maxOvertime));
    if (!numbers) {
        informationBox(msg(6));
        return false;
    }
    bool passed = true;
    // Every range check runs and each failure shows its own message, so several boxes can appear
    // one after another.
    if (hours < 0 || days < 0 || vacation < 0 || drive < 0 || maxOvertime < 0) {
        informationBox(msg(9));
        passed = false;
    }
    // Weekly hours may not exceed 24 per working day, rounded: 5 days allow 120 hours, 0 days
    // allow none.
    if (hours > std::round(days * 24)) {
        informationBox(msg(2));
        passed = false;
    }
    if (days > 7) {
        informationBox(msg(3));
        passed = false;
    }
    // 260 vacation days is the upper bound, and travel credit is a percentage of at most 100.
    if (vacation > 260) {
        informationBox(msg(4));
        passed = false;
    }
    if (drive > 100) {
        informationBox(msg(5));
        passed = false;
    }
    // Rules that failed a check are not stored: the user corrects them and goes on.
    return passed && Save();
}

bool ucrRegeln::Save() {
    WizardStore* s = store();
    if (!s)
        return false;
    RegelnValues v;
    // ParseNumber's results are ignored here; the same texts were checked in Validate.
    ParseNumber(m_objWochenarbeitszeit->text(), v.Wochenstunden);
    ParseNumber(m_objWochentage->text(), v.Wochentage);
    ParseNumber(m_objJahresurlaub->text(), v.Jahresurlaub);
    ParseNumber(m_objFahrtzeitanrechnung->text(), v.Fahrtzeitanrechnung);
    double maxOvertime = 0;
    ParseNumber(m_txtMaxOvertime->text(), maxOvertime);
    v.MaximumOvertime = maxOvertime;
    // No country stores 0; otherwise the ID comes from the chosen state item's data.
    v.LaenderID = m_objLand->currentIndex() <= 0 ? 0 : m_objBundesland->currentData().toInt();
    v.Selbststaendig = m_optSelbststaendig->isChecked();
    // A freelancer always stores the 5 days, 40 hours and 30 vacation days of applyEmployment,
    // whatever the fields hold.
    if (v.Selbststaendig) {
        v.Wochentage = 5;
        v.Wochenstunden = 40;
        v.Jahresurlaub = 30;
    }
    // Unrestricted gives '-', restricted and paid 'P', restricted and unpaid 'C'. The paid box
    // counts only while the restriction is checked.
    v.OvertimeKey = !m_chkOvertimeRestricted->isChecked() ? '-' : m_chkOvertimePayed->isChecked() ? 'P' : 'C';
    if (!s->SetRegeln(v)) {
        informationBox(msg(10));
        return false;
    }
    return true;
}

} // namespace hf
