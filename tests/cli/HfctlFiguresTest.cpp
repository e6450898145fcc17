// SPDX-License-Identifier: GPL-3.0-or-later
// Figures after a rule change, as hfctl shows them: every month checked against a
// recomputation from the months' own overtime, and the months a rule change written in
// steps left behind found and mended by db check.
#include "HfctlRun.h"
#include "StoreFixture.h"

#include <QJsonArray>
#include <algorithm>

using namespace hf::test;

namespace {

class HfctlFigures : public ScratchFixture {
protected:
    CliRun run(const QStringList& args) { return hfctl(args, location()); }   // today: 1 July 2004
    QJsonObject json(const QStringList& args) {
        const CliRun r = run(QStringList{QStringLiteral("--json")} + args);
        EXPECT_EQ(r.exitCode, 0) << args.join(u' ').toStdString() << '\n' << r.err.toStdString();
        return r.json();
    }
    // One demo profile with entries from January 2003 to June 2004, none of its months stored.
    QString demoUser() {
        EXPECT_EQ(run({QStringLiteral("init")}).exitCode, 0);
        const QJsonObject demo = json({QStringLiteral("demo"), QStringLiteral("--users"), QStringLiteral("1"),
                                       QStringLiteral("--years"), QStringLiteral("2"), QStringLiteral("--seed"),
                                       QStringLiteral("7")});
        return demo[QStringLiteral("Users")].toArray().at(0).toString();
    }
    static QStringList months() {
        QStringList out;
        for (QDate d(2003, 1, 1); d <= QDate(2004, 6, 1); d = d.addMonths(1))
            out << d.toString(QStringLiteral("yyyy-MM"));
        return out;
    }
};

// `user set --max-overtime 10 --overtime-key C` after two years of entries: every month has
// key C and cap 10, and each month's balance is the previous one plus the month's overtime,
// capped at 10. The Decembers used to keep no cap (the rules were written in two steps and
// the first step's recalculation stored them).
TEST_P(HfctlFigures, CapSetAfterTwoYearsReachesEveryMonth) {
    const QString user = demoUser();
    ASSERT_FALSE(user.isEmpty());
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("set"), user, QStringLiteral("--rest-overtime"),
                   QStringLiteral("5.5")}).exitCode, 0);
    // Before the first entry the balance is the opening one (it read 0).
    double expected = json({QStringLiteral("balance"), user, QStringLiteral("2002-12")})[QStringLiteral("Balance")].toDouble();
    EXPECT_DOUBLE_EQ(expected, 5.5);
    const CliRun set = run({QStringLiteral("user"), QStringLiteral("set"), user, QStringLiteral("--max-overtime"),
                            QStringLiteral("10"), QStringLiteral("--overtime-key"), QStringLiteral("C")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    for (const QString& month : months()) {
        const QJsonObject s = json({QStringLiteral("summary"), user, month});
        EXPECT_EQ(s[QStringLiteral("OvertimeKey")].toString(), QStringLiteral("C")) << month.toStdString();
        EXPECT_DOUBLE_EQ(s[QStringLiteral("MaximumOvertime")].toDouble(), 10) << month.toStdString();
        expected = std::min(10.0, expected + s[QStringLiteral("OverHours")].toDouble());
        EXPECT_NEAR(s[QStringLiteral("BalanceCut")].toDouble(), expected, 0.005) << month.toStdString();
    }
}

// A December stored without the cap between capped months: db check lists it and leaves it,
// --recalculate gives it its neighbours' rules.
TEST_P(HfctlFigures, CheckFindsAndMendsAStrayMonth) {
    const QString user = demoUser();
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("set"), user, QStringLiteral("--max-overtime"), QStringLiteral("10"),
                   QStringLiteral("--overtime-key"), QStringLiteral("C")}).exitCode, 0);
    json({QStringLiteral("balance"), user, QStringLiteral("2004-06")});   // every month stored
    EXPECT_TRUE(json({QStringLiteral("db"), QStringLiteral("check")})[QStringLiteral("StrayMonths")].toArray().isEmpty());
    {
        const auto raw = scratch().rawEngine();
        qint64 rows = 0;
        ASSERT_FALSE(raw->execute(QStringLiteral("UPDATE Zusammenfassung SET KeyUeberstunden = '-', MaxUeberstunden = 0 "
                                                 "WHERE Monat = 12 AND Jahr = 2003"), &rows));
        ASSERT_EQ(rows, 1);
    }
    const QString december = QStringLiteral("2003-12");
    ASSERT_EQ(json({QStringLiteral("summary"), user, december})[QStringLiteral("OvertimeKey")].toString(), QStringLiteral("-"));

    const CliRun listed = run({QStringLiteral("db"), QStringLiteral("check")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(user + QLatin1Char(' ') + december)) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains(QStringLiteral("--recalculate"))) << listed.out.toStdString();
    EXPECT_EQ(json({QStringLiteral("summary"), user, december})[QStringLiteral("OvertimeKey")].toString(), QStringLiteral("-"));

    const QJsonArray mended = json({QStringLiteral("db"), QStringLiteral("check"), QStringLiteral("--recalculate")})
                                  [QStringLiteral("StrayMonths")].toArray();
    ASSERT_EQ(mended.size(), 1);
    EXPECT_EQ(mended[0][QStringLiteral("Month")].toString(), december);
    EXPECT_TRUE(mended[0][QStringLiteral("Recalculated")].toBool());
    EXPECT_TRUE(json({QStringLiteral("db"), QStringLiteral("check")})[QStringLiteral("StrayMonths")].toArray().isEmpty());
    const QJsonObject s = json({QStringLiteral("summary"), user, december});
    EXPECT_EQ(s[QStringLiteral("OvertimeKey")].toString(), QStringLiteral("C"));
    EXPECT_LE(s[QStringLiteral("BalanceCut")].toDouble(), 10);
}

INSTANTIATE_TEST_SUITE_P(Backends, HfctlFigures, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
