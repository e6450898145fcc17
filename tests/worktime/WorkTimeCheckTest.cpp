// SPDX-License-Identifier: GPL-3.0-or-later
// The check against hand-worked days, per country, with the limits of the shipped rules
// file. Each expected finding reads "rule from[..to] figure/limit" in minutes (an average
// in minutes per week).
//
//        March 2026                  December 2026
//   Mo Tu We Th Fr Sa Su        Mo Tu We Th Fr Sa Su
//                      1            1  2  3  4  5  6
//    2  3  4  5  6  7  8         7  8  9 10 11 12 13
//    9 10 11 12 13 14 15        14 15 16 17 18 19 20
//   16 17 18 19 20 21 22        21 22 23 24 25 26 27
//   23 24 25 26 27 28 29        28 29 30 31
//   30 31
#include "worktime/WorkTimeCheck.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace hf::worktime;

namespace {

QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm")); }
QDate day(const char* text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }

Entry work(const char* from, const char* to, int pauseMinutes = 0, const char* kind = "") {
    return {at(from), at(to), pauseMinutes * 60LL, QString::fromUtf8(kind)};
}
// The watcher's own pause entry: all of it is pause.
Entry pauseEntry(const char* from, const char* to) {
    Entry e = work(from, to);
    e.pauseSeconds = e.start.secsTo(e.end);
    return e;
}

// One entry per day from `first` to `last` whose weekday is in `weekdays` (1 = Monday).
QList<Entry> everyDay(const QDate& first, const QDate& last, QList<int> weekdays, QTime from, QTime to,
                      int pauseMinutes, const QString& kind = {}) {
    QList<Entry> entries;
    for (QDate d = first; d <= last; d = d.addDays(1))
        if (weekdays.contains(d.dayOfWeek()))
            entries.append({QDateTime(d, from), QDateTime(d, to), pauseMinutes * 60LL, kind});
    return entries;
}

const RulesFileContent& shipped() {
    static const RulesFileContent file = ReadWorkTimeRules(WorkTimeRulesPath());
    return file;
}

QString brief(const Finding& f) {
    const QString period = f.from == f.to ? f.from.toString(Qt::ISODate)
                                          : f.from.toString(Qt::ISODate) + QStringLiteral("..") + f.to.toString(Qt::ISODate);
    return QStringLiteral("%1 %2 %3/%4").arg(RuleKey(f.rule), period).arg(f.figure / 60).arg(f.limit / 60);
}

struct Case {
    const char* name;
    const char* country;
    QList<Entry> entries;
    QList<Holiday> holidays;
    const char* from;
    const char* to;
    QStringList expected;
    QSet<Rule> off = {};
};

// The 24-week period of ArbZG § 3 that holds New Year 2026: weeks counted from Monday
// 2001-01-01; 9,131 days to 2026-01-01, the 55th period starts 54 * 168 = 9,072 days on.
const char* const kPeriodAcrossYear = "2025-11-03..2026-04-19";

QList<Case> cases() {
    QList<Case> c;
    // ---- Germany: ArbZG § 4 (30 min over 6 h, 45 over 9 h, blocks of 15), § 3 (10 h),
    // § 5 (11 h rest), § 9 (Sundays and holidays).
    c.append({"DE 6:01 of work with 29 minutes of break", "Deutschland",
              {work("2026-03-02 08:00", "2026-03-02 14:30", 29)}, {}, "2026-03-01", "2026-03-31",
              {QStringLiteral("break 2026-03-02 29/30")}});
    c.append({"DE 6:01 of work with 30 minutes of break", "Deutschland",
              {work("2026-03-02 08:00", "2026-03-02 14:31", 30)}, {}, "2026-03-01", "2026-03-31", {}});
    c.append({"DE exactly 6:00 needs no break (more than six hours)", "Deutschland",
              {work("2026-03-02 08:00", "2026-03-02 14:00")}, {}, "2026-03-01", "2026-03-31", {}});
    // 3:00 + 2:46 + 1:00 = 6:46 of work; breaks of 14 (too short to count) and 16 minutes.
    c.append({"DE break split in blocks, one under 15 minutes", "Deutschland",
              {work("2026-03-03 08:00", "2026-03-03 11:00"), work("2026-03-03 11:14", "2026-03-03 14:00"),
               work("2026-03-03 14:16", "2026-03-03 15:16")},
              {}, "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-03 16/30")}});
    c.append({"DE break split in two blocks of 15 minutes", "Deutschland",
              {work("2026-03-03 08:00", "2026-03-03 11:00"), work("2026-03-03 11:15", "2026-03-03 14:00"),
               work("2026-03-03 14:15", "2026-03-03 15:16")},
              {}, "2026-03-01", "2026-03-31", {}});
    // 10:15 of work (07:00-18:00 less 45 minutes): over § 3's ten hours, break enough.
    c.append({"DE day of 10:15", "Deutschland", {work("2026-03-04 07:00", "2026-03-04 18:00", 45)}, {},
              "2026-03-01", "2026-03-31", {QStringLiteral("daily 2026-03-04 615/600")}});
    c.append({"DE 9:45 of work with 30 minutes of break", "Deutschland",
              {work("2026-03-04 07:00", "2026-03-04 17:15", 30)}, {}, "2026-03-01", "2026-03-31",
              {QStringLiteral("break 2026-03-04 30/45")}});
    // The watcher's pauses as entries of their own: 4:00 + 2:10 + 0:20 = 6:30 of work; the
    // 20-minute pause counts, the 10-minute one is under § 4's block.
    c.append({"DE day split by the watcher's pauses", "Deutschland",
              {work("2026-03-05 08:00", "2026-03-05 12:00"), pauseEntry("2026-03-05 12:00", "2026-03-05 12:20"),
               work("2026-03-05 12:20", "2026-03-05 14:30"), pauseEntry("2026-03-05 14:30", "2026-03-05 14:40"),
               work("2026-03-05 14:40", "2026-03-05 15:00")},
              {}, "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-05 20/30")}});
    // A 10-minute pause entry and 5 minutes with no entry form one interruption of 15.
    c.append({"DE watcher's pause and the gap after it are one block", "Deutschland",
              {work("2026-03-06 08:00", "2026-03-06 12:00"), pauseEntry("2026-03-06 12:00", "2026-03-06 12:10"),
               work("2026-03-06 12:15", "2026-03-06 15:00")},
              {}, "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-06 15/30")}});
    // Mon 22:00 to Tue 06:30 as the store keeps it (23:59 and 00:01): 1:59 + 5:59 = 7:58,
    // 30 minutes of pause; the cut at midnight is no break and no rest. Tuesday's evening
    // shift begins 10:30 after the night shift ended.
    c.append({"DE shift across midnight, then too little rest", "Deutschland",
              {work("2026-03-09 22:00", "2026-03-09 23:59"), work("2026-03-10 00:01", "2026-03-10 06:30", 30),
               work("2026-03-10 17:00", "2026-03-10 20:00")},
              {}, "2026-03-01", "2026-03-31", {QStringLiteral("rest 2026-03-10 630/660")}});
    // Sat 22:00 to Sun 04:00: 3:59 of the shift fall on the Sunday (§ 9: 0 to 24 h).
    c.append({"DE Sunday shift", "Deutschland",
              {work("2026-03-07 22:00", "2026-03-07 23:59"), work("2026-03-08 00:01", "2026-03-08 04:00")}, {},
              "2026-03-01", "2026-03-31", {QStringLiteral("sunday 2026-03-08 239/0")}});
    // Tue 31 Mar until 22:00, Wed 1 Apr from 08:59: 10:59 of rest, in both months' checks.
    const QList<Entry> monthEnd{work("2026-03-31 12:00", "2026-03-31 22:00", 45), work("2026-04-01 08:59", "2026-04-01 12:00")};
    c.append({"DE rest across a month end, March", "Deutschland", monthEnd, {}, "2026-03-01", "2026-03-31",
              {QStringLiteral("rest 2026-03-31..2026-04-01 659/660")}});
    c.append({"DE rest across a month end, April", "Deutschland", monthEnd, {}, "2026-04-01", "2026-04-30",
              {QStringLiteral("rest 2026-03-31..2026-04-01 659/660")}});
    c.append({"DE rest across a month end, rule turned off", "Deutschland", monthEnd, {}, "2026-03-01", "2026-03-31",
              {}, {Rule::Rest}});
    c.append({"DE exactly 11 hours of rest", "Deutschland",
              {work("2026-03-31 12:00", "2026-03-31 21:59", 45), work("2026-04-01 08:59", "2026-04-01 12:00")}, {},
              "2026-03-01", "2026-04-30", {}});
    // 24 Dec is a half holiday (no statutory one), 25 Dec a full one.
    c.append({"DE half holiday", "Deutschland",
              {work("2026-12-24 08:00", "2026-12-24 12:00"), work("2026-12-25 08:00", "2026-12-25 10:00")},
              {{day("2026-12-24"), false}, {day("2026-12-25"), true}}, "2026-12-01", "2026-12-31",
              {QStringLiteral("holiday 2026-12-25 120/0")}});
    // Mon-Sat 9:00 (07:00-16:30 less 30) for the whole 24 weeks: 54 h a week over 48.
    c.append({"DE average over a period across the year", "Deutschland",
              everyDay(day("2025-11-03"), day("2026-04-19"), {1, 2, 3, 4, 5, 6}, QTime(7, 0), QTime(16, 30), 30), {},
              "2026-01-01", "2026-01-31", {QStringLiteral("average %1 3240/2880").arg(QLatin1String(kPeriodAcrossYear))}});
    c.append({"DE average of exactly 48 hours", "Deutschland",
              everyDay(day("2025-11-03"), day("2026-04-19"), {1, 2, 3, 4, 5, 6}, QTime(7, 0), QTime(15, 30), 30), {},
              "2026-01-01", "2026-01-31", {}});
    // 20 weeks of 55 h (Mon-Sat 9:10) and four weeks of vacation (Mon-Fri, 20 days): the
    // vacation is left out, 1,100 h over 148 days = 52:01 a week. Counted as days without
    // work it would give 45:50 and hide the excess.
    {
        QList<Entry> entries = everyDay(day("2025-11-03"), day("2025-12-21"), {1, 2, 3, 4, 5, 6}, QTime(7, 0), QTime(16, 55), 45);
        entries += everyDay(day("2025-12-22"), day("2026-01-18"), {1, 2, 3, 4, 5}, QTime(8, 0), QTime(16, 0), 0, QStringLiteral("U"));
        entries += everyDay(day("2026-01-19"), day("2026-04-19"), {1, 2, 3, 4, 5, 6}, QTime(7, 0), QTime(16, 55), 45);
        c.append({"DE vacation does not offset the average", "Deutschland", entries, {}, "2026-01-01", "2026-01-31",
                  {QStringLiteral("average %1 3121/2880").arg(QLatin1String(kPeriodAcrossYear))}});
    }

    // ---- Austria: AZG § 11 (30 min over 6 h, blocks of 10), § 9 (12 h a day, 60 h a week).
    c.append({"AT three breaks of 10 minutes", "Österreich",
              {work("2026-03-02 08:00", "2026-03-02 10:00"), work("2026-03-02 10:10", "2026-03-02 12:00"),
               work("2026-03-02 12:10", "2026-03-02 14:00"), work("2026-03-02 14:10", "2026-03-02 14:31")},
              {}, "2026-03-01", "2026-03-31", {}});
    c.append({"AT a break of 9 minutes does not count", "Österreich",
              {work("2026-03-02 08:00", "2026-03-02 10:00"), work("2026-03-02 10:09", "2026-03-02 12:00"),
               work("2026-03-02 12:10", "2026-03-02 14:00"), work("2026-03-02 14:10", "2026-03-02 14:32")},
              {}, "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-02 20/30")}});
    c.append({"AT day of 10:15 is within 12 hours", "Österreich", {work("2026-03-04 07:00", "2026-03-04 17:45", 30)}, {},
              "2026-03-01", "2026-03-31", {}});
    c.append({"AT day of 12:15", "Österreich", {work("2026-03-04 06:00", "2026-03-04 18:45", 30)}, {},
              "2026-03-01", "2026-03-31", {QStringLiteral("daily 2026-03-04 735/720")}});
    // Week 2-8 March: five days of 12:00 and one hour on Saturday, 61 h over § 9's 60.
    {
        QList<Entry> week = everyDay(day("2026-03-02"), day("2026-03-06"), {1, 2, 3, 4, 5}, QTime(6, 0), QTime(18, 30), 30);
        week.append(work("2026-03-07 08:00", "2026-03-07 09:00"));
        c.append({"AT week of 61 hours", "Österreich", week, {}, "2026-03-01", "2026-03-31",
                  {QStringLiteral("average 2026-03-02..2026-03-08 3660/3600")}});
    }

    // ---- Switzerland: ArG Art. 15 (15 min over 5:30, 30 over 7 h, 60 over 9 h; no
    // smallest block), Art. 9 (45 h a week).
    c.append({"CH 5:31 with 14 minutes of break", "Schweiz", {work("2026-03-02 08:00", "2026-03-02 13:45", 14)}, {},
              "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-02 14/15")}});
    c.append({"CH short interruptions count", "Schweiz",
              {work("2026-03-02 08:00", "2026-03-02 11:00"), work("2026-03-02 11:05", "2026-03-02 12:00"),
               work("2026-03-02 12:10", "2026-03-02 13:46")},
              {}, "2026-03-01", "2026-03-31", {}});
    // Mon 20:00 to Tue 01:46 with 13 minutes of pause: 3:59 + 1:45 - 0:13 = 5:31. The two
    // minutes the store leaves out at midnight are no break.
    c.append({"CH night shift with 13 minutes of break", "Schweiz",
              {work("2026-03-09 20:00", "2026-03-09 23:59"), work("2026-03-10 00:01", "2026-03-10 01:46", 13)}, {},
              "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-09 13/15")}});
    c.append({"CH week of 45:05", "Schweiz",
              everyDay(day("2026-03-02"), day("2026-03-06"), {1, 2, 3, 4, 5}, QTime(7, 0), QTime(17, 1), 60), {},
              "2026-03-01", "2026-03-31", {QStringLiteral("average 2026-03-02..2026-03-08 2705/2700")}});

    // ---- France: L3121-16 (20 consecutive minutes once the day reaches 6 h), L3133-4 (1 May).
    // 19 minutes are no twenty consecutive ones: nothing of them counts.
    c.append({"FR exactly 6:00 needs the pause", "Frankreich", {work("2026-03-02 08:00", "2026-03-02 14:19", 19)}, {},
              "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-02 0/20")}});
    c.append({"FR two pauses of 10 minutes are not 20 consecutive", "Frankreich",
              {work("2026-03-02 08:00", "2026-03-02 10:00"), work("2026-03-02 10:10", "2026-03-02 12:00"),
               work("2026-03-02 12:10", "2026-03-02 14:20")},
              {}, "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-02 0/20")}});
    c.append({"FR only 1 May is a compulsory day off", "Frankreich",
              {work("2026-05-01 08:00", "2026-05-01 12:00"), work("2026-05-08 08:00", "2026-05-08 12:00")},
              {{day("2026-05-01"), true}, {day("2026-05-08"), true}}, "2026-05-01", "2026-05-31",
              {QStringLiteral("holiday 2026-05-01 240/0")}});

    // ---- Belgium: art. 38quater (15 min over 6 h), 26bis (38 h on average over a quarter).
    c.append({"BE 6:01 with 14 minutes of break", "Belgien", {work("2026-03-02 08:00", "2026-03-02 14:15", 14)}, {},
              "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-02 14/15")}});
    // Q1 2026: 64 weekdays of 8 h = 512 h over 90 days = 39:49 a week.
    c.append({"BE quarter of 40-hour weeks", "Belgien",
              everyDay(day("2026-01-01"), day("2026-03-31"), {1, 2, 3, 4, 5}, QTime(8, 0), QTime(16, 15), 15), {},
              "2026-03-01", "2026-03-31", {QStringLiteral("average 2026-01-01..2026-03-31 2389/2280")}});

    // ---- Luxembourg: L.211-12 (10 h a day), no length of the pause in law, L.231-1 (Sunday).
    c.append({"LU day of 10:01 without a break", "Luxemburg",
              {work("2026-03-02 07:00", "2026-03-02 17:01"), work("2026-03-08 10:00", "2026-03-08 11:00")}, {},
              "2026-03-01", "2026-03-31",
              {QStringLiteral("daily 2026-03-02 601/600"), QStringLiteral("sunday 2026-03-08 60/0")}});

    // ---- United Kingdom: WTR reg. 12 (20 uninterrupted minutes over 6 h), reg. 10 (11 h).
    c.append({"UK exactly 6:00 needs no break", "United Kingdom",
              {work("2026-03-02 08:00", "2026-03-02 11:00"), work("2026-03-02 11:10", "2026-03-02 12:00"),
               work("2026-03-02 12:10", "2026-03-02 14:20")},
              {}, "2026-03-01", "2026-03-31", {}});
    c.append({"UK two breaks of 10 minutes after 6:01", "United Kingdom",
              {work("2026-03-02 08:00", "2026-03-02 11:00"), work("2026-03-02 11:10", "2026-03-02 12:00"),
               work("2026-03-02 12:10", "2026-03-02 14:21")},
              {}, "2026-03-01", "2026-03-31", {QStringLiteral("break 2026-03-02 0/20")}});
    c.append({"UK long Sunday and rest of 10 hours", "United Kingdom",
              {work("2026-03-08 06:00", "2026-03-08 19:00", 20), work("2026-03-09 05:00", "2026-03-09 09:00")}, {},
              "2026-03-01", "2026-03-31", {QStringLiteral("rest 2026-03-08..2026-03-09 600/660")}});
    return c;
}

