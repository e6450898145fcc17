// SPDX-License-Identifier: GPL-3.0-or-later
// The import into the store and the calendar read back from it, on the SQLCipher file
// and, when HORAFLUX_TEST_ODBC is set, on the database server.
#include "holidays/HolidayFile.h"
#include "holidays/modHolidays.h"
#include "store/clsDatabase.h"
#include "ScriptedUi.h"
#include "StoreFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hf {
namespace {

// Fixture for the import tests: each test works on its own copy of the installed holiday file
// inside a temporary directory, so it can rewrite the file or move its time stamp freely, and
// starts with an empty calendar cache and no recorded messages.
class HolidayStore : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // The base setup may skip this backend or fail to open a store; the file copy and the
        // cache handling below need a usable store, so they are not run then.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("holidays.properties"));
        // Copying leaves the installed file untouched while writeFile, change and touch alter the
        // copy.
        ASSERT_TRUE(QFile::copy(HolidayFilePath(), m_file));
        touch(-3600);   // a time stamp of its own, whatever the copy kept
        // GetHolidayCalendar hands back the same object for a repeated ID and year, so a calendar
        // cached by an earlier test would otherwise be returned here.
        ClearHolidayCalendarCache();
        // Several tests check the exact number of reports, so any message left from setup must not
        // count.
        ui.messages.clear();
    }
    void TearDown() override {
        // Cleared again before the store goes away, so no cached calendar still refers to this
        // test's data.
        ClearHolidayCalendarCache();
        StoreFixture::TearDown();
    }

    int count(const QString& table) {
        // The base counts rows of any query; this one only prefixes a table name, e.g.
        // count("Laender") runs SELECT count(*) FROM Laender.
        return int(StoreFixture::count(QStringLiteral("SELECT count(*) FROM ") + table));
    }
    std::string stamp() {
        ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT Value FROM Parameter WHERE Parameter='HolidayImport'"));
        // Gives an empty string when the query fails or the HolidayImport row is missing, so a
        // comparison with contentHash then fails instead of crashing.
        return rs && !rs->isEOF() ? clsDatabase::deQuote(rs->Fields(QStringLiteral("Value"))).toStdString() : std::string();
    }
    void writeFile(const QByteArray& text) {
        QFile f(m_file);
        // Truncate drops the copied bytes, so the file holds only the given text; this does not
        // set the modification time, which is why the tests call touch afterwards.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // The same file with other bytes: a comment after an empty line, outside every section.
    void change(const char* comment) {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray("\n# ") + comment + '\n');
    }
    std::string contentHash() {
        QFile f(m_file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The form the import is expected to store as its stamp: "sha256:" followed by the
        // lowercase hex SHA-256 of every byte of the file.
        return "sha256:" + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
    }
    void touch(int secondsLater) {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Shifts the modification time relative to its current value, so the calls add up; SetUp's
        // touch(-3600) followed by touch(60) leaves it 3540 seconds before the time the copy had.
        ASSERT_TRUE(f.setFileTime(QFileInfo(m_file).lastModified().addSecs(secondsLater), QFileDevice::FileModificationTime));
    }
    HolidayFileContent parsed() {
        QFile f(m_file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The parser's view of the same file is the reference the import is checked against; 2026
        // is the year handed to the parser.
        return ParseHolidayFile(f, 2026);
    }

    QTemporaryDir m_dir;
    QString m_file;
};

TEST_P(HolidayStore, ImportFillsTheTablesAndTheLookups) {
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    EXPECT_TRUE(ui.messages.isEmpty());
    const HolidayFileContent content = parsed();
    int laender = 0, countryRows = 0, stateRows = 0;
    for (const HolidaySection& s : content.sections) {
        // A section with ID 0 gets no Laender row, yet its holidays still count as country rows,
        // so both tallies are summed separately.
        laender += s.id != 0;
        (s.isState() ? stateRows : countryRows) += int(s.holidays.size());
    }
    EXPECT_EQ(count(QStringLiteral("Laender")), laender);
    EXPECT_EQ(count(QStringLiteral("LaenderFeiertage")), countryRows);
    EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), stateRows);
    EXPECT_EQ(stamp(), contentHash());

    const QStringList countries = GetCountries(db());
    for (const char* c : {"Deutschland", "Österreich", "Schweiz", "United Kingdom"})
        EXPECT_TRUE(countries.contains(QString::fromUtf8(c))) << c;
    const QStringList states = GetStates(db(), QStringLiteral("Deutschland"));
    // The list includes the "-" entry that stands for the country itself, alongside the named
    // states.
    EXPECT_EQ(states.size(), 17);
    EXPECT_TRUE(states.contains(QStringLiteral("-")));
    EXPECT_TRUE(states.contains(QStringLiteral("Thüringen")));
    // The United Kingdom's country section has ID 0, so no "-" entry is offered for it.
    EXPECT_FALSE(GetStates(db(), QStringLiteral("United Kingdom")).contains(QStringLiteral("-")));   // ID 0
    // Combined entries read "country / state"; Germany with "-" is expected first.
    EXPECT_EQ(GetCountryStateList(db()).value(0), QStringLiteral("Deutschland / -"));

    const LaenderRecord saxony = FindLaenderByName(db(), QStringLiteral("Deutschland"), QStringLiteral("Sachsen"));
    ASSERT_FALSE(saxony.isEmpty());
    const LaenderRecord byId = FindLaenderByID(db(), saxony.ID);
    EXPECT_EQ(byId.Land, QStringLiteral("Deutschland"));
    EXPECT_EQ(byId.Bundesland, QStringLiteral("Sachsen"));
    // ID 0 and an ID with no row both give an empty record rather than an error.
    EXPECT_TRUE(FindLaenderByID(db(), 0).isEmpty());
    EXPECT_TRUE(FindLaenderByID(db(), 99999).isEmpty());
    // The apostrophe in the name must not break the lookup query; no such country exists, so the
    // record is empty.
    EXPECT_TRUE(FindLaenderByName(db(), QStringLiteral("O'Land"), QStringLiteral("-")).isEmpty());
}

