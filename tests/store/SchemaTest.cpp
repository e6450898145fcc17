// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixture.h"
#include "store/Schema.h"
#include "services/modConst.h"

#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QThread>

using namespace hf;
using hf::test::Backend;

namespace {

// Lowercases every name into a set, so names differing only in case count once.
QSet<QString> lower(const QStringList& l) {
    QSet<QString> s;
    for (const QString& x : l)
        s.insert(x.toLower());
    return s;
}

// Row counts of every table and the column count of every table, to compare openings.
QStringList layoutOf(clsDatabase& db) {
    QStringList out;
    for (const schema::Table& t : schema::Tables()) {
        ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * FROM ") + t.name);
        // Each entry reads name:columns/rows, for example "T:5/2" for a table of five columns and
        // two rows, or name:missing when the query fails.
        out << t.name + QLatin1Char(':') + (rs ? QString::number(rs->columns().size()) + QLatin1Char('/') + QString::number(rs->RecordCount())
                                               : QStringLiteral("missing"));
    }
    return out;
}

class SchemaTest : public hf::test::StoreFixture {
protected:
    // Resets the program to Tool, because one test switches to Profiles and that choice would
    // carry into the next test.
    void TearDown() override {
        SetProgram(Program::Tool);
        StoreFixture::TearDown();
    }
};

TEST_P(SchemaTest, NewDatabaseHasTheWholeLayout) {
    const QStringList tables = {"Status", "Regeln", "Global", "Parameter", "Zusammenfassung", "Vorgaben",
                                "AktAnwender", "AnwenderRechte", "GesperrteAnwender", "GesperrteComputer",
                                "Aenderungsliste", "Refferenztage", "Laender", "LaenderFeiertage",
                                "BundeslandFeiertage", "SimpleProjects"};
    // Each table must exist and return its columns in the order schema::FindTable lists them;
    // names are compared in lower case because the backends report them in different cases.
    for (const QString& t : tables) {
        ResultSetPtr rs = db().QuerySQL(QStringLiteral("Select count(*) from ") + t);
        EXPECT_TRUE(rs) << "missing table " << t.toStdString();
        // Columns in the listed order.
        rs = db().QuerySQL(QStringLiteral("SELECT * FROM ") + t);
        ASSERT_TRUE(rs);
        QStringList expected;
        for (const schema::Column& c : schema::FindTable(t)->columns)
            expected << c.name.toLower();
        QStringList got;
        for (const QString& c : rs->columns())
            got << c.toLower();
        EXPECT_EQ(got, expected) << t.toStdString();
    }

    ResultSetPtr view = db().QuerySQL(QStringLiteral("SELECT * FROM Anwender"));
    ASSERT_TRUE(view);
    QStringList viewColumns;
    for (const QString& c : view->columns())
        viewColumns << c.toLower();
    QStringList expectedView;
    for (const QString& c : schema::ViewColumns())
        expectedView << c.toLower();
    EXPECT_EQ(viewColumns, expectedView);

    ResultSetPtr refs = db().QuerySQL(QStringLiteral("SELECT ID, Refferenz FROM Refferenztage ORDER BY ID"));
    ASSERT_TRUE(refs);
    ASSERT_EQ(refs->RecordCount(), 15);
    // The IDs run from 1 to 15 and the names follow schema::ReferenceDays in the same order.
    for (int i = 0; i < 15; ++i, refs->MoveNext()) {
        EXPECT_EQ(refs->Fields(QStringLiteral("ID")).toInt(), i + 1);
        EXPECT_EQ(clsDatabase::deQuote(refs->Fields(QStringLiteral("Refferenz"))), schema::ReferenceDays()[i]);
    }
    EXPECT_EQ(refs->isEOF(), true);
    EXPECT_EQ(schema::ReferenceDays()[0], QStringLiteral("EasterDay"));
    EXPECT_EQ(schema::ReferenceDays()[14], QStringLiteral("SundayAfterDate"));

    ResultSetPtr version = db().QuerySQL(QStringLiteral("SELECT Version, Admin, ZeitBisArbeit, StdPause FROM Global"));
    ASSERT_TRUE(version);
    ASSERT_EQ(version->RecordCount(), 1);
    EXPECT_EQ(clsDatabase::deQuote(version->Fields(QStringLiteral("Version"))), QStringLiteral("Horaflux v1.72"));
    EXPECT_TRUE(version->Fields(QStringLiteral("Admin")).isNull());
    // The file backend records layout version 1 and the server backend version 2.
    EXPECT_EQ(db().GetDatabaseVersion(), GetParam() == Backend::File ? 1 : 2);
}

TEST_P(SchemaTest, RangeIndexOnEntries) {
    ResultSetPtr rs = db().QuerySQL(schema::IndexExistsSql(db().dialect(), QStringLiteral("Status_AnwenderZeit")));
    ASSERT_TRUE(rs);
    // IndexExistsSql yields one row when the index exists in the store's dialect and none when it
    // is absent.
    EXPECT_EQ(rs->RecordCount(), 1);
}

TEST_P(SchemaTest, ReopeningAddsNothingAndProfilesAddsItsVersionRow) {
    // One row in Regeln makes row counts part of the comparison, so an opening that added or
    // removed rows would show.
    db().ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden) VALUES ('Meier', 40)"));
    const QStringList before = layoutOf(db());
    {
        auto again = openStore();
        EXPECT_EQ(layoutOf(*again), before);
    }
    SetProgram(Program::Profiles);
    auto profiles = openStore();
    ResultSetPtr rs = profiles->QuerySQL(QStringLiteral("SELECT Version FROM Global ORDER BY Version"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(clsDatabase::deQuote(rs->Fields(0)), QStringLiteral("Horaflux v1.72"));
    rs->MoveNext();
    EXPECT_EQ(clsDatabase::deQuote(rs->Fields(0)), QStringLiteral("ZU-Vuvaduza v1.30"));
    profiles->SetDatabasePath(location());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Global")), 2);
}

TEST_P(SchemaTest, ViewHasOneRowPerUserWithRules) {
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden) VALUES ('Ohne Einträge', 40)")));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden) VALUES ('Mit', 38.5)")));
    const QDateTime a(QDate(2004, 5, 3), QTime(8, 0)), b(QDate(2004, 5, 4), QTime(17, 0));
    // Mit gets two entries from a to b; Ohne Regeln gets one entry from b to b but no rules row.
    for (const QString& user : {QStringLiteral("Mit"), QStringLiteral("Mit"), QStringLiteral("Ohne Regeln")})
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet) VALUES ('") + user
                                 + QStringLiteral("', ") + db().formatDate(user == QLatin1String("Mit") ? a : b)
                                 + QStringLiteral(", ") + db().formatDate(b) + QLatin1Char(')')));
    ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT Anwender, ErsteAnmeldung, LetzteAbmeldung FROM Anwender ORDER BY Anwender"));
    ASSERT_TRUE(rs);
    // Only the two users with a Regeln row appear: Ohne Regeln has entries but is left out, and
    // Ohne Einträge appears with empty first and last times.
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(clsDatabase::deQuote(rs->Fields(0)), QStringLiteral("Mit"));
    EXPECT_EQ(rs->Fields(1).toDateTime(), a);
    EXPECT_EQ(rs->Fields(2).toDateTime(), b);
    rs->MoveNext();
    EXPECT_EQ(clsDatabase::deQuote(rs->Fields(0)), QStringLiteral("Ohne Einträge"));
    EXPECT_TRUE(rs->Fields(1).isNull());
    EXPECT_TRUE(rs->Fields(2).isNull());
}

