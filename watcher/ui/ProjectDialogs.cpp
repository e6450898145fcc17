// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProjectDialogs.h"
#include "store/EntryRules.h"

#include "Centre.h"
#include "services/modConst.h"
#include "services/UserInterface.h"
#include "services/ui/FormControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace hf::watcher {
namespace {

// Enter belongs to the default button alone, not to the button that has the focus.
QPushButton* button(const char* name, const char* text, QWidget* parent) {
    QPushButton* b = NamedButton(name, text, parent);
    // Without autoDefault, Enter always presses cmdOK (the default button), even when another
    // button has the focus.
    b->setAutoDefault(false);
    return b;
}

// Project box, description and hint: the same in both dialogs.
QGridLayout* choiceGrid(QWidget* parent, ProjectBoxes& boxes, QLineEdit*& work) {
    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel("lblProject", "Projekt-ID:", parent), 0, 0);
    // Both project boxes go into the same cell; ProjectBoxes::fill hides the one the source does
    // not use.
    grid->addWidget(boxes.editable(), 0, 1);
    grid->addWidget(boxes.list(), 0, 1);
    grid->addWidget(NamedLabel("lblWork", "Tätigkeit:", parent), 1, 0);
    work = new QLineEdit(parent);
    work->setObjectName(QStringLiteral("objWork"));
    // What the store takes: the interval is written long after the dialog has closed.
    work->setMaxLength(entryrules::kRemarkMaxLength);
    grid->addWidget(work, 1, 1);
    QLabel* hint = NamedLabel("lblHint",
                         "Bitte wählen Sie die Tätigkeit aus der Liste aus, oder geben Sie selbst eine Bezeichnung ein ...",
                         parent);
    hint->setWordWrap(true);
    grid->addWidget(hint, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 280);
    return grid;
}

// Fixed frame without a close box, on top of other windows, centred on the screen.
void dialogFrame(QDialog* d) {
    // CustomizeWindowHint with only the title hint leaves the frame without close, minimise or
    // maximise buttons; together with the empty reject() the dialog can only be left through its
    // buttons.
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    d->setModal(true);
}

void centre(QWidget* w) {
    w->adjustSize();
    // The size is fixed from the size hint at every show, so a note added by ShowLongAbsence
    // before showing is included.
    w->setFixedSize(w->sizeHint());
    CentreOnScreen(w);
}

} // namespace

// ---- frmAfterStart ---------------------------------------------------------------------

frmAfterStart::frmAfterStart(QWidget* parent) : QDialog(parent), m_boxes(this) {
    setObjectName(QStringLiteral("frmAfterStart"));
    setWindowTitle(QStringLiteral("Horaflux Watcher"));
    dialogFrame(this);
    // Placeholder only: Load replaces it with the localized greeting and the user's name.
    m_greeting = NamedLabel("lblGreeting", "Guten Morgen,", this);
    QFont f = m_greeting->font();
    f.setBold(true);
    m_greeting->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_greeting);
    m_note = NamedLabel("lblNote", "", this);
    m_note->setWordWrap(true);
    // Hidden until ShowLongAbsence; Note() reports nothing while it is hidden.
    m_note->hide();
    layout->addWidget(m_note);
    layout->addWidget(NamedLabel("lblQuestion", "mit welcher Arbeit möchten Sie beginnen ?", this));
    layout->addSpacing(6);
    layout->addLayout(choiceGrid(this, m_boxes, objWork));
    cmdOK = button("cmdOK", "OK", this);
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmAfterStart::cmdOK_Click);
    // Strings are imported here because Load, ShowLongAbsence and cmdOK_Click look up registered
    // strings 1 to 5.
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
}

void frmAfterStart::Load(const ProjectSource& source, const QString& lastProject, const QString& oldProject,
                         const QString& userName, int hour) {
    m_boxes.fill(source, lastProject, oldProject);
    // For example, hour 14 selects string 2, followed by a space, the user name and a comma.
    m_greeting->setText(m_localize.getRegisteredString(GreetingMessage(hour)) + QLatin1Char(' ') + userName + QLatin1Char(','));
}

