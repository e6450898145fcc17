// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time entries behind clsDatabase: adding, changing, splitting, deleting and reading a
// user's intervals. The facade's entry members are documented there and forward here; this
// class keeps the steps they share (the lock, the clearing, the question) out of its header.
#include "clsDatabase.h"

#include <functional>
#include <optional>

namespace hf {

class FuncTrace;

class DatabaseEntries {
public:
    using EntryResult = clsDatabase::EntryResult;
    using EntryRule = clsDatabase::EntryRule;
    using EntryCheck = clsDatabase::EntryCheck;
    using OnOverlap = clsDatabase::OnOverlap;

    explicit DatabaseEntries(clsDatabase& db) : m_db(db) {}
    DatabaseEntries(const DatabaseEntries&) = delete;
    DatabaseEntries& operator=(const DatabaseEntries&) = delete;

    EntryCheck CheckEntry(const QString& user, const QDateTime& start, const QDateTime& end, const QString& kind);
    EntryResult AddNewEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                            const QString& project, const QString& remark, QString& pause,
                            const QString& kind, bool bolRecalc, OnOverlap onOverlap);
    EntryResult ModifyEntry(int id, const QString& user, const QDateTime& start, const QDateTime& end,
                            const QString& project, const QString& remark, QString& pause,
                            const QString& kind, bool bolCollision);
    bool SplitEntry(const QString& user, const QDateTime& start, const QDateTime& end, int excludedId);
    bool DeleteItem(int id, const QString& user, bool bolRecalc);
    bool CollisionDetection(const QString& user, const QDateTime& start, const QDateTime& end,
                            int excludedId, const slices::EntryFields* retry);
    ResultSetPtr GetWorkList(const QString& user, const QDateTime& from, const QDateTime& to);
    QDateTime GetFirstEntry(const QString& user);
    QString GetLastProjectID(const QString& user, const QDateTime& before);
    QStringList GetProjects();
    QStringList GetProjectList();

    // The monthly summaries after a change of entries: recalculate the month and forget
    // the cached later months; forget a month whose entries are all gone. Told to the
    // layer that keeps them (StoreEvents.h).
    void RecalcSummaries(const QString& user, int month, int year);
    void ForgetSummary(const QString& user, int month, int year, bool laterToo);

private:
    std::optional<EntryResult> refusalOf(const QString& user, const QDateTime& start, const QDateTime& end,
                                         const QString& project, const QString& remark, const QString& pause,
                                         const QString& kind, int& pauseSeconds, FuncTrace& trace);
    // Serialises writers of entries on back ends whose transactions do not already do so.
    bool LockEntries();
    enum class Clearing { Cleared, AlreadyStored, Failed };
    Clearing ClearUnder(const QString& user, const QDateTime& start, const QDateTime& end, int excludedId,
                        const slices::EntryFields* retry);
    QString startNotIndexed() const;
    bool InsertEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                     const QString& project, const QString& remark, const QString& kind, int pauseSeconds);
    QString pauseLiteral(int seconds) const;
    bool AskOverwrite();
    // The user's entries (excludedId aside) that storing the pieces would delete, cut or
    // trim; with `retry` (one per piece) an entry identical to its piece in interval and
    // fields is left out. nullopt when the query failed.
    std::optional<QList<slices::Existing>> EntriesReplaced(const QString& user, const QList<slices::Interval>& pieces,
                                                           int excludedId, const QList<slices::EntryFields>* retry);
    // Runs `write` in one transaction under the entries' lock. Unless it replaces, what it would
    // replace is looked at under that same lock; entries the user has not agreed to lose make
    // it end the transaction, ask, and look again, so no writer cuts an entry nobody saw.
    EntryResult WriteUnderLock(const QString& user, const QList<slices::Interval>& pieces, int excludedId,
                               OnOverlap onOverlap, const QList<slices::EntryFields>* retry,
                               const std::function<bool()>& write);

    clsDatabase& m_db;
};

} // namespace hf
