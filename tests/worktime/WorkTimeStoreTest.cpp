// SPDX-License-Identifier: GPL-3.0-or-later
// The rules a profile turned off, and the check of a profile read from the store, on the
// SQLCipher file and, when HORAFLUX_TEST_ODBC is set, on the database server; hfctl check
// as an administrator's script runs it.
#include "HfctlRun.h"
#include "StoreFixture.h"

#include "accounting/clsCurUser.h"
#include "holidays/modHolidays.h"
#include "store/WorkTimeSwitches.h"
#include "worktime/WorkTimeSource.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hf {
namespace {

using namespace worktime;

// Each TEST_P below runs once for every store that HF_INSTANTIATE_STORE_TESTS names, and db() and
// openStore() come from test::StoreFixture.
class WorkTimeStore : public test::StoreFixture {
protected:
    // Stores one entry for m_user, with from and to read as "yyyy-MM-dd HH:mm", so any other form
    // gives an invalid QDateTime. The pause is passed through as given. Because the ASSERT_EQ sits
    // in a helper, a failed store ends only this call and the test goes on.
    void add(const char* from, const char* to, const char* pause = "") {
        QString p = QString::fromLatin1(pause);
        ASSERT_EQ(db().AddNewEntry(m_user, QDateTime::fromString(QString::fromLatin1(from), QStringLiteral("yyyy-MM-dd HH:mm")),
                                   QDateTime::fromString(QString::fromLatin1(to), QStringLiteral("yyyy-MM-dd HH:mm")),
                                   QStringLiteral("NN"), {}, p, {}, false, false),
                  clsDatabase::EntryResult::Stored);
    }
    // Reads the profile afresh, checks it against the rules file over from..to, and turns each
    // finding into "rule date", for example "rest 2026-03-31", keeping the order of
    // check.findings. It uses EXPECT rather than ASSERT because gtest's ASSERT needs a void
    // function.
    QStringList findings(const QDate& from, const QDate& to) {
        clsCurUser profile;
        EXPECT_TRUE(profile.Init(db(), m_user));
        const ProfileCheck check = CheckProfile(db(), profile, ReadWorkTimeRules(WorkTimeRulesPath()), from, to);
        EXPECT_EQ(check.error, ProfileCheck::Error::None);
        QStringList list;
        for (const Finding& f : check.findings)
            list << RuleKey(f.rule) + QLatin1Char(' ') + f.from.toString(Qt::ISODate);
        return list;
    }
    // The single quote in the name puts a quote through every store call these tests make.
    const QString m_user = QStringLiteral("O'Neil");
};

TEST_P(WorkTimeStore, SwitchesStayWithTheProfile) {
    // Before SetRegeln the profile has no rules row, so writing the switches has to fail.
    EXPECT_FALSE(WriteWorkTimeRulesOff(db(), m_user, QStringLiteral("rest"))) << "no rules row to write into";
    ASSERT_TRUE(db().SetRegeln(m_user, 40, 5, 30, 0, 102));
    // A fresh rules row reads back as an empty string, which means no rule is off.
    EXPECT_EQ(ReadWorkTimeRulesOff(db(), m_user), QString());
    ASSERT_TRUE(WriteWorkTimeRulesOff(db(), m_user, QStringLiteral("rest,sunday")));
    // Reading through openStore() rather than db() shows the switches reached the store.
    EXPECT_EQ(ReadWorkTimeRulesOff(*openStore(), m_user), QStringLiteral("rest,sunday"));
    // After a rename the switches are found under the new name.
    ASSERT_TRUE(db().RenameUser(m_user, QStringLiteral("Neil")));
    EXPECT_EQ(ReadWorkTimeRulesOff(db(), QStringLiteral("Neil")), QStringLiteral("rest,sunday"));
    // Writing an empty string turns every rule on again.
    ASSERT_TRUE(WriteWorkTimeRulesOff(db(), QStringLiteral("Neil"), QString()));
    EXPECT_EQ(ReadWorkTimeRulesOff(db(), QStringLiteral("Neil")), QString());
}

// Bavaria: 6 January is a holiday there (not in all of Germany). The night from Saturday
// 7 March into Sunday is one entry the store cuts at midnight.
TEST_P(WorkTimeStore, CheckOfAProfileReadsItsEntriesHolidaysAndSwitches) {
    ASSERT_TRUE(ImportHolidays(db(), HolidayFilePath()));
    ASSERT_TRUE(db().SetRegeln(m_user, 40, 5, 30, 0, 102));
    add("2026-01-06 08:00", "2026-01-06 10:00");
    // The entry is cut at midnight, so its part after midnight falls on Sunday 8 March, which is
    // the date of the sunday finding.
    add("2026-03-07 22:00", "2026-03-08 04:00");
    // From 22:00 here to 08:59 on 1 April the rest is 10:59, which gives the rest finding dated 31
    // March.
    add("2026-03-31 12:00", "2026-03-31 22:00", "00:45:00");
    add("2026-04-01 08:59", "2026-04-01 12:00");
    const QStringList all{QStringLiteral("holiday 2026-01-06"), QStringLiteral("sunday 2026-03-08"),
                          QStringLiteral("rest 2026-03-31")};
    EXPECT_EQ(findings(QDate(2026, 1, 1), QDate(2026, 4, 30)), all);
    // The range holds only the 1 April entry, yet the rest finding keeps the date of 31 March.
    EXPECT_EQ(findings(QDate(2026, 4, 1), QDate(2026, 4, 30)), QStringList{QStringLiteral("rest 2026-03-31")});
    ASSERT_TRUE(WriteWorkTimeRulesOff(db(), m_user, QStringLiteral("rest")));
    // With rest off only the first two findings remain.
    EXPECT_EQ(findings(QDate(2026, 1, 1), QDate(2026, 4, 30)), all.mid(0, 2));
}

HF_INSTANTIATE_STORE_TESTS(WorkTimeStore);

// What a nightly script sees: the findings as JSON and exit 1; none and exit 0 once the
// rule is turned off for the profile; a clear failure for a profile without a country.
TEST(HfctlCheck, FindingsExitStatusAndSwitches) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("t.mdb"));
    // A fixed "now" passed to every run keeps hfctl's idea of today the same in all the calls
    // below.
    const QString now = QStringLiteral("2026-12-13T10:00:00");
    auto run = [&](QStringList args) { return test::hfctl(args, db, {}, QString(), now); };
    ASSERT_EQ(run({QStringLiteral("init")}).exitCode, 0);
    // Only anna gets a state. tom has none, and the last checks expect that to fail.
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("anna"), QStringLiteral("--state"), QStringLiteral("101")}).exitCode, 0);
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("tom")}).exitCode, 0);
    // On 2 March the span is 6:30, and 6:30 minus a 0:29 pause is 6:01 of work, so the break
    // finding reads 0:29/0:30. From 31 March 22:00 to 1 April 08:59 the rest is 10:59/11:00.
    const QStringList entries[] = {
        {QStringLiteral("2026-03-02 08:00"), QStringLiteral("2026-03-02 14:30"), QStringLiteral("--pause"), QStringLiteral("0:29")},
        {QStringLiteral("2026-03-31 12:00"), QStringLiteral("2026-03-31 22:00"), QStringLiteral("--pause"), QStringLiteral("0:45")},
        {QStringLiteral("2026-04-01 08:59"), QStringLiteral("2026-04-01 12:00")},
    };
    for (const QStringList& e : entries)
        ASSERT_EQ(run(QStringList{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna")} + e).exitCode, 0);

    // Each JSON finding becomes "Rule From Figure/Limit", and the lambda returns it paired with
    // the exit code.
    auto rules = [&](const QStringList& args) {
        const test::CliRun r = run(args);
        QStringList found;
        for (const QJsonValue& f : r.json()[QStringLiteral("Findings")].toArray())
            found << f[QStringLiteral("Rule")].toString() + QLatin1Char(' ') + f[QStringLiteral("From")].toString() + QLatin1Char(' ')
                         + f[QStringLiteral("Figure")].toString() + QLatin1Char('/') + f[QStringLiteral("Limit")].toString();
        return std::make_pair(r.exitCode, found);
    };
    const auto march = rules({QStringLiteral("check"), QStringLiteral("anna"), QStringLiteral("2026-03"), QStringLiteral("--json")});
    // Findings give exit status 1.
    EXPECT_EQ(march.first, 1);
    EXPECT_EQ(march.second, (QStringList{QStringLiteral("break 2026-03-02 0:29/0:30"), QStringLiteral("rest 2026-03-31 10:59/11:00")}));
    // --json placed before the command is accepted too, and --from/--to give the range in place of
    // a month.
    const auto april = rules({QStringLiteral("--json"), QStringLiteral("check"), QStringLiteral("anna"), QStringLiteral("--from"),
                              QStringLiteral("2026-04-01"), QStringLiteral("--to"), QStringLiteral("2026-04-30")});
    // As in the store test, the rest finding dated 31 March shows up in an April range.
    EXPECT_EQ(april.second, QStringList{QStringLiteral("rest 2026-03-31 10:59/11:00")});

    ASSERT_EQ(run({QStringLiteral("worktime"), QStringLiteral("anna"), QStringLiteral("--off"), QStringLiteral("rest")}).exitCode, 0);
    const auto off = rules({QStringLiteral("check"), QStringLiteral("anna"), QStringLiteral("2026-04"), QStringLiteral("--json")});
    // Once rest is off nothing is found, so the exit status is 0.
    EXPECT_EQ(off.first, 0);
    EXPECT_TRUE(off.second.isEmpty()) << off.second.join(QStringLiteral("; ")).toStdString();

    // Without --json the text report is printed in the language --lang chooses.
    const test::CliRun english = run({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("check"), QStringLiteral("anna"), QStringLiteral("2026-03")});
    EXPECT_TRUE(english.out.contains(QStringLiteral("Break of 0:29 after 6:01 of work"))) << english.out.toStdString();
    const test::CliRun german = run({QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("check"), QStringLiteral("anna"), QStringLiteral("2026-03")});
    EXPECT_TRUE(german.out.contains(QStringLiteral("Pause von 0:29 nach 6:01 Arbeit"))) << german.out.toStdString();

    // tom has no state, so the check fails with exit 1 and names the profile on stderr.
    const test::CliRun noState = run({QStringLiteral("check"), QStringLiteral("tom"), QStringLiteral("2026-03")});
    EXPECT_EQ(noState.exitCode, 1);
    EXPECT_TRUE(noState.err.contains(QStringLiteral("tom"))) << noState.err.toStdString();
    // A month together with --from is a usage error and gives exit 2, as does an unknown rule name
    // below.
    EXPECT_EQ(run({QStringLiteral("check"), QStringLiteral("anna"), QStringLiteral("2026-03"), QStringLiteral("--from"), QStringLiteral("2026-03-01")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("worktime"), QStringLiteral("anna"), QStringLiteral("--off"), QStringLiteral("naps")}).exitCode, 2);
}

} // namespace
} // namespace hf