TEST(WorkTimeCheck, HandWorkedCases) {
    ASSERT_TRUE(shipped().ok()) << shipped().problems.first().message.toStdString();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const CountryRules* rules = shipped().find(QString::fromUtf8(c.country));
        ASSERT_NE(rules, nullptr);
        QStringList found;
        for (const Finding& f : CheckWorkTime(c.entries, c.holidays, *rules, c.off, day(c.from), day(c.to)))
            found << brief(f);
        EXPECT_EQ(found.join(QStringLiteral("; ")).toStdString(), c.expected.join(QStringLiteral("; ")).toStdString());
    }
}

// Every finding names the law it comes from and when that was checked.
TEST(WorkTimeCheck, FindingsCarryTheirLaw) {
    const CountryRules* de = shipped().find(QStringLiteral("Deutschland"));
    ASSERT_NE(de, nullptr);
    const QList<Finding> findings = CheckWorkTime({work("2026-03-04 07:00", "2026-03-04 18:00", 30)}, {}, *de, {},
                                                  day("2026-03-01"), day("2026-03-31"));
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings[0].source.law, QStringLiteral("ArbZG § 4 Satz 1"));
    EXPECT_EQ(findings[1].source.law, QStringLiteral("ArbZG § 3 Satz 2"));
    EXPECT_EQ(findings[1].source.checked, day("2026-12-13"));
}

