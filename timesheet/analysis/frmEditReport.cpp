// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/analysis/frmEditReport.h"

#include "services/Clock.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "services/ui/FormControls.h"
#include "store/clsDatabase.h"
#include "timesheet/analysis/Statistic.h"
#include "timesheet/entries/EditorContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hf::timesheet {

// The widgets are built and connected first, then the localizer imports its texts, and only then
// does load() fill them from the filter. The fixed size is taken last, so the size hint already
// covers the loaded title and project list. The width is at least 360 and the height comes from
// the hint.
frmEditReport::frmEditReport(clsSimpleStatistic& filter, QWidget* parent) : QDialog(parent), m_filter(filter) {
    setObjectName(QStringLiteral("frmEditReport"));
    setWindowTitle(QStringLiteral("Auswertung"));
    auto* outer = new QVBoxLayout(this);

    auto* titleLine = new QHBoxLayout;
    auto* lblTitle = new QLabel(QStringLiteral("Berichtstitel :"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_txtTitle = new QLineEdit(this);
    m_txtTitle->setObjectName(QStringLiteral("txtTitle"));
    titleLine->addWidget(lblTitle);
    titleLine->addWidget(m_txtTitle, 1);
    outer->addLayout(titleLine);

    auto* frmDate = new QGroupBox(QStringLiteral("Datumsbereich"), this);
    frmDate->setObjectName(QStringLiteral("frmDate"));
    auto* dateForm = new QFormLayout(frmDate);
    m_cboTime = new QComboBox(frmDate);
    m_cboTime->setObjectName(QStringLiteral("cboTime"));
    // Item i is range i, with its text number 30 + i in the filter's texts, so the combo index and
    // the range value stored by TimeData are the same number. ChangeLanguage relies on this same
    // mapping.
    for (int i = 0; i < Range::Count; ++i)
        m_cboTime->addItem(m_filter.GetTextString(30 + i));
    auto* lblTime = new QLabel(QStringLiteral("Zeitraum :"), frmDate);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    dateForm->addRow(lblTime, m_cboTime);
    // Four-digit years, as the entry editor shows them.
    m_dtVon = DateBox("dtVon", frmDate);
    m_dtBis = DateBox("dtBis", frmDate);
    auto* lblVon = new QLabel(QStringLiteral("Von :"), frmDate);
    lblVon->setObjectName(QStringLiteral("lblVon"));
    auto* lblBis = new QLabel(QStringLiteral("Bis :"), frmDate);
    lblBis->setObjectName(QStringLiteral("lblBis"));
    dateForm->addRow(lblVon, m_dtVon);
    dateForm->addRow(lblBis, m_dtBis);
    outer->addWidget(frmDate);

    auto* frmProjects = new QGroupBox(QStringLiteral("Projekte auswerten"), this);
    frmProjects->setObjectName(QStringLiteral("frmProjects"));
    auto* projectBox = new QVBoxLayout(frmProjects);
    m_optAll = new QRadioButton(QStringLiteral("Alle Projekte auswerten"), frmProjects);
    m_optAll->setObjectName(QStringLiteral("optAll"));
    m_optSelect = new QRadioButton(QStringLiteral("Projekte selektieren"), frmProjects);
    m_optSelect->setObjectName(QStringLiteral("optSelect"));
    m_lstProjects = new QListWidget(frmProjects);
    m_lstProjects->setObjectName(QStringLiteral("lstProjects"));
    m_lstProjects->setSelectionMode(QAbstractItemView::MultiSelection);
    m_lstProjects->setSortingEnabled(true);
    projectBox->addWidget(m_optAll);
    projectBox->addWidget(m_optSelect);
    projectBox->addWidget(m_lstProjects);
    outer->addWidget(frmProjects, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &frmEditReport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmEditReport::reject);
    outer->addWidget(buttons);

    // This is connected only after the date boxes exist. Adding the first item above moves the
    // current index from −1 to 0, and rangeChanged reads both date boxes.
    connect(m_cboTime, &QComboBox::currentIndexChanged, this, &frmEditReport::rangeChanged);
    // The list is editable only while "Projekte selektieren" is checked. Checking "Alle Projekte"
    // unchecks it, because the two radio buttons share a parent, and that disables the list again.
    connect(m_optSelect, &QRadioButton::toggled, m_lstProjects, &QWidget::setEnabled);

    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    load();
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

// The texts are replaced in place with setItemText, so the chosen range keeps its index across a
// language change.
void frmEditReport::ChangeLanguage() {
    m_loc.ImportStrings();
    for (int i = 0; i < Range::Count; ++i)
        m_cboTime->setItemText(i, m_filter.GetTextString(30 + i));
}

// The date boxes first get defaults: on the 17th of a month, Von is the 1st and Bis the 17th.
// Stored dates override them only for the custom range, and only when they are valid.
void frmEditReport::load() {
    const QDate today = Clock::today();
    m_dtVon->setDate(QDate(today.year(), today.month(), 1));
    m_dtBis->setDate(today);
    // A stored value outside 0…Count−1, such as −1, shows the first range. The custom check below
    // still uses the unclamped value.
    m_cboTime->setCurrentIndex(std::clamp(m_filter.TimeData(), 0, Range::Count - 1));
    m_txtTitle->setText(m_filter.Title());
    if (m_filter.TimeData() == Range::Custom) {
        if (m_filter.TimeVon().isValid())
            m_dtVon->setDate(m_filter.TimeVon());
        if (m_filter.TimeBis().isValid())
            m_dtBis->setDate(m_filter.TimeBis());
    }
    // This is called directly because setCurrentIndex emits no signal when the index does not
    // change, for example when a stored 0 meets the combo already at 0.
    rangeChanged();
    // Without a connected store the list stays empty and m_predefined stays false, so a stored
    // constraint can only show as "all" or as an empty selection.
    if (clsDatabase* db = m_filter.GetDatabase(); db && db->isConnected())
        m_projects = EditorProjects(*db, m_predefined);
    m_lstProjects->addItems(m_projects);
    // With a predefined list, accept() stores "all" as the whole list, so a constraint equal to
    // m_projects reads back as "all" here. Any other present constraint means "select".
    const bool selected = m_filter.ProjectConstraint().has_value() && !(m_predefined && *m_filter.ProjectConstraint() == m_projects);
    (selected ? m_optSelect : m_optAll)->setChecked(true);
    m_lstProjects->setEnabled(selected);
    // An item is selected when its name is in the constraint. Constrained names that are not in
    // the list are not shown, so OK stores only the names that are shown.
    if (selected)
        for (int i = 0; i < m_lstProjects->count(); ++i)
            m_lstProjects->item(i)->setSelected(m_filter.ProjectConstraint()->contains(m_lstProjects->item(i)->text()));
}

// Only the custom range makes the dates editable. The other ranges keep their dates but grey them
// out.
void frmEditReport::rangeChanged() {
    const bool custom = m_cboTime->currentIndex() == Range::Custom;
    m_dtVon->setEnabled(custom);
    m_dtBis->setEnabled(custom);
}

void frmEditReport::accept() {
    // A range that ends before it begins would find nothing without saying why.
    if (m_cboTime->currentIndex() == Range::Custom && m_dtVon->date() > m_dtBis->date()) {
        ShowMessage(m_loc.getRegisteredString(1), Msg::Information, QStringLiteral("Information"));
        m_dtBis->setFocus();
        return;
    }
    // The dates are written for every range, not only the custom one.
    m_filter.setTimeVon(m_dtVon->date());
    m_filter.setTimeBis(m_dtBis->date());
    // The max keeps −1, the index of an empty combo, from being stored.
    m_filter.setTimeData(std::max(0, m_cboTime->currentIndex()));
    m_filter.setTitle(m_txtTitle->text());
    if (m_optAll->isChecked()) {
        // "All" is stored as the full predefined list when there is one. Otherwise it is stored as
        // no constraint at all.
        m_filter.setProjectConstraint(m_predefined ? std::optional<QStringList>(m_projects) : std::nullopt);
    } else {
        QStringList chosen;
        for (QListWidgetItem* item : m_lstProjects->selectedItems())
            chosen << item->text();
        // Selecting nothing is stored as no constraint, so on reopening it shows as "Alle
        // Projekte".
        m_filter.setProjectConstraint(chosen.isEmpty() ? std::nullopt : std::optional<QStringList>(chosen));
    }
    // The dialog closes only after every field has been written into the filter.
    QDialog::accept();
}

} // namespace hf::timesheet
