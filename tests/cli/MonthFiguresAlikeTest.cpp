// SPDX-License-Identifier: GPL-3.0-or-later
// A month closed from the time sheet and one closed by hfctl keep the same figures: the
// frozen month reads alike wherever it was closed.
#include "HfctlRun.h"
#include "StoreFixture.h"
#include "accounting/clsCurUser.h"
#include "store/ClosedMonths.h"
#include "store/clsDatabase.h"
#include "timesheet/app/MonthClosing.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace hf::test;

namespace {

// Checks that closing May 2004 for one user through hfctl and for another through the time sheet's
// CloseMonth store identical frozen figures. The test runs only on the file backend. It first
// seeds both users with the same entries by hfctl. Then it closes anna's month in a separate hfctl
// process and berta's in this process through clsDatabase and clsCurUser. Finally it reads each
// user's single closed month, parses its figures as JSON and compares the two objects. The suite
// is instantiated once per store backend from StoreBackends.
class MonthFiguresAlike : public ScratchFixture {};

TEST_P(MonthFiguresAlike, TimeSheetAndHfctlFreezeTheSameFigures) {
    if (backend() != Backend::File)
        GTEST_SKIP() << "a server keeps closed months only after its set-up";
    // The store must be initialised before users and entries can be added; every later hfctl call
    // works on the same location().
    ASSERT_EQ(hfctl(L({"init"}), location()).exitCode, 0);
    // Minutes that are no whole hundredth of an hour.
    for (const char* user : {"anna", "berta"}) {
        ASSERT_EQ(hfctl(QStringList{QStringLiteral("user"), QStringLiteral("set"), QLatin1String(user)}, location()).exitCode, 0);
        // 08:00–15:20 is 440 minutes, 7.333… hours, and 08:00–08:08 is 8 minutes, 0.1333… hours.
        // Because both users get the same entries, any difference in the figures can only come
        // from the way the month was closed.
        for (const auto& [from, to] : {std::pair{"2004-05-03 08:00", "2004-05-03 15:20"}, std::pair{"2004-05-04 08:00", "2004-05-04 08:08"}})
            ASSERT_EQ(hfctl(QStringList{QStringLiteral("entry"), QStringLiteral("add"), QLatin1String(user), QLatin1String(from),
                                        QLatin1String(to)},
                            location())
                          .exitCode,
                      0);
    }
    // Anna is closed by the command line tool; berta is closed below by the time sheet code on the
    // same store.
    const CliRun closed = hfctl(L({"month", "close", "anna", "2004-05"}), location());
    ASSERT_EQ(closed.exitCode, 0) << closed.err.toStdString();

    hf::clsDatabase db;
    db.RememberLocation(false);
    db.SetDatabasePath(location());
    ASSERT_TRUE(db.isConnected());
    hf::clsCurUser berta;
    berta.Init(db, QStringLiteral("berta"));
    // Month 5 of 2004 is the same month as the "2004-05" given to hfctl.
    const hf::timesheet::MonthChange change = hf::timesheet::CloseMonth(db, berta, 5, 2004);
    ASSERT_TRUE(change.done) << change.why.toStdString();

    // Expects exactly one closed month for the user and parses its figures text as a JSON object.
    // A missing or empty list gives an empty object instead of touching first().
    const auto figures = [&](const QString& user) {
        const auto list = hf::months::ClosedMonthsOf(db, user);
        EXPECT_TRUE(list && list->size() == 1);
        return list && !list->isEmpty() ? QJsonDocument::fromJson(list->first().figures.toUtf8()).object() : QJsonObject();
    };
    const QJsonObject byHfctl = figures(QStringLiteral("anna"));
    // If both sides yielded empty objects the equality below would pass, so the hfctl side must
    // carry figures.
    EXPECT_FALSE(byHfctl.isEmpty());
    EXPECT_EQ(figures(QStringLiteral("berta")), byHfctl);
}

INSTANTIATE_TEST_SUITE_P(Backends, MonthFiguresAlike, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
