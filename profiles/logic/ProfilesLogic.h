// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace hf {
class clsDatabase;
}

namespace hf::profiles {

// ---- tree nodes and levels ------------------------------------------------------------
inline constexpr int kNoLevel = -99;
// "N" -1, "L" 0, "E" 1, "V" 2, "A" 3; kNoLevel for every other key.
int LevelOfNodeKey(const QString& key);
QString NodeKeyOfLevel(int level);

// ---- drag text ------------------------------------------------------------------------
// Names each followed by ";", as the lists produce it.
QString DragText(const QStringList& names);
// Every element but the last of the text split at ";": a text without a final ";" (from
// another program) loses its last name, as the lists' own format implies.
QStringList NamesFromDragText(const QString& text);

// ---- commands -------------------------------------------------------------------------
struct CommandState {
    bool properties = false;
    bool remove = false;
    bool start = false;
    bool operator==(const CommandState&) const = default;
};
// none: nothing; one: everything; several: only delete.
CommandState CommandStateFor(qsizetype selectedProfiles);

// How Profiles starts the time-sheet program for a profile, from HFStartWith ("0" -p,
// "1" -fp, anything else: nothing). program is the Horaflux beside Profiles.
struct StartCommand {
    bool start = false;
    QString program;
    QStringList arguments;
};
StartCommand StartCommandFor(const QString& startWith, const QString& programFolder, const QString& user);

// ---- view modes -----------------------------------------------------------------------
enum class ViewMode { None, Symbols, List, Details };
// The stored check marks applied in the order symbols, details, list: the first checked wins.
ViewMode RestoredViewMode(bool symbols, bool details, bool list);
// The toolbar's view button: symbols -> list -> details -> symbols; None stays None.
ViewMode NextViewMode(ViewMode mode);
// Display style of the lists: 0 large icons, 2 list, 3 report.
int ListStyleOf(ViewMode mode);

// A width after a splitter drag or a resize: rounded, at least 1.
int AtLeastOne(double width);

// ---- default level of new profiles ------------------------------------------------------
// Position 0..4 of the level list for the stored "NewProfiles" value: the level that
// value gives (any other text, or none, the effective default, level 1).
int NewProfilesPosition(const QString& value);
// The value stored for a position; empty for no selection.
QString NewProfilesValue(int position);

// ---- deleting a selection ----------------------------------------------------------------
enum class DeleteOutcome { Deleted, Own, LastAdministrator, Failed };
struct DeleteResult {
    QString user;
    DeleteOutcome outcome;
};
// Deletes each profile with all its data, one transaction each, in order; one's own
// profile and the last administrator are kept; a failure does not stop the others.
QList<DeleteResult> DeleteProfiles(clsDatabase& db, const QStringList& users, const QString& ownUser);

// ---- a drop onto a group -------------------------------------------------------------------
struct DropPlan {
    QStringList needRules;   // names without profile: the rules dialog first
    QStringList toLevel;     // names that take the group's level, in order
    bool ownRefused = false; // one's own name was among them
    QStringList tooLong;     // names that fit a profile only cut: never given one
};
// hasProfile tells, per name, whether it has a profile (clsCurUser::Init).
DropPlan PlanDrop(const QStringList& names, const QList<bool>& hasProfile, const QString& ownUser, int level);

} // namespace hf::profiles