// For every section with an ID, the calendar read from the store must match one built in memory
// from the parsed definitions, entry by entry and in the same order.
TEST_P(HolidayStore, CalendarsReadFromTheStoreEqualThoseBuiltFromTheFile) {
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    const HolidayFileContent content = parsed();
    for (const int year : {2021, 2022}) {   // 2021, 2022: UK substitute days of every kind
        for (const HolidaySection& s : content.sections) {
            if (s.id == 0)
                continue;
            QList<HolidayDefinition> countryRows;
            for (const HolidaySection& c : content.sections)
                if (!c.isState() && c.country == s.country)
                    countryRows += c.holidays;
            clsHolidays expected;
            // A country section is built as state "-" with no state rows, mirroring how the store
            // keys the country's own calendar.
            expected.InitFromDefinitions(s.country, s.isState() ? s.state : QStringLiteral("-"), s.id, year,
                                         countryRows, s.isState() ? s.holidays : QList<HolidayDefinition>{});
            const auto stored = GetHolidayCalendar(db(), s.id, year);
            // Sizes are asserted first so the indexed loop below never reads past the stored list.
            ASSERT_EQ(stored->Holidays().size(), expected.Holidays().size()) << s.state.toStdString() << year;
            for (qsizetype i = 0; i < expected.Holidays().size(); ++i) {
                const clsHolyday& a = stored->Holidays()[i];
                const clsHolyday& b = expected.Holidays()[i];
                EXPECT_EQ(a.Day(), b.Day()) << s.state.toStdString();
                EXPECT_EQ(a.Desc(), b.Desc());
                EXPECT_EQ(a.HolidayFactor(), b.HolidayFactor());
            }
        }
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_P(HolidayStore, CalendarByIdByNameAndTheCache) {
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    const LaenderRecord scotland = FindLaenderByName(db(), QStringLiteral("United Kingdom"), QStringLiteral("Scotland"));
    const auto a = GetHolidayCalendar(db(), scotland.ID, 2025);
    // Same ID and year return the very same object from the cache; another year builds a separate
    // one.
    EXPECT_EQ(a.get(), GetHolidayCalendar(db(), scotland.ID, 2025).get());
    EXPECT_NE(a.get(), GetHolidayCalendar(db(), scotland.ID, 2024).get());
    // In 2025 St Andrew's Day, 30 November, falls on a Sunday, so the substitute day is Monday 1
    // December.
    EXPECT_EQ(a->GetHoliday(QDate(2025, 12, 1))->Desc(), QStringLiteral("Substitude St Andrew's Day"));

    clsHolidays byName;
    // Looking up by country and state names must resolve to the same ID and give the same holidays
    // as the lookup by ID.
    byName.Init(db(), QStringLiteral("United Kingdom"), QStringLiteral("Scotland"), 2025);
    EXPECT_EQ(byName.ID(), scotland.ID);
    EXPECT_EQ(byName.Holidays().size(), a->Holidays().size());

    // Zero, negative and unknown IDs all leave an empty calendar whose ID is not positive.
    for (const int id : {0, -3, 99999}) {
        clsHolidays none;
        none.InitByID(db(), id, 2025);
        EXPECT_TRUE(none.Holidays().isEmpty()) << id;
        EXPECT_LE(none.ID(), 0) << id;
    }
    clsHolidays unknown;
    unknown.Init(db(), QStringLiteral("Nirgendwo"), QStringLiteral("-"), 2025);
    EXPECT_TRUE(unknown.Holidays().isEmpty());
}

// A rebuild or an installation writes the same file anew: only its content counts.
TEST_P(HolidayStore, UnchangedFileIsNotImportedAgainAChangedOneIs) {
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    const int rows = count(QStringLiteral("BundeslandFeiertage"));
    // A row removed by hand stays removed while the file's content is unchanged ...
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM BundeslandFeiertage WHERE ID=1")));
    // The content hash equals the stored stamp, so nothing is imported and the deleted row stays
    // missing.
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    // A newer modification time alone does not trigger an import; the next call still finds the
    // same content.
    touch(60);
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), rows - 1);
    // ... and comes back when the content changes.
    const std::string before = stamp();
    // Appending a comment changes the hash without changing any holiday, so the import runs and
    // restores the deleted row.
    change("checked again");
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), rows);
    EXPECT_NE(stamp(), before);
    EXPECT_EQ(stamp(), contentHash());
}

