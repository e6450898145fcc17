// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seam between the main window and the entry commands (new entry, series, edit,
// delete, double-click): the commands see the window only through this interface, so
// they are tested with a fake host. Store and profile are the program globals.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace hf::timesheet {

// One row of the work list as the commands see it. Key and tag are the list's identity
// of the row: "id<Id>" with tag Id (> 0) for an entry, "ft<date>" with −1 for a holiday,
// "we<date>" with −2 for a weekend day. The values are those of the entry.
struct WorkListRow {
    QString key;
    long tag = 0;
    QString project;      // "NN" when the entry has none
    QString description;
    QString kind;         // Spezial: "", "K", "U", "F", QStringLiteral("\u00dc"), "B"
    QDateTime start;
    QDateTime end;
    double pause = 0;     // in days (one day = 1)
    bool isEntry() const { return tag > 0; }
};

class EntryCommandHost {
public:
    virtual ~EntryCommandHost() = default;
    // Owner of the editor and of message boxes.
    virtual QWidget* hostWindow() = 0;
    // Rights level of the account that runs the program (−1 … 3).
    virtual int rightsLevel() const = 0;
    // The calendar's selected day.
    virtual QDate calendarDate() const = 0;
    // Selected rows of the work list, in list order.
    virtual QList<WorkListRow> selectedRows() const = 0;
    // The row under the last mouse position over the list (the double-click's row).
    virtual std::optional<WorkListRow> rowAtLastMousePosition() const = 0;
    // After a write: the list and its figures are brought up to date (ReScan) and the
    // day's rows selected (ReScanDay).
    virtual void entriesChanged(const QDate& day) = 0;
    // After an entry was changed: as entriesChanged, and then that entry's row alone is
    // selected (the row-click behaviour). The default selects the day's rows.
    virtual void entryModified(long id, const QDate& day) {
        (void)id;
        entriesChanged(day);
    }
};

} // namespace hf::timesheet
