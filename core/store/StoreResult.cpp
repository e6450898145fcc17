// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreResult.h"

#include "StoreRefusal.h"
#include "clsDatabase.h"
#include "services/Logging.h"
#include "services/Trace.h"

namespace hf::store {

// The person sees the refusal's plain words when there was a refusal, else the caller's message.
// The log line marks which case with "refused" or "failed", and puts "-" or "none given" in place
// of empty texts.
Result Failure(const clsDatabase& db, const QString& message) {
    const QString refused = refusal::MessageOf(db);
    const QString cause = MaskSecrets(db.LastErrorText().trimmed());
    const QString state = db.LastErrorState();
    const QString shown = refused.isEmpty() ? message : refused;
    QString line = QStringLiteral("%1: %2 | cause: %3")
                       .arg(refused.isEmpty() ? QStringLiteral("failed") : QStringLiteral("refused"),
                            shown.isEmpty() ? QStringLiteral("-") : shown,
                            cause.isEmpty() ? QStringLiteral("none given") : cause);
    if (!state.isEmpty())
        line += QStringLiteral(" [SQLSTATE %1]").arg(state);
    qCWarning(lcStore).noquote() << line;
    return Result::Failure(shown, cause);
}

// A refusal of any kind counts; Kind::None stands for both an ordinary fault and no failure.
bool Refused(const clsDatabase& db) { return refusal::Of(db).kind != refusal::Kind::None; }

} // namespace hf::store
