// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The work list's popup menu: new entry, new series, edit, history, delete.
#include "services/Localize.h"

#include <QWidget>

class QAction;
class QMenu;

namespace hf::timesheet {

class frmPopup : public QWidget {
    Q_OBJECT
public:
    explicit frmPopup(QWidget* owner);
    QMenu* menu() const { return m_menu; }
    QAction* mnuNew() const { return m_new; }
    QAction* mnuSerie() const { return m_serie; }
    QAction* mnuModify() const { return m_modify; }
    QAction* mnuDelete() const { return m_delete; }
    QAction* mnuHistory() const { return m_history; }

private:
    clsLocalize m_loc;
    QMenu* m_menu;
    QAction* m_new;
    QAction* m_serie;
    QAction* m_modify;
    QAction* m_delete;
    QAction* m_history;
};

} // namespace hf::timesheet
