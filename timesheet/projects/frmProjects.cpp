// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/projects/frmProjects.h"

#include "services/UserInterface.h"
#include "services/modConst.h"
#include "services/modUtil.h"
#include "services/ui/FormControls.h"
#include "store/clsDatabase.h"
#include "timesheet/projects/frmProjectEdit.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hf::timesheet {

// The radio buttons drive applyMode and a double-click on a row runs the same path as the edit
// button. OK goes to OKButton_Click instead of accept, so the dialog closes only once Commit
// succeeds. Cancel rejects directly and nothing is written.
frmProjects::frmProjects(clsDatabase& store, QWidget* parent) : QDialog(parent), m_store(store) {
    setObjectName(QStringLiteral("frmProjects"));
    setWindowTitle(QStringLiteral("Projektliste editieren"));
    setModal(true);

    m_free = new QRadioButton(QStringLiteral("Projekte können frei definiert werden."), this);
    m_free->setObjectName(QStringLiteral("chkFreeProject"));
    m_defined = new QRadioButton(QStringLiteral("Projekte werden vordefiniert."), this);
    m_defined->setObjectName(QStringLiteral("chkDefinedProject"));
    // Only m_free is connected: the two radio buttons share a parent and are auto-exclusive, so
    // checking either one toggles m_free and applyMode runs.
    connect(m_free, &QRadioButton::toggled, this, [this] { applyMode(); });

    m_frame = new QGroupBox(QStringLiteral("Projektliste"), this);
    m_frame->setObjectName(QStringLiteral("fraProjects"));
    m_list = new QTreeWidget(m_frame);
    m_list->setObjectName(QStringLiteral("lstProjects"));
    m_list->setRootIsDecorated(false);
    // Extended selection lets remove take several rows at once, while edit uses only the first
    // selected row.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("Projekt-ID"), QStringLiteral("Beschreibung")});
    m_list->setColumnWidth(0, 140);
    m_list->setMinimumSize(420, 220);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    m_add = NamedButton("cmdAdd", "&Hinzufügen", m_frame);
    m_edit = NamedButton("cmdEdit", "&Bearbeiten", m_frame);
    m_remove = NamedButton("cmdRemove", "Ent&fernen", m_frame);
    connect(m_add, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    auto* side = new QVBoxLayout;
    side->addWidget(m_add);
    side->addWidget(m_edit);
    side->addWidget(m_remove);
    side->addStretch();
    auto* inner = new QHBoxLayout(m_frame);
    inner->addWidget(m_list, 1);
    inner->addLayout(side);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKButton_Click(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* box = new QVBoxLayout(this);
    box->addWidget(m_free);
    box->addWidget(m_defined);
    box->addWidget(m_frame, 1);
    box->addWidget(buttons);

    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
}

void frmProjects::ChangeLanguage() { m_loc.ImportStrings(); }

QString frmProjects::msg(int n) const {
    return m_loc.getRegisteredString(n);
}

// Must run before the dialog is shown, because the constructor leaves the list empty and neither
// radio button checked. Each duplicated ID gets its own message and a read failure gets one more.
// The list and the enable state are then built from what was read.
void frmProjects::Load() {
    const ProjectList::LoadReport report = m_projects.Load(m_store);
    for (const QString& id : report.duplicates)
        ShowMessage(msg(8).replace(QStringLiteral("%s"), id), Msg::Exclamation, QStringLiteral("Horaflux v1.72"));
    if (report.readFailed)
        ShowMessage(msg(10), Msg::Critical, QStringLiteral("frmProjects - Form_Load"));
    {
        // Signals are blocked while the stored mode is checked, so applyMode does not fire before
        // the list is filled; it runs once at the end instead.
        const QSignalBlocker a(m_free);
        const QSignalBlocker b(m_defined);
        (m_projects.mode() == ProjectMode::Free ? m_free : m_defined)->setChecked(true);
    }
    fillList();
    applyMode();
}

// Only the predefined mode edits a list. Free mode disables the frame, the list and its three
// buttons but keeps their rows, so switching back shows the same projects.
void frmProjects::applyMode() {
    const bool defined = m_defined->isChecked();
    m_frame->setEnabled(defined);
    m_list->setEnabled(defined);
    m_add->setEnabled(defined);
    m_edit->setEnabled(defined);
    m_remove->setEnabled(defined);
}

// Rebuilds every row from the in-memory list and drops the selection. Each row stores the
// project's key under Qt::UserRole in column 0, and edit and remove look projects up by that key,
// not by the shown ID.
void frmProjects::fillList() {
    m_list->clear();
    for (const clsProject* p : m_projects.shown()) {
        auto* item = new QTreeWidgetItem(m_list, {p->projectId(), p->ProjectDesc()});
        item->setData(0, Qt::UserRole, p->key());
    }
}

// Linear search over the top-level rows; if no row carries the key, nothing is selected.
void frmProjects::selectKey(const QString& key) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() == key) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

// A replaced asker answers without any window. Otherwise the edit dialog is prefilled and exec's
// result is ignored. Cancel shows up only as the cleared ID, so the call returns true exactly when
// the ID is non-empty.
bool frmProjects::askProject(QString& projectId, QString& description) {
    if (m_ask)
        return m_ask(projectId, description);
    frmProjectEdit edit(this);
    edit.setProjectId(projectId);
    edit.setDescription(description);
    edit.exec();
    projectId = edit.projectId();
    description = edit.Description();
    return !projectId.isEmpty();
}

void frmProjects::cmdAdd_Click() {
    QString id, desc;
    if (!askProject(id, desc) || id.isEmpty())
        return;
    // When the ID is already taken, Add answers Exists; the shared message 3 is shown and the list
    // is not rebuilt.
    if (m_projects.Add(id, desc) == ProjectList::Result::Exists) {
        ShowMessage(msg(3), Msg::Information, QStringLiteral("frmProjects - cmdAdd_Click"));
        return;
    }
    fillList();
    // ProjectKey(id) yields the same key fillList stored in the row, which lets the new or renamed
    // project be found and selected after the rebuild.
    selectKey(ProjectKey(id));
}

void frmProjects::cmdEdit_Click() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        ShowMessage(msg(4), Msg::Information, QStringLiteral("frmProjects - cmdEdit_Click"));
        return;
    }
    // The key comes from the row, not from the shown ID text. A key the list no longer knows ends
    // the edit without a message.
    const QString key = selected.first()->data(0, Qt::UserRole).toString();
    const clsProject* p = m_projects.find(key);
    if (!p)
        return;
    QString id = p->projectId();
    QString desc = p->ProjectDesc();
    if (!askProject(id, desc) || id.isEmpty())
        return;
    // Edit receives the old key together with the new ID, so a rename onto an ID already in use
    // comes back as Exists.
    if (m_projects.Edit(key, id, desc) == ProjectList::Result::Exists) {
        ShowMessage(msg(3), Msg::Information, QStringLiteral("frmProjects - cmdEdit_Click"));
        return;
    }
    fillList();
    selectKey(ProjectKey(id));
}

