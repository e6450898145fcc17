// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The work list's rows behind the view: identity by key (Qt::UserRole of column 0) and tag
// (Qt::UserRole + 1), in-place updates within a month so selection, sort and scroll stay.
#include "WorkListRows.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QVector>
#include <functional>

namespace hf::timesheet {

inline constexpr int KeyRole = Qt::UserRole;
inline constexpr int TagRole = Qt::UserRole + 1;

class WorkListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WorkListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Relabels a header (a language switch) without touching the rows.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    // Clears the rows and sets the headers (BuildWorkListColumns).
    void setHeaders(const QStringList& headers);
    QStringList headers() const { return m_headers; }
    void clear();

    // Row of key; -1 when none.
    int find(const QString& key) const;
    const ListRow& row(int i) const { return m_rows[i]; }
    QList<ListRow> rows() const { return QList<ListRow>(m_rows.begin(), m_rows.end()); }
    // Adds or rewrites the row of its key (a rewrite that changes nothing signals nothing).
    void put(const ListRow& row);
    // Replaces every row at once.
    void setRows(QVector<ListRow> rows);
    // Removes the rows the predicate picks; the number removed.
    int removeIf(const std::function<bool(const ListRow&)>& pick);
    int removeByPrefix(const QString& prefix);
    // Sets the finding of row i (the row's tip and colour).
    void setFinding(int i, const QString& finding);

private:
    void reindex();
    QStringList m_headers;
    QVector<ListRow> m_rows;
    QHash<QString, int> m_index;
};

// ---- the rescan's passes over the rows ---------------------------------------------------

// The entry pass: entries put in place, rows of entries not among them removed. Within a
// month the list is updated in place; an entry whose day changed (moved by another
// program) rebuilds the whole list. Returns true when the list was rebuilt.
bool ApplyEntries(WorkListModel& model, const QList<EntryRecord>& entries, const RowFormat& fmt, bool fullRebuild);

struct HolidayItem {
    QDate day;
    QString description;
};
// Holiday rows while shown: existing rows rewritten, missing ones added; a weekend row of
// the same day goes. Not shown: every holiday row removed. True when rows appeared or went.
bool ApplyHolidays(WorkListModel& model, bool show, const QList<HolidayItem>& holidays, const RowFormat& fmt);
// Weekend rows for the days of the range, none for a day with a holiday row; not shown:
// every weekend row removed. True when rows appeared or went.
bool ApplyWeekends(WorkListModel& model, bool show, const QList<QDate>& weekendDays, const RowFormat& fmt);
// Marks every row of a day with a tip (FindingTips) and clears the others; only rows whose
// mark changed are redrawn. Runs after the other passes, which keep a row's mark as it was.
void ApplyFindings(WorkListModel& model, const QHash<QDate, QString>& tips);

} // namespace hf::timesheet
