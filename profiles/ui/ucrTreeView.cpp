// SPDX-License-Identifier: GPL-3.0-or-later
#include "ucrTreeView.h"
#include "Host.h"
#include "Seams.h"

#include "store/AccountProfiles.h"
#include "logic/ProfilesLogic.h"
#include "services/Identity.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "CaptionBar.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QLabel>
#include <QMimeData>
#include <QStyle>
#include <QVBoxLayout>

namespace hf::profiles {
namespace {

// Each item keeps its node key under this role in column 0. Node, SelectedKey and the drop code
// find nodes by that key rather than by display text, so ChangeLanguage can rename items freely.
constexpr int kKeyRole = Qt::UserRole;

struct NodeText {
    const char* key;
    int message;
    const char* designed;
};
// Each entry gives a key, a message number and a designed text. ChangeLanguage walks the table and
// skips any key missing from the tree.
const NodeText kNodes[] = {
    {"Groups", 13, "Rechtegruppen"}, {"N", -1, "Keine Rechte"},     {"L", 0, "Nur ansehen"},
    {"E", 1, "Bearbeiten"},          {"V", 2, "Volle Rechte"},      {"A", 3, "Administratoren"},
    {"Ressources", 14, "Benutzerkonten"}, {"Net", 11, "Domäne"},    {"Local", 10, "Lokaler Computer"},
};

} // namespace

GroupDropTree::GroupDropTree(QWidget* parent) : QTreeWidget(parent) {
    // Drops are enabled on both the widget and its viewport, which receives the item view's drag
    // events. DropOnly keeps the tree from starting drags of its own.
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

bool GroupDropTree::AcceptsDrop(const QTreeWidgetItem* item) {
    // Only direct children of the "Groups" node qualify; "Groups" itself and the source nodes do
    // not.
    return item && item->parent() && item->parent()->data(0, kKeyRole).toString() == QLatin1String("Groups");
}

void GroupDropTree::dragEnterEvent(QDragEnterEvent* e) {
    // Any text payload is accepted on enter so that move events keep arriving; the per-item test
    // happens in dragMoveEvent.
    if (e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

// Only a rights group takes a drop; everywhere else the pointer says "no drop".
void GroupDropTree::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasText() && AcceptsDrop(itemAt(e->position().toPoint())))
        e->acceptProposedAction();
    else
        e->ignore();
}

void GroupDropTree::dropEvent(QDropEvent* e) {
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    if (!target || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    // Sends the target item and the raw text on; DropNames turns the target's key into a level.
    e->acceptProposedAction();
    emit namesDropped(target, e->mimeData()->text());
}

ucrTreeView::ucrTreeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ucrTreeView"));
    // CaptionBar returns the box to lay out and stores its caption label in m_caption.
    QWidget* box = CaptionBar("objCaption", QStringLiteral("Rechteverwaltung"), this, &m_caption);
    m_tree = new GroupDropTree(this);
    m_tree->setObjectName(QStringLiteral("objTreeView"));
    m_tree->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 3);
    layout->setSpacing(3);
    layout->addWidget(box);
    layout->addWidget(m_tree, 1);

    m_localize.Init(ProgramName(), this);
    // Creation: the groups, "A" selected, then the sources.
    QTreeWidgetItem* groups = add(QStringLiteral("Groups"), nullptr);
    for (const char* key : {"N", "L", "E", "V", "A"})
        add(QString::fromLatin1(key), groups);
    groups->setExpanded(true);
    QTreeWidgetItem* sources = add(QStringLiteral("Ressources"), nullptr);
    add(QStringLiteral("Net"), sources);
    add(QStringLiteral("Local"), sources);
    sources->setExpanded(true);
    // Making "A" current emits no itemClicked, so nothing is loaded here. The panel is filled only
    // when NodeClick runs, on a click or at the end of a drop.
    m_tree->setCurrentItem(Node(QStringLiteral("A")));
    ChangeLanguage();

    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { NodeClick(); });
    connect(m_tree, &GroupDropTree::namesDropped, this, [this](QTreeWidgetItem* target, const QString& t) {
        // Only the target's key goes on, so DropNames looks the node up again.
        DropNames(target->data(0, kKeyRole).toString(), t);
    });
}

