// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionsFrame.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hf {

// The tree and the stack are tied only through keys: each item keeps its key in UserRole, and
// m_pages maps that key to the page.
OptionsFrame::OptionsFrame(const QString& objectName, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(objectName);
    setModal(true);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("objOptionTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(170);
    m_tree->setMaximumWidth(220);
    m_stack = new QStackedWidget(this);
    // Index 0 is an empty widget, current until a leaf is chosen; VisiblePage's qobject_cast turns
    // it into null.
    auto* empty = new QWidget(m_stack);
    m_stack->addWidget(empty);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &OptionsFrame::OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &OptionsFrame::CancelButton_Click);
    // Mouse clicks and keyboard moves both route to nodeClicked, so either way of choosing a leaf
    // shows its page.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { nodeClicked(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { nodeClicked(item); });
    auto* top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addWidget(m_stack, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

// A parentKey that is empty or unknown gives a root item, because value() returns null. A
// duplicate key replaces the hash entry, and the older item stays in the tree but can no longer be
// found by key.
QTreeWidgetItem* OptionsFrame::AddNode(const QString& key, const QString& parentKey, const QString& text) {
    QTreeWidgetItem* parent = m_nodes.value(parentKey);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, key);
    m_nodes.insert(key, item);
    // The parent is expanded so every added child is visible without a click.
    if (parent)
        parent->setExpanded(true);
    return item;
}

QTreeWidgetItem* OptionsFrame::AddPage(const QString& key, const QString& parentKey, const QString& text, WizardPage* page) {
    QTreeWidgetItem* item = AddNode(key, parentKey, text);
    // Reparenting to the stack gives ownership to the frame. The page is found again through
    // m_pages under the same key as its item.
    page->setParent(m_stack);
    m_stack->addWidget(page);
    m_pages.insert(key, page);
    return item;
}

// setCurrentItem fires currentItemChanged only when the item really changes. The explicit call
// also shows the page when the item was current already. An unknown key does nothing.
void OptionsFrame::SelectNode(const QString& key) {
    if (QTreeWidgetItem* item = m_nodes.value(key)) {
        m_tree->setCurrentItem(item);
        nodeClicked(item);
    }
}

WizardPage* OptionsFrame::VisiblePage() const {
    return qobject_cast<WizardPage*>(m_stack->currentWidget());
}

// A branch changes nothing; a leaf shows its page and only it.
void OptionsFrame::nodeClicked(QTreeWidgetItem* item) {
    if (!item || item->childCount() > 0)
        return;
    // A childless node added without a page finds nothing here and leaves the current page shown.
    if (WizardPage* page = m_pages.value(item->data(0, Qt::UserRole).toString()))
        m_stack->setCurrentWidget(page);
}

void OptionsFrame::OKButton_Click() {
    // When onOk returns false, the dialog stays open and m_ok keeps its value.
    if (onOk && !onOk())
        return;
    m_ok = true;
    accept();
}

void OptionsFrame::CancelButton_Click() {
    // m_ok is set before reject(), so IsOK() read after exec() reports the cancel.
    m_ok = false;
    reject();
}

} // namespace hf