// Databases of older versions hold the file's time as their stamp, in either date form
// (also as the opening hands it over): one import, then the content's stamp.
TEST_P(HolidayStore, DateStampOfAnOlderVersionLeadsToOneImport) {
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    const int rows = count(QStringLiteral("BundeslandFeiertage"));
    // The two text forms in which an older database may hold the file's modification time.
    const QString fileTime = QFileInfo(m_file).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString germanTime = QFileInfo(m_file).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // With handedOver the old stamp is passed as the third argument, as an opening that read it
    // with the layout would pass it.
    for (const bool handedOver : {false, true}) {
        for (const QString& old : {fileTime, germanTime}) {
            ASSERT_TRUE(db().ExecSQL(QStringLiteral("UPDATE Parameter SET Value='") + old
                                     + QStringLiteral("' WHERE Parameter='HolidayImport'")));
            // A deleted row shows whether an import ran: it comes back only if the tables were
            // rebuilt.
            ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM BundeslandFeiertage WHERE ID=1")));
            ASSERT_TRUE(handedOver ? ImportHolidays(db(), m_file, old) : ImportHolidays(db(), m_file));
            EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), rows) << old.toStdString();
            EXPECT_EQ(stamp(), contentHash()) << old.toStdString();
            // Once the content's stamp is stored, a second deletion must survive the next call,
            // proving the date stamp leads to only one import.
            ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM BundeslandFeiertage WHERE ID=1")));
            ASSERT_TRUE(ImportHolidays(db(), m_file));
            EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), rows - 1) << old.toStdString();
            ASSERT_TRUE(ImportHolidays(db(), m_file));   // the next opening: nothing to do
        }
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Every opening compares the installed file with the stamp read along with the layout.
TEST_P(HolidayStore, OpeningImportsOnlyANewContentOrOverAnOldStamp) {
    // Opening a second connection on the same store location is what compares the installed file
    // with the stored stamp; the lambda reports whether that connection succeeded.
    auto open = [&] {
        clsDatabase again;
        again.SetDatabasePath(location());
        return again.isConnected();
    };
    ASSERT_TRUE(open());
    const int rows = count(QStringLiteral("BundeslandFeiertage"));
    // Rows are needed so the deletion below can show whether an opening re-imported.
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM BundeslandFeiertage WHERE ID=1")));
    // An unchanged content stamp means this opening leaves the tables alone.
    ASSERT_TRUE(open());
    EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), rows - 1);
    // A date-form stamp, as older versions wrote, makes the next opening import again and replace
    // it with a content stamp.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("UPDATE Parameter SET Value='2026-01-02 03:04:05' WHERE Parameter='HolidayImport'")));
    ASSERT_TRUE(open());
    EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), rows);
    EXPECT_EQ(stamp().substr(0, 7), "sha256:");
    EXPECT_TRUE(ui.messages.isEmpty());
}

