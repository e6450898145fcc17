// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/options/PageFrames.h"

#include "services/modConst.h"
#include "store/clsDatabase.h"
#include "wizard/DatabaseWizardStore.h"
#include "wizard/WizardPages.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace hf::timesheet {

// The store wrapper is built from db in the initializer, so derived constructors can hand their
// page to setPage straight away.
PageFrameDialog::PageFrameDialog(const QString& objectName, const QString& caption, const QStringList& noteLines,
                                 std::shared_ptr<clsDatabase> db, QWidget* parent)
    : QDialog(parent), m_store(std::make_unique<DatabaseWizardStore>(std::move(db))) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_layout = new QVBoxLayout(this);
    // The hint box paints its background and text in the palette's tooltip colours.
    auto* note = new QGroupBox(QStringLiteral("Hinweis"), this);
    note->setObjectName(QStringLiteral("fraHinweis"));
    note->setAutoFillBackground(true);
    QPalette pal = note->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    note->setPalette(pal);
    auto* noteLayout = new QVBoxLayout(note);
    // Each hint line becomes a word-wrapped label named by its index: two lines give lblHinweis_0
    // and lblHinweis_1.
    for (int i = 0; i < noteLines.size(); ++i) {
        auto* l = new QLabel(noteLines[i], note);
        l->setObjectName(QStringLiteral("lblHinweis_%1").arg(i));
        l->setWordWrap(true);
        noteLayout->addWidget(l);
    }
    m_layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // OK goes through OKButton_Click instead of accept, so a failed validation or save keeps the
    // dialog open; Abbrechen rejects directly.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKButton_Click(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_layout->addWidget(buttons);
}

PageFrameDialog::~PageFrameDialog() = default;

void PageFrameDialog::setPage(WizardPage* page) {
    m_page = page;
    // Inserted at index 0 with stretch 1, the page sits above the hint and takes the spare height.
    m_layout->insertWidget(0, page, 1);
    page->Initialize(m_store.get(), &m_host);
    // Localizing starts only once the page is a child of the dialog, so its controls are there
    // when the strings are imported.
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
}

void PageFrameDialog::ChangeLanguage() { m_loc.ImportStrings(); }

void PageFrameDialog::OKButton_Click() {
    // Save runs only after Validate(true) passed, and with no page set nothing happens.
    if (!m_page || !m_page->Validate(true) || !m_page->Save())
        return;
    // isOK reports true only from here, after a successful save.
    m_ok = true;
    accept();
}

RulesDialog::RulesDialog(std::shared_ptr<clsDatabase> db, QWidget* parent)
    : PageFrameDialog(QStringLiteral("frmAllgemeineRegeln"), QStringLiteral("Allgemeine Regeln definieren"),
                      {QStringLiteral("In diesem Dialog werden allgemeine Regeln zur Bearbeitung von neuen Einträgen festgelegt. "),
                       QStringLiteral("Die festgelegten Regeln betreffen den aktuellen Monat, sowie alle Folgemonate.")},
                      std::move(db), parent),
      m_page(new ucrRegeln(this)) {
    setPage(m_page);
}

PresetsDialog::PresetsDialog(std::shared_ptr<clsDatabase> db, QWidget* parent)
    : PageFrameDialog(QStringLiteral("frmVorgabenEditieren"), QStringLiteral("Vorgaben editieren"),
                      {QStringLiteral("Die folgenden Angaben beziehen sich auf den Stand unmittelbar vor der Nutzung von Horaflux.")},
                      std::move(db), parent),
      m_page(new ucrVorgaben(this)) {
    setPage(m_page);
    // The page gets the store's Selbststaendig value after setPage has loaded it.
    m_page->Selbststaendig(store().Selbststaendig());
}

} // namespace hf::timesheet
