// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProfileExchange.h"

#include "services/Trace.h"
#include "store/clsDatabase.h"

#include "ExportFile.h"
#include "ReportModel.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace hf::exports {

// Only a connected store of the file dialect qualifies; every entry point below checks this first.
bool CanExchangeProfiles(clsDatabase& db) { return db.isConnected() && db.dialect() == Dialect::File; }

bool ExportProfile(clsDatabase& db, const QString& targetFile, const QString& user) {
    // Refuses a store that cannot exchange, a target that is the store's own file, and a target
    // that is a link. Otherwise the store's CopyTo result decides.
    FuncTrace t("ExportProfile");
    // The copy writes into the file it is given; through a link that could be any file.
    if (!CanExchangeProfiles(db) || SameDatabaseFile(db.GetDatabasePath(), targetFile) || IsSymbolicLink(targetFile))
        return false;
    return db.CopyTo(targetFile, user);
}

// When both files exist, canonical paths resolve links and "..", so a link to the store counts as
// the same file. When either is missing, absolute paths are compared instead, so "./a.db" and
// "/data/a.db" match when the working directory is /data.
bool SameDatabaseFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

QStringList ProfilesIn(const QString& sourceFile) { return profileimport::ProfilesIn(sourceFile); }

bool ImportProfile(clsDatabase& db, const QString& sourceFile, const QString& chosen, const QString& current,
                   profileimport::Result* why) {
    FuncTrace t("ImportProfile");
    // Starts as WriteFailed, so a refused precondition reports failure without calling Import.
    // ImportProblemText gives no text for it.
    profileimport::Result result;
    result.problem = profileimport::Problem::WriteFailed;
    if (CanExchangeProfiles(db) && !SameDatabaseFile(db.GetDatabasePath(), sourceFile) && !chosen.isEmpty()
        && !current.isEmpty())
        result = profileimport::Import(db, sourceFile, chosen, current);
    // Failures go to the trace with the file and the chosen profile.
    if (!result.ok())
        t.error(profileimport::Describe(result, sourceFile, chosen));
    if (why)
        *why = result;
    return result.ok();
}

QString ImportProblemText(const profileimport::Result& why) {
    using profileimport::EntryFault;
    using profileimport::Problem;
    const Messages m = SectionMessages(QStringLiteral("ProfileImport"));
    switch (why.problem) {
    case Problem::None:
    case Problem::WriteFailed:
        return {};
    case Problem::Unreadable:
        return m(1);
    case Problem::MissingTable:
        return m(2).arg(why.table);
    case Problem::NoProfile:
        return m(3);
    case Problem::TextTooLong:
        return m(4).arg(why.table + QLatin1Char('.') + why.column).arg(why.limit);
    case Problem::BadEntry:
        break;
    }
    // Message number per entry fault; a fault not listed falls back to 6 through value()'s
    // default.
    static const QHash<EntryFault, int> reasons = {
        {EntryFault::NoStart, 6},        {EntryFault::EndNotAfterStart, 7}, {EntryFault::OutOfRange, 8},
        {EntryFault::SpansDays, 9},      {EntryFault::Overlaps, 10},        {EntryFault::PauseTooLong, 11},
        {EntryFault::UnknownKind, 12},   {EntryFault::AbsenceTooLong, 13},  {EntryFault::ProjectTooLong, 14},
        {EntryFault::RemarkTooLong, 15},
    };
    QString reason = m(reasons.value(why.fault, 6));
    // Only the two length faults take the limit as an argument.
    if (why.fault == EntryFault::ProjectTooLong || why.fault == EntryFault::RemarkTooLong)
        reason = reason.arg(why.limit);
    // The entry's start in the locale's short form, then the reason.
    return m(5).arg(QLocale().toString(why.start, QLocale::ShortFormat), reason);
}

ImportOutcome RunImport(clsDatabase& db, const QString& sourceFile, const QString& current, const ChooseProfile& choose,
                        profileimport::Result* why) {
    // Checks run in the order of the outcomes, so choose is asked only for a distinct file with
    // profiles. An empty choice counts as cancelled, and ImportProfile checks the names again.
    if (!CanExchangeProfiles(db))
        return ImportOutcome::NotOffered;
    if (SameDatabaseFile(db.GetDatabasePath(), sourceFile))
        return ImportOutcome::SameFile;
    const QStringList profiles = ProfilesIn(sourceFile);
    if (profiles.isEmpty())
        return ImportOutcome::NoProfiles;
    const std::optional<QString> chosen = choose(profiles, current);
    if (!chosen || chosen->isEmpty())
        return ImportOutcome::Cancelled;
    return ImportProfile(db, sourceFile, *chosen, current, why) ? ImportOutcome::Imported : ImportOutcome::Failed;
}

} // namespace hf::exports
