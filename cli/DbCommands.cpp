// SPDX-License-Identifier: GPL-3.0-or-later
// hfctl db …: the database file itself.
#include "Commands.h"

#include "services/Paths.h"
#include "services/Trace.h"
#include "accounting/StrayMonthRules.h"
#include "store/ServerSetup.h"
#include "store/clsDatabase.h"

#include <QJsonArray>
#include <QJsonObject>

namespace hf::cli {
namespace {

QString rulesText(const SummaryRules& r) {
    return QStringLiteral("%1 h/%2 d, vacation %3, drive %4 %, state %5, cap %6 %7")
        .arg(r.hoursInWeek).arg(r.daysInWeek).arg(r.holiday).arg(r.driveTimeSetting).arg(r.bundesland)
        .arg(r.maximumOvertime).arg(r.overtimeKey);
}

QJsonObject rulesJson(const SummaryRules& r) {
    return QJsonObject{{QStringLiteral("Wochenstunden"), r.hoursInWeek}, {QStringLiteral("Wochentage"), r.daysInWeek},
                       {QStringLiteral("Jahresurlaub"), r.holiday}, {QStringLiteral("Fahrtzeitanrechung"), r.driveTimeSetting},
                       {QStringLiteral("Bundesland"), r.bundesland}, {QStringLiteral("MaxUeberstunden"), r.maximumOvertime},
                       {QStringLiteral("KeyUeberstunden"), QString(r.overtimeKey)}};
}

// A damaged file is refused at its opening, which reports the damage; an opened one gets
// the full check, which also cross-checks every index against its table. Then the stored
// months: one whose frozen rules disagree with both its neighbours is listed, and with
// --recalculate given its neighbours' rules.
void cmdDbCheck(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {QStringLiteral("recalculate")});
    a.expectPositionals(0, 0);
    const bool recalculate = a.has(QStringLiteral("recalculate"));
    clsDatabase& db = ctx.store();
    const QString problems = db.CheckDatabase();
    if (!problems.isEmpty())
        Failure(MaskSecrets(problems));
    // Files made before they were made private keep their mode; say so rather than change it.
    QStringList warnings;
    // Sound, but not safe: every program connects as one role whose password all hold.
    if (server::ModeOf(db) == server::Mode::SharedRole)
        warnings << QStringLiteral("every program connects to this server as one shared role; anyone holding its "
                                   "password can change any record (hfctl server setup turns on per-person mode).");
    if (db.dialect() == Dialect::File && ReadableByOthers(db.GetDatabasePath()))
        warnings << QStringLiteral("%1 can be read by other accounts of this computer (make it private with: chmod 600 '%1')")
                        .arg(db.GetDatabasePath());
    const QList<StrayMonth> stray = FindStrayMonths(db);
    QJsonArray months;
    if (!ctx.json()) {
        ctx.line(QStringLiteral("The database is sound."));
        for (const QString& w : warnings)
            ctx.line(QStringLiteral("Warning: ") + w);
    }
    for (const StrayMonth& m : stray) {
        const QString month = QStringLiteral("%1-%2").arg(m.year).arg(m.month, 2, 10, QLatin1Char('0'));
        if (recalculate && !MendStrayMonth(db, m))
            Failure(QStringLiteral("%1 %2 could not be recalculated; it was left as it was").arg(m.user, month));
        months.append(QJsonObject{{QStringLiteral("Anwender"), m.user}, {QStringLiteral("Month"), month},
                                  {QStringLiteral("Stored"), rulesJson(m.stored)},
                                  {QStringLiteral("Neighbours"), rulesJson(m.neighbours)},
                                  {QStringLiteral("Recalculated"), recalculate}});
        ctx.line(QStringLiteral("%1 %2: stored with %3, the months around it with %4%5")
                     .arg(m.user, month, rulesText(m.stored), rulesText(m.neighbours),
                          recalculate ? QStringLiteral(" - recalculated with these") : QString()));
    }
    if (!stray.isEmpty() && !recalculate)
        ctx.line(QStringLiteral("These months keep rules that held for no month around them (a rule change written in "
                                "steps). 'hfctl db check --recalculate' recalculates them with their neighbours' rules."));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Check"), QStringLiteral("ok")},
                                {QStringLiteral("Warnings"), QJsonArray::fromStringList(warnings)},
                                {QStringLiteral("StrayMonths"), months}});
}

} // namespace

QList<Command> DbCommands() {
    return {
        {QStringLiteral("db check"), QStringLiteral("db check [--recalculate]"),
         QStringLiteral("check the whole database file for damage (every opening makes a quicker check), and list "
                        "stored months whose rules disagree with the months around them"),
         QStringLiteral("  --recalculate  recalculate the months listed with the rules of the months around them\n"),
         cmdDbCheck, true, Access::Administer},
    };
}

} // namespace hf::cli
