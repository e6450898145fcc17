// SPDX-License-Identifier: GPL-3.0-or-later
// The program's store and profile.
#include "Session.h"
#include "accounting/clsCurUser.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "store/clsDatabase.h"

#include <QCoreApplication>

namespace hf {
namespace detail {
// Declared here and defined elsewhere; DropGlobalObjects and ReleaseGlobals reset it.
std::shared_ptr<clsHorafluxUserInfo>& UserInfoSlot();

namespace {

// All session state sits in one function-local static, built on first use.
struct Session {
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsCurUser> user;
    QString userName;
    ProfileFactory profileFactory;
    GlobalsHooks hooks;
};

Session& g() {
    static Session session;
    return session;
}

} // namespace

std::shared_ptr<clsDatabase>& CurrentDatabaseSlot() { return g().db; }
const GlobalsHooks& Hooks() { return g().hooks; }
// The store and the profile end with the application object, not among the static
// destructors, where the trace and text helpers they use at closing may already be gone.
void DropGlobalObjects() {
    g().user.reset();
    g().db.reset();
    UserInfoSlot().reset();
}
} // namespace detail

std::shared_ptr<clsDatabase> CurrentDatabase() { return detail::g().db; }
std::shared_ptr<clsCurUser> CurrentUser() { return detail::g().user; }
QString CurrentUserName() { return detail::g().userName; }

void SetProfileFactory(ProfileFactory factory) { detail::g().profileFactory = std::move(factory); }
void SetGlobalsHooks(GlobalsHooks hooks) { detail::g().hooks = std::move(hooks); }

// The name is stored first, so CurrentUserName() holds it even when no profile is made. A factory
// takes precedence over loading from the store; with neither a factory nor a store, the profile is
// null.
void InitCurrentUser(const QString& userName) {
    FuncTrace trace("InitCurrentUser", QStringLiteral("pUser->") + userName);
    detail::Session& s = detail::g();
    s.userName = userName;
    if (s.profileFactory) {
        s.user = s.profileFactory(s.db, userName);
    } else if (s.db) {
        auto profile = std::make_shared<clsCurUser>();
        profile->Init(*s.db, userName);
        s.user = std::move(profile);
    } else {
        s.user = nullptr;
    }
    // Only the time-sheet program gets the profileChanged hook.
    if (CurrentProgram() == Program::TimeSheet && s.hooks.profileChanged)
        s.hooks.profileChanged(userName);
}

// Example: hadStore is true, both locations are the same path and currentUser is "user1", so
// "user1" is kept. If the path differs, or the user is empty, StartProfil is read instead.
QString ProfileUserForNewDatabase(Program program, bool hadStore, const QString& oldLocation,
                                  const QString& newLocation, const QString& currentUser) {
    if (program == Program::Watcher)
        return GetWinBenutzer();
    if (!hadStore || oldLocation != newLocation || currentUser.isEmpty())
        return ReadKey(QString::fromLatin1(Key::StartProfil));
    return currentUser;
}

// Example: "Profil: old" with "user1" gives "Profil: user1". A label without a colon is kept
// whole, e.g. "Profil" gives "Profil user1".
QString ProfileLabelText(const QString& label, const QString& userName) {
    const qsizetype colon = label.indexOf(QLatin1Char(':'));
    const QString head = colon < 0 ? label : label.left(colon + 1);
    return head + QLatin1Char(' ') + userName;
}

void SetCurrentDatabase(std::shared_ptr<clsDatabase> db) {
    FuncTrace trace("SetCurrentDatabase");
    const Program program = CurrentProgram();
    std::shared_ptr<clsDatabase>& slot = detail::CurrentDatabaseSlot();
    // For the watcher a null db is accepted: the slot empties, and the profile is remade for the
    // Windows user.
    if (!db && program != Program::Watcher)
        return;  // an absent store keeps the previous store and profile
    // Both locations are read before the slot is overwritten; they decide whether the profile's
    // user is kept.
    const bool hadStore = static_cast<bool>(slot);
    const QString oldLocation = hadStore ? slot->GetDatabasePath() : QString();
    const QString newLocation = db ? db->GetDatabasePath() : QString();
    slot = std::move(db);
    // Runs once per process. The post routine is registered on the first call, and only if an
    // application object exists then.
    static const bool dropAtEnd = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(detail::DropGlobalObjects);
        return true;
    }();
    (void)dropAtEnd;
    // The profile is made only after the slot holds the new store, which InitCurrentUser reads.
    InitCurrentUser(ProfileUserForNewDatabase(program, hadStore, oldLocation, newLocation, CurrentUserName()));
    if (program != Program::Watcher && detail::Hooks().databaseChanged)
        detail::Hooks().databaseChanged();
}

// Watcher: drops the user info and closes the store but leaves it in the slot. Profiles: runs its
// released hook before the user info goes. The time-sheet program and the tool keep everything.
void ReleaseGlobals() {
    FuncTrace trace("ReleaseGlobals");
    switch (CurrentProgram()) {
    case Program::Watcher:
        detail::UserInfoSlot().reset();
        if (const auto& db = detail::CurrentDatabaseSlot())
            db->CloseDatabase();
        break;
    case Program::Profiles:
        if (detail::Hooks().released)
            detail::Hooks().released();
        detail::UserInfoSlot().reset();
        break;
    case Program::TimeSheet:
    case Program::Tool:
        break;
    }
}

} // namespace hf
