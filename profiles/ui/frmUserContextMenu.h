// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace hf::profiles {

// The user commands on the profiles selected in a list panel: their popup menu, the
// rule that enables them (shared with the main window's Edit menu and toolbar), and the
// commands themselves. Never shown itself.
class frmUserContextMenu : public QObject {
    Q_OBJECT
public:
    explicit frmUserContextMenu(QWidget* owner);
    ~frmUserContextMenu() override;

    QMenu* menuContext() const { return m_menu; }
    // The main window's items and buttons of the same commands, enabled alike.
    void BindActions(const QList<QAction*>& properties, const QList<QAction*>& remove, const QList<QAction*>& start);

    void ClearProfils();
    void AddUserProfil(const QString& user);
    // Every selected row's name, with or without profile or rights: what a rights command
    // applies to, as a drop onto a group would.
    void SetSelectedNames(const QStringList& names) { m_names = names; }
    const QStringList& SelectedNames() const { return m_names; }
    void EnableMenus();
    const QStringList& Profiles() const { return m_profiles; }
    bool HasToUpdate() const { return m_hasToUpdate; }
    // The submenu giving the selection a rights level (Ctrl+- and Ctrl+0 to Ctrl+3); the
    // main window's Edit menu shows it too.
    QMenu* rightsMenu() const { return m_rightsMenu; }
    QAction* rightsAction(int level) const;

signals:
    // The names are to take the level, as if dropped onto that group.
    void rightsRequested(const QStringList& names, int level);

public slots:
    void Properties();
    void DeleteProfil();
    void StartHoraflux();
    void SetRights(int level);
    void ChangeLanguage();

private:
    QString text(int n, const char* designed = nullptr) const;
    QWidget* m_owner;
    QMenu* m_menu;
    QAction* m_properties;
    QAction* m_delete;
    QAction* m_start;
    QMenu* m_rightsMenu;
    QList<QAction*> m_rights;   // levels -1 to 3
    QList<QPointer<QAction>> m_boundProperties, m_boundDelete, m_boundStart;
    QStringList m_profiles;
    QStringList m_names;
    bool m_hasToUpdate = false;
    clsLocalize m_localize;
};

} // namespace hf::profiles
