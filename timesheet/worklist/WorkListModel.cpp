// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkListModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

namespace hf::timesheet {

WorkListModel::WorkListModel(QObject* parent) : QAbstractTableModel(parent) {}

// A flat table: any valid parent has no rows or columns.
int WorkListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int WorkListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_headers.size()); }

QVariant WorkListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ListRow& r = m_rows[index.row()];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // A row with fewer texts than columns shows empty cells in the rest.
        return c < r.texts.size() ? r.texts[c] : QString();
    case Qt::ToolTipRole: {
        // The description and project columns are narrower than many of their texts.
        const QString text = (c == 2 || c == 3) && c < r.texts.size() ? r.texts[c].trimmed() : QString();
        if (r.finding.isEmpty())
            return text.isEmpty() ? QVariant() : QVariant(r.texts[c]);
        return text.isEmpty() ? r.finding : r.texts[c] + QStringLiteral("\n\n") + r.finding;
    }
    case Qt::BackgroundRole:
        // A day that breaks a working-time rule, in a warm tone that keeps the red and grey
        // texts of holidays and weekends readable.
        return r.finding.isEmpty() ? QVariant() : QVariant(QBrush(QColor(255, 228, 181)));
    // Key and tag are answered for any column, not only column 0.
    case KeyRole:
        return r.entry.key;
    case TagRole:
        return qlonglong(r.entry.tag);
    case Qt::ForegroundRole:
        switch (r.style) {
        case RowStyle::CompanyHoliday:
        case RowStyle::Holiday:
            // Holiday and company-holiday rows are red in columns 0 to 2; weekend rows use the
            // palette's disabled text colour in columns 0 and 1.
            return c <= 2 ? QVariant(QBrush(QColor(255, 0, 0))) : QVariant();
        case RowStyle::Weekend:
            return c <= 1 ? QVariant(QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text)) : QVariant();
        case RowStyle::Plain:
            return {};
        }
        return {};
    case Qt::FontRole:
        // Holidays get a bold day name and description, weekends only a bold day name; company
        // holidays are never bold.
        if ((r.style == RowStyle::Holiday && (c == 1 || c == 2)) || (r.style == RowStyle::Weekend && c == 1)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant WorkListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool WorkListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    // Only horizontal headers in range, with the edit or display role, can be changed; anything
    // else returns false.
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0
        || section >= m_headers.size())
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void WorkListModel::setHeaders(const QStringList& headers) {
    // A reset rather than a change signal, because the rows are dropped together with the old
    // column layout.
    beginResetModel();
    m_headers = headers;
    m_rows.clear();
    m_index.clear();
    endResetModel();
}

void WorkListModel::clear() {
    // An empty model is not reset, so attached views are not reset for nothing.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    m_index.clear();
    endResetModel();
}

int WorkListModel::find(const QString& key) const { return m_index.value(key, -1); }

void WorkListModel::put(const ListRow& row) {
    const int i = find(row.entry.key);
    // An unknown key is appended as the last row and indexed at that position.
    if (i < 0) {
        const int n = int(m_rows.size());
        beginInsertRows({}, n, n);
        m_rows.append(row);
        m_index.insert(row.entry.key, n);
        endInsertRows();
        return;
    }
    ListRow& old = m_rows[i];
    // Every shown and stored field is compared except the finding, so an unchanged row emits no
    // signal and the view keeps its state.
    if (old.texts == row.texts && old.style == row.style && old.entry.tag == row.entry.tag
        && old.entry.start == row.entry.start && old.entry.end == row.entry.end
        && old.entry.kind == row.entry.kind && old.entry.pause == row.entry.pause
        && old.entry.project == row.entry.project && old.entry.description == row.entry.description)
        return;
    const QString finding = old.finding;   // ApplyFindings decides it after the passes
    old = row;
    old.finding = finding;
    emit dataChanged(index(i, 0), index(i, std::max(0, columnCount() - 1)));
}

void WorkListModel::setRows(QVector<ListRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    reindex();
    endResetModel();
}

