// SPDX-License-Identifier: GPL-3.0-or-later
#include "Main.h"
#include "services/SecretStore.h"
#include "services/ui/frmAbout.h"
#include "frmPrgOptionen.h"
#include "frmUserContextMenu.h"
#include "ucrRightViewGroup.h"
#include "ucrRightViewRessource.h"
#include "ucrTreeView.h"
#include "Seams.h"
#include "BulkCreation.h"

#include "store/AccountProfiles.h"

#include "accounting/clsCurUser.h"
#include "services/Crypt.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/clsWindowState.h"
#include "services/ui/frmLocalize.h"
#include "store/clsDatabase.h"
#include "wizard/clsDBAssistent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace hf::profiles {

// The bar between the tree and the lists: dragging it with the left button moves it.
class SplitterBar : public QWidget {
public:
    // m_main is not owned. Moving the bar goes through its DragSplitter.
    SplitterBar(Main* main, QWidget* parent) : QWidget(parent), m_main(main) {
        setObjectName(QStringLiteral("objSplitter"));
        setCursor(Qt::SizeHorCursor);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
        setPalette(p);
    }

protected:
    // Remembers where inside the bar the button went down.
    void mousePressEvent(QMouseEvent* e) override { m_pressX = e->position().x(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        // Positions are local to the bar, and layoutFrames moves the bar by each dx unless the
        // width is held at 1. So the pointer keeps its offset, and the difference is the step
        // since the last move. For example, pressed at 3 with the pointer at 8 gives dx 5; the bar
        // then follows and the difference is 0 again.
        const int dx = qRound(e->position().x() - m_pressX);
        if (dx != 0)
            m_main->DragSplitter(dx);
    }

private:
    Main* m_main;
    double m_pressX = 0;
};

namespace {

// Width of the bar in pixels; layoutFrames places the right frame just after it.
constexpr int kSplitterWidth = 7;   // 100 twips

// The client area between toolbar and status line lays its frames out by hand, as the
// splitter decides the widths.
class FrameArea : public QWidget {
public:
    std::function<void()> onResize;
    using QWidget::QWidget;

protected:
    // onResize stays empty until Main's constructor sets it to layoutFrames, and resizes before
    // that do nothing.
    void resizeEvent(QResizeEvent*) override {
        if (onResize)
            onResize();
    }
};

// Builds a frame with a margin-free vertical layout; the caller adds its panel into that layout.
QFrame* frame(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(0, 0, 0, 0);
    return f;
}

} // namespace

Main::Main(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Main"));
    // SetMainWindow is registered first, so anything that asks for the main window during the rest
    // of construction gets this one.
    SetMainWindow(this);
    auto* area = new FrameArea(this);
    area->setObjectName(QStringLiteral("objClient"));
    setCentralWidget(area);
    m_leftFrame = frame("objLeftFrame", area);
    m_rightFrame = frame("objRightFrame", area);
    m_splitter = new SplitterBar(this, area);
    m_tree = new ucrTreeView(m_leftFrame);
    m_leftFrame->layout()->addWidget(m_tree);
    m_group = new ucrRightViewGroup(m_rightFrame);
    m_resource = new ucrRightViewRessource(m_rightFrame);
    m_rightFrame->layout()->addWidget(m_group);
    m_rightFrame->layout()->addWidget(m_resource);
    // Both right panels share one frame. The group view starts hidden, so the resource view shows
    // until a group is chosen.
    m_group->hide();
    // Each resize of the client area reruns layoutFrames, which places the frames from m_leftWidth
    // and the splitter width.
    area->onResize = [this] { layoutFrames(); };
    statusBar()->setObjectName(QStringLiteral("objStatusBar"));
    // The user menu is created before buildMenus, which adds its rights submenu and binds actions
    // to it.
    m_userMenu = std::make_unique<frmUserContextMenu>(this);
    buildMenus();
    m_localize.Init(ProgramName(), this);
    GlobalsHooks hooks;
    // When the globals are released, the context menu forgets its profiles. The hook captures
    // this, which is why the destructor clears the hooks.
    hooks.released = [this] { m_userMenu->ClearProfils(); };
    SetGlobalsHooks(hooks);
    setMinimumSize(420, 300);
    resize(900, 560);
}

Main::~Main() {
    // Clearing the hooks first keeps their callback from reaching a destroyed window. The main
    // window is reset only if it still points here.
    SetGlobalsHooks({});
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

QString Main::text(int n, const char* designed) const {
    return m_localize.getRegisteredString(n, designed);
}

void Main::buildMenus() {
    QStyle* s = style();
    const auto act = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->setObjectName(QStringLiteral("menuFile"));
    QAction* open = act(file, "menuOpen", "Datenbank &öffnen ...");
    file->addSeparator()->setObjectName(QStringLiteral("menuLine01"));
    QAction* close = act(file, "menuClose", "&Beenden");
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    QAction* props = act(edit, "menuProperties", "&Eigenschaften");
    QAction* del = act(edit, "menuDeleteProfil", "Profil &löschen");
    edit->addSeparator()->setObjectName(QStringLiteral("menuLine03"));
    QAction* start = act(edit, "menuStartHoraflux", "Horaflux mit Profil-Account starten");
    // Rights without a mouse: the same submenu as the list's context menu, with its keys.
    edit->addSeparator()->setObjectName(QStringLiteral("menuLine04"));
    edit->addMenu(m_userMenu->rightsMenu());
    // The submenu's actions are also added to the window, so their shortcuts fire with the focus
    // anywhere in it.
    addActions(m_userMenu->rightsMenu()->actions());   // their keys work wherever the focus is
    QMenu* view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    view->setObjectName(QStringLiteral("menuView"));
    m_menuSymbols = act(view, "menuSymbols", "&Symbole");
    m_menuList = act(view, "menuList", "&Liste");
    m_menuDetails = act(view, "menuDetails", "&Details");
    // The three view entries are checkable and start on Symbols; applyViewMode later keeps exactly
    // one of them checked.
    for (QAction* a : {m_menuSymbols, m_menuList, m_menuDetails})
        a->setCheckable(true);
    m_menuSymbols->setChecked(true);
    QMenu* extras = menuBar()->addMenu(QStringLiteral("&Extras"));
    extras->setObjectName(QStringLiteral("menuExtras"));
    QAction* options = act(extras, "menuOptions", "&Optionen ...");
    QAction* language = act(extras, "menuLanguage", "&Spracheinstellung ...");
    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("menuQuestionmark"));
    QAction* about = act(help, "menuAbout", "&Über ...");

    m_toolBar = addToolBar(QStringLiteral("objToolBar"));
    m_toolBar->setObjectName(QStringLiteral("objToolBar"));
    m_toolBar->setMovable(false);
    const auto tool = [this](const char* name, const QIcon& icon, const char* tip) {
        QAction* a = m_toolBar->addAction(icon, QString::fromUtf8(tip));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // Each toolbar button repeats a menu entry and is connected below to the same slot as that
    // entry.
    QAction* tbDatabase = tool("tb_Database", s->standardIcon(QStyle::SP_DialogOpenButton), "Datenbank öffnen");
    m_toolBar->addSeparator();
    QAction* tbProps = tool("tb_ProfilProperties", s->standardIcon(QStyle::SP_FileDialogDetailedView), "Profil bearbeiten");
    QAction* tbDelete = tool("tb_DeleteProfil", s->standardIcon(QStyle::SP_TrashIcon), "Profil löschen");
    QAction* tbStart = tool("tb_StartHoraflux", s->standardIcon(QStyle::SP_MediaPlay), "Horaflux mit Profil-Account starten");
    m_toolBar->addSeparator();
    QAction* tbView = tool("tb_View", s->standardIcon(QStyle::SP_FileDialogListView), "Ansicht");
    auto* viewMenu = new QMenu(this);
    viewMenu->setObjectName(QStringLiteral("tb_ViewMenu"));
    QAction* vSymbols = viewMenu->addAction(QStringLiteral("Symbole"));
    vSymbols->setObjectName(QStringLiteral("tb_ViewSymbols"));
    QAction* vList = viewMenu->addAction(QStringLiteral("Liste"));
    vList->setObjectName(QStringLiteral("tb_ViewListe"));
    QAction* vDetails = viewMenu->addAction(QStringLiteral("Details"));
    vDetails->setObjectName(QStringLiteral("tb_ViewDetails"));
    tbView->setMenu(viewMenu);
    // With MenuButtonPopup, a click on the button itself cycles the view through ViewButtonClick,
    // while its arrow opens the three-entry menu.
    if (auto* b = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(tbView)))
        b->setPopupMode(QToolButton::MenuButtonPopup);

    connect(open, &QAction::triggered, this, &Main::menuOpen_Click);
    connect(tbDatabase, &QAction::triggered, this, &Main::menuOpen_Click);
    connect(close, &QAction::triggered, this, &QWidget::close);
    for (QAction* a : {props, tbProps})
        connect(a, &QAction::triggered, m_userMenu.get(), &frmUserContextMenu::Properties);
    for (QAction* a : {del, tbDelete})
        connect(a, &QAction::triggered, m_userMenu.get(), &frmUserContextMenu::DeleteProfil);
    for (QAction* a : {start, tbStart})
        connect(a, &QAction::triggered, m_userMenu.get(), &frmUserContextMenu::StartHoraflux);
    // The user menu receives both the menu action and the toolbar action of each of its three
    // commands.
    m_userMenu->BindActions({props, tbProps}, {del, tbDelete}, {start, tbStart});
    // A rights choice takes the same path as a drop onto a group node. For example, level 2 with
    // names a and b becomes key "V" and text "a;b;".
    connect(m_userMenu.get(), &frmUserContextMenu::rightsRequested, this,
            [this](const QStringList& names, int level) { m_tree->DropNames(NodeKeyOfLevel(level), DragText(names)); });
    connect(m_menuSymbols, &QAction::triggered, this, [this] { SetViewMode(ViewMode::Symbols); });
    connect(m_menuList, &QAction::triggered, this, [this] { SetViewMode(ViewMode::List); });
    connect(m_menuDetails, &QAction::triggered, this, [this] { SetViewMode(ViewMode::Details); });
    connect(vSymbols, &QAction::triggered, this, [this] { SetViewMode(ViewMode::Symbols); });
    connect(vList, &QAction::triggered, this, [this] { SetViewMode(ViewMode::List); });
    connect(vDetails, &QAction::triggered, this, [this] { SetViewMode(ViewMode::Details); });
    connect(tbView, &QAction::triggered, this, &Main::ViewButtonClick);
    connect(options, &QAction::triggered, this, &Main::menuOptions_Click);
    connect(language, &QAction::triggered, this, &Main::menuLanguage_Click);
    connect(about, &QAction::triggered, this, &Main::menuAbout_Click);
}

// Searches the window's children by object name and returns nullptr when no action has that name.
QAction* Main::action(const QString& objectName) const { return findChild<QAction*>(objectName); }

std::shared_ptr<clsDatabase> Main::runDatabaseWizard() {
    clsDBAssistent wizard;
    wizard.Show(1, this);
    // A cancelled wizard is reported and gives nullptr; both callers in Load treat that as a
    // failed opening.
    if (!wizard.IsOK()) {
        ShowMessage(text(1), Msg::Information,
                    QStringLiteral("Information"));
        return nullptr;
    }
    return wizard.GetDatabase();
}

bool Main::Load() {
    FuncTrace trace("Form_Load");
    m_localize.ImportStrings();
    // HORAFLUX_DB for a run, else where the last opening (and the wizard) remembered it.
    QString location = qEnvironmentVariable("HORAFLUX_DB");
    // The environment variable wins. Only when it is empty is the stored location read and
    // deciphered.
    if (location.isEmpty()) {
        const QString stored = ReadKey(QString::fromLatin1(Key::Datenbank));
        location = DecipherLocation(stored);
    }
    auto db = std::make_shared<clsDatabase>();
    // A location that exists is used directly. An empty or missing one goes to the wizard, and
    // cancelling the wizard ends Load with false.
    if (!location.isEmpty() && db->ExistsDatabase(location)) {
        db->SetDatabasePath(location);
    } else {
        db = runDatabaseWizard();
        if (!db || !db->isConnected())
            return false;
    }
    // A path that was set but did not connect gets one more wizard run after the message.
    if (!db->isConnected()) {
        ShowMessage(text(2),
                    Msg::Information, QStringLiteral("Information"));
        db = runDatabaseWizard();
        if (!db || !db->isConnected())
            return false;
    }
    // The database becomes current before the user and the three panels are initialised.
    SetCurrentDatabase(db);
    InitCurrentUser(GetWinBenutzer());
    m_resource->Initialize(this, m_userMenu.get());
    m_group->Initialize(this, m_userMenu.get());
    m_tree->Initialize(this);
    const std::shared_ptr<clsCurUser> user = CurrentUser();
    // The level comes from the current user when there is one, otherwise from the database for
    // GetWinBenutzer's account.
    const int level = user ? user->Rechte() : db->GetUserRights(GetWinBenutzer());
    // Any level other than 3 returns before profiles are created or the window shows; main then
    // unloads and exits with 1.
    if (level != 3) {
        // Nothing is written for a user who may not administer; the message says how to
        // become one.
        ShowMessage(RefusalText(*db, GetWinBenutzer(), level), Msg::Information, QStringLiteral("Information"));
        return false;
    }
    // Profiles are created before the first NodeClick, so the right side shows them from the
    // start.
    CreateMissingProfiles(*db);
    if (UserInterface* ui = GetUserInterface())
        ui->hideSplash();
    ChangeLanguage();
    // The saved window state is restored after the title is set and before the tree's first
    // NodeClick and show.
    clsWindowState::LoadProgramState(this);
    m_tree->NodeClick();
    show();
    if (UserInterface* ui = GetUserInterface())
        ui->showTip(QStringLiteral("DragDrop"),
                    text(4));
    return true;
}

void Main::Unload() {
    // Unload runs from closeEvent and again from main after the event loop ends; the flag lets
    // only the first call do the work.
    if (m_unloaded)
        return;
    m_unloaded = true;
    FuncTrace trace("Form_Unload");
    // The globals are released first, then the window state is saved, then the current database is
    // closed.
    ReleaseGlobals();
    clsWindowState::SaveProgramState(this);
    if (std::shared_ptr<clsDatabase> db = CurrentDatabase())
        db->CloseDatabase();
}

void Main::closeEvent(QCloseEvent* e) {
    Unload();
    e->accept();
}

void Main::ChangeLanguage() {
    setWindowTitle(QStringLiteral("Horaflux Profiles v1.30"));
}

// Exactly one right panel is visible at a time: the group members or the resources.
void Main::ShowGroupMembers(int level) {
    m_group->ShowGroupMembers(level);
    m_group->show();
    m_resource->hide();
}

void Main::ShowLocalRessources() {
    m_resource->ShowLocalRessources();
    m_group->hide();
    m_resource->show();
}

void Main::ShowNetworkRessources() {
    m_resource->ShowNetworkRessources();
    m_group->hide();
    m_resource->show();
}

void Main::PopupContextMenu(const QPoint& globalPos) { m_userMenu->menuContext()->exec(globalPos); }

ViewMode Main::CurrentViewMode() const {
    // Marks are checked in the order Symbols, List, Details, and the first one checked wins.
    // RestoredViewMode instead checks symbols, details, list, which differs when several marks are
    // checked.
    if (m_menuSymbols->isChecked())
        return ViewMode::Symbols;
    if (m_menuList->isChecked())
        return ViewMode::List;
    if (m_menuDetails->isChecked())
        return ViewMode::Details;
    return ViewMode::None;
}

void Main::SetViewMode(ViewMode mode) {
    // None is ignored. Since NextViewMode keeps None, the view button does nothing while no entry
    // is checked.
    if (mode == ViewMode::None)
        return;
    applyViewMode(mode);
}

void Main::applyViewMode(ViewMode mode) {
    // Both panels get the same list style, and the three marks are set so that only the chosen one
    // is checked.
    const int style = ListStyleOf(mode);
    m_group->SetViewStyle(style);
    m_resource->SetViewStyle(style);
    m_menuSymbols->setChecked(mode == ViewMode::Symbols);
    m_menuList->setChecked(mode == ViewMode::List);
    m_menuDetails->setChecked(mode == ViewMode::Details);
}

void Main::ViewButtonClick() { SetViewMode(NextViewMode(CurrentViewMode())); }

void Main::SaveState() {
    // Each mark is saved separately as a truth text; LoadState reads them back under the same
    // keys.
    SaveKey(QString::fromLatin1(Key::MenuSymbols), TruthText(m_menuSymbols->isChecked()));
    SaveKey(QString::fromLatin1(Key::MenuDetails), TruthText(m_menuDetails->isChecked()));
    SaveKey(QString::fromLatin1(Key::MenuList), TruthText(m_menuList->isChecked()));
}

void Main::LoadState() {
    // The current mark is the default, so a key that was never saved leaves its mark as it is.
    const auto read = [](const char* key, bool current) {
        return SettingIsTrue(ReadKey(QString::fromLatin1(key), TruthText(current)));
    };
    const bool symbols = read(Key::MenuSymbols, m_menuSymbols->isChecked());
    const bool details = read(Key::MenuDetails, m_menuDetails->isChecked());
    const bool list = read(Key::MenuList, m_menuList->isChecked());
    m_menuSymbols->setChecked(symbols);
    m_menuDetails->setChecked(details);
    m_menuList->setChecked(list);
    // The marks are applied as read, even when several or none are set. The style changes only
    // when one is set, and applyViewMode then leaves just that one checked.
    const ViewMode mode = RestoredViewMode(symbols, details, list);
    if (mode != ViewMode::None)
        applyViewMode(mode);
}

void Main::DragSplitter(int dx) {
    // For example, a left width of 200 and dx -250 give -50, which is held at 1.
    m_leftWidth = AtLeastOne(m_leftFrame->width() + dx);
    layoutFrames();
}

int Main::LeftWidth() const { return m_leftFrame->width(); }
int Main::RightWidth() const { return m_rightFrame->width(); }

void Main::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    layoutFrames();
}

