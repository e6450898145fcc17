// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/projects/ProjectList.h"

#include "services/modUtil.h"
#include "store/ProjectStatistics.h"
#include "store/clsDatabase.h"
#include "store/clsParameter.h"

namespace hf::timesheet {

namespace {
// Key of the parameter that holds the project mode.
const QString kProjectDef = QStringLiteral("projectDef");
}

// The value is trimmed first: "", " " and " 1 " mean Free; "2" or any other text means Defined.
// ProjectDefValue writes "1" or "2", so a stored mode reads back the same.
ProjectMode ProjectModeOf(const QString& projectDef) {
    const QString v = projectDef.trimmed();
    return v.isEmpty() || v == QLatin1String("1") ? ProjectMode::Free : ProjectMode::Defined;
}

QString ProjectDefValue(ProjectMode mode) {
    return mode == ProjectMode::Free ? QStringLiteral("1") : QStringLiteral("2");
}

// Resets both lists and keeps the store for Add and Commit. A missing result set reports
// readFailed with an empty list; a row that cannot be read is skipped, flagged, and the loop goes
// on.
ProjectList::LoadReport ProjectList::Load(clsDatabase& store) {
    LoadReport report;
    m_store = &store;
    m_items.clear();
    m_retired.clear();
    clsParameter p;
    p.Init(store, kProjectDef);
    m_mode = ProjectModeOf(p.Value());
    ResultSetPtr rs = statistics::SimpleProjectRows(store);
    if (!rs) {
        report.readFailed = true;
        return report;
    }
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
        clsProject project;
        if (!project.InitFromDB(&store, *rs)) {
            report.readFailed = true;
            continue;
        }
        // A repeated key is marked deleted and saved at once, outside any transaction: rows ID 3
        // and ID 7 with project "A" keep ID 3, ID 7 is deleted and "A" lands in duplicates.
        if (indexOf(project.key()) >= 0) {
            report.duplicates << project.projectId();
            project.Delete();
            project.Save();
            continue;
        }
        m_items << project;
    }
    return report;
}

// Linear search that also finds projects marked for removal; callers check isDeleted themselves.
int ProjectList::indexOf(const QString& key) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].key() == key)
            return i;
    return -1;
}

clsProject* ProjectList::findLive(const QString& key) {
    const int i = indexOf(key);
    return i >= 0 && !m_items[i].isDeleted() ? &m_items[i] : nullptr;
}

const clsProject* ProjectList::find(const QString& key) const {
    const int i = indexOf(key);
    return i >= 0 && !m_items[i].isDeleted() ? &m_items[i] : nullptr;
}

// takeAt shifts every later index down by one, so indexes taken before a retire can be stale.
void ProjectList::retire(int index) {
    m_retired << m_items.takeAt(index);
}

// A removed project with the same key is retired, so at Commit its row is deleted before the new
// project is inserted. The new project goes to the end of the list, not stored yet.
ProjectList::Result ProjectList::Add(const QString& projectId, const QString& description) {
    if (projectId.isEmpty())
        return Result::Cancelled;
    clsProject project;
    project.Init(m_store, projectId);
    project.setProjectDesc(description);
    const int i = indexOf(project.key());
    if (i >= 0) {
        if (!m_items[i].isDeleted())
            return Result::Exists;
        retire(i);
    }
    m_items << project;
    return Result::Done;
}

ProjectList::Result ProjectList::Edit(const QString& key, const QString& projectId, const QString& description) {
    if (projectId.isEmpty())
        return Result::Cancelled;
    // The project being edited must be in the list and not removed; a changed ID conflicts only
    // when its key differs from the old one.
    const int self = indexOf(key);
    if (self < 0 || m_items[self].isDeleted())
        return Result::NoSelection;
    const QString newKey = ProjectKey(projectId);
    if (newKey != key) {
        const int other = indexOf(newKey);
        if (other >= 0) {
            if (!m_items[other].isDeleted())
                return Result::Exists;
            retire(other);
        }
    }
    // Looked up again by key instead of by self, because retire(other) may have shifted self by
    // one.
    clsProject* p = findLive(key);
    if (p->projectId() != projectId)
        p->setProjectId(projectId);
    if (p->ProjectDesc() != description)
        p->setProjectDesc(description);
    return Result::Done;
}

// Keys that are unknown or already removed are ignored; NoSelection only when none is left. The
// projects stay in m_items, marked, so Commit deletes their rows.
ProjectList::Result ProjectList::Remove(const QStringList& keys) {
    QList<clsProject*> chosen;
    for (const QString& k : keys)
        if (clsProject* p = findLive(k))
            chosen << p;
    if (chosen.isEmpty())
        return Result::NoSelection;
    for (clsProject* p : chosen)
        p->Delete();
    return Result::Done;
}

QList<const clsProject*> ProjectList::shown() const {
    QList<const clsProject*> out;
    for (const clsProject& p : m_items)
        if (!p.isDeleted())
            out << &p;
    return out;
}

// The copies are needed because each successful Save clears its changed flag: after a failed write
// the copies bring back the flags, so the next Commit writes everything again. On success the
// retired rows are gone, so the list is cleared; removed projects stay in m_items, hidden by
// shown().
bool ProjectList::Commit() {
    if (!m_store || !m_store->isConnected())
        return false;
    clsDatabase& db = *m_store;
    // A failed write leaves the list as it was, so "OK" can be pressed again.
    const QList<clsProject> items = m_items;
    const QList<clsProject> retired = m_retired;
    const bool ok = writeAll(db);
    if (!ok) {
        m_items = items;
        m_retired = retired;
    } else {
        m_retired.clear();
    }
    return ok;
}

// Every early false returns before tx.commit(), so nothing of this call is committed.
bool ProjectList::writeAll(clsDatabase& db) {
    Transaction tx(db);
    if (!tx.active())
        return false;
    clsParameter p;
    p.Init(db, kProjectDef);
    if (p.failed() || !p.setValue(ProjectDefValue(m_mode)))
        return false;
    // Rows given up for a project of the same ID go first, so the table never holds an
    // ID twice.
    for (clsProject& r : m_retired)
        if (!r.Save())
            return false;
    // In list order; a removed project that was never stored writes nothing.
    for (clsProject& project : m_items)
        if (!project.Save())
            return false;
    return tx.commit();
}

} // namespace hf::timesheet