void frmProjects::cmdRemove_Click() {
    QStringList keys;
    QStringList ids;
    for (QTreeWidgetItem* item : m_list->selectedItems()) {
        keys << item->data(0, Qt::UserRole).toString();
        ids << item->text(0);
    }
    if (keys.isEmpty()) {
        ShowMessage(msg(4), Msg::Information, QStringLiteral("frmProjects - cmdRemove_Click"));
        return;
    }
    // A single row names its ID in message 5, while several rows get message 6 without names.
    const QString question = keys.size() == 1 ? msg(5).replace(QStringLiteral("%s"), ids.first()) : msg(6);
    // Only an explicit Yes removes; No, Cancel or closing the box keeps every row.
    if (ShowMessage(question, int(Msg::YesNoCancel) + int(Msg::Question), msg(7)) != Msg::Yes)
        return;
    // Removal changes only the in-memory list; the store sees it when OK commits.
    m_projects.Remove(keys);
    fillList();
}

void frmProjects::OKButton_Click() {
    // The mode is read from the radio buttons only here, so toggling back and forth before OK has
    // no effect on the store.
    m_projects.setMode(m_defined->isChecked() ? ProjectMode::Defined : ProjectMode::Free);
    // On a failed commit the dialog stays open with all edits and m_ok stays false, so the user
    // can try OK again or cancel.
    if (!m_projects.Commit()) {
        ShowMessage(msg(9), Msg::Critical, QStringLiteral("frmProjects - OKButton_Click"));
        return;
    }
    m_ok = true;
    accept();
}

} // namespace hf::timesheet
