// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/TimeSlices.h"

#include <gtest/gtest.h>

using namespace hf::slices;

namespace {

// Monday 5 April 2004 .. Wednesday 7 April 2004.
QDateTime t(int day, int h, int m, int s = 0) { return QDateTime(QDate(2004, 4, day), QTime(h, m, s)); }

struct SplitCase {
    const char* name;
    QDateTime start, end;
    QList<Interval> expected;
};

TEST(SplitAtMidnight, Table) {
    const SplitCase cases[] = {
        {"same day unchanged, seconds kept", t(5, 8, 0, 15), t(5, 12, 30, 45), {{t(5, 8, 0, 15), t(5, 12, 30, 45)}}},
        {"Monday 22:00 to Wednesday 06:30: three pieces", t(5, 22, 0), t(7, 6, 30),
         {{t(5, 22, 0), t(5, 23, 59)}, {t(6, 0, 1), t(6, 23, 59)}, {t(7, 0, 1), t(7, 6, 30)}}},
        {"22:00 to midnight keeps 22:00-23:59 only", t(5, 22, 0), t(6, 0, 0), {{t(5, 22, 0), t(5, 23, 59)}}},
        {"ending at 00:01 drops the last piece", t(5, 22, 0), t(6, 0, 1), {{t(5, 22, 0), t(5, 23, 59)}}},
        {"ending at 00:02 keeps one minute", t(5, 22, 0), t(6, 0, 2),
         {{t(5, 22, 0), t(5, 23, 59)}, {t(6, 0, 1), t(6, 0, 2)}}},
        {"seconds dropped across midnight", t(5, 23, 0, 40), t(6, 1, 0, 50),
         {{t(5, 23, 0), t(5, 23, 59)}, {t(6, 0, 1), t(6, 1, 0)}}},
        {"starting 23:59:30 loses the first piece", t(5, 23, 59, 30), t(6, 3, 0), {{t(6, 0, 1), t(6, 3, 0)}}},
        {"end before start", t(5, 12, 0), t(5, 11, 0), {}},
        {"empty interval", t(5, 12, 0), t(5, 12, 0), {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitAtMidnight(c.start, c.end), c.expected) << c.name;
}

TEST(Pause, ParseAndWrite) {
    struct { const char* text; std::optional<int> seconds; } cases[] = {
        {"", 0}, {"  ", 0}, {"00:00:00", 0}, {"1:00", 3600}, {"0:40", 2400}, {"00:30:15", 1815},
        {"23:59:59", 86399}, {"24:00", std::nullopt}, {"1:60", std::nullopt}, {"abc", std::nullopt},
        {"-1:00", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePause(QString::fromLatin1(c.text)), c.seconds) << c.text;
    EXPECT_EQ(PauseText(2400), QStringLiteral("00:40:00"));
    EXPECT_EQ(PauseText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(PauseText(3600 * 9 + 61), QStringLiteral("09:01:01"));
}

TEST(PlanEntry, PauseCappedAndCarried) {
    // A 1:00 pause on a 0:40 entry becomes 0:40.
    EntryPlan p = PlanEntry(t(5, 10, 0), t(5, 10, 40), 3600);
    ASSERT_EQ(p.pieces.size(), 1);
    EXPECT_EQ(p.pieces[0].pauseSeconds, 2400);
    EXPECT_TRUE(p.pauseCapped);
    EXPECT_EQ(p.finalPauseSeconds, 2400);

    // Across midnight the pause lies once: the short first piece keeps what fits, the next
    // piece the rest.
    p = PlanEntry(t(5, 23, 30), t(6, 4, 0), 3600);
    ASSERT_EQ(p.pieces.size(), 2);
    EXPECT_EQ(p.pieces[0].pauseSeconds, 29 * 60);
    EXPECT_EQ(p.pieces[1].pauseSeconds, 31 * 60);
    EXPECT_FALSE(p.pauseCapped);
    EXPECT_EQ(p.finalPauseSeconds, 3600);

    // A night shift 22:00-02:00 with a 0:30 pause: 0:30 of pause in all, not on each day.
    p = PlanEntry(t(5, 22, 0), t(6, 2, 0), 1800);
    ASSERT_EQ(p.pieces.size(), 2);
    EXPECT_EQ(p.pieces[0].pauseSeconds + p.pieces[1].pauseSeconds, 1800);
    EXPECT_EQ(p.pieces[0].pauseSeconds, 1800);

    // A pause that fits is handed on untouched.
    p = PlanEntry(t(5, 8, 0), t(5, 17, 0), 1800);
    EXPECT_FALSE(p.pauseCapped);
    EXPECT_EQ(p.pieces[0].pauseSeconds, 1800);
}

// Whatever would be deleted, cut or trimmed is asked about, an identical interval too (its
// project and remark would go); a shared boundary is no excuse: 08:09-08:15 under
// 07:30-08:15 would be deleted, so the user is asked.
TEST(Replaces, EverythingSharingTime) {
    const Interval added{t(5, 10, 0), t(5, 12, 0)};
    struct { const char* name; Interval existing; bool expected; } cases[] = {
        {"contains", {t(5, 8, 0), t(5, 17, 0)}, true},
        {"strictly inside", {t(5, 10, 30), t(5, 11, 30)}, true},
        {"starts before, ends inside", {t(5, 9, 0), t(5, 11, 0)}, true},
        {"starts inside, ends after", {t(5, 11, 30), t(5, 13, 0)}, true},
        {"same start, ends after", {t(5, 10, 0), t(5, 13, 0)}, true},
        {"same start, ends inside: deleted", {t(5, 10, 0), t(5, 11, 0)}, true},
        {"starts inside, same end: deleted", {t(5, 11, 0), t(5, 12, 0)}, true},
        {"starts before, same end: trimmed", {t(5, 9, 0), t(5, 12, 0)}, true},
        {"identical", {t(5, 10, 0), t(5, 12, 0)}, true},
        {"touches before", {t(5, 8, 0), t(5, 10, 0)}, false},
        {"touches after", {t(5, 12, 0), t(5, 14, 0)}, false},
        {"apart", {t(5, 13, 0), t(5, 14, 0)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Replaces(c.existing, added), c.expected) << c.name;
}

// The pause of an entry cut in two lies once in the pieces: 07:45-16:30 with 0:45 pause
// is 8.00 h of work; cutting out 10:00-12:00 leaves 2:15 and 4:30, which must hold 6.00 h.
TEST(SplitPause, ThePauseStaysOnce) {
    struct { const char* name; int pause; qint64 first, second; std::pair<int, int> expected; } cases[] = {
        {"fits the first piece", 45 * 60, 135 * 60, 270 * 60, {45 * 60, 0}},
        {"the rest on the next piece", 3 * 3600, 2 * 3600, 5 * 3600, {2 * 3600, 3600}},
        {"more than both pieces: capped", 5 * 3600, 3600, 3600, {3600, 3600}},
        {"no pause", 0, 3600, 3600, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitPause(c.pause, c.first, c.second), c.expected) << c.name;
}

// Stored texts are compared as the store keeps them.
TEST(StoredFields, AsTheStoreKeepsThem) {
    EXPECT_EQ(StoredFields(QString(), QStringLiteral(" r "), QString(), 60), StoredFields(QStringLiteral("NN"), QStringLiteral("r"), QString(), 60));
    EXPECT_NE(StoredFields(QStringLiteral("A"), QString(), QString(), 0), StoredFields(QStringLiteral("B"), QString(), QString(), 0));
    EXPECT_NE(StoredFields(QStringLiteral("A"), QString(), QString(), 0), StoredFields(QStringLiteral("A"), QString(), QStringLiteral("U"), 0));
    EXPECT_NE(StoredFields(QStringLiteral("A"), QString(), QString(), 0), StoredFields(QStringLiteral("A"), QString(), QString(), 60));
}

TEST(PlanOverlaps, DeleteSplitTrim) {
    const Interval added{t(5, 10, 0), t(5, 12, 0)};
    // 10:00-12:00 over 08:00-17:00: cut in two around it.
    QList<Overlap> p = PlanOverlaps({{1, {t(5, 8, 0), t(5, 17, 0)}}}, added);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].fate, Fate::Split);
    EXPECT_EQ(p[0].kept, (Interval{t(5, 8, 0), t(5, 10, 0)}));
    EXPECT_EQ(p[0].keptAfter, (Interval{t(5, 12, 0), t(5, 17, 0)}));

    // Over 09:00-11:00, 10:30-11:30 and 11:30-13:00: trim, delete, trim.
    p = PlanOverlaps({{1, {t(5, 9, 0), t(5, 11, 0)}}, {2, {t(5, 10, 30), t(5, 11, 30)}}, {3, {t(5, 11, 30), t(5, 13, 0)}}},
                     added);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].fate, Fate::TrimEnd);
    EXPECT_EQ(p[0].kept, (Interval{t(5, 9, 0), t(5, 10, 0)}));
    EXPECT_EQ(p[1].fate, Fate::Delete);
    EXPECT_EQ(p[2].fate, Fate::TrimStart);
    EXPECT_EQ(p[2].kept, (Interval{t(5, 12, 0), t(5, 13, 0)}));

    // The identical interval is replaced; touching neighbours stay as they are.
    p = PlanOverlaps({{1, {t(5, 8, 0), t(5, 10, 0)}}, {2, {t(5, 10, 0), t(5, 12, 0)}}, {3, {t(5, 12, 0), t(5, 13, 0)}}},
                     added);
    EXPECT_EQ(p[0].fate, Fate::Keep);
    EXPECT_EQ(p[1].fate, Fate::Delete);
    EXPECT_EQ(p[2].fate, Fate::Keep);

    // Same start reaching beyond: its head goes. A second container (overlapping old data)
    // is not split again but loses its head.
    p = PlanOverlaps({{1, {t(5, 10, 0), t(5, 13, 0)}}}, added);
    EXPECT_EQ(p[0].fate, Fate::TrimStart);
    EXPECT_EQ(p[0].kept, (Interval{t(5, 12, 0), t(5, 13, 0)}));
    p = PlanOverlaps({{1, {t(5, 8, 0), t(5, 17, 0)}}, {2, {t(5, 9, 0), t(5, 14, 0)}}}, added);
    EXPECT_EQ(p[0].fate, Fate::Split);
    EXPECT_EQ(p[1].fate, Fate::TrimStart);
    EXPECT_EQ(p[1].kept, (Interval{t(5, 12, 0), t(5, 14, 0)}));
}

} // namespace
