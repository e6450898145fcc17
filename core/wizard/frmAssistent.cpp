// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAssistent.h"
#include "PageRegistry.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

namespace hf {

// The type name becomes the object name, which identifies the page in the frame's tab and text
// handling.
WizardPage::WizardPage(const QString& typeName, QWidget* parent) : QWidget(parent) {
    setObjectName(typeName);
}

void WizardPage::SetBackColor(const QColor& color) {
    // Pages draw on the frame's background; the colour only matters where a program
    // paints its options dialogs differently.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    // Without this Qt does not paint the Window role, and the colour would not show.
    setAutoFillBackground(true);
}

frmAssistent::frmAssistent(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAssistent"));
    setWindowTitle(QStringLiteral("Horaflux Datenbank-Assistent"));
    setModal(true);

    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("fraBanner"));
    banner->setAutoFillBackground(true);
    QPalette bp = banner->palette();
    bp.setColor(QPalette::Window, Qt::black);
    bp.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(bp);
    m_txtName = new QLabel(QStringLiteral("Horaflux Datenbank-Assistent"), banner);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    QFont nameFont = m_txtName->font();
    nameFont.setPointSizeF(14.25);
    nameFont.setBold(true);
    m_txtName->setFont(nameFont);
    m_txtStep = new QLabel(banner);
    m_txtStep->setObjectName(QStringLiteral("txtStep"));
    QFont stepFont = m_txtStep->font();
    stepFont.setPointSizeF(11.25);
    stepFont.setBold(true);
    m_txtStep->setFont(stepFont);
    auto* bannerLayout = new QVBoxLayout(banner);
    bannerLayout->setContentsMargins(16, 12, 16, 12);
    bannerLayout->addWidget(m_txtName);
    bannerLayout->addWidget(m_txtStep);

    // Holds one slot widget per step; a slot's index in the stack equals its step index.
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("fraPages"));

    m_cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdBack = new QPushButton(QStringLiteral("< Zurück"), this);
    m_cmdBack->setObjectName(QStringLiteral("cmdBack"));
    m_cmdNext = new QPushButton(QStringLiteral("Weiter >"), this);
    m_cmdNext->setObjectName(QStringLiteral("cmdNext"));
    m_cmdNext->setDefault(true);
    m_cmdFertig = new QPushButton(QStringLiteral("Fertigstellen"), this);
    m_cmdFertig->setObjectName(QStringLiteral("cmdFertig"));
    // These stay disabled until the first SetStep enables the ones fitting that step; Cancel works
    // from the start.
    for (QPushButton* b : {m_cmdBack, m_cmdNext, m_cmdFertig})
        b->setEnabled(false);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdCancel);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdBack);
    buttons->addWidget(m_cmdNext);
    buttons->addSpacing(12);
    buttons->addWidget(m_cmdFertig);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 12);
    main->setSpacing(0);
    main->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->addWidget(m_stack, 1);
    main->addLayout(body, 1);
    main->addWidget(line);
    buttons->setContentsMargins(16, 12, 16, 0);
    main->addLayout(buttons);
    // A fixed frame that still grows with longer texts of another language.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order follows the page, then the buttons in reading order.
    setTabOrder(m_cmdCancel, m_cmdBack);
    setTabOrder(m_cmdBack, m_cmdNext);
    setTabOrder(m_cmdNext, m_cmdFertig);

    // Next and Back go through SetStep, so the current page's Validate can keep the wizard where
    // it is.
    connect(m_cmdNext, &QPushButton::clicked, this, [this] { SetStep(m_current + 1); });
    connect(m_cmdBack, &QPushButton::clicked, this, [this] { SetStep(m_current - 1); });
    // Cancel skips Validate; the page's entries are dropped.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    connect(m_cmdFertig, &QPushButton::clicked, this, &frmAssistent::finish);

    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
}

// Each page's parent is its slot, so deleting the slot deletes the page too.
frmAssistent::~frmAssistent() {
    // Pages go before the frame's own widgets, so none outlives the tag object's user.
    for (WizardPage* page : m_pages)
        delete page->parentWidget();
    m_pages.clear();
    m_types.clear();
}

