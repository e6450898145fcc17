// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/projects/clsProject.h"

#include "services/Trace.h"
#include "services/modUtil.h"
#include "store/clsDatabase.h"

namespace hf::timesheet {

void clsProject::Init(clsDatabase* store, const QString& projectId) {
    m_store = store;
    m_projectId = projectId;
    m_desc.clear();
    m_id = 0;
    m_deleted = false;
    m_changed = true;
    m_stored = false;
}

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

bool clsProject::Save() {
    if (!m_store || !m_store->isConnected() || !m_changed)
        return true;
    if (m_deleted && !m_stored)
        return true;
    clsDatabase& db = *m_store;
    if (m_deleted) {
        if (!db.ExecSQL(QStringLiteral("DELETE FROM SimpleProjects WHERE ID=") + QString::number(m_id))) {
            LogFunc(int(TraceKind::Error), QStringLiteral("Save"), QStringLiteral("SimpleProjects"));
            return false;
        }
        m_changed = false;
        return true;
    }
    bool exists = false;
    if (m_stored) {
        ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT ID FROM SimpleProjects WHERE ID=") + QString::number(m_id));
        if (!rs) {
            LogFunc(int(TraceKind::Error), QStringLiteral("Save"), QStringLiteral("SimpleProjects"));
            return false;
        }
        exists = !rs->isEOF();
    }
    auto text = [](const QString& t) { return QLatin1Char('\'') + clsDatabase::quote(t) + QLatin1Char('\''); };
    const QString sql = exists
        ? QStringLiteral("UPDATE SimpleProjects SET Description=") + text(m_desc) + QStringLiteral(", Project=")
              + text(m_projectId) + QStringLiteral(" WHERE ID=") + QString::number(m_id)
        : QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES (") + text(m_projectId)
              + QStringLiteral(", ") + text(m_desc) + QStringLiteral(")");
    if (!db.ExecSQL(sql)) {
        LogFunc(int(TraceKind::Error), QStringLiteral("Save"), QStringLiteral("SimpleProjects"));
        return false;
    }
    m_changed = false;
    return true;
}

} // namespace hf::timesheet
