#include "HfctlRun.h"
#include "StoreFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace hf::test;

namespace {

// Usage errors exit 2 with a hint, failures exit 1 with a message; none writes.
TEST(Hfctl, ExitStatusAndMessages) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("t.mdb"));
    ASSERT_EQ(hfctl({QStringLiteral("init")}, db).exitCode, 0);
    ASSERT_EQ(hfctl({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("O'Neil")}, db).exitCode, 0);
    const QByteArray before = digest(db);

    struct Case {
        QStringList args;
        int exitCode;
        const char* inMessage;
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, nullptr},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("--help")}, 0, nullptr},
        {{}, 2, "no command"},
        {{QStringLiteral("frobnicate")}, 2, "unknown command"},
        {{QStringLiteral("--colour"), QStringLiteral("states")}, 2, "unknown option"},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("2024-02-30 08:00"),
          QStringLiteral("2024-03-01 09:00")}, 2, "not a valid date"},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("2024-03-01 10:00"),
          QStringLiteral("2024-03-01 09:00")}, 2, "after START"},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("2024-03-01 08:00"),
          QStringLiteral("2024-03-01 09:00"), QStringLiteral("--kind"), QStringLiteral("X")}, 2, "--kind"},
        {{QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("O'Neil"), QStringLiteral("--days"), QStringLiteral("8")}, 2, "--days"},
        {{QStringLiteral("summary"), QStringLiteral("nobody"), QStringLiteral("2004-05")}, 1, "unknown user"},
        {{QStringLiteral("summary"), QStringLiteral("O'Neil"), QStringLiteral("2004-13")}, 2, "not a month"},
        {{QStringLiteral("entry"), QStringLiteral("delete"), QStringLiteral("999")}, 1, "no entry"},
        {{QStringLiteral("holidays"), QStringLiteral("99999"), QStringLiteral("2024")}, 1, "no country or state"},
    };
    for (const Case& c : cases) {
        const CliRun r = hfctl(c.args, db);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << '\n' << r.err.toStdString();
        if (c.inMessage) {
            EXPECT_TRUE(r.err.contains(QLatin1String(c.inMessage))) << r.err.toStdString();
        }
        EXPECT_FALSE(r.err.contains(QLatin1String("Aborted")));
    }
    EXPECT_EQ(digest(db), before) << "a refused command changed the database";
}

TEST(Hfctl, RefusesWhatIsNoDatabase) {
    QTemporaryDir dir;
    const QString notDb = dir.filePath(QStringLiteral("notes.mdb"));
    {
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray before = digest(notDb);
    const CliRun r = hfctl({QStringLiteral("states")}, notDb);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(digest(notDb), before);

    const CliRun missing = hfctl({QStringLiteral("states")}, dir.filePath(QStringLiteral("none.mdb")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QLatin1String("hfctl init")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.mdb"))));

    const CliRun down = hfctl({QStringLiteral("states")},
                           QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=x;PWD=secret"));
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_FALSE(down.err.contains(QLatin1String("secret"))) << "a password reached the terminal";
}

class HfctlBackends : public ScratchFixture {};

// May 2004: 20 and 31 May are public holidays, 1 May a Saturday: 19 working days of
// 8 hours, target 152; 20 days of 8 hours worked give +8.
TEST_P(HfctlBackends, MonthSummaryOfTheWorkedExample) {
    const QString db = location();
    ASSERT_EQ(hfctl({QStringLiteral("init")}, db).exitCode, 0);
    const CliRun states = hfctl({QStringLiteral("--json"), QStringLiteral("states")}, db);
    int bayern = 0;
    for (const QJsonValue& v : QJsonDocument::fromJson(states.out.toUtf8()).array())
        if (v[QStringLiteral("Bundesland")].toString() == QLatin1String("Bayern"))
            bayern = v[QStringLiteral("ID")].toInt();
    ASSERT_GT(bayern, 0) << states.out.toStdString();
    ASSERT_EQ(hfctl({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("O'Neil"), QStringLiteral("--hours"),
                     QStringLiteral("40"), QStringLiteral("--days"), QStringLiteral("5"), QStringLiteral("--state"),
                     QString::number(bayern)}, db).exitCode, 0);
    int added = 0;
    for (QDate d(2004, 5, 1); added < 20; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        const QString day = d.toString(Qt::ISODate);
        const CliRun r = hfctl({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), day + QStringLiteral(" 08:00"),
                             day + QStringLiteral(" 16:30"), QStringLiteral("--pause"), QStringLiteral("0:30")}, db);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ++added;
    }
    const CliRun s = hfctl({QStringLiteral("--json"), QStringLiteral("summary"), QStringLiteral("O'Neil"), QStringLiteral("2004-05")}, db);
    ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
    const QJsonObject o = s.json();
    EXPECT_DOUBLE_EQ(o[QStringLiteral("WorkTimeInMonth")].toDouble(), 160.0);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("OverHours")].toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("BalanceCut")].toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("PauseInMonth")].toDouble(), 10.0);

    const CliRun list = hfctl({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), QStringLiteral("O'Neil"),
                            QStringLiteral("2004-05")}, db);
    const QJsonArray entries = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(entries.size(), 20);
    EXPECT_EQ(entries[0][QStringLiteral("Angemeldet")].toString(), QStringLiteral("2004-05-03 08:00:00"));
    EXPECT_EQ(entries[0][QStringLiteral("Projekt")].toString(), QStringLiteral("NN"));

    // An overlap is refused without --replace and leaves the month as it was.
    const CliRun overlap = hfctl({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"),
                               QStringLiteral("2004-05-03 10:00"), QStringLiteral("2004-05-03 12:00")}, db);
    EXPECT_EQ(overlap.exitCode, 1);
    const CliRun balance = hfctl({QStringLiteral("--json"), QStringLiteral("balance"), QStringLiteral("O'Neil"), QStringLiteral("2004-05")}, db);
    EXPECT_DOUBLE_EQ(balance.json()[QStringLiteral("Balance")].toDouble(), 8.0);
}

TEST_P(HfctlBackends, DemoIsDeterministicForASeed) {
    const QString db = location();
    const CliRun first = hfctl({QStringLiteral("--json"), QStringLiteral("demo"), QStringLiteral("--users"), QStringLiteral("2"),
                             QStringLiteral("--years"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("42")}, db);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QJsonObject o = first.json();
    ASSERT_EQ(o[QStringLiteral("Users")].toArray().size(), 2);
    EXPECT_GT(o[QStringLiteral("Entries")].toInt(), 400);
    const QString user = o[QStringLiteral("Users")].toArray()[0].toString();
    const CliRun list1 = hfctl({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), user, QStringLiteral("2004-03")}, db);

    ScratchLocation other(backend());
    ASSERT_TRUE(other.error().isEmpty());
    const CliRun second = hfctl({QStringLiteral("--json"), QStringLiteral("demo"), QStringLiteral("--users"), QStringLiteral("2"),
                              QStringLiteral("--years"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("42")},
                             other.location());
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.json()[QStringLiteral("Entries")], o[QStringLiteral("Entries")]);
    const CliRun list2 = hfctl({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), user, QStringLiteral("2004-03")},
                            other.location());
    auto stripIds = [](const QString& json) {
        QJsonArray out;
        for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array()) {
            QJsonObject e = v.toObject();
            e.remove(QStringLiteral("ID"));
            out.append(e);
        }
        return out;
    };
    EXPECT_FALSE(stripIds(list1.out).isEmpty());
    EXPECT_EQ(stripIds(list1.out), stripIds(list2.out));
}

INSTANTIATE_TEST_SUITE_P(Backends, HfctlBackends, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
