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
    void EnableMenus();
    const QStringList& Profiles() const { return m_profiles; }
    bool HasToUpdate() const { return m_hasToUpdate; }

public slots:
    void Properties();
    void DeleteProfil();
    void StartHoraflux();
    void ChangeLanguage();

private:
    QString text(int n, const char* designed) const;
    QWidget* m_owner;
    QMenu* m_menu;
    QAction* m_properties;
    QAction* m_delete;
    QAction* m_start;
    QList<QPointer<QAction>> m_boundProperties, m_boundDelete, m_boundStart;
    QStringList m_profiles;
    bool m_hasToUpdate = false;
    clsLocalize m_localize;
};

} // namespace hf::profiles
