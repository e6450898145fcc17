// hfctl db …: the database file itself.
#include "Commands.h"

#include "services/Trace.h"
#include "store/ServerSetup.h"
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
    // Sound, but not safe: every program connects as one role whose password all hold.
    const bool shared = server::ModeOf(db) == server::Mode::SharedRole;
    const QString warning = QStringLiteral("Warning: every program connects to this server as one shared role; anyone "
                                           "holding its password can change any record (hfctl server setup turns on "
                                           "per-person mode).");
    if (ctx.json()) {
        QJsonObject o{{QStringLiteral("Check"), QStringLiteral("ok")}};
        if (shared)
            o.insert(QStringLiteral("Warning"), warning);
        ctx.setJson(o);
    } else {
        ctx.line(QStringLiteral("The database is sound."));
        if (shared)
            ctx.line(warning);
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
