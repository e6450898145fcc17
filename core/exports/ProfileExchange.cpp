#include "ProfileExchange.h"

#include "services/Trace.h"
#include "store/clsDatabase.h"

#include <QFileInfo>

namespace hf::exports {

bool CanExchangeProfiles(clsDatabase& db) { return db.isConnected() && db.dialect() == Dialect::File; }

bool ExportProfile(clsDatabase& db, const QString& targetFile, const QString& user) {
    FuncTrace t("ExportProfile");
    if (!CanExchangeProfiles(db) || SameDatabaseFile(db.GetDatabasePath(), targetFile))
        return false;
    return db.CopyTo(targetFile, user);
}

bool SameDatabaseFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

QStringList ProfilesIn(const QString& sourceFile) {
    if (!QFileInfo(sourceFile).isFile())
        return {};
    clsDatabase source;
    source.SetDatabasePathInSecure(sourceFile);
    return source.isConnected() ? source.GetUsers() : QStringList();
}

bool ImportProfile(clsDatabase& db, const QString& sourceFile, const QString& chosen, const QString& current) {
    FuncTrace t("ImportProfile");
    if (!CanExchangeProfiles(db) || SameDatabaseFile(db.GetDatabasePath(), sourceFile) || chosen.isEmpty() || current.isEmpty())
        return false;
    // The copy replaces the current profile's data: a file gone since it was chosen (it would
    // be made anew, empty) or a name it does not hold would leave the profile with nothing.
    if (!ProfilesIn(sourceFile).contains(chosen))
        return false;
    return db.CopyFrom(sourceFile, chosen, current);
}

ImportOutcome RunImport(clsDatabase& db, const QString& sourceFile, const QString& current, const ChooseProfile& choose) {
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
    return ImportProfile(db, sourceFile, *chosen, current) ? ImportOutcome::Imported : ImportOutcome::Failed;
}

} // namespace hf::exports
