// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Clock.h"

#include <gtest/gtest.h>
#include <QThread>

using hf::Clock;

// Checks that pinning the clock to a fixed moment makes now() start there and keep advancing with
// real time, while today() reports the pinned date.
TEST(Clock, PinnedTimeRunsOn) {
    const QDateTime at(QDate(2004, 5, 17), QTime(8, 7, 29));
    Clock::setNow(at);
    const QDateTime first = Clock::now();
    EXPECT_GE(first, at);
    EXPECT_LT(first, at.addSecs(5));
    QThread::msleep(20);
    EXPECT_GT(Clock::now(), first);
    EXPECT_EQ(Clock::today(), QDate(2004, 5, 17));
}
