// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window as the entry commands see it: rows, rights and calendar set by the
// test; what the commands asked of it recorded.
#include "timesheet/entries/EntryCommandHost.h"

#include <QDate>
#include <QList>

namespace hf::timesheet::test {

class FakeHost : public EntryCommandHost {
public:
    QWidget* hostWindow() override { return nullptr; }
    int rightsLevel() const override { return level; }
    QDate calendarDate() const override { return calendar; }
    QList<WorkListRow> selectedRows() const override { return selected; }
    std::optional<WorkListRow> rowAtLastMousePosition() const override { return underMouse; }
    void entriesChanged(const QDate& day) override { changed << day; }
    void entryModified(long id, const QDate& day) override {
        modified << id;
        changed << day;
    }

    int level = 2;
    QDate calendar;
    QList<WorkListRow> selected;
    std::optional<WorkListRow> underMouse;
    QList<QDate> changed;
    QList<long> modified;
};

} // namespace hf::timesheet::test
