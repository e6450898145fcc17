// SPDX-License-Identifier: GPL-3.0-or-later
// A profile's data out to a plain database file and back in under another name; the
// import is all or nothing, and only file stores take part.
#include "StoreFixture.h"
#include "exports/ProfileExchange.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>

using namespace hf;
using namespace hf::exports;
using namespace hf::test;

namespace {

// Runs once per store back end through HF_INSTANTIATE_STORE_TESTS. Each test starts with two
// profiles: Anna, with three entries and rights 2, and Bert, with two entries and rights 3.
class ProfileExchangeTest : public StoreFixture {
protected:
    void SetUp() override {
        // The base SetUp must come first because it prepares the store that db() returns.
        StoreFixture::SetUp();
        addUser(QStringLiteral("Anna"), 3, 2);
        addUser(QStringLiteral("Bert"), 2, 3);
    }
    // An ASSERT inside this helper ends only the helper, not the calling test; the failed
    // statement is printed with it.
    void exec(const QString& sql) { ASSERT_TRUE(db().ExecSQL(sql)) << sql.toStdString(); }
    // Entry i is an 8-hour span on 6 May 2024 plus i days. It starts at 07:00 for Anna and 09:00
    // for anyone else, with project "<user>-<i>". For example, Bert's second entry runs 7 May
    // 09:00 to 17:00 as "Bert-1". Weekly hours are entries times 10: 30 for Anna and 20 for Bert.
    // Later checks use this to tell whose rules row is stored.
    void addUser(const QString& user, int entries, int rights) {
        for (int i = 0; i < entries; ++i) {
            const QDateTime start(QDate(2024, 5, 6 + i), QTime(user == QLatin1String("Anna") ? 7 : 9, 0));
            exec(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt) VALUES ('%1', %2, %3, '%1-%4')")
                     .arg(user, db().formatDate(start), db().formatDate(start.addSecs(8 * 3600))).arg(i));
        }
        exec(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden, Wochentage) VALUES ('%1', %2, 5)").arg(user).arg(entries * 10));
        exec(QStringLiteral("INSERT INTO AnwenderRechte (Anwender, Rechte) VALUES ('%1', %2)").arg(user).arg(rights));
    }
    // The user's entries as "start project" lines.
    QStringList entries(const QString& user) {
        QStringList out;
        // Ordering by start makes two lists comparable regardless of insert order; a null result
        // set yields an empty list.
        ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT Angemeldet, Projekt FROM Status WHERE Anwender='%1' ORDER BY Angemeldet").arg(user));
        for (; rs && !rs->isEOF(); rs->MoveNext())
            out << rs->Fields(0).toString() + QLatin1Char(' ') + rs->Fields(1).toString();
        return out;
    }
    qlonglong rights(const QString& user) {
        // The tests compare this with a rights value such as 3, so count() gives the selected
        // value here, not a number of rows.
        return count(QStringLiteral("SELECT Rechte FROM AnwenderRechte WHERE Anwender='%1'").arg(user));
    }
    QString file(const QString& name) const { return scratchFolder() + QLatin1Char('/') + name; }
    QString scratchFolder() const { return m_dir.path(); }

    // QTemporaryDir deletes its folder and contents when the fixture is destroyed, so each test
    // starts with no files.
    QTemporaryDir m_dir;
};

