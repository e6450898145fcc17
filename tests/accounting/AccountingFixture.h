// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Store-backed accounting tests: a fresh database per test on every back end, entries and
// rules written with plain statements so the accounting is tested on its own.
#include "ScriptedUi.h"
#include "StoreFixture.h"
#include "accounting/clsCurUser.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QTemporaryDir>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

namespace hf::test {

// Each test gets a fresh scratch location and database for the back end it runs on. SetUp fixes
// the clock at noon on 15 June 2010 and empties the holiday calendar cache. TearDown undoes both
// and drops the database before the scratch location.
class AccountingFixture : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    clsDatabase& db() { return *m_db; }
    QString location() const { return m_scratch->location(); }
    qlonglong count(const QString& sql);

    ScriptedUi ui;

    // Callers put each quoted value between single quotes themselves, so names such as O'Neill
    // reach the SQL through here.
    static QString q(const QString& s) { return clsDatabase::quote(s); }

    // A failed ASSERT_TRUE returns only from exec, not from the calling test, so the test goes on
    // after a failed statement.
    void exec(const QString& sql) { ASSERT_TRUE(db().ExecSQL(sql)) << sql.toStdString(); }

    // One entry; kind "" is plain work.
    void entry(const QString& user, const QDateTime& start, const QDateTime& end, const QString& kind = {},
               int pauseMinutes = 0) {
        // The pause is stored as a time of day on 30 December 1899: 30 minutes gives 00:30.
        // QTime::addSecs wraps at midnight, so 1500 minutes come out as 01:00.
        const QDateTime pause(QDate(1899, 12, 30), QTime(0, 0).addSecs(pauseMinutes * 60));
        // Every entry gets project 'NN'. An empty kind is written as SQL null, which is plain
        // work.
        exec(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Spezial, Pause) VALUES ('") +
             q(user) + QStringLiteral("', ") + db().formatDate(start) + QStringLiteral(", ") + db().formatDate(end) +
             QStringLiteral(", 'NN', ") + (kind.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + kind + QLatin1Char('\'')) +
             QStringLiteral(", ") + db().formatDate(pause) + QLatin1Char(')'));
    }
    // `hours` of one kind from 08:00 of the day.
    void day(const QString& user, const QDate& d, double hours, const QString& kind = {}) {
        const QDateTime start(d, QTime(8, 0));
        // The hours are cut to whole seconds, so 7.5 hours end at 15:30. More than 16 hours run
        // past midnight into the next day.
        entry(user, start, start.addSecs(qint64(hours * 3600)), kind);
    }
    // 8 hours on every Monday to Friday of the month, and `extra` hours on its first Saturday.
    void fullMonth(const QString& user, int month, int year, double extra = 0) {
        // The loop stops once the month changes. dayOfWeek() 1 to 5 is Monday to Friday, and day()
        // <= 7 limits the extra hours to the first Saturday.
        for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1)) {
            if (d.dayOfWeek() <= 5)
                day(user, d, 8);
            else if (extra > 0 && d.dayOfWeek() == 6 && d.day() <= 7)
                day(user, d, extra);
        }
    }

    // The delete comes before the insert, so each user keeps a single Regeln row. The defaults are
    // 30 vacation days, no drive time, no state and key "-".
    void rules(const QString& user, double hours, int days, int vacation = 30, double drive = 0, int state = 0,
               double maxOvertime = 0, const QString& key = QStringLiteral("-")) {
        exec(QStringLiteral("DELETE FROM Regeln WHERE Anwender='") + q(user) + QLatin1Char('\''));
        exec(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden, Wochentage, Jahresurlaub, Fahrtzeitanrechung, "
                            "Bundesland, MaxUeberstunden, KeyUeberstunden) VALUES ('") +
             q(user) + QStringLiteral("', ") + clsDatabase::replaceSeperator(hours) + QStringLiteral(", ") +
             QString::number(days) + QStringLiteral(", ") + QString::number(vacation) + QStringLiteral(", ") +
             clsDatabase::replaceSeperator(drive) + QStringLiteral(", ") + QString::number(state) + QStringLiteral(", ") +
             clsDatabase::replaceSeperator(maxOvertime) + QStringLiteral(", '") + key + QStringLiteral("')"));
    }
    // The balances row is replaced the same way, with Name set to the login name.
    void presets(const QString& user, double restUrlaub, double restUeberstunden, double krank) {
        exec(QStringLiteral("DELETE FROM Vorgaben WHERE Anwender='") + q(user) + QLatin1Char('\''));
        exec(QStringLiteral("INSERT INTO Vorgaben (Anwender, Name, RestUrlaub, RestUeberstunden, Krank) VALUES ('") +
             q(user) + QStringLiteral("', '") + q(user) + QStringLiteral("', ") + clsDatabase::replaceSeperator(restUrlaub) +
             QStringLiteral(", ") + clsDatabase::replaceSeperator(restUeberstunden) + QStringLiteral(", ") +
             clsDatabase::replaceSeperator(krank) + QLatin1Char(')'));
    }
    // A country of its own with fixed-date holidays (month and day; flag "G" or "N").
    void country(int id, const QList<std::tuple<int, int, QString>>& holidays) {
        // The country is named Testland<id>, and its holiday rows get ids id*100+1 upward. Each
        // fixed date is written in 2004; only month and day are passed in.
        exec(QStringLiteral("INSERT INTO Laender (ID, Land, Bundesland) VALUES (") + QString::number(id) +
             QStringLiteral(", 'Testland") + QString::number(id) + QStringLiteral("', '-')"));
        // Explicit row ids: the imported holiday rows carry theirs too.
        int row = id * 100;
        for (const auto& [month, dayOfMonth, flag] : holidays)
            exec(QStringLiteral("INSERT INTO LaenderFeiertage (ID, Land, Name, FixDate, VNG) VALUES (") +
                 QString::number(++row) + QStringLiteral(", 'Testland") + QString::number(id) +
                 QStringLiteral("', 'Feiertag', ") +
                 db().formatDate(QDateTime(QDate(2004, month, dayOfMonth), QTime(0, 0))) + QStringLiteral(", '") + flag +
                 QStringLiteral("')"));
    }
    // The result of Init is ignored, so a user without rules comes back with the default profile.
    clsCurUser profile(const QString& user) {
        clsCurUser u;
        u.Init(db(), user);
        return u;
    }
    // The count is -1 when the query gives no row.
    qlonglong storedMonths(const QString& user) {
        return count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='") + q(user) + QLatin1Char('\''));
    }

private:
    // Members are destroyed in reverse order, so m_db goes before m_scratch even without TearDown.
    std::unique_ptr<ScratchLocation> m_scratch;
    std::unique_ptr<clsDatabase> m_db;
};

} // namespace hf::test

// Sums come from day numbers in the database: equal to well below a second.
#define EXPECT_HOURS(a, b) EXPECT_NEAR((a), (b), 1e-6)

// The suite runs once for each back end from StoreBackends(), and each instance is named by
// BackendName.
#define HF_ACCOUNTING_BACKENDS(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::ValuesIn(::hf::test::StoreBackends()), \
                             ::hf::test::BackendName)
