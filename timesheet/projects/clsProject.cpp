// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/projects/clsProject.h"

#include "services/Trace.h"
#include "services/modUtil.h"
#include "store/ProjectStatistics.h"
#include "store/clsDatabase.h"

namespace hf::timesheet {

// m_changed true and m_stored false make Save insert the project; the database ID stays 0 until
// then.
void clsProject::Init(clsDatabase* store, const QString& projectId) {
    m_store = store;
    m_projectId = projectId;
    m_desc.clear();
    m_id = 0;
    m_deleted = false;
    m_changed = true;
    m_stored = false;
}

// Needs the ID and Project columns and an ID that parses as an integer; Description may be absent
// and is then empty. The project starts unchanged, so Save writes nothing until a setter or Delete
// marks it.
bool clsProject::InitFromDB(clsDatabase* store, const ResultSet& row) {
    if (row.isEOF() || !row.hasColumn(QStringLiteral("ID")) || !row.hasColumn(QStringLiteral("Project")))
        return false;
    bool ok = false;
    const int id = row.Fields(QStringLiteral("ID")).toInt(&ok);
    if (!ok)
        return false;
    m_store = store;
    m_id = id;
    m_projectId = clsDatabase::deQuote(row.Fields(QStringLiteral("Project")));
    m_desc = row.hasColumn(QStringLiteral("Description")) ? clsDatabase::deQuote(row.Fields(QStringLiteral("Description")))
                                                           : QString();
    m_deleted = false;
    m_changed = false;
    m_stored = true;
    return true;
}

void clsProject::Delete() {
    m_deleted = true;
    m_changed = true;
}

void clsProject::setProjectId(const QString& id) {
    m_projectId = id;
    m_changed = true;
}

void clsProject::setProjectDesc(const QString& desc) {
    m_desc = desc;
    m_changed = true;
}

QString clsProject::key() const { return ProjectKey(m_projectId); }

// Returns true without writing when there is no store, it is not connected or nothing changed; a
// removed project that was never stored has no row to delete.
bool clsProject::Save() {
    if (!m_store || !m_store->isConnected() || !m_changed)
        return true;
    if (m_deleted && !m_stored)
        return true;
    clsDatabase& db = *m_store;
    if (m_deleted) {
        if (!statistics::DeleteSimpleProject(db, m_id)) {
            LogFunc(int(TraceKind::Error), QStringLiteral("Save"), QStringLiteral("SimpleProjects"));
            return false;
        }
        m_changed = false;
        return true;
    }
    bool exists = false;
    // A stored project whose row is gone is inserted again instead of updated; a check that cannot
    // be answered is traced and fails the save, while a project that was never stored is always
    // inserted.
    if (m_stored) {
        const std::optional<bool> there = statistics::SimpleProjectExists(db, m_id);
        if (!there) {
            LogFunc(int(TraceKind::Error), QStringLiteral("Save"), QStringLiteral("SimpleProjects"));
            return false;
        }
        exists = *there;
    }
    const bool saved = exists ? statistics::UpdateSimpleProject(db, m_id, m_projectId, m_desc)
                              : statistics::InsertSimpleProject(db, m_projectId, m_desc);
    if (!saved) {
        LogFunc(int(TraceKind::Error), QStringLiteral("Save"), QStringLiteral("SimpleProjects"));
        return false;
    }
    // The flag is cleared only after a successful statement, so a failed Save is written again by
    // the next call.
    m_changed = false;
    return true;
}

} // namespace hf::timesheet