// On a file store, Anna is exported and imported as Bert. Bert's entries then match Anna's, his
// weekly hours become her 30, and his rights stay 3.
TEST_P(ProfileExchangeTest, AnnasDataImportedAsBertsReplaceHisAndKeepHisRights) {
    const QString plain = file(QStringLiteral("Austausch.mdb"));
    if (backend() != Backend::File) {
        // A server store offers neither direction and changes nothing.
        EXPECT_FALSE(CanExchangeProfiles(db()));
        EXPECT_FALSE(ExportProfile(db(), plain, QStringLiteral("Anna")));
        EXPECT_FALSE(QFile::exists(plain));
        // Bert's entries are recorded first so the refused import can be shown to have changed
        // nothing.
        const QStringList bert = entries(QStringLiteral("Bert"));
        EXPECT_FALSE(ImportProfile(db(), plain, QStringLiteral("Anna"), QStringLiteral("Bert")));
        EXPECT_EQ(entries(QStringLiteral("Bert")), bert);
        return;
    }
    ASSERT_TRUE(ExportProfile(db(), plain, QStringLiteral("Anna")));
    // Only the exported profile goes into the file, so it lists just Anna.
    EXPECT_EQ(ProfilesIn(plain), QStringList{QStringLiteral("Anna")});
    // The plain file is readable without any password.
    EXPECT_FALSE(ImportProfile(db(), db().GetDatabasePath(), QStringLiteral("Anna"), QStringLiteral("Bert")));

    const QStringList anna = entries(QStringLiteral("Anna"));
    ASSERT_EQ(anna.size(), 3);
    ASSERT_TRUE(ImportProfile(db(), plain, QStringLiteral("Anna"), QStringLiteral("Bert")));
    QStringList asBert = entries(QStringLiteral("Bert"));
    // The " Anna-" project prefix is rewritten the same way on both lists, so the comparison
    // covers start times and entry numbers.
    asBert.replaceInStrings(QStringLiteral(" Anna-"), QStringLiteral(" X-"));
    QStringList expected = anna;
    expected.replaceInStrings(QStringLiteral(" Anna-"), QStringLiteral(" X-"));
    EXPECT_EQ(asBert, expected);
    EXPECT_EQ(entries(QStringLiteral("Anna")), anna);   // the source name is untouched here
    // 30 is Anna's value (3 entries times 10), while Bert's own was 20, so his rules row was
    // replaced.
    EXPECT_EQ(count(QStringLiteral("SELECT Wochenstunden FROM Regeln WHERE Anwender='Bert'")), 30);
    // Rights are this store's business; a file cannot hand them out.
    EXPECT_EQ(rights(QStringLiteral("Bert")), 3);

    // A file without profiles offers nothing to import.
    const QString empty = file(QStringLiteral("Leer.mdb"));
    { clsDatabase e; e.SetDatabasePathInSecure(empty); ASSERT_TRUE(e.isConnected()); }
    // A database file created just by connecting holds no profiles.
    EXPECT_TRUE(ProfilesIn(empty).isEmpty());
}

// The profile export writes into the file it is given: never through a link.
TEST_P(ProfileExchangeTest, ExportRefusesALinkAsTarget) {
    if (backend() != Backend::File)
        GTEST_SKIP() << "the export is offered for file stores only";
    const QString victim = file(QStringLiteral("own.txt"));
    {
        QFile v(victim);
        // The target file is filled with known content so any write through the link would show.
        ASSERT_TRUE(v.open(QIODevice::WriteOnly) && v.write("mine") == 4);
    }
    const QString link = file(QStringLiteral("plant.mdb"));
    // QFile::link makes a symbolic link on Unix. The export must fail, and the file behind the
    // link must still read "mine".
    ASSERT_TRUE(QFile::link(victim, link));
    EXPECT_FALSE(ExportProfile(db(), link, QStringLiteral("Anna")));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("mine"));
}