TEST_P(SchemaTest, HolidayTablesAndFirstUse) {
    // The opening may have imported holidays already; count from what is there.
    const qlonglong countries = count(QStringLiteral("SELECT count(*) FROM Laender"));
    ASSERT_GE(countries, 0);
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Laender (ID, Land, Bundesland) VALUES (999999, 'Testland', 'Teststaat')")));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO BundeslandFeiertage (LaenderID, Name) VALUES (999999, 'Testtag')")));
    // With false the tables keep their rows, so the country count grows by the one inserted test
    // row.
    db().CreateNewHolidayTables(false);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Laender")), countries + 1);
    // With true all three holiday tables are emptied.
    db().CreateNewHolidayTables(true);
    for (const char* t : {"Laender", "LaenderFeiertage", "BundeslandFeiertage"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t)), 0) << t;

    // FirstUse is true while the user has no Regeln row and false after one exists; a closed store
    // answers false for any name.
    EXPECT_TRUE(db().FirstUse(QStringLiteral("O'Neil")));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender) VALUES ('O''Neil')")));
    EXPECT_FALSE(db().FirstUse(QStringLiteral("O'Neil")));
    db().CloseDatabase();
    EXPECT_FALSE(db().FirstUse(QStringLiteral("Niemand")));
}

// Rows copied or imported with their numbers: new rows still get free numbers.
TEST_P(SchemaTest, NumberingContinuesAfterExplicitNumbers) {
    for (int id : {900001, 900002, 900007})
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO LaenderFeiertage (ID, Land, Name) VALUES (%1, 'X', 'Tag %1')").arg(id)));
    // After rows with explicit numbers, the numbering is reset so the next automatic number lies
    // above the highest used, here above 900007.
    db().ResetAutoNumber(QStringLiteral("LaenderFeiertage"));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO LaenderFeiertage (Land, Name) VALUES ('X', 'neu')")));
    EXPECT_GT(count(QStringLiteral("SELECT ID FROM LaenderFeiertage WHERE Name = 'neu'")), 900007);
}

