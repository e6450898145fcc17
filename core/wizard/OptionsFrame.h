// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "PageProtocol.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace hf {

// The frame of the programs' options dialogs: a tree of nodes on the left, the page of
// the selected leaf on the right (one at a time, all in the same place), OK and
// "Abbrechen" below. The program fills the tree and decides what OK does.
class OptionsFrame : public QDialog, public FixedPageHost {
    Q_OBJECT
public:
    explicit OptionsFrame(const QString& objectName, QWidget* parent = nullptr);

    // A node without a page (a branch); parentKey empty for a root.
    QTreeWidgetItem* AddNode(const QString& key, const QString& parentKey, const QString& text);
    // A leaf showing page; the frame takes ownership.
    QTreeWidgetItem* AddPage(const QString& key, const QString& parentKey, const QString& text, WizardPage* page);
    void SelectNode(const QString& key);
    QTreeWidgetItem* Node(const QString& key) const { return m_nodes.value(key); }
    WizardPage* Page(const QString& key) const { return m_pages.value(key); }
    // The page shown now (null while a branch is selected at first).
    WizardPage* VisiblePage() const;
    QTreeWidget* tree() const { return m_tree; }

    // What OK runs; it returns whether the dialog may close. Without one, OK closes.
    std::function<bool()> onOk;
    bool IsOK() const { return m_ok; }

public slots:
    void OKButton_Click();
    void CancelButton_Click();

private:
    void nodeClicked(QTreeWidgetItem* item);
    QTreeWidget* m_tree;
    QStackedWidget* m_stack;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    QHash<QString, WizardPage*> m_pages;
    bool m_ok = false;
};

} // namespace hf
