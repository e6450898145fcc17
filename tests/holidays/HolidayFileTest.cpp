// SPDX-License-Identifier: GPL-3.0-or-later
#include "holidays/HolidayFile.h"

#include <gtest/gtest.h>

namespace hf {
namespace {

// Sample covering every rule keyword. It includes a comment before the first section, a line
// without "=", CRLF endings in one section, free text between sections, and a state section with
// no holidays. Each section ends with an empty line or a bare "=".
const char* const kSample =
    "# comment before the first section\n"
    "[Demoland]\n"
    "ID=7\n"
    "a=Neujahr;FixHolidayVO;True;01.01;;;;;\n"
    "Ostern;EasterDayVO;True\n"
    "c=Karfreitag;GoodFridayVO;False;;;;;;\n"
    "d=Ostermontag;EasterMondayVO;True\n"
    "e=Himmelfahrt;AscensionVO;True\n"
    "f=Pfingstmontag;PentecostVO;True\n"
    "g=Fronleichnam;CorpusChristiVO;True\n"
    "h=Aschermittwoch;AshWednesdayVO;False\n"
    "i=Fastnacht;ShroveTuesdayVO;False\n"
    "j=Bettag;WeekdayAfterDateVO;True;16.11;3;;;;\n"
    "k=Letzter Montag;NumberedWeekdayVO;True;01.12;1;1;;TRUE;\n"
    "l=Erster Montag;NumberedWeekdayVO;True;01.05;1;1;;;\n"
    "\n"
    "free text between sections is ignored\n"
    "[Demoland#Nord]\r\n"
    "ID=8\r\n"
    "x=Reformationstag;FixHolidayVO;True;31.10\r\n"
    "=\r\n"
    "[Demoland#Leer]\n"
    "ID=9\n"
    "\n";

// Parses the sample and checks section headers, ids and every field of every holiday row.
TEST(HolidayFile, ReadsSectionsAndMapsEveryKeyword) {
    // 2026 is the import year: fixed dates come back in it, as the expected QDate(2026, ...)
    // values show.
    const HolidayFileContent content = ParseHolidayText(QString::fromUtf8(kSample), 2026);
    ASSERT_TRUE(content.ok()) << content.error.toStdString();
    ASSERT_EQ(content.sections.size(), 3);

    const HolidaySection& country = content.sections[0];
    EXPECT_EQ(country.country, QStringLiteral("Demoland"));
    EXPECT_FALSE(country.isState());
    EXPECT_EQ(country.id, 7);
    // The comment line, the ID line and blank lines are not holidays, so the twelve holiday lines
    // give twelve rows.
    ASSERT_EQ(country.holidays.size(), 12);

    // The third field maps True to vng "G" and False to "N". FixHolidayVO leaves the code empty
    // (nullopt). The other keywords give codes 1 to 8, or 12 and 17 once a weekday is added.
    struct Row { const char* name; std::optional<int> code; int subAdd; QDate fix; const char* vng; std::optional<bool> system; };
    const Row rows[] = {
        {"Neujahr", std::nullopt, 0, QDate(2026, 1, 1), "G", std::nullopt},
        {"Ostern", 1, 0, {}, "G", std::nullopt},              // no "=": the whole line counts
        {"Karfreitag", 2, 0, {}, "N", std::nullopt},
        {"Ostermontag", 3, 0, {}, "G", std::nullopt},
        {"Himmelfahrt", 4, 0, {}, "G", std::nullopt},
        {"Pfingstmontag", 5, 0, {}, "G", std::nullopt},
        {"Fronleichnam", 6, 0, {}, "G", std::nullopt},
        {"Aschermittwoch", 7, 0, {}, "N", std::nullopt},
        {"Fastnacht", 8, 0, {}, "N", std::nullopt},
        {"Bettag", 12, 0, QDate(2026, 11, 16), "G", std::nullopt},   // 9 + weekday 3
        {"Letzter Montag", 17, 1, QDate(2026, 12, 1), "G", true},     // 16 + weekday 1
        {"Erster Montag", 17, 1, QDate(2026, 5, 1), "G", false},
    };
    for (int i = 0; i < 12; ++i) {
        const HolidayDefinition& d = country.holidays[i];
        // SCOPED_TRACE names the row in any failure inside this loop.
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(d.name, QString::fromUtf8(rows[i].name));
        EXPECT_EQ(d.refferenz, rows[i].code);
        EXPECT_EQ(d.subAdd, rows[i].subAdd);
        EXPECT_EQ(d.fixDate, rows[i].fix);
        EXPECT_EQ(d.vng, QString::fromLatin1(rows[i].vng));
        EXPECT_EQ(d.system, rows[i].system);
    }

    const HolidaySection& north = content.sections[1];
    EXPECT_EQ(north.country, QStringLiteral("Demoland"));
    EXPECT_EQ(north.state, QStringLiteral("Nord"));
    EXPECT_EQ(north.id, 8);
    ASSERT_EQ(north.holidays.size(), 1);   // "=" with nothing after it closes the section
    EXPECT_EQ(north.holidays[0].fixDate, QDate(2026, 10, 31));

    // A section with only an ID and a blank line is valid and yields an empty holiday list.
    EXPECT_EQ(content.sections[2].state, QStringLiteral("Leer"));
    EXPECT_TRUE(content.sections[2].holidays.isEmpty());
}

// 29 February does not exist in 2026, so only month and day are checked, not the year the parser
// chose for the date.
TEST(HolidayFile, LeapDayInACommonImportYearKeepsDayAndMonth) {
    const HolidayFileContent c = ParseHolidayText(
        QStringLiteral("[X]\nID=1\na=Schalttag;FixHolidayVO;True;29.02\n\n"), 2026);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.sections[0].holidays[0].fixDate.month(), 2);
    EXPECT_EQ(c.sections[0].holidays[0].fixDate.day(), 29);
}

// Each text must be rejected, and errorLine must name the offending line counted from 1. An
// unclosed last section is reported at the last line read.
TEST(HolidayFile, RejectsMalformedFilesWithTheLine) {
    struct Case { const char* text; int line; const char* why; };
    const Case cases[] = {
        {"[X]\nID=1\na=Neujahr;FixHolidayVO;True;01.01\n", 3, "last section not closed by an empty line"},
        {"[X]\nID=1\n", 2, "file ends after the ID line"},
        {"[X]\nID=abc\n\n", 2, "ID not a number"},
        {"[X]\nID=1; DROP TABLE Laender\n\n", 2, "ID with SQL after it"},
        {"[X#Y]\nID=0\n\n", 2, "state without an ID"},
        {"[#Y]\nID=3\n\n", 1, "state without a country"},
        {"[X]\nID=1\na=Neujahr;FixHolidayV0;True;01.01\n\n", 3, "misspelt keyword"},
        {"[X]\nID=1\na=Neujahr;FixHolidayVO;true;01.01\n\n", 3, "flag must be True or False exactly"},
        {"[X]\nID=1\na=Neujahr;FixHolidayVO;True;1.1.\n\n", 3, "date not dd.mm"},
        {"[X]\nID=1\na=Neujahr;FixHolidayVO;True;31.02\n\n", 3, "no such day"},
        {"[X]\nID=1\na=Bettag;WeekdayAfterDateVO;True;16.11;7\n\n", 3, "weekday out of range"},
        {"[X]\nID=1\na=Montag;NumberedWeekdayVO;True;01.05;1;0\n\n", 3, "occurrence 0"},
        {"[X]\nID=1\na=;FixHolidayVO;True;01.01\n\n", 3, "empty name"},
        {"[X]\nID=1\na=Ein Feiertag mit einem viel zu langen Namen fuer die Spalte;FixHolidayVO;True;01.01\n\n", 3,
         "name longer than the column"},
    };
    // Each case is parsed on its own, so one error cannot hide another.
    for (const Case& c : cases) {
        const HolidayFileContent content = ParseHolidayText(QString::fromUtf8(c.text), 2026);
        EXPECT_FALSE(content.ok()) << c.why;
        EXPECT_EQ(content.errorLine, c.line) << c.why;
    }
}

} // namespace
} // namespace hf