void Main::layoutFrames() {
    QWidget* area = centralWidget();
    const int h = area->height();
    m_leftFrame->setGeometry(0, 0, m_leftWidth, h);
    m_splitter->setGeometry(m_leftWidth, 0, kSplitterWidth, h);
    // For example, an area 900 wide with a left width of 200 puts the bar at 200..206 and the
    // right frame at 207 with width 693. If the left frame and bar fill the area, the right frame
    // gets width 1.
    const int right = AtLeastOne(area->width() - (m_leftWidth + kSplitterWidth));
    m_rightFrame->setGeometry(m_leftWidth + kSplitterWidth, 0, right, h);
}

void Main::menuOpen_Click() {
    FuncTrace trace("Main.menuOpen_Click");
    std::shared_ptr<clsDatabase> current = CurrentDatabase();
    // This is the path in use before the wizard opens, or empty when no database is current.
    const QString remembered = current ? current->GetDatabasePath() : QString();
    clsDBAssistent wizard;
    wizard.Show(1, this);
    // On cancel the current database is kept. The lines below repair it only if its path changed
    // or it lost its connection.
    if (!wizard.IsOK()) {
        // The location page may have made its store current already: reopen that one.
        if (std::shared_ptr<clsDatabase> db = CurrentDatabase(); db && !remembered.isEmpty()) {
            // Setting the remembered path again reopens the database that was in use before the
            // wizard.
            if (db->GetDatabasePath() != remembered || !db->isConnected())
                db->SetDatabasePath(remembered);
        }
        return;
    }
    std::shared_ptr<clsDatabase> db = wizard.GetDatabase();
    // A wizard that reports OK but gives no connected database leaves the current one in place.
    if (!db || !db->isConnected())
        return;
    SetCurrentDatabase(db);
    // The current user is set again for the new database before its rights are checked.
    InitCurrentUser(GetWinBenutzer());
    // The other database gets profiles only from one of its own administrators.
    if (db->GetUserRights(GetWinBenutzer()) == 3)
        CreateMissingProfiles(*db);
}

