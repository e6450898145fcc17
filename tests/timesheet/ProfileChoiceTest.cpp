// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/app/ProfileChoice.h"

#include <gtest/gtest.h>

using namespace hf::timesheet;

namespace {

// Tests two steps of choosing a profile at start-up: ParseProfileSwitch reads a profile switch
// from the argument list, and ChooseProfile decides from its result which profile opens. args
// splits one command line at blanks into arguments. The table test gives ChooseProfile the running
// account "me", that account's real rights, the start profile from the settings, the parsed switch
// and whether a switch was applied before. It then checks the profile that opens and the acting
// account. Only rights of 3 follow a start profile or a switch, and only a forced switch sets an
// acting account.
QStringList args(const char* line) { return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

TEST(ProfileSwitch, FirstSwitchAnyCaseWins) {
    const ProfileSwitch sw = ParseProfileSwitch(args("-P Anna -p Bert"));
    EXPECT_TRUE(sw.present);
    EXPECT_FALSE(sw.force);
    EXPECT_EQ(sw.name, QStringLiteral("Anna"));
}

TEST(ProfileSwitch, ForcedAndMissingName) {
    const ProfileSwitch fp = ParseProfileSwitch({QStringLiteral("-FP carla")});   // one text, split at blanks
    EXPECT_TRUE(fp.force);
    EXPECT_EQ(fp.name, QStringLiteral("carla"));
    // "-p" as the last argument counts as a switch that is present but has no name.
    EXPECT_TRUE(ParseProfileSwitch(args("x -p")).missingName());
    // "-pa" is not taken as the switch, so nothing is present.
    EXPECT_FALSE(ParseProfileSwitch(args("x -pa")).present);
}

// The account running the program decides; the settings file and the command line do not.
TEST(ProfileChoice, OnlyTheAdministratorsOwnAccountOpensAnotherProfile) {
    // realRights runs from 0 to 3; acting is empty wherever no other account acts.
    struct Case {
        const char* name;
        int realRights;
        const char* startProfil;
        const char* line;
        bool alreadyApplied;
        const char* profile;
        const char* acting;
    } cases[] = {
        {"non-admin with -p", 1, "", "-p Anna", false, "me", ""},
        {"non-admin naming the admin as start profile, -fp", 2, "boss", "-fp Anna", false, "me", ""},
        {"viewer naming another start profile", 0, "boss", "", false, "me", ""},
        {"admin, start profile", 3, "boss", "", false, "boss", ""},
        {"admin, no start profile", 3, "", "", false, "me", ""},
        {"admin, -P Anna -p Bert", 3, "", "-P Anna -p Bert", false, "Anna", ""},
        {"admin, -fp", 3, "", "-fp Anna", false, "Anna", "Anna"},
        {"admin, switch applied before", 3, "boss", "-p Anna", true, "boss", ""},
    };
    // Each case parses its own line, so an empty line gives a switch that is not present.
    for (const Case& c : cases) {
        const ProfileChoice r = ChooseProfile(QStringLiteral("me"), c.realRights, QString::fromLatin1(c.startProfil),
                                              ParseProfileSwitch(args(c.line)), c.alreadyApplied);
        EXPECT_EQ(r.profile, QString::fromLatin1(c.profile)) << c.name;
        EXPECT_EQ(r.actingAccount, QString::fromLatin1(c.acting)) << c.name;
    }
}

} // namespace
