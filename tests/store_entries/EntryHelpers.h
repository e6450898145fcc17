// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading back what the store wrote, for the entry, accounting and user tests.
#include "StoreFixture.h"
#include "store/StoreValues_p.h"

#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace hf::test {

struct StoredEntry {
    int id = 0;
    QDateTime start, end;
    QString project;
    QVariant remark, kind;   // invalid when NULL
    int pauseSeconds = 0;
};

// "08:00-10:00" on the entry's own day; enough to compare the shapes of a day.
inline QString span(const StoredEntry& e) {
    return e.start.toString(QStringLiteral("dd.HH:mm")) + QLatin1Char('-') + e.end.toString(QStringLiteral("dd.HH:mm"));
}

inline QList<StoredEntry> entriesOf(clsDatabase& db, const QString& user) {
    QList<StoredEntry> list;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * FROM Status WHERE Anwender='") + clsDatabase::quote(user)
                                  + QStringLiteral("' ORDER BY Angemeldet, ID"));
    EXPECT_TRUE(rs != nullptr);
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        StoredEntry e;
        e.id = rs->Fields(QStringLiteral("ID")).toInt();
        e.start = storevalues::toDateTime(rs->Fields(QStringLiteral("Angemeldet")));
        e.end = storevalues::toDateTime(rs->Fields(QStringLiteral("Abgemeldet")));
        e.project = clsDatabase::deQuote(rs->Fields(QStringLiteral("Projekt")));
        e.remark = rs->Fields(QStringLiteral("Bemerkung"));
        e.kind = rs->Fields(QStringLiteral("Spezial"));
        e.pauseSeconds = storevalues::pauseSeconds(rs->Fields(QStringLiteral("Pause")));
        list.append(e);
    }
    return list;
}

inline QStringList spansOf(clsDatabase& db, const QString& user) {
    QStringList l;
    for (const StoredEntry& e : entriesOf(db, user))
        l << span(e);
    return l;
}

// Monday 5 April 2004 is day 5.
inline QDateTime apr(int day, int h, int m = 0) { return QDateTime(QDate(2004, 4, day), QTime(h, m)); }

// Adds an entry without asking, for setting the scene.
inline void put(clsDatabase& db, const QString& user, const QDateTime& s, const QDateTime& e,
                const QString& project = QStringLiteral("P"), const QString& pause = {}, const QString& kind = {}) {
    QString p = pause;
    ASSERT_EQ(db.AddNewEntry(user, s, e, project, {}, p, kind, false, false), clsDatabase::EntryResult::Stored);
}

// Writes a row as it stands, bypassing the entry rules (entries over midnight, test data).
inline void insertRaw(clsDatabase& db, const QString& user, const QDateTime& s, const QDateTime& e,
                      const QString& kind = {}, const QString& project = QStringLiteral("P"), int pauseMinutes = 0) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("insert into status (anwender,angemeldet,abgemeldet,projekt,spezial,pause) values ('")
                           + clsDatabase::quote(user) + QStringLiteral("', ") + db.formatDate(s) + QStringLiteral(", ")
                           + db.formatDate(e) + QStringLiteral(", '") + project + QStringLiteral("', ")
                           + (kind.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + kind + QLatin1Char('\''))
                           + QStringLiteral(", ")
                           + db.formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(pauseMinutes * 60)))
                           + QLatin1Char(')')));
}

} // namespace hf::test