// A trigger aborts the insert of Bert's rules row. That step comes after his entries are replaced,
// so only a full rollback leaves his entries and his weekly hours of 20 as they were.
TEST_P(ProfileExchangeTest, AFailingImportLeavesTheProfileAsItWas) {
    if (backend() != Backend::File)
        GTEST_SKIP() << "the import is offered for file stores only (see the test above)";
    const QString plain = file(QStringLiteral("Austausch.mdb"));
    ASSERT_TRUE(ExportProfile(db(), plain, QStringLiteral("Anna")));
    const QStringList bert = entries(QStringLiteral("Bert"));
    // The rules row is written after the entries were replaced: refusing it must undo all.
    exec(QStringLiteral("CREATE TRIGGER hf_refuse BEFORE INSERT ON Regeln WHEN NEW.Anwender='Bert' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(ImportProfile(db(), plain, QStringLiteral("Anna"), QStringLiteral("Bert")));
    EXPECT_EQ(entries(QStringLiteral("Bert")), bert);
    EXPECT_EQ(count(QStringLiteral("SELECT Wochenstunden FROM Regeln WHERE Anwender='Bert'")), 20);
    // The store goes on working.
    exec(QStringLiteral("DROP TRIGGER hf_refuse"));
    // The same import succeeds once the trigger is gone, so the failed attempt left nothing open
    // that would block the store.
    EXPECT_TRUE(ImportProfile(db(), plain, QStringLiteral("Anna"), QStringLiteral("Bert")));
}

TEST_P(ProfileExchangeTest, ImportCommandOutcomes) {
    const QString plain = file(QStringLiteral("Austausch.mdb"));
    QStringList offered;
    // choose(answer) builds a profile chooser. It records the offered profiles plus
    // "current:<name>" in offered, then returns answer; std::nullopt stands for the user
    // cancelling.
    auto choose = [&](const std::optional<QString>& answer) {
        // offered is captured by reference and outlives every call; answer is captured by value
        // because the outer argument dies when choose returns.
        return [&offered, answer](const QStringList& profiles, const QString& current) {
            offered = profiles;
            offered << QStringLiteral("current:") + current;
            return answer;
        };
    };
    if (backend() != Backend::File) {
        // On a server store the chooser is never called, so offered stays empty.
        EXPECT_EQ(RunImport(db(), plain, QStringLiteral("Bert"), choose(QStringLiteral("Anna"))), ImportOutcome::NotOffered);
        EXPECT_TRUE(offered.isEmpty());
        return;
    }
    const QStringList bert = entries(QStringLiteral("Bert"));
    // A source path equal to the store's own file gives SameFile.
    EXPECT_EQ(RunImport(db(), db().GetDatabasePath(), QStringLiteral("Bert"), choose(QStringLiteral("Anna"))), ImportOutcome::SameFile);
    { clsDatabase e; e.SetDatabasePathInSecure(plain); ASSERT_TRUE(e.isConnected()); }
    // The freshly created file has no profiles, so the result is NoProfiles and the chooser is
    // never asked.
    EXPECT_EQ(RunImport(db(), plain, QStringLiteral("Bert"), choose(QStringLiteral("Anna"))), ImportOutcome::NoProfiles);
    EXPECT_TRUE(offered.isEmpty());   // no dialog for a file without profiles
    ASSERT_TRUE(ExportProfile(db(), plain, QStringLiteral("Anna")));
    EXPECT_EQ(RunImport(db(), plain, QStringLiteral("Bert"), choose(std::nullopt)), ImportOutcome::Cancelled);
    // The chooser saw the file's only profile, and the current profile was passed as
    // "current:Bert".
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Anna"), QStringLiteral("current:Bert")}));
    EXPECT_EQ(entries(QStringLiteral("Bert")), bert);
    EXPECT_EQ(RunImport(db(), plain, QStringLiteral("Bert"), choose(QStringLiteral("Anna"))), ImportOutcome::Imported);
    // After a successful import, Bert holds Anna's three entries.
    EXPECT_EQ(entries(QStringLiteral("Bert")).size(), 3);
}

// A file handed in for an import is only read, and what it holds passes the rules every entry
// command applies, or nothing of it is stored. On both back ends: hfctl imports into either.
class CraftedImportTest : public ProfileExchangeTest {
protected:
    // A plain file with Anna's rules and one sound entry, plus the statements given.
    QString craft(const QString& name, const QStringList& extra, bool rulesTable = true) {
        // Creates a new file store at path and fills it with Anna's rules (40 hours) and one sound
        // entry, 6 May 08:00 to 12:00 with 30 minutes' pause, then the extra statements. With
        // rulesTable false, the rules insert is left out and the Regeln table is dropped.
        const QString path = file(name);
        clsDatabase src;
        src.SetDatabasePathInSecure(path);
        EXPECT_TRUE(src.isConnected());
        QStringList sql = {QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden, Wochentage) VALUES ('Anna', 40, 5)"),
                           QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Pause) VALUES "
                                          "('Anna', '2024-05-06 08:00:00', '2024-05-06 12:00:00', 'P', '1899-12-30 00:30:00')")};
        if (!rulesTable)
            sql = QStringList{sql[1], QStringLiteral("DROP TABLE Regeln")};
        // Each statement is checked on its own, so a crafted row the store itself rejects is
        // reported by its text.
        for (const QString& s : sql + extra)
            EXPECT_TRUE(src.ExecSQL(s)) << s.toStdString();
        // Closing before returning ensures the import reads a complete file and no second
        // connection is open.
        src.CloseDatabase();
        return path;
    }
    static QByteArray digest(const QString& path) {
        QFile f(path);
        // A SHA-256 of the whole file shows any write to the source; a file that cannot be opened
        // gives an empty array.
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    }
    // Adds a row for Anna with, by default, project 'P', no kind and zero pause. Pauses are stored
    // as a time on 1899-12-30, so "00:30:00" there means 30 minutes.
    static QString entry(const char* start, const char* end, const QString& more = QStringLiteral("'P', NULL, '1899-12-30 00:00:00'")) {
        return QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Spezial, Pause) VALUES ('Anna', '%1', '%2', %3)")
            .arg(QLatin1String(start), QLatin1String(end), more);
    }
};

