// SPDX-License-Identifier: GPL-3.0-or-later
#include "BulkCreation.h"

#include "services/Localize.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "store/clsDatabase.h"

#include <QSet>
#include <optional>

namespace hf::profiles {
namespace {

struct Answer {
    QString database;   // the database the answer was given for
    int level = 0;
};

std::optional<Answer>& answer() {
    static std::optional<Answer> a;
    return a;
}

QSet<QString>& reported() {
    static QSet<QString> r;
    return r;
}

} // namespace

QString MainText(int n, const char* designed) {
    clsLocalize localize;
    localize.Init(ProgramName(), QStringLiteral("Main"));
    const QString t = localize.getRegisteredString(n);
    return t.isEmpty() ? QString::fromUtf8(designed) : t;
}

int BulkCreationLevel(clsDatabase& db, qsizetype newProfiles) {
    const int level = db.NewProfilesRights();
    if (level != 3 || newProfiles <= 0)
        return level;
    const QString database = db.GetDatabasePath();
    if (answer() && answer()->database == database)
        return answer()->level;
    const QString question =
        MainText(5, "Als Rechte neuer Profile ist \"Administrator\" eingestellt. Sollen %1 neue Profile Administratoren "
                    "werden?\n\nNein: Sie erhalten keine Rechte; Sie können sie danach einzeln einer Gruppe geben.")
            .arg(newProfiles);
    const int pressed = ShowMessage(question, int(Msg::YesNo) + int(Msg::Question) + int(Msg::DefaultButton2),
                                    MainText(6, "Neue Profile"));
    answer() = Answer{database, pressed == Msg::Yes ? 3 : -1};
    return answer()->level;
}

void ForgetBulkCreationAnswer() {
    answer().reset();
    reported().clear();
}

void ReportRefusedAccounts(const QList<AccountRow>& rows) {
    QStringList lines;
    for (const AccountRow& r : rows)
        if (r.refused() && !reported().contains(r.account)) {
            reported().insert(r.account);
            lines << r.account + QStringLiteral("  \u2194  ") + r.collidesWith;
        }
    if (lines.isEmpty())
        return;
    ShowMessage(MainText(7, "Diese Benutzerkonten erhalten kein Profil: Auf %1 Zeichen gekürzt wäre ihr Name gleich "
                            "dem eines anderen Kontos, und zwei Personen teilen nie ein Profil.")
                        .arg(kProfileNameLength)
                    + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')),
                Msg::Information, MainText(6, "Neue Profile"));
}

} // namespace hf::profiles