bool frmAssistent::AddStep(const QString& typeName) {
    // The count before appending becomes this page's step index and its slot name's number.
    const int index = int(m_pages.size());
    WizardPage* page = nullptr;
    QString failure;
    try {
        // A null page and an exception both end in the critical message and false. Nothing is
        // added to the stack then, so stack indexes keep matching m_pages.
        page = PageRegistry::instance().Create(typeName, nullptr);
        if (!page)
            failure = QStringLiteral("429, ") + typeName;
    } catch (const std::exception& e) {
        failure = QStringLiteral("0, ") + QString::fromLocal8Bit(e.what());
    }
    if (!page) {
        ShowMessage(QStringLiteral("Information beim Initialisieren des Datenbank Assistenten:\n") + failure,
                    Msg::Critical, QStringLiteral("Interner Fehler"));
        return false;
    }
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("mvarTemplate") + QString::number(index));
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    m_stack->addWidget(slot);
    // Tab goes through the page first, then along the buttons.
    QWidget* last = nullptr;
    // Walks the focus chain forward from the page and keeps the last widget still inside it. The
    // walk stops when the chain leaves the page or comes back round to it.
    for (QWidget* w = page->nextInFocusChain(); w && w != page && page->isAncestorOf(w); w = w->nextInFocusChain())
        last = w;
    if (last) {
        // The buttons are chained again after the page's last control, so Tab runs from the page
        // into Cancel, Back, Next and Fertigstellen.
        setTabOrder(last, m_cmdCancel);
        setTabOrder(m_cmdCancel, m_cmdBack);
        setTabOrder(m_cmdBack, m_cmdNext);
        setTabOrder(m_cmdNext, m_cmdFertig);
    }
    m_pages.append(page);
    m_types.append(typeName);
    // Until the first SetStep, the banner shows the step name of the last page added.
    m_txtStep->setText(page->StepName());
    return true;
}

WizardPage* frmAssistent::GetStep(int index) const {
    // Negative indexes and indexes at or beyond the end give null.
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

bool frmAssistent::validateCurrent(bool forward) {
    WizardPage* page = GetStep(m_current);
    // Before the first step m_current is -1 and there is no page, so the first move is always
    // allowed.
    if (!page)
        return true;
    try {
        return page->Validate(forward);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromLocal8Bit(e.what()), Msg::Information, QStringLiteral("Information"));
        return false;
    }
}

void frmAssistent::SetStep(int index) {
    // Out-of-range indexes are ignored silently.
    if (m_pages.isEmpty() || index < 0 || index >= m_pages.size())
        return;
    bool allowed = true;
    // A SetStep called while a Validate is running skips validation, and only the outermost call
    // clears the guard. If that outer Validate then returns true, the outer move to index follows
    // and replaces the inner move.
    const bool ownGuard = !m_guard;
    if (ownGuard) {
        m_guard = true;
        allowed = validateCurrent(index > m_current);
    }
    if (allowed) {
        m_current = index;
        const int last = int(m_pages.size()) - 1;
        // With nine steps, last is 8: at index 6 Fertigstellen is off and Next is on. Initialize
        // runs after this, so a page can change both through SetNextEnabled and SetFinishEnabled.
        m_cmdFertig->setEnabled(index == last);
        m_cmdNext->setEnabled(index < last);
        m_cmdBack->setEnabled(index > 0);
        (index < last ? m_cmdNext : m_cmdFertig)->setDefault(true);
        m_stack->setCurrentIndex(index);
        WizardPage* page = m_pages.at(index);
        // Runs on each visit to the page, forward or back, with the current tag object.
        page->Initialize(m_tag, this);
        // Read after Initialize, so the name comes from the page as it now stands.
        m_txtStep->setText(page->StepName());
        emit stepChanged(index);
    }
    if (ownGuard)
        m_guard = false;
}

void frmAssistent::finish() {
    // A refusal keeps the dialog open on the same step.
    if (!validateCurrent(true))
        return;
    m_ok = true;
    accept();
}

void frmAssistent::SetCaption(const QString& text) {
    setWindowTitle(text);
    m_txtName->setText(text);
}

void frmAssistent::SetNextEnabled(bool on) { m_cmdNext->setEnabled(on); }
void frmAssistent::SetFinishEnabled(bool on) {
    m_cmdFertig->setEnabled(on);
    // On an end page the finishing button is the one Enter presses.
    (on ? m_cmdFertig : m_cmdNext)->setDefault(true);
}

void frmAssistent::showEvent(QShowEvent* event) {
    // Showing a frame that has no step yet opens step 0; showing it again keeps the current step.
    if (m_current < 0)
        SetStep(0);
    QDialog::showEvent(event);
}

} // namespace hf
