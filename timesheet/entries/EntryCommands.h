// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's entry commands: new entry, series, edit, delete and the double-click
// on the work list. They see the window only through EntryCommandHost; store and profile
// are the program globals. Every write goes through the store's entry operations.
#include "store/clsDatabase.h"
#include "timesheet/entries/EntryCommandHost.h"

#include <QDate>
#include <functional>
#include <memory>

namespace hf {
class clsCurUser;
}

namespace hf::timesheet {

class frmItem;
struct EntryValues;

class EntryCommands {
public:
    explicit EntryCommands(EntryCommandHost& host);
    ~EntryCommands();
    EntryCommands(const EntryCommands&) = delete;
    EntryCommands& operator=(const EntryCommands&) = delete;
    EntryCommands(EntryCommands&&) = default;

    void AddNewEntry();
    void AddNewSerie();
    void ModifyEntry();
    void DeleteEntry();
    void DoubleClick();

    // How the editor is shown: modally by default. Tests fill and close it instead.
    using EditorShow = std::function<void(frmItem&)>;
    void setEditorShow(EditorShow show) { m_show = std::move(show); }

private:
    void editRow(const WorkListRow& row);
    // Below level 3 no entry goes into, out of or away from a closed month: false (and
    // the user told) when one of the days lies in one.
    bool monthsOpen(clsDatabase& db, const QString& user, const QList<QDate>& days) const;
    // Store and profile when both are there; else a message and false.
    bool ready(std::shared_ptr<clsDatabase>& db, std::shared_ptr<clsCurUser>& profile);
    std::unique_ptr<frmItem> makeEditor(clsDatabase& db, const clsCurUser& profile);
    void show(frmItem& editor);
    QString message(int n, const char* designed) const;
    void showError(int n, const char* designed) const;
    // A write that failed: the server's refusal in plain words when it was one, else message n.
    void showFailure(const clsDatabase& db, int n, const char* designed) const;
    // Whether the store wrote the entry; if not, the user has been told why (a declined
    // overwrite needs no word).
    bool stored(clsDatabase::EntryResult result, clsDatabase& db, const QString& user, const EntryValues& values) const;
    void explainRefusal(clsDatabase& db, const QString& user, const EntryValues& values) const;

    EntryCommandHost& m_host;
    EditorShow m_show;
};

} // namespace hf::timesheet