// A database made with the earlier two-column end index gets the index with the start at
// its next full check, and the old one goes.
TEST_P(SchemaTest, AnEarlierEndIndexIsReplacedAtTheFullCheck) {
    const QString old = QStringLiteral("Status_AnwenderEnde"), current = QStringLiteral("Status_AnwenderEndeZeit");
    // The server backend keeps index names in lower case, so the name is lowered there before
    // dropping.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DROP INDEX ") + (backend() == Backend::File ? current : current.toLower())));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("CREATE INDEX ") + old + QStringLiteral(" ON Status (Anwender, Abgemeldet)")));
    // Deleting the layout stamp forces the full check on the next opening.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='SchemaLayout'")));
    auto again = openStore();
    for (const auto& [name, rows] : {std::pair{old, 0}, std::pair{current, 1}}) {
        ResultSetPtr rs = again->QuerySQL(schema::IndexExistsSql(again->dialect(), name));
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), rows) << name.toStdString();
    }
}

// An unchanged database is recognised by its layout fingerprint and opened without a look
// at its catalog; a database whose layout is behind (here: an index and the stamp gone)
// gets the full check again. The remembered location is written only when it changes.
TEST_P(SchemaTest, UnchangedDatabaseOpensByItsFingerprint) {
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Parameter WHERE Parameter='SchemaLayout' AND Value='")
                    + schema::LayoutFingerprint() + QLatin1Char('\'')),
              1);
    const QString end = QStringLiteral("Status_AnwenderEndeZeit");
    ASSERT_TRUE(db().ExecSQL(backend() == Backend::File ? QStringLiteral("DROP INDEX ") + end
                                                        : QStringLiteral("DROP INDEX ") + end.toLower()));
    {
        // The stamp still equals the fingerprint, so the dropped index is not noticed and stays
        // missing.
        auto again = openStore();   // the stamp still matches: nothing is looked at
        ResultSetPtr rs = again->QuerySQL(schema::IndexExistsSql(again->dialect(), end));
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 0);
    }
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='SchemaLayout'")));
    {
        // Without the stamp the full check runs, rebuilds the index and writes the stamp again.
        auto again = openStore();
        ResultSetPtr rs = again->QuerySQL(schema::IndexExistsSql(again->dialect(), end));
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 1);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Parameter WHERE Parameter='SchemaLayout'")), 1);

    const QString section = ProgramName(), key = QStringLiteral("Datenbank");
    const QString remembered = ReadSetting(kApplication, section, key);
    ASSERT_FALSE(remembered.isEmpty());
    // A different remembered location makes the next opening write the real location back.
    SaveSetting(kApplication, section, key, QStringLiteral("sentinel"));
    openStore();
    EXPECT_EQ(ReadSetting(kApplication, section, key), remembered);   // changed: written
    QSettings settings(kApplication, kApplication);
    const QFileInfo file(settings.fileName());
    ASSERT_TRUE(file.exists()) << settings.fileName().toStdString();
    const QDateTime before = file.lastModified();
    // The pause lets a second write show up as a later modification time on the settings file.
    QThread::msleep(30);
    openStore();
    EXPECT_EQ(QFileInfo(settings.fileName()).lastModified(), before) << "an unchanged location was written again";
    auto tool = std::make_unique<clsDatabase>();
    // With remembering switched off the opening leaves the stored location untouched, so the
    // sentinel survives.
    tool->RememberLocation(false);
    SaveSetting(kApplication, section, key, QStringLiteral("sentinel"));
    tool->SetDatabasePath(location());
    EXPECT_TRUE(tool->isConnected());
    EXPECT_EQ(ReadSetting(kApplication, section, key), QStringLiteral("sentinel"));
}

