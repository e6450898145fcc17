// SPDX-License-Identifier: GPL-3.0-or-later
#include "worktime/WorkTimeRules.h"

#include <gtest/gtest.h>

using namespace hf::worktime;

namespace {

// The shipped file: every country the holiday file names, each limit with its law and the
// date it was checked.
TEST(WorkTimeRules, ShippedFileCoversEveryCountry) {
    const RulesFileContent file = ReadWorkTimeRules(WorkTimeRulesPath());
    // When reading fails, only the first listed problem is shown, with its line number and
    // message, so further problems stay hidden until that one is gone.
    ASSERT_TRUE(file.ok()) << file.problems.first().line << ": " << file.problems.first().message.toStdString();
    // Each name must match a section of the rules file; names with umlauts are converted from
    // UTF-8 before the lookup.
    for (const char* country : {"Deutschland", "Österreich", "Schweiz", "Frankreich", "Belgien", "Luxemburg", "United Kingdom"}) {
        SCOPED_TRACE(country);
        const CountryRules* c = file.find(QString::fromUtf8(country));
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->has(Rule::Rest));
        EXPECT_TRUE(c->has(Rule::Average));
        // sources and rules are parallel lists where index i of one belongs to index i of the
        // other, so a new rule has to be added to both at the same position.
        const QList<Source> sources{c->breakSource, c->dailySource, c->restSource, c->sundaySource, c->holidaySource};
        const QList<Rule> rules{Rule::Break, Rule::DailyMax, Rule::Rest, Rule::Sunday, Rule::Holiday};
        // A law and a valid checked date are required only for rules the country has; the source
        // of a rule it lacks is not examined.
        for (qsizetype i = 0; i < rules.size(); ++i)
            if (c->has(rules[i])) {
                EXPECT_FALSE(sources[i].law.isEmpty()) << RuleKey(rules[i]).toStdString();
                EXPECT_TRUE(sources[i].checked.isValid()) << RuleKey(rules[i]).toStdString();
            }
        // Each average limit carries a source of its own, and here only its law is required.
        for (const AverageLimit& a : c->averages)
            EXPECT_FALSE(a.source.law.isEmpty());
    }
    // ArbZG § 4: 30 minutes over six hours, 45 over nine, in blocks of 15.
    const CountryRules* de = file.find(QStringLiteral("deutschland"));
    // The lookup above uses a lowercase name, so this test also expects find to match country
    // names regardless of case.
    ASSERT_NE(de, nullptr);
    // The argument is seconds of work: exactly 6:00 needs no break, one second more needs 30
    // minutes, and 9:01 needs 45.
    EXPECT_EQ(de->requiredBreakMinutes(6 * 3600), 0);
    EXPECT_EQ(de->requiredBreakMinutes(6 * 3600 + 1), 30);
    EXPECT_EQ(de->requiredBreakMinutes(9 * 3600 + 60), 45);
    EXPECT_EQ(de->breakBlockMinutes, 15);
}

// A faulty line is left out and named with its number; the rest of the file is read.
TEST(WorkTimeRules, FaultyLinesAreListedAndSkipped) {
    struct Case {
        const char* line;
        const char* inMessage;
    };
    const Case cases[] = {
        {"Rest=11h;ArbZG § 5;2026-12-13", "cannot be read"},
        {"Rest=11:00;;2026-12-13", "law"},
        {"Rest=11:00;ArbZG § 5;13.12.2026", "law"},
        {"Rest=11:00;ArbZG § 5", "Key=Value"},
        {"Overtime=2:00;ArbZG;2026-12-13", "unknown key"},
        {"Break=>09:00 00:45, >06:00 00:30;ArbZG § 4;2026-12-13", "cannot be read"},
        {"Average=48:00 24y;ArbZG § 3;2026-12-13", "cannot be read"},
        {"Holiday=31.02;ArbZG § 9;2026-12-13", "cannot be read"},
        {"DailyMax=10:00;ArbZG § 3;2026-12-13", "twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString text = QStringLiteral("# comment\n[Testland]\nDailyMax=10:00;ArbZG § 3;2026-12-13\n%1\n"
                                            "Sunday=free;ArbZG § 9;2026-12-13\n\n[Other]\nRest=11:00;X;2026-12-13\n")
                                 .arg(QString::fromUtf8(c.line));
        const RulesFileContent file = ParseWorkTimeRules(text);
        ASSERT_EQ(file.problems.size(), 1);
        EXPECT_EQ(file.problems[0].line, 4);
        EXPECT_TRUE(file.problems[0].message.contains(QLatin1String(c.inMessage))) << file.problems[0].message.toStdString();
        const CountryRules* t = file.find(QStringLiteral("Testland"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->dailyMaxMinutes, 600);
        EXPECT_TRUE(t->sundayFree);
        ASSERT_NE(file.find(QStringLiteral("Other")), nullptr);
    }
}

TEST(WorkTimeRules, KeysOfSwitches) {
    QStringList unknown;
    // Keys match regardless of case and surrounding spaces, the empty item between two commas is
    // dropped, and the unknown key is handed back through the list.
    EXPECT_EQ(RulesFromKeys(QStringLiteral("rest, Sunday,,nap"), &unknown), (QSet<Rule>{Rule::Rest, Rule::Sunday}));
    EXPECT_EQ(unknown, QStringList{QStringLiteral("nap")});
    EXPECT_EQ(KeysOfRules({Rule::Holiday, Rule::Break}), QStringLiteral("break,holiday"));
    // RuleKey and RuleFromKey must undo each other for every rule.
    for (Rule r : AllRules())
        EXPECT_EQ(RuleFromKey(RuleKey(r)), r);
}

} // namespace
