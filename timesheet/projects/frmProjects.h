// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"
#include "timesheet/projects/ProjectList.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace hf::timesheet {

// "Projektliste editieren": the project mode and the predefined list. Changes are kept in
// memory; "OK" writes them all at once, "Abbrechen" writes nothing.
class frmProjects : public QDialog {
    Q_OBJECT
public:
    explicit frmProjects(clsDatabase& store, QWidget* parent = nullptr);

    // Asks for a project's ID and description (frmProjectEdit); false when cancelled.
    // Replaceable so the dialog can be driven without a user.
    using ProjectAsker = std::function<bool(QString& projectId, QString& description)>;
    void setProjectAsker(ProjectAsker asker) { m_ask = std::move(asker); }

    // Fills the dialog from the store (messages for duplicate rows are shown).
    void Load();
    bool isOK() const { return m_ok; }

    QRadioButton* chkFreeProject() const { return m_free; }
    QRadioButton* chkDefinedProject() const { return m_defined; }
    QTreeWidget* lstProjects() const { return m_list; }
    const ProjectList& projects() const { return m_projects; }

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();
    void OKButton_Click();

public slots:
    void ChangeLanguage();

private:
    QString msg(int n) const;
    void applyMode();
    void fillList();
    void selectKey(const QString& key);
    bool askProject(QString& projectId, QString& description);

    clsDatabase& m_store;
    ProjectList m_projects;
    ProjectAsker m_ask;
    bool m_ok = false;
    QRadioButton* m_free;
    QRadioButton* m_defined;
    QGroupBox* m_frame;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_remove;
    clsLocalize m_loc;
};

} // namespace hf::timesheet
