// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Host.h"

#include "logic/ProfilesLogic.h"
#include "services/Localize.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QFrame;
class QToolBar;
class QToolButton;

namespace hf {
class clsDatabase;
}

namespace hf::profiles {

class SplitterBar;
class frmUserContextMenu;
class ucrRightViewGroup;
class ucrRightViewRessource;
class ucrTreeView;

// The main window of Profiles: the tree of groups and sources on the left, a splitter,
// the group or the resource view on the right; menus, toolbar and status line.
class Main : public QMainWindow, public ProfilesHost {
    Q_OBJECT
public:
    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    // The start-up: opens the database (the wizard when none is set up), requires level 3,
    // creates the missing profiles, restores the layout and shows the window. False when
    // the program ends instead (the reason was shown).
    bool Load();
    // The end: state saved, store closed.
    void Unload();

    void ShowGroupMembers(int level) override;
    void ShowLocalRessources() override;
    void ShowNetworkRessources() override;
    void PopupContextMenu(const QPoint& globalPos) override;

    ViewMode CurrentViewMode() const;
    void SetViewMode(ViewMode mode);
    void ViewButtonClick();
    // Widths after a splitter drag by dx / a resize (at least 1).
    void DragSplitter(int dx);
    int LeftWidth() const;
    int RightWidth() const;

    ucrTreeView* treeView() const { return m_tree; }
    ucrRightViewGroup* groupView() const { return m_group; }
    ucrRightViewRessource* resourceView() const { return m_resource; }
    frmUserContextMenu* userContextMenu() const { return m_userMenu.get(); }
    QAction* action(const QString& objectName) const;

public slots:
    void SaveState();
    void LoadState();
    void ChangeLanguage();
    void menuOpen_Click();
    void menuOptions_Click();
    void menuLanguage_Click();
    void menuAbout_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QString text(int n, const char* designed = nullptr) const;
    void buildMenus();
    void layoutFrames();
    std::shared_ptr<clsDatabase> runDatabaseWizard();
    void CreateMissingProfiles(clsDatabase& db);
    QString RefusalText(clsDatabase& db, const QString& user, int level) const;
    void applyViewMode(ViewMode mode);

    QToolBar* m_toolBar = nullptr;
    QFrame* m_leftFrame = nullptr;
    QFrame* m_rightFrame = nullptr;
    SplitterBar* m_splitter = nullptr;
    ucrTreeView* m_tree = nullptr;
    ucrRightViewGroup* m_group = nullptr;
    ucrRightViewRessource* m_resource = nullptr;
    std::unique_ptr<frmUserContextMenu> m_userMenu;
    QAction* m_menuSymbols = nullptr;
    QAction* m_menuList = nullptr;
    QAction* m_menuDetails = nullptr;
    int m_leftWidth = 200;   // 2415 twips, widened for today's fonts
    bool m_unloaded = false;
    clsLocalize m_localize;
};

} // namespace hf::profiles
