// SPDX-License-Identifier: GPL-3.0-or-later
#include "Centre.h"
#include "frmOptions.h"

#include "options/ui/OptionPages.h"
#include "services/modConst.h"
#include "services/ui/FormControls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hf::watcher {

// Builds the three option pages on tabs. Each page runs Initialize() only after the strings are
// imported, and the size is then fixed from sizeHint(), so the dialog cannot be resized.
frmOptions::frmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Horaflux Watcher Optionen"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    objTabs = new QTabWidget(this);
    objTabs->setObjectName(QStringLiteral("objTabs"));
    objScreenSaverControl = new ucrScreenSaverControl(objTabs);
    objLoggingControl = new ucrLoggingControl(objTabs);
    objVarianzControl = new ucrVarianzControl(objTabs);
    objTabs->addTab(objScreenSaverControl, QStringLiteral("Bildschirmschoner"));
    objTabs->addTab(objLoggingControl, QStringLiteral("Logging"));
    objTabs->addTab(objVarianzControl, QStringLiteral("Genauigkeit"));
    const DialogButtons buttons = OkCancelButtons(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(objTabs);
    layout->addLayout(buttons.row);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
    objScreenSaverControl->Initialize();
    objLoggingControl->Initialize();
    objVarianzControl->Initialize();
    adjustSize();
    setFixedSize(sizeHint());
}

// Saves the pages in tab order before closing; Cancel saves none of them.
void frmOptions::cmdOK_Click() {
    objScreenSaverControl->Save();
    objLoggingControl->Save();
    objVarianzControl->Save();
    accept();
}

void frmOptions::cmdCancel_Click() { reject(); }

// Centres on every show, after the base class has handled the event.
void frmOptions::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentreOnScreen(this);
}

} // namespace hf::watcher
