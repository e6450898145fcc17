// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include "StoreBackend.h"
#include "accounting/clsCurUser.h"
#include "services/SecretStore.h"
#include "services/Crypt.h"
#include "services/Identity.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "store/clsDatabase.h"
#include "wizard/clsDBAssistent.h"

#include <QWidget>

namespace hf::watcher {
namespace {

QString mainMessage(int n, const char* designed) { return MainMessage(n, designed); }

std::shared_ptr<clsDatabase> runWizard(QWidget* owner) {
    clsDBAssistent wizard;
    wizard.Show(1, owner);
    std::shared_ptr<clsDatabase> db = wizard.GetDatabase();
    // A cancelled wizard ends the watcher whatever it had reached: the wizard has
    // forgotten the location and removed a database it had just made, and recording into
    // a database without rules would give a month nobody set up.
    if (!wizard.IsOK()) {
        ShowMessage(mainMessage(1, "Es wurde keine Datenbank eingerichtet. Horaflux Watcher wird beendet."),
                    Msg::Information, QStringLiteral("Information"));
        return nullptr;
    }
    return db && db->isConnected() ? db : nullptr;
}

} // namespace

QString MainMessage(int n, const char* designed) {
    return SectionString(ProgramName(), QStringLiteral("Main"), n, designed);
}

QString WatcherDatabaseLocation() {
    const QString forced = qEnvironmentVariable("HORAFLUX_DB");
    if (!forced.isEmpty())
        return forced;
    const QString stored = ReadSetting(kApplication, kSharedSection, QStringLiteral("Datenbank"));
    return DecipherLocation(stored);
}

std::shared_ptr<StoreBackend> OpenWatcherStore(QWidget* owner) {
    FuncTrace trace("OpenWatcherStore");
    auto db = std::make_shared<clsDatabase>();
    QString location = WatcherDatabaseLocation();
    if (!location.isEmpty() && db->ExistsDatabase(location)) {
        db->SetDatabasePath(location);
    } else {
        db = runWizard(owner);
        if (!db)
            return nullptr;
    }
    if (!db->isConnected()) {
        ShowMessage(mainMessage(2, "Die Datenbank konnte nicht geöffnet werden. Bitte wählen Sie im folgenden "
                                   "Assistenten eine Datenbank aus."),
                    Msg::Information, QStringLiteral("Information"));
        db = runWizard(owner);
        if (!db)
            return nullptr;
    }
    SetCurrentDatabase(db);
    const QString winUser = GetWinBenutzer();
    InitCurrentUser(winUser);
    std::shared_ptr<clsCurUser> profile = CurrentUser();
    if (!profile || profile->User().isEmpty()) {
        // A user without a profile row is still recorded under the account name.
        profile = std::make_shared<clsCurUser>();
        profile->Init(*db, winUser);
    }
    return std::make_shared<StoreBackend>(db, profile);
}

} // namespace hf::watcher
