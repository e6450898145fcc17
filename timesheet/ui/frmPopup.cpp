// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmPopup.h"

#include "services/modConst.h"

#include <QMenu>

namespace hf::timesheet {

// The widget stays hidden and only owns the menu. Each action gets an object name for the
// localizer. The history item starts without text, and ImportStrings runs only after every action
// exists.
frmPopup::frmPopup(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmPopup"));
    hide();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    auto add = [this](const char* name, const char* text) {
        QAction* a = m_menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    m_new = add("mnuNew", "Neuer Eintrag erstellen ...");
    m_serie = add("mnuSerie", "Neue Eintragsserie erstellen ...");
    m_modify = add("mnuModify", "Eintrag bearbeiten ...");
    m_history = add("mnuHistory", "");
    m_menu->addSeparator();
    m_delete = add("mnuDelete", "Eintrag löschen");
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
}

} // namespace hf::timesheet
