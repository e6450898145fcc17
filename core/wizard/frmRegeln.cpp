// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmRegeln.h"
#include "DatabaseWizardStore.h"
#include "WizardPages.h"

#include "accounting/clsCurUser.h"
#include "services/Trace.h"
#include "services/modConst.h"
#include "session/Session.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hf {
namespace {

// Builds a titled box whose background and text take the palette's tooltip colours, so the hint
// stands apart from the input frames. The label inside gets the frame's object name plus "Text",
// e.g. "fraHinweis" gives "fraHinweisText".
QWidget* hintFrame(const QString& name, const QString& text, QWidget* parent) {
    auto* frame = new QGroupBox(QStringLiteral("Hinweis"), parent);
    frame->setObjectName(name);
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
    frame->setPalette(p);
    auto* label = new QLabel(text, frame);
    label->setObjectName(name + QStringLiteral("Text"));
    label->setWordWrap(true);
    auto* l = new QVBoxLayout(frame);
    l->addWidget(label);
    return frame;
}

} // namespace

// Qt::Tool together with setModal gives a modal tool window. The presets page exists only in the
// RulesAndPresets form, so m_vorgaben stays null otherwise and every later use checks it first.
frmRegeln::frmRegeln(Form form, QWidget* parent, std::shared_ptr<WizardStore> store)
    : QDialog(parent, Qt::Tool), m_form(form), m_store(std::move(store)) {
    setObjectName(QStringLiteral("frmRegeln"));
    setModal(true);
    // Without a store from the caller, one over CurrentDatabase() is made here. The shared_ptr
    // keeps it alive for the dialog's lifetime, while the pages receive only its raw pointer.
    if (!m_store)
        m_store = std::make_shared<DatabaseWizardStore>(CurrentDatabase());

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("objTabControl"));
    auto* rulesTab = new QWidget(m_tabs);
    auto* rl = new QVBoxLayout(rulesTab);
    m_regeln = new ucrRegeln(rulesTab);
    rl->addWidget(m_regeln);
    rl->addWidget(hintFrame(QStringLiteral("fraHinweis"),
                            QStringLiteral("In diesem Dialog werden allgemeine Regeln zur Bearbeitung von neuen "
                                           "Einträgen festgelegt. "),
                            rulesTab));
    m_tabs->addTab(rulesTab, QStringLiteral("Regeln"));
    if (m_form == Form::RulesAndPresets) {
        auto* presetsTab = new QWidget(m_tabs);
        auto* pl = new QVBoxLayout(presetsTab);
        m_vorgaben = new ucrVorgaben(presetsTab);
        pl->addWidget(m_vorgaben);
        pl->addWidget(hintFrame(QStringLiteral("fraHinweis1"),
                                QStringLiteral("Die folgenden Angaben beziehen sich auf den Stand unmittelbar vor der "
                                               "Nutzung von Horaflux."),
                                presetsTab));
        pl->addStretch(1);
        m_tabs->addTab(presetsTab, QStringLiteral("Vorgaben"));
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &frmRegeln::OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &frmRegeln::CancelButton_Click);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    // Load: texts, caption, then both pages read the current profile.
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
    // ChangeLanguage must run after ImportStrings so the tab texts and caption come from the
    // imported strings. It also needs m_tabs and m_vorgaben, which are already built above.
    ChangeLanguage();
    m_regeln->Initialize(m_store.get(), nullptr);
    if (m_vorgaben)
        m_vorgaben->Initialize(m_store.get(), nullptr);
    // Connected only after both tabs exist: adding the first tab already sets the current index,
    // and that must not hand a choice over to the presets page.
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmRegeln::tabChanged);
}

frmRegeln::~frmRegeln() = default;

void frmRegeln::ChangeLanguage() {
    // Strings come by number from the registered set: 1 names the rules tab, 2 the presets tab, 3
    // the caption.
    const auto text = [this](int n) { return m_localize.getRegisteredString(n); };
    m_tabs->setTabText(0, text(1));
    if (m_vorgaben)
        m_tabs->setTabText(1, text(2));
    QString caption = text(3);
    // Only the RulesAndPresets form extends the caption. For caption "X", UserName "N" and User
    // "u" it becomes "X N (u)". With no current user the caption stays "X".
    if (m_form == Form::RulesAndPresets) {
        if (const std::shared_ptr<clsCurUser> user = CurrentUser())
            caption += QLatin1Char(' ') + user->UserName() + QStringLiteral(" (") + user->User() + QLatin1Char(')');
    }
    setWindowTitle(caption);
}

// Leaving the rules tab hands its self-employed choice to the balances.
void frmRegeln::tabChanged(int index) {
    // m_currentTab still holds the tab being left, so the hand-over runs only when leaving tab 0,
    // whatever index is entered.
    if (m_currentTab == 0 && m_vorgaben)
        m_vorgaben->Selbststaendig(m_regeln->Selbststaendig());
    m_currentTab = index;
}

// Both pages are asked, even when the first refuses; each stores what it passed.
void frmRegeln::OKButton_Click() {
    FuncTrace trace("frmRegeln.OKButton_Click");
    // Handed over again because OK can be pressed without ever switching tabs, and the presets
    // page must have the right balances enabled before it validates.
    if (m_vorgaben)
        m_vorgaben->Selbststaendig(m_regeln->Selbststaendig());
    const bool rules = m_regeln->Validate(true);
    const bool presets = !m_vorgaben || m_vorgaben->Validate(true);
    if (!(rules && presets))
        return;
    // m_ok is set only on this path, so IsOK() stays false after a refusal, Cancel or closing the
    // window.
    m_ok = true;
    accept();
}

void frmRegeln::CancelButton_Click() {
    m_ok = false;
    reject();
}

} // namespace hf
