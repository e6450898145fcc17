// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QTreeWidget>
#include <QWidget>

class QLabel;

namespace hf::profiles {

class ProfilesHost;

// The tree widget itself: allows a drop only onto a rights group.
class GroupDropTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit GroupDropTree(QWidget* parent);
    // Whether a drop onto the item is allowed (a child of "Groups").
    static bool AcceptsDrop(const QTreeWidgetItem* item);
signals:
    void namesDropped(QTreeWidgetItem* target, const QString& text);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
};

// The rights groups and the account sources; a click switches the list panel, a drop of
// names onto a group gives them its level.
class ucrTreeView : public QWidget {
    Q_OBJECT
public:
    explicit ucrTreeView(QWidget* parent = nullptr);
    void Initialize(ProfilesHost* host);
    QTreeWidget* tree() const { return m_tree; }
    QTreeWidgetItem* Node(const QString& key) const;
    QString SelectedKey() const;
    void Select(const QString& key);
    // The drop of a drag text onto the node of that key (the drop handler itself).
    void DropNames(const QString& targetKey, const QString& dragText);

public slots:
    void ChangeLanguage();
    // What a click on the selected node does.
    void NodeClick();

private:
    QString text(int n, const char* designed = nullptr) const;
    QTreeWidgetItem* add(const QString& key, QTreeWidgetItem* parent);
    GroupDropTree* m_tree;
    QLabel* m_caption;
    ProfilesHost* m_host = nullptr;
    clsLocalize m_localize;
};

} // namespace hf::profiles
