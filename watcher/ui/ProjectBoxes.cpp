// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProjectBoxes.h"
#include "store/EntryRules.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace hf::watcher {
namespace {

// Selects the proposed project whenever the box gets focus, so typing replaces it as in
// every combo box users know. Deferred: a mouse click would place the cursor afterwards.
class SelectOnFocus : public QObject {
public:
    // The filter is a child of the line edit, so it is deleted together with it and needs no owner
    // of its own.
    explicit SelectOnFocus(QLineEdit* edit) : QObject(edit), m_edit(edit) { edit->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_edit && e->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->selectAll(); });
        // Returning false lets the focus event reach the line edit as usual; the filter only
        // watches.
        return false;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

// Both boxes are children of the dialog passed in, which deletes them; ProjectBoxes only keeps the
// pointers.
ProjectBoxes::ProjectBoxes(QWidget* parent) : m_edit(new QComboBox(parent)), m_list(new QComboBox(parent)) {
    m_edit->setObjectName(QStringLiteral("objProject_0"));
    m_edit->setEditable(true);
    // NoInsert: Enter does not add typed text to the list; the choice is read later from the
    // current text.
    m_edit->setInsertPolicy(QComboBox::NoInsert);
    new SelectOnFocus(m_edit->lineEdit());
    m_edit->lineEdit()->setMaxLength(entryrules::kProjectMaxLength);
    m_list->setObjectName(QStringLiteral("objProject_1"));
    m_list->setEditable(false);
    m_list->hide();
}

// Decided by fill(); before the first fill the editable box counts as visible.
QComboBox* ProjectBoxes::visible() const { return m_predefined ? m_list : m_edit; }

void ProjectBoxes::fill(const ProjectSource& source, const QString& typed, const QString& selected) {
    m_predefined = source.predefined;
    QStringList projects = source.projects;
    // Empty names are dropped, and an empty source gets "NN", so neither box is ever without an
    // entry.
    projects.removeAll(QString());
    if (projects.isEmpty())
        projects << QStringLiteral("NN");
    // Case-insensitive sort, so "alpha", "Beta", "gamma" keep that order instead of capitals
    // first.
    projects.sort(Qt::CaseInsensitive);
    m_edit->clear();
    m_list->clear();
    m_edit->addItems(projects);
    m_list->addItems(projects);
    m_edit->setEditText(typed);
    m_edit->lineEdit()->selectAll();
    // findText matches exactly and case-sensitively. When selected is absent, "NN" is taken; if
    // the source lacked it too, it is appended after the sorted entries.
    int at = m_list->findText(selected);
    if (at < 0) {
        at = m_list->findText(QStringLiteral("NN"));
        if (at < 0) {
            m_list->addItem(QStringLiteral("NN"));
            at = m_list->count() - 1;
        }
    }
    m_list->setCurrentIndex(at);
    // Both boxes share one grid cell, so exactly one is shown.
    m_edit->setVisible(!m_predefined);
    m_list->setVisible(m_predefined);
}

QString ProjectBoxes::choice() const {
    // Whitespace is trimmed, so a box holding only blanks yields "NN".
    const QString text = visible()->currentText().trimmed();
    return text.isEmpty() ? QStringLiteral("NN") : text;
}

// Hour 11 gives 1, hours 12 to 17 give 2, and 18 on gives 3.
int GreetingMessage(int hour) { return hour < 12 ? 1 : hour < 18 ? 2 : 3; }

} // namespace hf::watcher
