// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/clsSummary.h"
#include "accounting/colSummary.h"

#include <gtest/gtest.h>

using namespace hf;

// Items keep their insertion order for positional access. Only non-empty keys can be looked up by
// key.
TEST(ColSummary, KeyedAndPositionalAccess) {
    EXPECT_EQ(colSummary::Key(QStringLiteral("jdoe"), 3, 2004), QStringLiteral("jdoe 3/2004"));
    colSummary c;
    const auto a = c.Add(QStringLiteral("jdoe 3/2004"));
    const auto unkeyed = c.Add(QString());
    const auto b = c.Add(QStringLiteral("jdoe 4/2004"));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(QStringLiteral("jdoe 3/2004")), a);
    EXPECT_EQ(c.Item(0), a);
    EXPECT_EQ(c.Item(1), unkeyed);
    EXPECT_EQ(c.Item(2), b);
    EXPECT_EQ(c.Item(QStringLiteral("jdoe 5/2004")), nullptr);   // absent: none, no failure
    EXPECT_EQ(c.Item(3), nullptr);
    EXPECT_EQ(c.Item(QString()), nullptr);                         // unkeyed items only by position

    // A key that is taken keeps its summary.
    c.Add(QStringLiteral("jdoe 3/2004"));
    // Adding a key that is already present adds no item.
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(QStringLiteral("jdoe 3/2004")), a);

    // Removing by position shifts the later items down, so b moves from 2 to 1.
    c.Remove(1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(1), b);
    c.Remove(QStringLiteral("jdoe 3/2004"));
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(QStringLiteral("jdoe 3/2004")), nullptr);
    // An unknown key or an index out of range removes nothing.
    c.Remove(QStringLiteral("nobody"));
    c.Remove(7);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(0), b);
}
