// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the project-list dialog edits, without widgets: the mode ("projectDef") and the
// keyed list of projects. Every change stays in memory until Commit writes it all as one
// transaction; a dialog that is cancelled simply drops the object.
#include "timesheet/projects/clsProject.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace hf::timesheet {

enum class ProjectMode { Free, Defined };
// Empty or "1" means free projects, anything else predefined ones.
ProjectMode ProjectModeOf(const QString& projectDef);
QString ProjectDefValue(ProjectMode mode);

class ProjectList {
public:
    enum class Result { Done, Cancelled, Exists, NoSelection };

    struct LoadReport {
        QStringList duplicates;   // project IDs whose second row was removed from the table
        bool readFailed = false;
    };
    // Reads the mode and the table. A project ID that occurs twice keeps its first row; the
    // later rows are deleted from the table at once (they could not be told apart later).
    LoadReport Load(clsDatabase& store);

    ProjectMode mode() const { return m_mode; }
    void setMode(ProjectMode mode) { m_mode = mode; }

    // "&Hinzufügen": refused (Exists) when a project of that ID is in the list and not
    // removed; an empty ID is Cancelled.
    Result Add(const QString& projectId, const QString& description);
    // "&Bearbeiten" of the project under key: refused when the new ID belongs to another
    // project that is not removed.
    Result Edit(const QString& key, const QString& projectId, const QString& description);
    // "Ent&fernen": marks the projects under the keys for removal.
    Result Remove(const QStringList& keys);

    // The projects shown in the list (not removed), in list order.
    QList<const clsProject*> shown() const;
    const clsProject* find(const QString& key) const;

    // Stores the mode and every change as one transaction; false (nothing written) when
    // any statement failed.
    bool Commit();

private:
    clsProject* findLive(const QString& key);
    int indexOf(const QString& key) const;
    // A removed stored project whose key is taken by another one: its row is deleted at
    // Commit, before the list is written.
    void retire(int index);
    bool writeAll(clsDatabase& db);

    clsDatabase* m_store = nullptr;
    ProjectMode m_mode = ProjectMode::Free;
    QList<clsProject> m_items;
    QList<clsProject> m_retired;
};

} // namespace hf::timesheet
