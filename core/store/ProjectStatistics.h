// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time sheet's filtered reads of the entries (grouped sums and entry lists) and the
// simple project list, as store functions: the analysis and the project editor build no
// statements of their own.
#include "engines/Engine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace hf {

class clsDatabase;

namespace statistics {

// What restricts the entries; an absent part restricts nothing, an empty list everything.
struct EntryFilter {
    std::optional<QDate> firstDay;   // with lastDay: whole days, both included
    std::optional<QDate> lastDay;
    std::optional<QStringList> projects;
    std::optional<QStringList> users;
};

enum class SumGroup { ByUser = 0, ByProject = 1 };
enum class SumPeriod { Whole = 0, PerDay = 1, PerMonth = 2, PerYear = 3 };
enum class SumKind { Work = 0, Pause = 1, Sick = 2, Vacation = 3, Drive = 4, OvertimeTaken = 5 };

struct SumQuery {
    EntryFilter filter;
    SumGroup group = SumGroup::ByUser;
    SumPeriod period = SumPeriod::Whole;
    SumKind kind = SumKind::Work;
};

// The hours of the kind per user or project (and per day, month or year), ordered by key.
QString SumsStatement(const clsDatabase& db, const SumQuery& query);
ResultSetPtr QuerySums(clsDatabase& db, const SumQuery& query);
// The matching entries by start; the statement is empty when nothing restricts them, and
// such an unbounded list is not read.
QString EntriesStatement(const clsDatabase& db, const EntryFilter& filter);
ResultSetPtr QueryEntries(clsDatabase& db, const EntryFilter& filter);

// The simple project list (ID, Project, Description), by ID; null when unreadable.
ResultSetPtr SimpleProjectRows(clsDatabase& db);
// Whether the row is there; nullopt when the store could not tell.
std::optional<bool> SimpleProjectExists(clsDatabase& db, int id);
bool InsertSimpleProject(clsDatabase& db, const QString& project, const QString& description);
bool UpdateSimpleProject(clsDatabase& db, int id, const QString& project, const QString& description);
bool DeleteSimpleProject(clsDatabase& db, int id);

} // namespace statistics
} // namespace hf