// The entries a check needs reach to the whole reference periods touching the range.
TEST(WorkTimeCheck, ReferencePeriodsAndSpan) {
    struct Row {
        const char* name;
        AverageLimit limit;
        const char* day;
        const char* from;
        const char* to;
    };
    const Row rows[] = {
        {"24 weeks across New Year", {2880, 24, 0, {}}, "2026-01-01", "2025-11-03", "2026-04-19"},
        {"a calendar week", {2880, 1, 0, {}}, "2026-03-08", "2026-03-02", "2026-03-08"},
        {"a quarter", {2280, 0, 3, {}}, "2026-03-31", "2026-01-01", "2026-03-31"},
        {"six months before the anchor", {2280, 0, 6, {}}, "2000-08-15", "2000-07-01", "2000-12-31"},
        {"a week before the anchor", {2880, 1, 0, {}}, "2000-12-31", "2000-12-25", "2000-12-31"},
    };
    for (const Row& r : rows) {
        const Span s = ReferencePeriod(r.limit, day(r.day));
        EXPECT_EQ(s.from, day(r.from)) << r.name;
        EXPECT_EQ(s.to, day(r.to)) << r.name;
    }
    const CountryRules* de = shipped().find(QStringLiteral("Deutschland"));
    ASSERT_NE(de, nullptr);
    const Span span = EntriesNeeded(*de, day("2026-01-01"), day("2026-01-31"));
    EXPECT_EQ(span.from, day("2025-11-03"));
    EXPECT_EQ(span.to, day("2026-04-19"));
}

} // namespace