void frmAfterStart::ShowLongAbsence(const QDateTime& from, const QDateTime& to) {
    const QString format = QStringLiteral("dd.MM. HH:mm");
    // String 5 takes two placeholders: the start and end of the absence, each formatted day.month.
    // hour:minute.
    m_note->setText(m_localize.getRegisteredString(5)
                        .arg(from.toString(format), to.toString(format)));
    m_note->show();
    adjustSize();
}

QString frmAfterStart::Note() const { return m_note->isHidden() ? QString() : m_note->text(); }

void frmAfterStart::cmdOK_Click() {
    // The help tip (string 4) is only shown when a user interface is registered.
    if (UserInterface* ui = GetUserInterface())
        ui->showTip(QStringLiteral("AfterStartHelp"),
                    m_localize.getRegisteredString(4));
    m_ok = true;
    m_projekt = m_boxes.choice();
    // The results are stored in members before accept(), so Projekt() and WorkDesc() can still be
    // read after exec() returns.
    hide();
    m_workDesc = objWork->text();
    accept();
}

void frmAfterStart::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centre(this);
    // Activated and raised after showing, so the dialog comes to the front above the windows
    // already open.
    activateWindow();
    raise();
}

// ---- frmChangeProject ------------------------------------------------------------------

frmChangeProject::frmChangeProject(QWidget* parent) : QDialog(parent), m_boxes(this) {
    setObjectName(QStringLiteral("frmChangeProject"));
    setWindowTitle(QStringLiteral("Horaflux Watcher"));
    dialogFrame(this);
    // Tool keeps the dialog out of the task bar.
    setWindowFlag(Qt::Tool);   // not in the task bar
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NamedLabel("lblQuestion", "Mit welcher Arbeit möchten Sie weitermachen ?", this));
    layout->addSpacing(6);
    layout->addLayout(choiceGrid(this, m_boxes, objWork));
    cmdEndProject = button("cmdEndProject", "Arbeit beenden", this);
    cmdPause = button("cmdPause", "Pause", this);
    cmdOK = button("cmdOK", "OK", this);
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdEndProject);
    buttons->addStretch();
    buttons->addWidget(cmdPause);
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmChangeProject::cmdOK_Click);
    connect(cmdPause, &QPushButton::clicked, this, &frmChangeProject::cmdPause_Click);
    connect(cmdEndProject, &QPushButton::clicked, this, &frmChangeProject::cmdEndProject_Click);
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
}

void frmChangeProject::Load(const ProjectSource& source, const QString& oldProject, const QString& workDesc,
                            bool bolPause) {
    m_pause = bolPause;
    // The current project serves as both the typed text and the list selection; the list falls
    // back to "NN" when it lacks it.
    m_boxes.fill(source, oldProject, oldProject);
    objWork->setText(workDesc);
    // The pause button shows string 2 during a pause and string 1 otherwise, matching what
    // pressing it will do.
    cmdPause->setText(bolPause ? m_localize.getRegisteredString(2) : m_localize.getRegisteredString(1));
}

void frmChangeProject::take() {
    m_ok = true;
    m_projekt = m_boxes.choice();
    m_workDesc = objWork->text();
}

void frmChangeProject::cmdOK_Click() {
    take();
    // OK always ends a pause, even when the dialog was opened during one.
    m_pause = false;   // "OK" goes on working
    accept();
}

void frmChangeProject::cmdPause_Click() {
    // Toggles: opened in a pause, the button resumes work (false); opened while working, it starts
    // a pause (true). Project and description are taken either way.
    m_pause = !m_pause;
    take();
    accept();
}

void frmChangeProject::cmdEndProject_Click() {
    // take() is not called, so Projekt() and WorkDesc() are not set here; callers check
    // bolEndProject() first.
    m_endProject = true;
    m_ok = true;
    accept();
}

void frmChangeProject::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred and fixed in size at each show, as frmAfterStart is.
    centre(this);
    activateWindow();
    raise();
}

} // namespace hf::watcher