HF_INSTANTIATE_STORE_TESTS(SchemaTest);

// An older layout: rules, summaries and presets without the later columns, and the
// view of that time.
class UpgradeTest : public hf::test::ScratchFixture {};

TEST_P(UpgradeTest, OlderLayoutGetsItsColumnsAndANewView) {
    {
        // The older tables and view are created straight through the raw engine before any store
        // opens the location; the type name for doubles differs between the file and the server
        // backend.
        auto raw = scratch().rawEngine();
        const bool file = GetParam() == Backend::File;
        const QString dbl = file ? QStringLiteral("DOUBLE") : QStringLiteral("double precision");
        for (const QString& sql : {
                 QStringLiteral("CREATE TABLE Regeln (Anwender VARCHAR(50), Wochenstunden %1, Wochentage INTEGER, "
                                "Fahrtzeitanrechung %1, Jahresurlaub INTEGER, Bundesland INTEGER, PRIMARY KEY (Anwender))").arg(dbl),
                 QStringLiteral("CREATE TABLE Zusammenfassung (Anwender VARCHAR(50), Monat INTEGER, Jahr INTEGER, "
                                "Wochenstunden %1, Wochentage INTEGER, Fahrtzeitanrechung %1, Jahresurlaub INTEGER, "
                                "Ueberstunden %1, Urlaub %1, Bundesland INTEGER, PRIMARY KEY (Anwender, Monat, Jahr))").arg(dbl),
                 QStringLiteral("CREATE TABLE Vorgaben (Anwender VARCHAR(50), RestUrlaub %1, RestUeberstunden %1, Krank %1, "
                                "PRIMARY KEY (Anwender))").arg(dbl),
                 QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden) VALUES ('Alt', 40)"),
                 QStringLiteral("CREATE VIEW Anwender AS SELECT Regeln.Anwender, Regeln.Wochenstunden FROM Regeln"),
             }) {
            // A DbError is true on failure, and its description explains which statement broke.
            const DbError e = raw->execute(sql);
            ASSERT_FALSE(e) << e.description.toStdString() << " in " << sql.toStdString();
        }
    }
    clsDatabase db;
    db.SetDatabasePath(location());
    ASSERT_TRUE(db.isConnected());
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT Selbststaendig, MaxUeberstunden, KeyUeberstunden FROM Regeln WHERE Anwender='Alt'"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    // The columns added to the older Regeln are empty for the row that existed before.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rs->Fields(i).isNull()) << i;
    EXPECT_TRUE(db.QuerySQL(QStringLiteral("SELECT MaxUeberstunden, KeyUeberstunden FROM Zusammenfassung")));
    EXPECT_TRUE(db.QuerySQL(QStringLiteral("SELECT Name FROM Vorgaben")));
    rs = db.QuerySQL(QStringLiteral("Select MaxUeberstunden, KeyUeberstunden, Wochenstunden from Anwender where Anwender='Alt'"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("Wochenstunden")).toDouble(), 40.0);
    EXPECT_EQ(rs->columns().size(), 3);
    ResultSetPtr view = db.QuerySQL(QStringLiteral("SELECT * FROM Anwender"));
    ASSERT_TRUE(view);
    // The view is rebuilt on opening: it offers 18 distinct column names instead of the two of the
    // older view.
    EXPECT_EQ(lower(view->columns()).size(), 18);
}

HF_INSTANTIATE_STORE_TESTS(UpgradeTest);

} // namespace
