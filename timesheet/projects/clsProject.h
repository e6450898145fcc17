// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One project of the predefined project list (table SimpleProjects) as the project-list
// dialog edits it: loaded, renamed, marked for removal, and written back on "OK".
#include <QString>

namespace hf {
class clsDatabase;
class ResultSet;
}

namespace hf::timesheet {

class clsProject {
public:
    // A new project that is not stored yet.
    void Init(clsDatabase* store, const QString& projectId);
    // Takes Project, Description and ID of the row; false when the row cannot be read.
    bool InitFromDB(clsDatabase* store, const ResultSet& row);
    // Marks the project for removal.
    void Delete();
    // Writes the project when it was changed: a stored one marked for removal is deleted,
    // an unknown ID inserted, a known one updated. A removed project that was never stored
    // writes nothing. False when a statement failed (it has been traced).
    bool Save();

    QString projectId() const { return m_projectId; }
    void setProjectId(const QString& id);
    QString ProjectDesc() const { return m_desc; }
    void setProjectDesc(const QString& desc);
    int databaseId() const { return m_id; }
    bool isDeleted() const { return m_deleted; }
    bool isChanged() const { return m_changed; }
    bool isStored() const { return m_stored; }
    // The key of the project in the dialog's keyed list and its list view.
    QString key() const;

private:
    clsDatabase* m_store = nullptr;
    QString m_projectId;
    QString m_desc;
    int m_id = 0;
    bool m_deleted = false;
    bool m_changed = false;
    bool m_stored = false;
};

} // namespace hf::timesheet