TEST_P(CraftedImportTest, EachInvalidEntryRefusesTheWholeFileNamingIt) {
    using profileimport::EntryFault;
    struct Case {
        const char* name;
        QString row;
        EntryFault fault;
    };
    const QString longProject = QString(40, QLatin1Char('p'));
    const QString longRemark = QString(2001, QLatin1Char('r'));
    // Each case adds one bad row beside the sound entry. For example, the 6 May 11:00 to 13:00 row
    // overlaps the crafted 08:00 to 12:00 one, and a 5-hour pause cannot fit in a 1-hour span.
    const Case cases[] = {
        {"end before start", entry("2024-05-07 12:00:00", "2024-05-07 08:00:00"), EntryFault::EndNotAfterStart},
        {"overlapping pair", entry("2024-05-06 11:00:00", "2024-05-06 13:00:00"), EntryFault::Overlaps},
        {"5 h pause in 1 h", entry("2024-05-07 08:00:00", "2024-05-07 09:00:00", QStringLiteral("'P', NULL, '1899-12-30 05:00:00'")),
         EntryFault::PauseTooLong},
        {"kind Q", entry("2024-05-07 08:00:00", "2024-05-07 09:00:00", QStringLiteral("'P', 'Q', NULL")), EntryFault::UnknownKind},
        {"three days", entry("2024-05-07 08:00:00", "2024-05-10 08:00:00"), EntryFault::SpansDays},
        {"year 2150", entry("2150-05-07 08:00:00", "2150-05-07 09:00:00"), EntryFault::OutOfRange},
        {"vacation of 20 h", entry("2024-05-07 02:00:00", "2024-05-07 22:00:00", QStringLiteral("'P', 'U', NULL")),
         EntryFault::AbsenceTooLong},
        {"project of 40", entry("2024-05-07 08:00:00", "2024-05-07 09:00:00", QStringLiteral("'%1', NULL, NULL").arg(longProject)),
         EntryFault::ProjectTooLong},
        {"remark of 2001",
         QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Bemerkung) VALUES ('Anna', '2024-05-07 08:00:00', "
                        "'2024-05-07 09:00:00', '%1')").arg(longRemark),
         EntryFault::RemarkTooLong},
    };
    const QStringList bert = entries(QStringLiteral("Bert"));
    int n = 0;
    for (const Case& c : cases) {
        // Numbering gives each case a fresh file, so only one bad row is present at a time.
        const QString path = craft(QStringLiteral("bad%1.mdb").arg(++n), {c.row});
        const QByteArray before = digest(path);
        const profileimport::Result r = profileimport::Import(db(), path, QStringLiteral("Anna"), QStringLiteral("Bert"));
        EXPECT_EQ(r.problem, profileimport::Problem::BadEntry) << c.name;
        EXPECT_EQ(r.fault, c.fault) << c.name;
        // A positive sourceId identifies the offending row in the file.
        EXPECT_GT(r.sourceId, 0) << c.name;
        EXPECT_EQ(entries(QStringLiteral("Bert")), bert) << c.name;
        EXPECT_EQ(digest(path), before) << c.name;   // the file is only read
    }
}

