// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixture.h"
#include "store/SqlText.h"
#include "store/Schema.h"

#include <QLocale>

using namespace hf;

namespace {

struct DialectText {
    Dialect dialect;
    const char* formatDate;   // of 5 March 2004 14:07:09
    const char* castDouble;
    const char* castTrue;
    const char* worktime;
    const char* worktime24;
    const char* pause24;
};

// SQL Server: the texts of the original T-SQL; the file and PostgreSQL texts keep the
// same shape with their own literals.
const DialectText kTexts[] = {
    {Dialect::SqlServer, "CONVERT (DATETIME, '2004-03-05 14:07:09', 20)", "CAST(x AS FLOAT)", "1",
     "sum((CAST([Abgemeldet] AS FLOAT)+2) - (CAST([Angemeldet] AS FLOAT)+2) -(CAST([Pause] AS FLOAT)+2)) as Summe",
     "sum(((CAST([Abgemeldet] AS FLOAT)+2) - (CAST([Angemeldet] AS FLOAT)+2) -(CAST([Pause] AS FLOAT)+2))*24) as Summe",
     "sum( (CAST([Pause] AS FLOAT)+2)*24) as Summe"},
    {Dialect::File, "'2004-03-05 14:07:09'", "cdbl(x)", "1",
     "sum(cdbl([Abgemeldet])-cdbl([Angemeldet])-cdbl([Pause])) as Summe",
     "sum((cdbl([Abgemeldet])-cdbl([Angemeldet])-cdbl([Pause]))*24) as Summe", "sum( cdbl([Pause])*24) as Summe"},
    {Dialect::PostgreSQL, "TIMESTAMP '2004-03-05 14:07:09'", "cdbl(x)", "true",
     "sum(cdbl(Abgemeldet)-cdbl(Angemeldet)-cdbl(Pause)) as Summe",
     "sum((cdbl(Abgemeldet)-cdbl(Angemeldet)-cdbl(Pause))*24) as Summe", "sum( cdbl(Pause)*24) as Summe"},
};

// Each row gets its own store forced to one dialect without opening anything, so every text comes
// from the dialect alone. SCOPED_TRACE labels a failure with the date text, which differs in all
// three rows.
TEST(SqlText, DialectTexts) {
    const QDateTime at(QDate(2004, 3, 5), QTime(14, 7, 9));
    for (const DialectText& c : kTexts) {
        SCOPED_TRACE(c.formatDate);
        clsDatabase db;
        db.ForceDialect(c.dialect);
        EXPECT_EQ(db.formatDate(at), QLatin1String(c.formatDate));
        // The second argument of cast picks the kind: 7 wraps the expression in the double cast, 1
        // maps the text "True" (in any case) to the dialect's true literal but must not do so for
        // "yes", and 3 gives an empty string in every dialect.
        EXPECT_EQ(db.cast(QStringLiteral("x"), 7), QLatin1String(c.castDouble));
        EXPECT_EQ(db.cast(QStringLiteral("True"), 1), QLatin1String(c.castTrue));
        EXPECT_NE(db.cast(QStringLiteral("yes"), 1), QLatin1String(c.castTrue));
        EXPECT_EQ(db.cast(QStringLiteral("x"), 3), QString());
        EXPECT_EQ(db.sqlWorktime(), QLatin1String(c.worktime));
        EXPECT_EQ(db.sqlWorktime24(), QLatin1String(c.worktime24));
        EXPECT_EQ(db.sqlPause24(), QLatin1String(c.pause24));
        // An invalid QDateTime becomes the SQL keyword NULL instead of a quoted date.
        EXPECT_EQ(db.formatDate(QDateTime()), QStringLiteral("NULL"));
    }
}

// Before any database is opened or a dialect is forced, the version is 0 and every text builder
// answers an empty string instead of picking a dialect.
TEST(SqlText, NothingBeforeTheFirstOpening) {
    clsDatabase db;
    EXPECT_EQ(db.GetDatabaseVersion(), 0);
    EXPECT_EQ(db.formatDate(QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9))), QString());
    EXPECT_EQ(db.cast(QStringLiteral("x"), 7), QString());
    EXPECT_EQ(db.cast(QStringLiteral("TRUE"), 1), QString());
    EXPECT_EQ(db.sqlWorktime(), QString());
    EXPECT_EQ(db.sqlWorktime24(), QString());
    EXPECT_EQ(db.sqlPause24(), QString());
}

