// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAway.h"
#include "store/EntryRules.h"

#include "Centre.h"
#include "services/modConst.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hf::watcher {

// Creates the away question with its project boxes, the pause/current/other choice and a
// description field. The window flags keep a title bar but no close button and hold the dialog
// above other windows, so it is left only through OK. Pause starts checked and is also what
// Answer() returns when nothing else is chosen.
frmAway::frmAway(QWidget* parent) : QDialog(parent), m_boxes(this) {
    setObjectName(QStringLiteral("frmAway"));
    setWindowTitle(QStringLiteral("Horaflux Watcher"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("lblQuestion"));
    m_question->setWordWrap(true);
    QFont bold = m_question->font();
    bold.setBold(true);
    m_question->setFont(bold);
    optPause = new QRadioButton(QStringLiteral("Pause"), this);
    optPause->setObjectName(QStringLiteral("optPause"));
    optWork = new QRadioButton(this);
    optWork->setObjectName(QStringLiteral("optWork"));
    optOther = new QRadioButton(QStringLiteral("Arbeit an einem anderen Projekt:"), this);
    optOther->setObjectName(QStringLiteral("optOther"));
    auto* lblProject = new QLabel(QStringLiteral("Projekt-ID:"), this);
    lblProject->setObjectName(QStringLiteral("lblProject"));
    auto* lblWork = new QLabel(QStringLiteral("Tätigkeit:"), this);
    lblWork->setObjectName(QStringLiteral("lblWork"));
    objWork = new QLineEdit(this);
    objWork->setObjectName(QStringLiteral("objWork"));
    // The description is capped at the remark length from the entry rules.
    objWork->setMaxLength(entryrules::kRemarkMaxLength);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 0, 0);
    grid->addWidget(lblProject, 0, 0);
    // Both project widgets share the cell at row 0, column 1, so they take the same place.
    grid->addWidget(m_boxes.editable(), 0, 1);
    grid->addWidget(m_boxes.list(), 0, 1);
    grid->addWidget(lblWork, 1, 0);
    grid->addWidget(objWork, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 240);
    auto* hint = new QLabel(QStringLiteral("Ohne Antwort innerhalb einer Minute wird die Zeit als Pause eingetragen."), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_question);
    layout->addSpacing(6);
    layout->addWidget(optPause);
    layout->addWidget(optWork);
    layout->addWidget(optOther);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // Checking Pause happens before the toggled connection exists, so no slot runs here;
    // updateEnabled() at the end sets the starting state instead.
    optPause->setChecked(true);
    connect(optOther, &QRadioButton::toggled, this, &frmAway::updateEnabled);
    // answered() is emitted before accept(), so receivers can still read Answer(), Projekt() and
    // WorkDesc() before the dialog is hidden and finished.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        emit answered();
        accept();
    });
    // Strings are imported after all widgets are named and laid out.
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
    updateEnabled();
}

// Fills the project boxes with nothing preselected, then builds the question from registered
// string 1 with the interval as %1 and %2; from 12:05 to 12:47 gives "12:05" and "12:47".
// adjustSize() fits the dialog to the new text lengths.
void frmAway::Load(const ProjectSource& source, const QString& currentProject, const QDateTime& from,
                   const QDateTime& to) {
    m_boxes.fill(source, QString(), QString());
    const QString hhmm = QStringLiteral("HH:mm");
    m_question->setText(m_localize.getRegisteredString(1)
                            .arg(from.toString(hhmm), to.toString(hhmm)));
    optWork->setText(m_localize.getRegisteredString(2).arg(currentProject));
    adjustSize();
}

// Work and Other are checked in turn; any other state, including Pause, counts as a pause.
SessionRecorder::AwayAnswer frmAway::Answer() const {
    if (optWork->isChecked())
        return SessionRecorder::AwayAnswer::CurrentProject;
    if (optOther->isChecked())
        return SessionRecorder::AwayAnswer::OtherProject;
    return SessionRecorder::AwayAnswer::Pause;
}

QString frmAway::WorkDesc() const { return objWork->text(); }

// Runs on each toggle of optOther, both on and off, so switching to Pause or Work disables the
// project and description fields again.
void frmAway::updateEnabled() {
    const bool other = optOther->isChecked();
    m_boxes.editable()->setEnabled(other);
    m_boxes.list()->setEnabled(other);
    objWork->setEnabled(other);
}

// Centres on every show, after the base class has handled the event.
void frmAway::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentreOnScreen(this);
}

} // namespace hf::watcher
