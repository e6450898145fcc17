// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProfilesLogic.h"

#include "store/AccountProfiles.h"
#include "store/clsDatabase.h"

#include <QDir>
#include <cmath>

namespace hf::profiles {

namespace {
// The keys are in level order. The index minus one is the level, so "N" at index 0 is -1 and "A"
// at index 4 is 3. LevelOfNodeKey and NodeKeyOfLevel both depend on this order.
const char* const kKeys[] = {"N", "L", "E", "V", "A"};
}

// The comparison is exact and case-sensitive, so "n" or an empty key falls through to kNoLevel.
int LevelOfNodeKey(const QString& key) {
    for (int i = 0; i < 5; ++i)
        if (key == QLatin1String(kKeys[i]))
            return i - 1;
    return kNoLevel;
}

QString NodeKeyOfLevel(int level) {
    // A level outside -1..3, kNoLevel included, gives an empty key. For example, level 2 reads
    // index 3, which is "V".
    return level >= -1 && level <= 3 ? QString::fromLatin1(kKeys[level + 1]) : QString();
}

QString DragText(const QStringList& names) {
    QString text;
    for (const QString& n : names)
        text += n + QLatin1Char(';');
    return text;
}

QStringList NamesFromDragText(const QString& text) {
    // Removing the last piece drops the empty piece after the final ";". So "a;b;" splits into
    // "a", "b", "" and yields a and b. An empty text splits into one empty piece and yields an
    // empty list.
    QStringList parts = text.split(QLatin1Char(';'));
    parts.removeLast();
    return parts;
}

CommandState CommandStateFor(qsizetype selectedProfiles) {
    // A count of zero or less leaves all three commands off.
    if (selectedProfiles <= 0)
        return {};
    if (selectedProfiles == 1)
        return {true, true, true};
    // With several profiles selected, only remove stays on; properties and start need exactly one.
    return {false, true, false};
}

StartCommand StartCommandFor(const QString& startWith, const QString& programFolder, const QString& user) {
    StartCommand c;
    // Only "0" and "1" pick an option.
    const QString option = startWith == QLatin1String("0")   ? QStringLiteral("-p")
                           : startWith == QLatin1String("1") ? QStringLiteral("-fp")
                                                             : QString();
    // An unknown startWith or an empty user returns start false, with no program and no arguments.
    if (option.isEmpty() || user.isEmpty())
        return c;
    c.start = true;
    // For example, folder /opt/hf, startWith "0" and user u1 give /opt/hf/Horaflux with arguments
    // -p u1.
    c.program = QDir(programFolder).filePath(QStringLiteral("Horaflux"));
    c.arguments = {option, user};
    return c;
}

ViewMode RestoredViewMode(bool symbols, bool details, bool list) {
    if (symbols)
        return ViewMode::Symbols;
    if (details)
        return ViewMode::Details;
    if (list)
        return ViewMode::List;
    return ViewMode::None;
}

ViewMode NextViewMode(ViewMode mode) {
    switch (mode) {
    case ViewMode::Symbols: return ViewMode::List;
    case ViewMode::List: return ViewMode::Details;
    case ViewMode::Details: return ViewMode::Symbols;
    case ViewMode::None: break;
    }
    return ViewMode::None;
}

int ListStyleOf(ViewMode mode) {
    switch (mode) {
    case ViewMode::Symbols: return 0;
    case ViewMode::List: return 2;
    case ViewMode::Details: return 3;
    case ViewMode::None: break;
    }
    // None maps to -1, outside the styles 0, 2 and 3.
    return -1;
}

int AtLeastOne(double width) {
    // lround rounds halves away from zero, so 2.5 gives 3. A value of 0.4 gives 0, and it and any
    // negative result are raised to 1.
    const long r = std::lround(width);
    return r > 0 ? int(r) : 1;
}

// The position is the level plus one: level -1 sits at position 0 and level 1 at position 2.
int NewProfilesPosition(const QString& value) { return NewProfilesLevelOf(value) + 1; }

QString NewProfilesValue(int position) {
    // This is the inverse of NewProfilesPosition. Position 0 stores "-1" and position 4 stores
    // "3"; a position of -1 or 5 stores an empty text.
    return position >= 0 && position <= 4 ? QString::number(position - 1) : QString();
}

QList<DeleteResult> DeleteProfiles(clsDatabase& db, const QStringList& users, const QString& ownUser) {
    QList<DeleteResult> results;
    for (const QString& user : users) {
        // One's own name is reported as Own without reaching the database. Results keep the order
        // of users, one entry per name.
        if (user == ownUser) {
            results.append({user, DeleteOutcome::Own});
            continue;
        }
        switch (db.DeleteProfile(user)) {
        case clsDatabase::ProfileChange::Done: results.append({user, DeleteOutcome::Deleted}); break;
        case clsDatabase::ProfileChange::LastAdministrator: results.append({user, DeleteOutcome::LastAdministrator}); break;
        case clsDatabase::ProfileChange::Failed: results.append({user, DeleteOutcome::Failed}); break;
        }
    }
    return results;
}

DropPlan PlanDrop(const QStringList& names, const QList<bool>& hasProfile, const QString& ownUser, int level) {
    DropPlan plan;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        // An empty name, such as one between two ";" in a drag text, is skipped and leaves no
        // trace in the plan.
        if (name.isEmpty())
            continue;
        // A too-long name goes only into tooLong; it never reaches needRules or toLevel.
        if (name.size() > kProfileNameLength) {
            plan.tooLong << name;
            continue;
        }
        // A missing hasProfile entry counts as having a profile, so a shorter list adds nothing to
        // needRules.
        if (!hasProfile.value(i, true))
            plan.needRules << name;
        // One's own name may already be in needRules; this check only keeps it out of toLevel.
        if (name == ownUser) {
            plan.ownRefused = true;
            continue;
        }
        // With kNoLevel, toLevel stays empty. A repeated name enters toLevel once, at its first
        // place, though needRules may list it again.
        if (level != kNoLevel && !plan.toLevel.contains(name))
            plan.toLevel << name;
    }
    return plan;
}

} // namespace hf::profiles