QTreeWidgetItem* ucrTreeView::add(const QString& key, QTreeWidgetItem* parent) {
    // Top-level items hang on the tree and the others on their parent, so a parent must be added
    // before its children for the group test below.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setData(0, kKeyRole, key);
    const QStyle* s = QApplication::style();
    // Children of "Groups" get a folder icon and accept drops. Every other node, including
    // "Groups" and the sources, gets the network-drive icon.
    const bool group = parent && parent->data(0, kKeyRole).toString() == QLatin1String("Groups");
    item->setIcon(0, s->standardIcon(group ? QStyle::SP_DirIcon : QStyle::SP_DriveNetIcon));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (group)
        flags |= Qt::ItemIsDropEnabled;
    item->setFlags(flags);
    return item;
}

// Until a host is set, NodeClick does nothing.
void ucrTreeView::Initialize(ProfilesHost* host) { m_host = host; }

QString ucrTreeView::text(int n, const char* designed) const {
    return m_localize.getRegisteredString(n, designed);
}

void ucrTreeView::ChangeLanguage() {
    // Strings are imported first, so the node texts and any later text() calls use the current
    // language.
    m_localize.ImportStrings();
    for (const NodeText& n : kNodes)
        if (QTreeWidgetItem* item = Node(QString::fromLatin1(n.key)))
            item->setText(0, text(n.message, n.designed));
}

QTreeWidgetItem* ucrTreeView::Node(const QString& key) const {
    // Walks every item in tree order and returns the first with a matching key.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    return nullptr;
}

QString ucrTreeView::SelectedKey() const {
    QTreeWidgetItem* item = m_tree->currentItem();
    return item ? item->data(0, kKeyRole).toString() : QString();
}

void ucrTreeView::Select(const QString& key) {
    if (QTreeWidgetItem* item = Node(key))
        m_tree->setCurrentItem(item);
}

void ucrTreeView::NodeClick() {
    if (!m_host)
        return;
    const QString key = SelectedKey();
    // A key with a level shows that group. Otherwise "Net" and "Local" pick a source, and any
    // other key leaves the panel as it is.
    const int level = LevelOfNodeKey(key);
    if (level != kNoLevel)
        m_host->ShowGroupMembers(level);
    else if (key == QLatin1String("Net"))
        m_host->ShowNetworkRessources();
    else if (key == QLatin1String("Local"))
        m_host->ShowLocalRessources();
}

void ucrTreeView::DropNames(const QString& targetKey, const QString& dragText) {
    FuncTrace trace("ucrTreeView.DropNames", targetKey);
    std::shared_ptr<clsDatabase> db = CurrentDatabase();
    // Without a database, or when the target is no longer in the tree, the drop ends silently.
    if (!db || !Node(targetKey))
        return;
    const int level = LevelOfNodeKey(targetKey);
    const QStringList names = NamesFromDragText(dragText);
    // One query tells which names have a profile (a rules row).
    QList<bool> hasProfile;
    for (const AccountRow& row : MatchAccounts(*db, names))
        hasProfile << row.hasProfile;
    // The plan drives the steps below in order: rules dialogs for needRules, the tooLong notice,
    // the own-name notice, then one level change for toLevel.
    const DropPlan plan = PlanDrop(names, hasProfile, GetWinBenutzer(), level);
    // An account without profile gets its rules first; cancelled, it still takes the level.
    for (const QString& name : plan.needRules)
        RunRulesDialog(name, this);
    if (!plan.tooLong.isEmpty())
        ShowMessage(text(17) + QLatin1Char('\n') + plan.tooLong.join(QLatin1Char('\n')),
                    Msg::Information, QStringLiteral("Information"));
    if (plan.ownRefused)
        ShowMessage(text(12), Msg::Information,
                    QStringLiteral("Information"));
    // All names in toLevel change in one call, so a last-administrator or failure message shows at
    // most once per drop.
    switch (db->SetRightsOfProfiles(plan.toLevel, level)) {
    case clsDatabase::ProfileChange::Done:
        break;
    case clsDatabase::ProfileChange::LastAdministrator:
        ShowMessage(text(15), Msg::Information, QStringLiteral("Information"));
        break;
    case clsDatabase::ProfileChange::Failed:
        ShowMessage(text(16), Msg::Information,
                    QStringLiteral("Information"));
        break;
    }
    // One refresh, of the selected node (not the target), after the last name.
    NodeClick();
}

} // namespace hf::profiles
