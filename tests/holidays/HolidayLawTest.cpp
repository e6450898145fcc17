// SPDX-License-Identifier: GPL-3.0-or-later
// Our holiday file, year by year 2019-2035, against the public holidays the laws in
// force today give for every region it lists. The expected dates are computed here
// independently of the file's rule codes: Easter by the Meeus/Jones/Butcher method,
// weekday rules by counting days, UK substitute days from the published pattern.
#include "holidays/HolidayFile.h"
#include "holidays/clsHolidays.h"
#include "holidays/modHolidays.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace hf {
namespace {

// Years compared. The file is parsed once with import year 2026, but each calendar is built for
// the year being checked.
constexpr int kFirstYear = 2019;
constexpr int kLastYear = 2035;

// Computes Gregorian Easter Sunday with integer arithmetic only; the final expression packs month
// and day into one number. For 2024: a=10, b=20, c=24, h=4, l=5, m=0, so 4+5+114=123 gives month
// 123/31=3 and day 123%31+1=31, which is 31 March.
QDate Meeus(int y) {
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    return QDate(y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

// n-th Qt weekday (1 = Monday) of a month; n = -1 is the last.
QDate NthWeekday(int y, int month, int qtWeekday, int n) {
    // Collects every matching weekday of the month in date order. n must lie between 1 and the
    // count, or between -count and -1, or the index leaves the list.
    QList<QDate> days;
    for (QDate d(y, month, 1); d.month() == month; d = d.addDays(1))
        if (d.dayOfWeek() == qtWeekday)
            days << d;
    return n > 0 ? days[n - 1] : days[days.size() + n];
}

// A weekend day moves to the following Monday.
QDate NextMonday(QDate d) {
    // Saturday (6) and Sunday (7) advance day by day. 1 January 2022, a Saturday, becomes Monday 3
    // January.
    while (d.dayOfWeek() >= 6)
        d = d.addDays(1);
    return d;
}

using Rule = QList<QDate> (*)(int year);
// Rule factories return a list so that one rule may yield several days. Fix gives one fixed date;
// Easter gives an offset from Easter Sunday, e.g. Easter<-2> Good Friday and Easter<39> Ascension.
template <int M, int D> QList<QDate> Fix(int y) { return {QDate(y, M, D)}; }
template <int Offset> QList<QDate> Easter(int y) { return {Meeus(y).addDays(Offset)}; }
QList<QDate> BussUndBettag(int y) {   // the Wednesday before 23 November
    // Stepping back from 22 November reaches the last Wednesday before the 23rd. In 2025 the 22nd
    // is a Saturday, and three steps give 19 November.
    QDate d(y, 11, 22);
    while (d.dayOfWeek() != 3)
        d = d.addDays(-1);
    return {d};
}
// The third Sunday of September plus one day: 21 September 2025 gives Monday 22.
QList<QDate> LundiDuJeune(int y) { return {NthWeekday(y, 9, 7, 3).addDays(1)}; }   // Monday after the 3rd Sunday
// The first Sunday of September plus four days: 7 September 2025 gives Thursday 11.
QList<QDate> JeuneGenevois(int y) { return {NthWeekday(y, 9, 7, 1).addDays(4)}; } // Thursday after the 1st Sunday
// In 2026 Easter is 5 April, so the first Thursday, 2 April, is Easter minus 3 and the rule yields
// 9 April.
QList<QDate> NaefelserFahrt(int y) {   // first Thursday of April, a week later in Holy Week
    const QDate d = NthWeekday(y, 4, 4, 1);
    return {d == Meeus(y).addDays(-3) ? d.addDays(7) : d};
}
QList<QDate> EarlyMay(int y) { return {NthWeekday(y, 5, 1, 1)}; }
QList<QDate> SpringBank(int y) { return {NthWeekday(y, 5, 1, -1)}; }
QList<QDate> SummerBankLast(int y) { return {NthWeekday(y, 8, 1, -1)}; }
QList<QDate> SummerBankFirst(int y) { return {NthWeekday(y, 8, 1, 1)}; }
// Weekend dates move to Monday. St Andrew's Day fell on Sunday 30 November 2025 and becomes 1
// December.
template <int M, int D> QList<QDate> UkFixed(int y) { return {NextMonday(QDate(y, M, D))}; }
QList<QDate> UkChristmasAndBoxing(int y) {
    // Keeps Christmas and Boxing Day on two separate weekdays. On a Sunday Christmas, Boxing Day
    // stays on Monday 26 and Christmas takes Tuesday 27. In 2021 (Saturday) the pair becomes 27
    // and 28.
    switch (QDate(y, 12, 25).dayOfWeek()) {
    case 5: return {QDate(y, 12, 25), QDate(y, 12, 28)};   // Fri: Boxing Day Sat -> Mon 28
    case 6: return {QDate(y, 12, 27), QDate(y, 12, 28)};
    case 7: return {QDate(y, 12, 26), QDate(y, 12, 27)};
    default: return {QDate(y, 12, 25), QDate(y, 12, 26)};
    }
}
QList<QDate> ScottishNewYear(int y) {   // 1 and 2 January
    // Same pattern for 1 and 2 January. 2022 starts on a Saturday, giving Monday 3 and Tuesday 4.
    switch (QDate(y, 1, 1).dayOfWeek()) {
    case 5: return {QDate(y, 1, 1), QDate(y, 1, 4)};
    case 6: return {QDate(y, 1, 3), QDate(y, 1, 4)};
    case 7: return {QDate(y, 1, 2), QDate(y, 1, 3)};
    default: return {QDate(y, 1, 1), QDate(y, 1, 2)};
    }
}

struct H {
    Rule rule;
    double factor = 1.0;
};
// Marks a holiday expected at factor 0.5.
const H Half(Rule r) { return {r, 0.5}; }

struct Region {
    const char* section;               // as in the file: "Country" or "Country#State"
    QList<H> holidays;                 // including those of the country section
};

// Days the file cannot give, per region prefix and year: one-off holidays and moves by
// proclamation, a law that began within the years checked, and holidays kept only on
// some weekdays. These days are compared neither way.
struct Exception { const char* regionPrefix; int year; QList<QDate> days; const char* why; };
// Matched by prefix, so an entry for "United Kingdom" covers all three UK regions. The
// function-local static builds the list once.
const QList<Exception>& Exceptions() {
    static const QList<Exception> list = {
        {"Deutschland#Berlin", 2020, {QDate(2020, 5, 8)}, "75th anniversary of the end of the war"},
        {"Deutschland#Berlin", 2025, {QDate(2025, 5, 8)}, "80th anniversary of the end of the war"},
        {"Deutschland#Mecklenburg-Vorpommern", 2019, {QDate(2019, 3, 8)}, "Frauentag only since 2023"},
        {"Deutschland#Mecklenburg-Vorpommern", 2020, {QDate(2020, 3, 8)}, "Frauentag only since 2023"},
        {"Deutschland#Mecklenburg-Vorpommern", 2021, {QDate(2021, 3, 8)}, "Frauentag only since 2023"},
        {"Deutschland#Mecklenburg-Vorpommern", 2022, {QDate(2022, 3, 8)}, "Frauentag only since 2023"},
        {"United Kingdom", 2020, {QDate(2020, 5, 4), QDate(2020, 5, 8)}, "Early May moved to VE Day"},
        {"United Kingdom", 2022, {QDate(2022, 5, 30), QDate(2022, 6, 2), QDate(2022, 6, 3)}, "Platinum Jubilee"},
        {"United Kingdom", 2022, {QDate(2022, 9, 19)}, "State funeral of Queen Elizabeth II"},
        {"United Kingdom", 2023, {QDate(2023, 5, 8)}, "Coronation of King Charles III"},
    };
    return list;
}

// Holidays a canton keeps only when they fall on certain weekdays (Qt numbering).
struct WeekdayRule { const char* region; int month, day; QList<int> weekdays; bool keptOnThem; };
// Weekday numbers follow Qt: 1 is Monday, 7 is Sunday.
const WeekdayRule kWeekdayRules[] = {
    {"Schweiz#Uri", 12, 26, {1, 5}, false},                   // Stephanstag, not on Mon or Fri
    {"Schweiz#Appenzell Ausserrhoden", 12, 26, {1}, false},   // not on a Monday
    {"Schweiz#Appenzell Innerrhoden", 12, 26, {2, 6}, false}, // not on Tue or Sat
    {"Schweiz#Neuenburg", 1, 2, {1}, true},                   // 2 January only on a Monday
    {"Schweiz#Neuenburg", 12, 26, {1}, true},                 // 26 December only on a Monday
};

// Collects the dates of one region and year that are left out of the comparison. Both the expected
// map and the calendar map skip them.
std::set<QDate> NotExpressible(const QString& region, int year) {
    std::set<QDate> days;
    for (const Exception& e : Exceptions())
        if (e.year == year && region.startsWith(QString::fromUtf8(e.regionPrefix)))
            days.insert(e.days.begin(), e.days.end());
    for (const WeekdayRule& r : kWeekdayRules) {
        const QDate d(year, r.month, r.day);
        // Region match is exact here, unlike the prefix match above. A date is skipped when "its
        // weekday is listed" equals keptOnThem.
        if (region == QString::fromUtf8(r.region) && r.weekdays.contains(d.dayOfWeek()) == r.keptOnThem)
            days.insert(d);
    }
    return days;
}

// Country-wide tables. Region tables append to them with +, so each region's list holds both
// country and regional days. This mirrors calendar(), which feeds the file's country rows and then
// the state rows. Half entries expect factor 0.5.
const QList<H> kGermany = {{Fix<1, 1>}, {Easter<-2>}, {Easter<1>}, {Fix<5, 1>}, {Easter<39>}, {Easter<50>},
                           {Fix<10, 3>}, {Fix<12, 25>}, {Fix<12, 26>}, Half(Fix<12, 24>), Half(Fix<12, 31>)};
const QList<H> kAustria = {{Fix<1, 1>}, {Fix<1, 6>}, {Easter<1>}, {Fix<5, 1>}, {Easter<39>}, {Easter<50>},
                           {Easter<60>}, {Fix<8, 15>}, {Fix<10, 26>}, {Fix<11, 1>}, {Fix<12, 8>}, {Fix<12, 25>},
                           {Fix<12, 26>}, Half(Fix<12, 24>), Half(Fix<12, 31>)};
const QList<H> kSwiss = {{Fix<1, 1>}, {Easter<39>}, {Fix<8, 1>}, {Fix<12, 25>}};
// New Year, Easter Monday and the summer bank holiday are added per region, since the regional
// tables below differ there.
const QList<H> kUk = {{Easter<-2>}, {EarlyMay}, {SpringBank}, {UkChristmasAndBoxing}};

// Named days, for readability of the tables below.
const H Epiphany{Fix<1, 6>}, GoodFri{Easter<-2>}, EasterMon{Easter<1>}, WhitMon{Easter<50>},
    CorpusChr{Easter<60>}, Assumption{Fix<8, 15>}, AllSaints{Fix<11, 1>}, Reformation{Fix<10, 31>},
    Immaculate{Fix<12, 8>}, StStephen{Fix<12, 26>}, Berchtold{Fix<1, 2>}, Labour{Fix<5, 1>}, StJoseph{Fix<3, 19>},
    WomensDay{Fix<3, 8>};

const QList<H> kFrance = {{Fix<1, 1>}, EasterMon, Labour, {Fix<5, 8>}, {Easter<39>}, WhitMon, {Fix<7, 14>},
                          Assumption, AllSaints, {Fix<11, 11>}, {Fix<12, 25>}};

// Must name every selectable file section exactly once. EverySelectableSectionHasAnExpectedTable
// fails on a name missing from either side. The function-local static builds the table once.
const QList<Region>& Regions() {
    static const QList<Region> regions = {
        // Germany: Feiertagsgesetze of the Laender.
        {"Deutschland", kGermany},
        {"Deutschland#Baden-Württemberg", kGermany + QList<H>{Epiphany, CorpusChr, AllSaints}},
        {"Deutschland#Bayern", kGermany + QList<H>{Epiphany, CorpusChr, Assumption, AllSaints}},
        {"Deutschland#Berlin", kGermany + QList<H>{WomensDay}},
        {"Deutschland#Brandenburg", kGermany + QList<H>{Reformation}},
        {"Deutschland#Bremen", kGermany + QList<H>{Reformation}},
        {"Deutschland#Hamburg", kGermany + QList<H>{Reformation}},
        {"Deutschland#Hessen", kGermany + QList<H>{CorpusChr}},
        {"Deutschland#Mecklenburg-Vorpommern", kGermany + QList<H>{WomensDay, Reformation}},
        {"Deutschland#Niedersachsen", kGermany + QList<H>{Reformation}},
        {"Deutschland#Nordrhein-Westfalen", kGermany + QList<H>{CorpusChr, AllSaints}},
        {"Deutschland#Rheinland-Pfalz", kGermany + QList<H>{CorpusChr, AllSaints}},
        {"Deutschland#Saarland", kGermany + QList<H>{CorpusChr, Assumption, AllSaints}},
        {"Deutschland#Sachsen", kGermany + QList<H>{Reformation, {BussUndBettag}}},
        {"Deutschland#Sachsen-Anhalt", kGermany + QList<H>{Epiphany, Reformation}},
        {"Deutschland#Schleswig-Holstein", kGermany + QList<H>{Reformation}},
        {"Deutschland#Thüringen", kGermany + QList<H>{{Fix<9, 20>}, Reformation}},
        // Austria: Arbeitsruhegesetz, the same in every Land.
        {"Österreich", kAustria},
        {"Österreich#Burgenland", kAustria},
        {"Österreich#Kärnten", kAustria},
        {"Österreich#Niederösterreich", kAustria},
        {"Österreich#Oberösterreich", kAustria},
        {"Österreich#Salzburg", kAustria},
        {"Österreich#Steiermark", kAustria},
        {"Österreich#Tirol", kAustria},
        {"Österreich#Vorarlberg", kAustria},
        {"Österreich#Wien", kAustria},
        // Switzerland: cantonal rest-day laws.
        {"Schweiz", kSwiss},
        {"Schweiz#Zürich", kSwiss + QList<H>{GoodFri, EasterMon, Labour, WhitMon, StStephen}},
        {"Schweiz#Bern", kSwiss + QList<H>{Berchtold, GoodFri, EasterMon, WhitMon, StStephen}},
        {"Schweiz#Luzern", kSwiss + QList<H>{GoodFri, CorpusChr, Assumption, AllSaints, Immaculate, StStephen}},
        {"Schweiz#Uri", kSwiss + QList<H>{Epiphany, StJoseph, GoodFri, EasterMon, WhitMon, CorpusChr, Assumption,
                                          AllSaints, Immaculate, StStephen}},
        {"Schweiz#Schwyz", kSwiss + QList<H>{Epiphany, StJoseph, GoodFri, EasterMon, WhitMon, CorpusChr, Assumption,
                                             AllSaints, Immaculate, StStephen}},
        {"Schweiz#Obwalden", kSwiss + QList<H>{GoodFri, CorpusChr, Assumption, {Fix<9, 25>}, AllSaints, Immaculate}},
        {"Schweiz#Nidwalden", kSwiss + QList<H>{StJoseph, GoodFri, CorpusChr, Assumption, AllSaints, Immaculate}},
        {"Schweiz#Glarus", kSwiss + QList<H>{{NaefelserFahrt}, GoodFri, EasterMon, WhitMon, AllSaints, {Fix<12, 24>},
                                             StStephen, {Fix<12, 31>}}},
        {"Schweiz#Zug", kSwiss + QList<H>{GoodFri, CorpusChr, Assumption, AllSaints, Immaculate}},
        {"Schweiz#Freiburg", kSwiss + QList<H>{GoodFri, CorpusChr, Assumption, AllSaints, Immaculate}},
        {"Schweiz#Solothurn", kSwiss + QList<H>{GoodFri, Labour, CorpusChr, Assumption, AllSaints}},
        {"Schweiz#Basel-Stadt", kSwiss + QList<H>{GoodFri, EasterMon, Labour, WhitMon, StStephen}},
        {"Schweiz#Basel-Landschaft", kSwiss + QList<H>{GoodFri, EasterMon, Labour, WhitMon, StStephen}},
        {"Schweiz#Schaffhausen", kSwiss + QList<H>{GoodFri, EasterMon, Labour, WhitMon, StStephen}},
        {"Schweiz#Appenzell Ausserrhoden", kSwiss + QList<H>{GoodFri, EasterMon, WhitMon, StStephen}},
        {"Schweiz#Appenzell Innerrhoden", kSwiss + QList<H>{GoodFri, EasterMon, WhitMon, CorpusChr, Assumption,
                                                             {Fix<9, 22>}, AllSaints, StStephen}},
        {"Schweiz#St. Gallen", kSwiss + QList<H>{GoodFri, EasterMon, WhitMon, AllSaints, StStephen}},
        {"Schweiz#Graubünden", kSwiss + QList<H>{EasterMon, WhitMon, StStephen}},
        {"Schweiz#Aargau", kSwiss + QList<H>{Berchtold, GoodFri, EasterMon, Labour, WhitMon, CorpusChr, Assumption,
                                             AllSaints, Immaculate, StStephen}},
        {"Schweiz#Thurgau", kSwiss + QList<H>{Berchtold, GoodFri, EasterMon, Labour, WhitMon, StStephen}},
        {"Schweiz#Tessin", kSwiss + QList<H>{Epiphany, StJoseph, EasterMon, Labour, WhitMon, CorpusChr,
                                             {Fix<6, 29>}, Assumption, AllSaints, Immaculate, StStephen}},
        {"Schweiz#Waadt", kSwiss + QList<H>{Berchtold, GoodFri, EasterMon, WhitMon, {LundiDuJeune}}},
        {"Schweiz#Wallis", kSwiss + QList<H>{StJoseph, Half(Fix<5, 1>), WhitMon, CorpusChr, Assumption, AllSaints,
                                             Immaculate, Half(Fix<12, 24>)}},
        {"Schweiz#Neuenburg", kSwiss + QList<H>{{Fix<3, 1>}, GoodFri, EasterMon, Labour, CorpusChr}},
        {"Schweiz#Genf", kSwiss + QList<H>{GoodFri, EasterMon, WhitMon, {JeuneGenevois}, {Fix<12, 31>}}},
        {"Schweiz#Jura", kSwiss + QList<H>{Berchtold, GoodFri, EasterMon, Labour, WhitMon, CorpusChr, {Fix<6, 23>},
                                           Assumption, AllSaints}},
        // France: Code du travail; Belgium: loi du 4 janvier 1974; Luxembourg: Code du travail.
        {"Frankreich", kFrance},
        {"Frankreich#Alsace-Moselle", kFrance + QList<H>{GoodFri, StStephen}},
        {"Belgien", {{Fix<1, 1>}, EasterMon, Labour, {Easter<39>}, WhitMon, {Fix<7, 21>}, Assumption, AllSaints,
                     {Fix<11, 11>}, {Fix<12, 25>}}},
        {"Luxemburg", {{Fix<1, 1>}, EasterMon, Labour, {Fix<5, 9>}, {Easter<39>}, WhitMon, {Fix<6, 23>}, Assumption,
                       AllSaints, {Fix<12, 25>}, StStephen}},
        // United Kingdom: Banking and Financial Dealings Act 1971 and proclamations.
        {"United Kingdom#England and Wales", kUk + QList<H>{{UkFixed<1, 1>}, EasterMon, {SummerBankLast}}},
        {"United Kingdom#Scotland", kUk + QList<H>{{ScottishNewYear}, {SummerBankFirst}, {UkFixed<11, 30>}}},
        {"United Kingdom#Northern Ireland", kUk + QList<H>{{UkFixed<1, 1>}, {UkFixed<3, 17>}, EasterMon,
                                                           {UkFixed<7, 12>}, {SummerBankLast}}},
    };
    return regions;
}

class HolidayLaw : public ::testing::Test {
protected:
    // Parses the real holiday file once for the whole suite, with import year 2026. Every test
    // then reads the shared s_content.
    static void SetUpTestSuite() {
        QFile file(HolidayFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << HolidayFilePath().toStdString();
        s_content = ParseHolidayFile(file, 2026);
        ASSERT_TRUE(s_content.ok()) << "line " << s_content.errorLine << ": " << s_content.error.toStdString();
    }

    // Rebuilds the "Country#State" name used in Regions(), or the bare country for a country
    // section.
    static QString sectionName(const HolidaySection& s) {
        return s.isState() ? s.country + QLatin1Char('#') + s.state : s.country;
    }

    // The calendar the program builds for a section: the country's rows, then the state's.
    static clsHolidays calendar(const QString& section, int year) {
        // If several sections share a name, the last one found is used.
        const HolidaySection* state = nullptr;
        QList<HolidayDefinition> countryRows;
        for (const HolidaySection& s : s_content.sections) {
            if (sectionName(s) == section)
                state = &s;
        }
        EXPECT_TRUE(state) << section.toStdString();
        clsHolidays cal;
        if (!state)
            return cal;
        // Collects rows from every country section with the same country name, so a state calendar
        // gets the country's holidays first and its own second.
        for (const HolidaySection& s : s_content.sections)
            if (!s.isState() && s.country == state->country)
                countryRows += s.holidays;
        // A country section passes "-" as its state and no state rows, because its own rows
        // already arrived as countryRows.
        cal.InitFromDefinitions(state->country, state->isState() ? state->state : QStringLiteral("-"), state->id,
                                year, countryRows, state->isState() ? state->holidays : QList<HolidayDefinition>{});
        return cal;
    }

    // Shared by all tests of the suite and filled once in SetUpTestSuite.
    static HolidayFileContent s_content;
};
// Out-of-class definition of the static member. It stays default-constructed until SetUpTestSuite
// assigns the parsed content.
HolidayFileContent HolidayLaw::s_content;

// Only sections with a nonzero id count. The set comparison fails both on a file section without a
// table and on a table without a section.
TEST_F(HolidayLaw, EverySelectableSectionHasAnExpectedTable) {
    std::set<QString> expected;
    for (const Region& r : Regions())
        expected.insert(QString::fromUtf8(r.section));
    std::set<QString> inFile;
    for (const HolidaySection& s : s_content.sections)
        if (s.id != 0)
            inFile.insert(sectionName(s));
    EXPECT_EQ(inFile, expected);
}

// For every region and year, builds two maps from date to factor: one from the law tables, one
// from the program's calendar. Requiring them to be equal catches a holiday that is added,
// missing, shifted or weighted differently. When two rules land on one date, the later factor is
// kept.
TEST_F(HolidayLaw, EveryRegionAndYearMatchesTheLaw) {
    for (const Region& region : Regions()) {
        const QString name = QString::fromUtf8(region.section);
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            const std::set<QDate> skip = NotExpressible(name, year);
            std::map<QDate, double> want, got;
            for (const H& h : region.holidays)
                for (const QDate& d : h.rule(year))
                    if (!skip.count(d))
                        want[d] = h.factor;
            const clsHolidays cal = calendar(name, year);
            for (const clsHolyday& h : cal.Holidays())
                if (!skip.count(h.Day()))
                    got[h.Day()] = h.HolidayFactor();
            // Naefelser Fahrt: the file gives the first Thursday of April every year.
            if (name == QStringLiteral("Schweiz#Glarus")) {
                // The file cannot move the Thursday of Holy Week, so in such years both sides drop
                // their date. In 2026 that means the law's 9 April and the file's 2 April.
                const QDate first = NthWeekday(year, 4, 4, 1);
                if (first == Meeus(year).addDays(-3)) {
                    want.erase(first.addDays(7));
                    got.erase(first);
                }
            }
            // The region name and year in the message identify the failing pair among the many
            // compared.
            EXPECT_EQ(got, want) << region.section << " " << year;
        }
    }
}

// Checks names as well as dates of chosen holidays, including the "Substitude " prefix on moved UK
// days. The names show which holiday took which substitute day, e.g. Boxing Day on 27 and
// Christmas on 28 December 2021.
TEST_F(HolidayLaw, KnownDates) {
    struct Case { const char* section; QDate day; const char* name; };
    const Case cases[] = {
        {"Deutschland#Sachsen", QDate(2019, 11, 20), "Buß- und Bettag"},
        {"Deutschland#Sachsen", QDate(2022, 11, 16), "Buß- und Bettag"},
        {"Deutschland#Sachsen", QDate(2023, 11, 22), "Buß- und Bettag"},
        {"Deutschland#Sachsen", QDate(2025, 11, 19), "Buß- und Bettag"},
        {"Deutschland#Hessen", QDate(2024, 5, 30), "Fronleichnam"},
        {"Deutschland#Nordrhein-Westfalen", QDate(2025, 6, 19), "Fronleichnam"},
        {"Deutschland#Niedersachsen", QDate(2019, 10, 31), "Reformationstag"},
        {"Deutschland#Schleswig-Holstein", QDate(2024, 10, 31), "Reformationstag"},
        {"Deutschland#Bayern", QDate(2024, 8, 15), "Mariä Himmelfahrt"},
        {"Deutschland#Saarland", QDate(2025, 8, 15), "Mariä Himmelfahrt"},
        {"Deutschland#Berlin", QDate(2024, 3, 8), "Internationaler Frauentag"},
        {"Deutschland#Thüringen", QDate(2023, 9, 20), "Weltkindertag"},
        {"Österreich#Wien", QDate(2025, 10, 26), "Nationalfeiertag"},
        {"Österreich#Tirol", QDate(2024, 12, 8), "Mariä Empfängnis"},
        {"Schweiz#Waadt", QDate(2019, 9, 16), "Lundi du Jeûne fédéral"},
        {"Schweiz#Waadt", QDate(2025, 9, 22), "Lundi du Jeûne fédéral"},
        {"Schweiz#Bern", QDate(2024, 1, 2), "Berchtoldstag"},
        {"Schweiz#Genf", QDate(2024, 9, 5), "Jeûne genevois"},
        {"Schweiz#Genf", QDate(2025, 9, 11), "Jeûne genevois"},
        {"Schweiz#Tessin", QDate(2025, 6, 29), "Santi Pietro e Paolo"},
        {"United Kingdom#England and Wales", QDate(2025, 5, 5), "Early May bank holiday"},
        {"United Kingdom#England and Wales", QDate(2025, 8, 25), "Summer bank holiday"},
        {"United Kingdom#England and Wales", QDate(2021, 12, 27), "Substitude Boxing Day"},
        {"United Kingdom#England and Wales", QDate(2021, 12, 28), "Substitude Christmas Day"},
        {"United Kingdom#England and Wales", QDate(2022, 12, 27), "Substitude Christmas Day"},
        {"United Kingdom#England and Wales", QDate(2022, 1, 3), "Substitude New Year's Day"},
        {"United Kingdom#Scotland", QDate(2025, 8, 4), "Summer bank holiday"},
        {"United Kingdom#Scotland", QDate(2025, 12, 1), "Substitude St Andrew's Day"},
        {"United Kingdom#Scotland", QDate(2024, 12, 2), "Substitude St Andrew's Day"},
        {"United Kingdom#Scotland", QDate(2022, 1, 3), "Substitude 2nd January"},
        {"United Kingdom#Scotland", QDate(2022, 1, 4), "Substitude New Year's Day"},
        {"United Kingdom#Scotland", QDate(2023, 1, 3), "Substitude New Year's Day"},
        {"United Kingdom#Northern Ireland", QDate(2024, 3, 18), "Substitude St Patrick's Day"},
        {"United Kingdom#Northern Ireland", QDate(2020, 7, 13), "Substitude Battle of the Boyne"},
        {"United Kingdom#Northern Ireland", QDate(2025, 7, 14), "Substitude Battle of the Boyne"},
        {"United Kingdom#Northern Ireland", QDate(2023, 7, 12), "Battle of the Boyne"},
    };
    for (const Case& c : cases) {
        // Each case builds its calendar for the year of its own date.
        const clsHolidays cal = calendar(QString::fromUtf8(c.section), c.day.year());
        const auto h = cal.GetHoliday(c.day);
        // ASSERT stops the test at the first missing holiday, because h is dereferenced on the
        // next line.
        ASSERT_TRUE(h) << c.section << " " << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(h->Desc(), QString::fromUtf8(c.name)) << c.section;
    }
    // Not holidays: the Scottish summer bank holiday is not the English one; Bavaria has
    // no Reformationstag; Saxony's Buß- und Bettag is no holiday next door in Bavaria.
    EXPECT_FALSE(calendar(QStringLiteral("United Kingdom#Scotland"), 2025).IsHoliday(QDate(2025, 8, 25)));
    // 21 April 2025 is Easter Monday, which the Scottish table does not include.
    EXPECT_FALSE(calendar(QStringLiteral("United Kingdom#Scotland"), 2025).IsHoliday(QDate(2025, 4, 21)));
    EXPECT_FALSE(calendar(QStringLiteral("Deutschland#Bayern"), 2025).IsHoliday(QDate(2025, 10, 31)));
    EXPECT_FALSE(calendar(QStringLiteral("Deutschland#Bayern"), 2025).IsHoliday(QDate(2025, 11, 19)));
}

} // namespace
} // namespace hf
