// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "store/AuditTrail.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class QLabel;
class QTreeWidget;

namespace hf {
class clsDatabase;
}

namespace hf::timesheet {

// One entry's history as the database's trail keeps it: who changed it when, with which
// program, and for a change what it was before and after, in the user's own terms.
class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    // rows: the trail of the entry, oldest first; nullopt when it could not be read.
    explicit HistoryDialog(const std::optional<QList<audit::AuditRow>>& rows, QWidget* parent = nullptr);

    // Reads the trail of the user's entry and shows it until closed.
    static void showHistory(QWidget* parent, clsDatabase& db, const QString& user, qint64 entryId);
    // The same dialog, not yet shown (for a caller that opens it its own way).
    static std::unique_ptr<HistoryDialog> create(QWidget* parent, clsDatabase& db, const QString& user, qint64 entryId);

    QTreeWidget* list() const { return m_list; }
    QLabel* note() const { return m_note; }

private:
    QTreeWidget* m_list = nullptr;
    QLabel* m_note = nullptr;
};

// What a row of the trail did to the entry, one line per field: for a change the fields
// that differ ("End: 16:00 → 17:00"), for an insert or a delete the entry's fields.
QStringList HistoryLines(const audit::AuditRow& row);

} // namespace hf::timesheet