// The refusal of an account below level 3, with the way to become an administrator.
QString Main::RefusalText(clsDatabase& db, const QString& user, int level) const {
    // text(8) is filled with the user and the database path, then with the level.
    QString t = text(3);
    t += QStringLiteral("\n\n")
         + text(8)
               .arg(user, db.GetDatabasePath())
               .arg(level);
    // The hint for becoming an administrator is added only when the database has none.
    if (db.CountAdministrators() == 0)
        t += QStringLiteral("\n\n")
             + text(9)
                   .arg(user);
    return t;
}

// Every account of this computer and of the directory gets a profile with the level of
// bulk creation (a default of 3 only when confirmed); the running one keeps its level.
// Before the window shows, so the directory is asked here directly; it gives up after
// its timeout, and the next click on "Net" asks again.
void Main::CreateMissingProfiles(clsDatabase& db) {
    FuncTrace trace("Main.CreateMissingProfiles");
    QStringList accounts;
    QStringList displayNames;
    try {
        // A failure to list local accounts is traced, and the run goes on with the directory
        // accounts alone.
        accounts = LocalAccounts();
    } catch (const IdentityError& e) {
        trace.error(QStringLiteral("Information: ") + e.description + QStringLiteral(" Source : ") + e.source);
    }
    // Local accounts get empty display names, so each later display name stays at the same index
    // as its account.
    displayNames.resize(accounts.size());
    const DirectorySettings settings = ReadDirectorySettings();
    if (settings.configured()) {
        const DirectoryAnswer answer = DirectoryAccounts(settings);
        if (answer.ok) {
            for (qsizetype i = 0; i < answer.accounts.size(); ++i) {
                accounts << DirectoryAccountName(settings.logonDomain(), answer.accounts.at(i));
                // value(i) gives an empty name when the directory returned fewer display names
                // than accounts.
                displayNames << answer.displayNames.value(i);
            }
        } else {
            // A failed directory query is logged, and the local accounts are still matched.
            LogInfo(QStringLiteral("Directory ") + settings.uri + QStringLiteral(": ") + DirectoryFailureText(answer));
        }
    }
    QList<AccountRow> rows = MatchAccounts(db, accounts, displayNames);
    const qsizetype missing = MissingProfiles(rows);
    // Refusals are reported before the early return, so they show even when no profile is missing.
    ReportRefusedAccounts(rows);
    if (missing == 0)
        return;
    // The count of missing profiles goes into the question shown when the default level is 3.
    const int level = BulkCreationLevel(db, missing);
    // A failed sync is only traced; Load still goes on to show the window.
    if (!SyncAccounts(db, accounts, GetWinBenutzer(), level, rows, displayNames).ok)
        trace.error(QStringLiteral("Information: the missing profiles were not created"));
}

void Main::menuOptions_Click() {
    frmPrgOptionen dialog(this);
    dialog.exec();
}

void Main::menuLanguage_Click() {
    frmLocalize dialog(this);
    dialog.exec();
}

void Main::menuAbout_Click() { ShowAboutDialog(this); }

} // namespace hf::profiles
