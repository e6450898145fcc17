// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/ProfilesLogic.h"

#include <gtest/gtest.h>

using namespace hf::profiles;

// Each tree node key maps to one rights level, from "N" at -1 up to "A" at 3. The container nodes
// and the empty key give kNoLevel.
TEST(ProfilesLogic, NodeKeysAndLevels) {
    const struct { const char* key; int level; } cases[] = {
        {"N", -1}, {"L", 0}, {"E", 1}, {"V", 2}, {"A", 3},
        {"Groups", kNoLevel}, {"Ressources", kNoLevel}, {"Net", kNoLevel}, {"Local", kNoLevel}, {"", kNoLevel}};
    for (const auto& c : cases) {
        EXPECT_EQ(LevelOfNodeKey(QString::fromLatin1(c.key)), c.level) << c.key;
        // The reverse mapping is checked only for keys that have a level, because several keys
        // share kNoLevel.
        if (c.level != kNoLevel) {
            EXPECT_EQ(NodeKeyOfLevel(c.level), QString::fromLatin1(c.key));
        }
    }
    // Level 4 lies past "A" and has no node, so NodeKeyOfLevel gives an empty string.
    EXPECT_EQ(NodeKeyOfLevel(4), QString());
}

// The lists write every name with a final ";"; the tree takes all but the last element.
TEST(ProfilesLogic, DragText) {
    // DragText puts ";" after every name, the last one included, so three names give three
    // separators. Backslashes and apostrophes pass through unchanged.
    EXPECT_EQ(DragText({"anna", "FIRMA\\bert", "o'neil"}), QStringLiteral("anna;FIRMA\\bert;o'neil;"));
    // NamesFromDragText keeps only the elements that are followed by ";". For example,
    // "anna;bert;carl" gives two names because "carl" has none, and "anna" alone gives an empty
    // list.
    const struct { const char* text; QStringList names; } cases[] = {
        {"anna;bert;carl;", {"anna", "bert", "carl"}},
        {"anna;bert;carl", {"anna", "bert"}},   // another program's text without final ";"
        {"anna;", {"anna"}},
        {"anna", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesFromDragText(QString::fromLatin1(c.text)), c.names) << c.text;
}

// CommandStateFor takes the number of selected rows. No selection turns all three flags off and
// exactly one row turns all three on. Any larger count, checked at 2 and 40, leaves only the
// middle flag on.
TEST(ProfilesLogic, CommandsBySelection) {
    EXPECT_EQ(CommandStateFor(0), (CommandState{false, false, false}));
    EXPECT_EQ(CommandStateFor(1), (CommandState{true, true, true}));
    EXPECT_EQ(CommandStateFor(2), (CommandState{false, true, false}));
    EXPECT_EQ(CommandStateFor(40), (CommandState{false, true, false}));
}

// StartCommandFor takes the stored start option, the program folder and the profile. "0" gives
// "-p" and "1" gives "-fp", each followed by the profile. The program path is the folder joined
// with the program file name.
TEST(ProfilesLogic, StartCommandByHFStartWith) {
    const StartCommand p = StartCommandFor(QStringLiteral("0"), QStringLiteral("/opt/hf/bin"), QStringLiteral("FIRMA\\anna"));
    EXPECT_TRUE(p.start);
    EXPECT_EQ(p.program, QStringLiteral("/opt/hf/bin/Horaflux"));
    EXPECT_EQ(p.arguments, (QStringList{"-p", "FIRMA\\anna"}));
    const StartCommand fp = StartCommandFor(QStringLiteral("1"), QStringLiteral("/opt/hf/bin"), QStringLiteral("anna"));
    EXPECT_EQ(fp.arguments, (QStringList{"-fp", "anna"}));
    // Only the exact texts "0" and "1" start anything. "01", "true", "2" and an empty value all
    // set start to false.
    for (const char* other : {"2", "", "01", "true"})
        EXPECT_FALSE(StartCommandFor(QString::fromLatin1(other), QStringLiteral("/x"), QStringLiteral("anna")).start) << other;
}

// Stored check marks are applied symbols, details, list: the first checked one wins.
TEST(ProfilesLogic, RestoredViewMode) {
    // RestoredViewMode reads the marks in the order symbols, details, list, so the first true one
    // decides. For example, details and list both set gives Details, and nothing set gives None.
    const struct { bool s, d, l; ViewMode mode; } cases[] = {
        {true, false, false, ViewMode::Symbols}, {false, true, true, ViewMode::Details},
        {false, false, true, ViewMode::List},    {true, true, true, ViewMode::Symbols},
        {false, false, false, ViewMode::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestoredViewMode(c.s, c.d, c.l), c.mode);
    // NextViewMode cycles Symbols, List, Details and back to Symbols. None stays None, so the view
    // button does nothing while no mode is set.
    EXPECT_EQ(NextViewMode(ViewMode::Symbols), ViewMode::List);
    EXPECT_EQ(NextViewMode(ViewMode::List), ViewMode::Details);
    EXPECT_EQ(NextViewMode(ViewMode::Details), ViewMode::Symbols);
    EXPECT_EQ(NextViewMode(ViewMode::None), ViewMode::None);
    // These style numbers are the ones the UI test expects from the panels' ViewStyle for each
    // mode.
    EXPECT_EQ(ListStyleOf(ViewMode::Symbols), 0);
    EXPECT_EQ(ListStyleOf(ViewMode::List), 2);
    EXPECT_EQ(ListStyleOf(ViewMode::Details), 3);
}

// AtLeastOne turns a width into a whole number that is never below 1. For example, 160.4 gives
// 160, while 0.4 and -500 both end at 1.
TEST(ProfilesLogic, WidthsStayPositive) {
    EXPECT_EQ(AtLeastOne(160.4), 160);
    EXPECT_EQ(AtLeastOne(0.4), 1);
    EXPECT_EQ(AtLeastOne(-500), 1);
}

// NewProfilesPosition turns the stored "NewProfiles" text into a combo index one above the level,
// so "-1" is 0 and "3" is 4. Text that names no level, such as "7", "" or "abc", gives 2, the
// index of level 1.
TEST(ProfilesLogic, NewProfilesPositions) {
    const struct { const char* value; int position; } cases[] = {
        {"-1", 0}, {"0", 1}, {"1", 2}, {"2", 3}, {"3", 4}, {"7", 2}, {"", 2}, {"abc", 2}};   // no level named: the default, 1
    for (const auto& c : cases)
        EXPECT_EQ(NewProfilesPosition(QString::fromLatin1(c.value)), c.position) << c.value;
    // NewProfilesValue runs the other way: index 2 gives "1" and index 0 gives "-1". An index of
    // -1 gives an empty string.
    EXPECT_EQ(NewProfilesValue(2), QStringLiteral("1"));
    EXPECT_EQ(NewProfilesValue(0), QStringLiteral("-1"));
    EXPECT_EQ(NewProfilesValue(-1), QString());
}

// PlanDrop takes the dropped names, whether each already has a profile, the running account and
// the target level. "neu" has no profile, so only it needs the rules dialog. The second "anna" is
// listed once. "me" is the running account, so it is left out and ownRefused is set.
TEST(ProfilesLogic, DropPlan) {
    const DropPlan p = PlanDrop({"anna", "me", "neu", "anna"}, {true, true, false, true}, QStringLiteral("me"), 1);
    EXPECT_EQ(p.needRules, QStringList{"neu"});
    EXPECT_EQ(p.toLevel, (QStringList{"anna", "neu"}));
    EXPECT_TRUE(p.ownRefused);
    // A target of kNoLevel plans no level change for any name.
    EXPECT_TRUE(PlanDrop({"anna"}, {true}, QStringLiteral("me"), kNoLevel).toLevel.isEmpty());
}