TEST_P(CraftedImportTest, RightsAndLockRowsStayThisStoresAndTheSourceIsLeftAlone) {
    // Anna's rights and lock rows in the file must not carry over to the target profile.
    const QString path = craft(QStringLiteral("rights.mdb"), {QStringLiteral("INSERT INTO AnwenderRechte (Anwender, Rechte) VALUES ('Anna', 3)"),
                                                              QStringLiteral("INSERT INTO GesperrteAnwender (Anwender) VALUES ('Anna')")});
    const QByteArray before = digest(path);
    // The modification time is kept as well, since a write that leaves the content equal would not
    // change the digest.
    const qint64 mtime = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    // Carla does not exist yet, so the import creates her profile from the file.
    const profileimport::Result r = profileimport::Import(db(), path, QStringLiteral("Anna"), QStringLiteral("Carla"));
    ASSERT_TRUE(r.ok()) << profileimport::Describe(r, path, QStringLiteral("Anna")).toStdString();
    EXPECT_EQ(entries(QStringLiteral("Carla")).size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Anwender='Carla'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GesperrteAnwender WHERE Anwender='Carla'")), 0);
    // Into an existing profile: its rights stay as they were.
    ASSERT_TRUE(profileimport::Import(db(), path, QStringLiteral("Anna"), QStringLiteral("Bert")).ok());
    EXPECT_EQ(rights(QStringLiteral("Bert")), 3);
    EXPECT_EQ(digest(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified().toMSecsSinceEpoch(), mtime);
}

TEST_P(CraftedImportTest, AFileWithoutRulesIsRefusedAndTheProfileStays) {
    const QStringList bert = entries(QStringLiteral("Bert"));
    const QString noTable = craft(QStringLiteral("norules.mdb"), {}, false);
    const QByteArray before = digest(noTable);
    profileimport::Result r = profileimport::Import(db(), noTable, QStringLiteral("Anna"), QStringLiteral("Bert"));
    // Besides the problem, the result names the missing table.
    EXPECT_EQ(r.problem, profileimport::Problem::MissingTable);
    EXPECT_EQ(r.table, QStringLiteral("Regeln"));
    EXPECT_EQ(digest(noTable), before);   // not given the missing table behind one's back
    const QString noRow = craft(QStringLiteral("norow.mdb"), {QStringLiteral("DELETE FROM Regeln")});
    // The Regeln table exists but has no row for Anna, which gives NoProfile instead of
    // MissingTable.
    EXPECT_EQ(profileimport::Import(db(), noRow, QStringLiteral("Anna"), QStringLiteral("Bert")).problem,
              profileimport::Problem::NoProfile);
    EXPECT_EQ(entries(QStringLiteral("Bert")), bert);
    EXPECT_TRUE(db().GetUsers().contains(QStringLiteral("Bert")));
    // A path that does not exist gives Unreadable.
    EXPECT_EQ(profileimport::Import(db(), file(QStringLiteral("none.mdb")), QStringLiteral("Anna"), QStringLiteral("Bert")).problem,
              profileimport::Problem::Unreadable);
    // Reading a missing source must not create it as an empty database.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("none.mdb"))));
}

// Each fixture's tests run once for every store back end.
HF_INSTANTIATE_STORE_TESTS(ProfileExchangeTest);
HF_INSTANTIATE_STORE_TESTS(CraftedImportTest);

} // namespace