// One bad line no longer costs the whole file: the valid lines are imported, each bad
// line is reported with its number once per import, and a file with nothing usable (or
// none at all) leaves the previous holidays in place.
TEST_P(HolidayStore, BadLinesAreLeftOutAndReportedOnce) {
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    const int laender = count(QStringLiteral("Laender"));

    // The file mixes valid lines with bad ones: a misspelled rule name, a non-numeric section ID
    // and a flag other than True or False.
    writeFile("[Neuland]\nID=900\na=Neujahr;FixHolidayVO;True;01.01\nb=Tippfehler;FixHolidayV0;True;02.01\n"
              "c=Tag der Arbeit;FixHolidayVO;True;01.05\n\n[Neuland#Nord]\nID=abc\nd=Nix;FixHolidayVO;True;03.03\n\n"
              "[Neuland#Sued]\nID=902\ne=Mariae;FixHolidayVO;Wahr;15.08\nf=Allerheiligen;FixHolidayVO;True;01.11\n");
    // Moves the time stamp forward so the rewritten file also looks newer, besides having new
    // content.
    touch(120);
    EXPECT_TRUE(ImportHolidays(db(), m_file));
    ASSERT_EQ(ui.messages.size(), 1);
    const QString report = ui.messages.last().prompt;
    EXPECT_TRUE(report.startsWith(QStringLiteral("Information (")));
    for (const char* line : {"line 4:", "line 8:", "line 13:", "line 14:"})
        EXPECT_TRUE(report.contains(QLatin1String(line))) << line << '\n' << report.toStdString();
    // The first holiday line is valid and must not be named in the report.
    EXPECT_FALSE(report.contains(QLatin1String("line 3:")));
    EXPECT_EQ(count(QStringLiteral("Laender")), 2);   // Neuland and its south; the north had no valid ID
    EXPECT_EQ(count(QStringLiteral("LaenderFeiertage")), 2);
    EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), 1);
    // State 902's calendar holds Neuland's valid country holiday of 1 May as well as its own 1
    // November; the misspelled 2 January entry was left out.
    const auto cal = GetHolidayCalendar(db(), 902, 2026);
    EXPECT_TRUE(cal->IsHoliday(QDate(2026, 5, 1)));
    EXPECT_TRUE(cal->IsHoliday(QDate(2026, 11, 1)));
    EXPECT_FALSE(cal->IsHoliday(QDate(2026, 1, 2)));

    EXPECT_TRUE(ImportHolidays(db(), m_file));   // the next opening: no message again
    EXPECT_EQ(ui.messages.size(), 1);

    // Nothing usable: the tables stay as they are, reported once.
    writeFile("[Leer]\nID=x\n\n[#Nord]\nID=3\n\n");
    touch(240);
    // The import returns false, reports once, and the two Laender rows from the previous import
    // stay.
    EXPECT_FALSE(ImportHolidays(db(), m_file));
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(count(QStringLiteral("Laender")), 2);
    ImportHolidays(db(), m_file);   // the next opening: the same file, not reported again
    EXPECT_EQ(ui.messages.size(), 2);

    // A missing file is also reported and returns false without emptying the tables.
    EXPECT_FALSE(ImportHolidays(db(), m_dir.filePath(QStringLiteral("none.properties"))));
    EXPECT_EQ(ui.messages.size(), 3);
    EXPECT_EQ(count(QStringLiteral("Laender")), 2);
    // The first import held more than two Laender, so the count of 2 above shows the Neuland
    // import replaced the earlier rows instead of adding to them.
    EXPECT_GT(laender, 2);
}

