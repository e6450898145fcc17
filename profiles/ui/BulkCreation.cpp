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

// Holds a single remembered answer for the whole process, tied to the database path it was given
// for.
struct Answer {
    QString database;   // the database the answer was given for
    int level = 0;
};

// This is a function-local static shared by every call until ForgetBulkCreationAnswer resets it.
std::optional<Answer>& answer() {
    static std::optional<Answer> a;
    return a;
}

// Holds the accounts already named in a refusal message, so none is reported twice.
QSet<QString>& reported() {
    static QSet<QString> r;
    return r;
}

} // namespace

QString MainText(int n, const char* designed) {
    return SectionString(ProgramName(), QStringLiteral("Main"), n, designed);
}

int BulkCreationLevel(clsDatabase& db, qsizetype newProfiles) {
    const int level = db.NewProfilesRights();
    // A default other than 3, or nothing to create, is returned unchanged without a question.
    if (level != 3 || newProfiles <= 0)
        return level;
    const QString database = db.GetDatabasePath();
    // The same path reuses the stored answer. A different path asks again and replaces the answer.
    if (answer() && answer()->database == database)
        return answer()->level;
    const QString question =
        MainText(5)
            .arg(newProfiles);
    const int pressed = ShowMessage(question, int(Msg::YesNo) + int(Msg::Question) + int(Msg::DefaultButton2),
                                    MainText(6));
    // Yes gives 3 and any other button gives -1. For example, "No" for 5 new profiles makes later
    // calls on that database return -1 without asking.
    answer() = Answer{database, pressed == Msg::Yes ? 3 : -1};
    return answer()->level;
}

void ForgetBulkCreationAnswer() {
    answer().reset();
    reported().clear();
}

void ReportRefusedAccounts(const QList<AccountRow>& rows) {
    QStringList lines;
    // Only newly refused accounts are listed; if every refused account was already reported, no
    // message appears.
    for (const AccountRow& r : rows)
        if (r.refused() && !reported().contains(r.account)) {
            reported().insert(r.account);
            lines << r.account + QStringLiteral("  \u2194  ") + r.collidesWith;
        }
    if (lines.isEmpty())
        return;
    ShowMessage(MainText(7)
                        .arg(kProfileNameLength)
                    + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')),
                Msg::Information, MainText(6));
}

} // namespace hf::profiles