int WorkListModel::removeIf(const std::function<bool(const ListRow&)>& pick) {
    int removed = 0;
    // Walks backwards so that removing a row does not shift rows still to be visited. Views get
    // one remove signal per row.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!pick(m_rows[i]))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
        ++removed;
    }
    if (removed)
        reindex();
    return removed;
}

int WorkListModel::removeByPrefix(const QString& prefix) {
    return removeIf([&](const ListRow& r) { return r.entry.key.startsWith(prefix); });
}

void WorkListModel::setFinding(int i, const QString& finding) {
    if (i < 0 || i >= m_rows.size() || m_rows[i].finding == finding)
        return;
    m_rows[i].finding = finding;
    // Only the tip and background roles are signalled, since the finding affects nothing else.
    emit dataChanged(index(i, 0), index(i, std::max(0, columnCount() - 1)), {Qt::ToolTipRole, Qt::BackgroundRole});
}

void WorkListModel::reindex() {
    m_index.clear();
    m_index.reserve(m_rows.size());
    // With duplicate keys, the later row wins the index.
    for (int i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows[i].entry.key, i);
}

bool ApplyEntries(WorkListModel& model, const QList<EntryRecord>& entries, const RowFormat& fmt, bool fullRebuild) {
    bool rebuilt = fullRebuild;
    if (!fullRebuild) {
        // An entry now on another day than its row says: the list is rebuilt as a whole.
        for (const EntryRecord& e : entries) {
            // A row's column 0 holds its date, so a differing date means the entry moved to
            // another day.
            const int i = model.find(kEntryKey + QString::number(e.id));
            if (i >= 0 && model.row(i).texts.value(0) != FormatListDate(e.start)) {
                rebuilt = true;
                break;
            }
        }
    }
    if (rebuilt) {
        // The other rows (holidays, weekends) are added again by their passes.
        QVector<ListRow> rows;
        rows.reserve(entries.size());
        for (const EntryRecord& e : entries)
            rows.append(EntryRow(e, fmt));
        // setRows replaces every row, including holiday and weekend rows.
        model.setRows(std::move(rows));
        return true;
    }
    QSet<QString> seen;
    seen.reserve(entries.size());
    for (const EntryRecord& e : entries) {
        ListRow row = EntryRow(e, fmt);
        seen.insert(row.entry.key);
        model.put(row);
    }
    // Only entry rows are dropped when missing from the result; holiday and weekend rows are left
    // to their own passes.
    model.removeIf([&](const ListRow& r) { return r.entry.key.startsWith(kEntryKey) && !seen.contains(r.entry.key); });
    return false;
}

bool ApplyHolidays(WorkListModel& model, bool show, const QList<HolidayItem>& holidays, const RowFormat& fmt) {
    if (!show)
        return model.removeByPrefix(kHolidayKey) > 0;
    bool changed = false;
    for (const HolidayItem& h : holidays) {
        // A rewritten existing holiday does not count as a change; only a new row or a removed
        // weekend row does.
        if (model.find(kHolidayKey + FormatListDate(h.day)) < 0)
            changed = true;
        model.put(HolidayRow(h.day, h.description, fmt));
        // A weekend that is also a holiday shows only the holiday row.
        if (model.removeByPrefix(kWeekendKey + FormatListDate(h.day)) > 0)
            changed = true;
    }
    return changed;
}

bool ApplyWeekends(WorkListModel& model, bool show, const QList<QDate>& weekendDays, const RowFormat& fmt) {
    if (!show)
        return model.removeByPrefix(kWeekendKey) > 0;
    bool changed = false;
    for (const QDate& day : weekendDays) {
        // Existing weekend rows are not put again, so they keep their place and signal nothing.
        if (model.find(kHolidayKey + FormatListDate(day)) >= 0 || model.find(kWeekendKey + FormatListDate(day)) >= 0)
            continue;
        model.put(WeekendRow(day, fmt));
        changed = true;
    }
    return changed;
}

void ApplyFindings(WorkListModel& model, const QHash<QDate, QString>& tips) {
    for (int i = 0; i < model.rowCount(); ++i)
        model.setFinding(i, tips.value(ParseListDate(model.row(i).texts.value(0))));
}

} // namespace hf::timesheet
