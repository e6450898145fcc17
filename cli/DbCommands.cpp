// hfctl db …: the database file itself.
#include "Commands.h"

#include "services/Paths.h"
#include "services/Trace.h"
#include "store/clsDatabase.h"

#include <QJsonArray>
#include <QJsonObject>

namespace hf::cli {
namespace {

// A damaged file is refused at its opening, which reports the damage; an opened one gets
// the full check, which also cross-checks every index against its table.
void cmdDbCheck(CliContext& ctx, const QStringList& raw) {
    Args(raw, {}, {}).expectPositionals(0, 0);
    clsDatabase& db = ctx.store();
    const QString problems = db.CheckDatabase();
    if (!problems.isEmpty())
        Failure(MaskSecrets(problems));
    // Files made before they were made private keep their mode; say so rather than change it.
    QStringList warnings;
    if (db.dialect() == Dialect::File && ReadableByOthers(db.GetDatabasePath()))
        warnings << QStringLiteral("%1 can be read by other accounts of this computer (make it private with: chmod 600 '%1')")
                        .arg(db.GetDatabasePath());
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("Check"), QStringLiteral("ok")},
                                {QStringLiteral("Warnings"), QJsonArray::fromStringList(warnings)}});
    } else {
        ctx.line(QStringLiteral("The database is sound."));
        for (const QString& w : warnings)
            ctx.line(QStringLiteral("Warning: ") + w);
    }
}

} // namespace

QList<Command> DbCommands() {
    return {
        {QStringLiteral("db check"), QStringLiteral("db check"),
         QStringLiteral("check the whole database file for damage (every opening makes a quicker check)"), {}, cmdDbCheck,
         true},
    };
}

} // namespace hf::cli