TEST_P(HolidayStore, NamesWithApostrophesAndAFileOfOneCountry) {
    // Apostrophes in country, state and holiday names must pass through the SQL statements intact.
    writeFile("# test\n[O'Land]\nID=7\na=St Mary's Day;FixHolidayVO;False;15.08\n\n"
              "[O'Land#Nord'see]\nID=8\nb=Saint's Monday;NumberedWeekdayVO;True;01.06;1;1;;true\n\n");
    touch(180);
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    EXPECT_EQ(count(QStringLiteral("Laender")), 2);
    EXPECT_EQ(FindLaenderByName(db(), QStringLiteral("O'Land"), QStringLiteral("Nord'see")).ID, 8);
    const auto cal = GetHolidayCalendar(db(), 8, 2024);
    // The state calendar holds the country's one holiday plus the state's own one.
    ASSERT_EQ(cal->Holidays().size(), 2);
    EXPECT_EQ(cal->GetHoliday(QDate(2024, 8, 15))->Desc(), QStringLiteral("St Mary's Day"));
    // The entry marked False counts as half a holiday.
    EXPECT_EQ(cal->GetHoliday(QDate(2024, 8, 15))->HolidayFactor(), 0.5);
    // 24 June 2024 is the last Monday of June, since 30 June 2024 is a Sunday.
    EXPECT_EQ(cal->GetHoliday(QDate(2024, 6, 24))->Desc(), QStringLiteral("Saint's Monday"));   // last Monday of June
}

// With the store closed, every call gives an empty result; the calendar call still returns an
// object, just with no holidays.
TEST_P(HolidayStore, NotConnectedGivesNothing) {
    db().CloseDatabase();
    EXPECT_FALSE(ImportHolidays(db(), m_file));
    EXPECT_TRUE(GetCountries(db()).isEmpty());
    EXPECT_TRUE(GetStates(db(), QStringLiteral("Deutschland")).isEmpty());
    EXPECT_TRUE(GetCountryStateList(db()).isEmpty());
    EXPECT_TRUE(FindLaenderByName(db(), QStringLiteral("Deutschland"), QStringLiteral("-")).isEmpty());
    EXPECT_TRUE(GetHolidayCalendar(db(), 101, 2025)->Holidays().isEmpty());
}

// A failing statement in the middle of the import rolls all of it back.
TEST_P(HolidayStore, FailureInTheMiddleLeavesTheTablesAsTheyWere) {
    ASSERT_TRUE(ImportHolidays(db(), m_file));
    const int laender = count(QStringLiteral("Laender")), country = count(QStringLiteral("LaenderFeiertage"));
    const int state = count(QStringLiteral("BundeslandFeiertage"));
    const std::string before = stamp();

    // The file store uses an SQLite trigger that aborts the statement; the server needs a plpgsql
    // trigger function instead. Either way every insert into BundeslandFeiertage fails partway
    // through the import.
    if (backend() == test::Backend::File) {
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BundeslandFeiertage "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    } else {
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                                                "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")));
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BundeslandFeiertage "
                                                "FOR EACH ROW EXECUTE FUNCTION refuse()")));
    }
    // Changing the content makes the import actually run instead of being skipped as unchanged.
    change("changed");
    EXPECT_FALSE(ImportHolidays(db(), m_file));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(count(QStringLiteral("Laender")), laender);   // not emptied
    EXPECT_EQ(count(QStringLiteral("LaenderFeiertage")), country);
    EXPECT_EQ(count(QStringLiteral("BundeslandFeiertage")), state);
    // The stamp is kept from before, so the failed content is not recorded as imported.
    EXPECT_EQ(stamp(), before);

    ASSERT_TRUE(db().ExecSQL(backend() == test::Backend::File ? QStringLiteral("DROP TRIGGER refuse")
                                                              : QStringLiteral("DROP TRIGGER refuse ON BundeslandFeiertage")));
    EXPECT_TRUE(ImportHolidays(db(), m_file));   // the stamp was not stored: tried again
    EXPECT_NE(stamp(), before);
}

// Instantiates every parameterized test above; backend() tells each instance which store it runs
// on.
HF_INSTANTIATE_STORE_TESTS(HolidayStore);

} // namespace
} // namespace hf
