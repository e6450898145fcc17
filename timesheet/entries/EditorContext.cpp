// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/entries/EditorContext.h"
#include "timesheet/entries/EntryRules.h"

#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Clock.h"
#include "services/SettingKeys.h"
#include "store/clsDatabase.h"
#include "store/clsParameter.h"

#include <cmath>
#include <limits>

namespace hf::timesheet {

// Any value other than "60" means decimal input, including an empty or missing setting. Blanks
// around the value are ignored.
bool DecimalInputUnits() { return ReadKey(QString::fromLatin1(Key::Zeiteinheiten)).trimmed() != QLatin1String("60"); }

// The default runs the other way here: only "60" gives clock output, and an empty setting means
// decimal.
bool ClockOutputUnits() {
    return ReadKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe)).trimmed() == QLatin1String("60");
}

// predefined is set through the reference whenever this is called. An empty parameter or "1" means
// the projects of the entries.
QStringList EditorProjects(clsDatabase& db, bool& predefined) {
    clsParameter projectDef;
    projectDef.Init(db, QStringLiteral("projectDef"));
    const QString mode = projectDef.Value().trimmed();
    predefined = !mode.isEmpty() && mode != QLatin1String("1");
    QStringList projects = predefined ? db.GetProjectList() : db.GetProjects();
    // Names are trimmed before blanks and duplicates are removed, so " A" and "A" become one entry
    // and names of blanks only disappear.
    for (QString& p : projects)
        p = p.trimmed();
    projects.removeAll(QString());
    projects.removeDuplicates();
    projects.sort(Qt::CaseInsensitive);
    return projects;
}

EditorContext LoadEditorContext(clsDatabase& db, const clsCurUser& profile, int rightsLevel) {
    EditorContext c;
    c.projects = EditorProjects(db, c.predefined);
    // The last project of the profile at the current moment.
    c.lastProject = db.GetLastProjectID(profile.User(), Clock::now());
    const QDate today = Clock::today();
    // Without a summary for the current month, loadTarget stays 0.
    if (const auto summary = db.GetSummary(profile, today.month(), today.year()))
        c.loadTarget = DailyTarget(summary->HoursInWeek(), summary->DaysInWeek());
    const double estimated = profile.EstimatedWorktime();
    // No working days in the rules: nothing to compare a day off with.
    c.estimatedWorktime = std::isfinite(estimated) ? estimated : std::numeric_limits<double>::infinity();
    // The flag is the inverse of Selbststaendig.
    c.employee = !profile.Selbststaendig();
    c.rightsLevel = rightsLevel;
    c.decimalUnits = DecimalInputUnits();
    return c;
}

} // namespace hf::timesheet
