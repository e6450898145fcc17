// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the entry editor shows at load, read from the store and the profile once, so the
// dialog itself needs neither.
#include <QString>
#include <QStringList>

namespace hf {
class clsDatabase;
class clsCurUser;
}

namespace hf::timesheet {

struct EditorContext {
    QStringList projects;          // offered in the project boxes, sorted; may be empty
    bool predefined = false;       // the project list is predefined: choose, do not type
    QString lastProject;           // the profile's last project of today
    double loadTarget = 0;         // hours of a working day by the current month's rules
    double estimatedWorktime = 0;  // hours of a working day by the profile (checks at OK; inf: none)
    bool employee = true;          // "Überstunden abfeiern" is offered
    int rightsLevel = 0;           // of the account running the program
    bool decimalUnits = false;     // times typed as decimal hours instead of clock times
};

// Input unit of the editor: the setting "Zeiteinheiten"; "60" is clock time.
bool DecimalInputUnits();
// Output unit of the work list: the setting "ZeiteinheitenAusgabe"; "60" is clock time.
bool ClockOutputUnits();

// The projects of the editor: the predefined list when the store's parameter
// "projectDef" is set and not "1", else the projects of the entries.
QStringList EditorProjects(clsDatabase& db, bool& predefined);

EditorContext LoadEditorContext(clsDatabase& db, const clsCurUser& profile, int rightsLevel);

} // namespace hf::timesheet