TEST(SqlText, QuoteAndDeQuote) {
    // quote trims the surrounding spaces and doubles each single quote: " O'Neil " becomes
    // "O''Neil", and two quotes become four.
    EXPECT_EQ(clsDatabase::quote(QStringLiteral(" O'Neil ")), QStringLiteral("O''Neil"));
    EXPECT_EQ(clsDatabase::quote(QStringLiteral("''")), QStringLiteral("''''"));
    // deQuote gives an empty string for a null variant, strips the trailing padding that a char
    // column returns, and turns numbers into their text, e.g. 42 into "42".
    EXPECT_EQ(clsDatabase::deQuote(QVariant()), QString());
    EXPECT_EQ(clsDatabase::deQuote(QVariant(QStringLiteral("Meier     "))), QStringLiteral("Meier"));
    EXPECT_EQ(clsDatabase::deQuote(QVariant(42)), QStringLiteral("42"));
}

TEST(SqlText, ReplaceSeperatorIgnoresTheLocale) {
    // With a comma as the locale's decimal point, a locale-aware conversion would give "7,5".
    // replaceSeperator must still write "7.5", because SQL needs the dot.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));   // the test main pins German
    EXPECT_EQ(clsDatabase::replaceSeperator(7.5), QStringLiteral("7.5"));
    EXPECT_EQ(clsDatabase::replaceSeperator(1234.25), QStringLiteral("1234.25"));   // no group separator
    EXPECT_EQ(clsDatabase::replaceSeperator(-0.1), QStringLiteral("-0.1"));
    // Whole numbers keep no fractional part: 40 gives "40", not "40.0".
    EXPECT_EQ(clsDatabase::replaceSeperator(40), QStringLiteral("40"));
}

// The server DDL of the entries and projects tables and of the view, as SQL Server gets it.
TEST(SqlText, SqlServerDdl) {
    // Column order, types and spacing are compared verbatim, so any change to the schema
    // description for SQL Server must be mirrored here.
    EXPECT_EQ(schema::CreateTableSql(Dialect::SqlServer, *schema::FindTable(QStringLiteral("Status"))),
              QStringLiteral("CREATE TABLE Status (ID int PRIMARY KEY IDENTITY, Anwender char(50), Angemeldet datetime, "
                             "Abgemeldet datetime, Projekt char(32), Bemerkung text, Spezial char(1), Pause datetime)"));
    EXPECT_EQ(schema::CreateTableSql(Dialect::SqlServer, *schema::FindTable(QStringLiteral("SimpleProjects"))),
              QStringLiteral("CREATE TABLE SimpleProjects (ID int PRIMARY KEY IDENTITY, Project char(32), Description char(255))"));
    // Only the start and the end of the view are pinned, so the columns in between can change
    // without failing this test.
    EXPECT_TRUE(schema::CreateViewSql(Dialect::SqlServer).startsWith(QStringLiteral("CREATE VIEW ANWENDER AS SELECT DISTINCT Regeln.Anwender, ")));
    EXPECT_TRUE(schema::CreateViewSql(Dialect::SqlServer).endsWith(QStringLiteral("AktAnwender.Computer, Vorgaben.Name")));
}

TEST(SqlText, SecretsMaskedForTraces) {
    // The value after PWD or Password becomes ***, and the fields that follow, such as PORT, are
    // kept.
    EXPECT_EQ(sqltext::MaskSecrets(QStringLiteral("ODBC;DSN=x;UID=a;PWD=geheim;PORT=1")),
              QStringLiteral("ODBC;DSN=x;UID=a;PWD=***;PORT=1"));
    EXPECT_EQ(sqltext::MaskSecrets(QStringLiteral("ODBC;Password=ab;c")), QStringLiteral("ODBC;Password=***;c"));
    // ODBC's braces, "}}" standing for "}", and the reason after a last field kept.
    struct { const char* in; const char* out; } cases[] = {
        {"ODBC;UID=a;PWD={Srv}}Wrong};PORT=1", "ODBC;UID=a;PWD=***;PORT=1"},
        {"ODBC;UID=a;PWD={Srv}}Wrong}", "ODBC;UID=a;PWD=***"},
        {"ODBC;UID=a;PWD={a;b}: password authentication failed", "ODBC;UID=a;PWD=***: password authentication failed"},
        {"ODBC;UID=a;PWD=geheim: password authentication failed for user \"a\"",
         "ODBC;UID=a;PWD=***: password authentication failed for user \"a\""},
        {"Open DB: ODBC;DSN=x;pwd = s3cret\nnext line", "Open DB: ODBC;DSN=x;pwd=***\nnext line"},
        {"PRAGMA key = 'x''y'", "PRAGMA key = ***"},
        {"ATTACH 'f' AS x KEY 'k'", "ATTACH 'f' AS x KEY ***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqltext::MaskSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
