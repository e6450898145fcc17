// hfctl db …: the database file itself.
#include "Commands.h"

#include "services/Trace.h"
#include "store/clsDatabase.h"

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
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Check"), QStringLiteral("ok")}});
    else
        ctx.line(QStringLiteral("The database is sound."));
}

} // namespace

QList<Command> DbCommands() {
    return {
        {QStringLiteral("db check"), QStringLiteral("db check"),
         QStringLiteral("check the whole database file for damage (every opening makes a quicker check)"), {}, cmdDbCheck,
         true, Access::Administer},
    };
}

} // namespace hf::cli
