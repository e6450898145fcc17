// A profile's data out to a plain database file and back in under another name; the
// import is all or nothing, and only file stores take part.
#include "StoreFixture.h"
#include "exports/ProfileExchange.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace hf;
using namespace hf::exports;
using namespace hf::test;

namespace {

class ProfileExchangeTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addUser(QStringLiteral("Anna"), 3, 2);
        addUser(QStringLiteral("Bert"), 2, 3);
    }
    void exec(const QString& sql) { ASSERT_TRUE(db().ExecSQL(sql)) << sql.toStdString(); }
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
        ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT Angemeldet, Projekt FROM Status WHERE Anwender='%1' ORDER BY Angemeldet").arg(user));
        for (; rs && !rs->isEOF(); rs->MoveNext())
            out << rs->Fields(0).toString() + QLatin1Char(' ') + rs->Fields(1).toString();
        return out;
    }
    qlonglong rights(const QString& user) {
        return count(QStringLiteral("SELECT Rechte FROM AnwenderRechte WHERE Anwender='%1'").arg(user));
    }
    QString file(const QString& name) const { return scratchFolder() + QLatin1Char('/') + name; }
    QString scratchFolder() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

TEST_P(ProfileExchangeTest, AnnasDataImportedAsBertsReplaceHisAndKeepHisRights) {
    const QString plain = file(QStringLiteral("Austausch.mdb"));
    if (backend() != Backend::File) {
        // A server store offers neither direction and changes nothing.
        EXPECT_FALSE(CanExchangeProfiles(db()));
        EXPECT_FALSE(ExportProfile(db(), plain, QStringLiteral("Anna")));
        EXPECT_FALSE(QFile::exists(plain));
        const QStringList bert = entries(QStringLiteral("Bert"));
        EXPECT_FALSE(ImportProfile(db(), plain, QStringLiteral("Anna"), QStringLiteral("Bert")));
        EXPECT_EQ(entries(QStringLiteral("Bert")), bert);
        return;
    }
    ASSERT_TRUE(ExportProfile(db(), plain, QStringLiteral("Anna")));
    EXPECT_EQ(ProfilesIn(plain), QStringList{QStringLiteral("Anna")});
    // The plain file is readable without any password.
    EXPECT_FALSE(ImportProfile(db(), db().GetDatabasePath(), QStringLiteral("Anna"), QStringLiteral("Bert")));

    const QStringList anna = entries(QStringLiteral("Anna"));
    ASSERT_EQ(anna.size(), 3);
    ASSERT_TRUE(ImportProfile(db(), plain, QStringLiteral("Anna"), QStringLiteral("Bert")));
    QStringList asBert = entries(QStringLiteral("Bert"));
    asBert.replaceInStrings(QStringLiteral(" Anna-"), QStringLiteral(" X-"));
    QStringList expected = anna;
    expected.replaceInStrings(QStringLiteral(" Anna-"), QStringLiteral(" X-"));
    EXPECT_EQ(asBert, expected);
    EXPECT_EQ(entries(QStringLiteral("Anna")), anna);   // the source name is untouched here
    EXPECT_EQ(count(QStringLiteral("SELECT Wochenstunden FROM Regeln WHERE Anwender='Bert'")), 30);
    // Rights are this store's business; a file cannot hand them out.
    EXPECT_EQ(rights(QStringLiteral("Bert")), 3);

    // A file without profiles offers nothing to import.
    const QString empty = file(QStringLiteral("Leer.mdb"));
    { clsDatabase e; e.SetDatabasePathInSecure(empty); ASSERT_TRUE(e.isConnected()); }
    EXPECT_TRUE(ProfilesIn(empty).isEmpty());
}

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
    EXPECT_TRUE(ImportProfile(db(), plain, QStringLiteral("Anna"), QStringLiteral("Bert")));
}

TEST_P(ProfileExchangeTest, ImportCommandOutcomes) {
    const QString plain = file(QStringLiteral("Austausch.mdb"));
    QStringList offered;
    auto choose = [&](const std::optional<QString>& answer) {
        return [&offered, answer](const QStringList& profiles, const QString& current) {
            offered = profiles;
            offered << QStringLiteral("current:") + current;
            return answer;
        };
    };
    if (backend() != Backend::File) {
        EXPECT_EQ(RunImport(db(), plain, QStringLiteral("Bert"), choose(QStringLiteral("Anna"))), ImportOutcome::NotOffered);
        EXPECT_TRUE(offered.isEmpty());
        return;
    }
    const QStringList bert = entries(QStringLiteral("Bert"));
    EXPECT_EQ(RunImport(db(), db().GetDatabasePath(), QStringLiteral("Bert"), choose(QStringLiteral("Anna"))), ImportOutcome::SameFile);
    { clsDatabase e; e.SetDatabasePathInSecure(plain); ASSERT_TRUE(e.isConnected()); }
    EXPECT_EQ(RunImport(db(), plain, QStringLiteral("Bert"), choose(QStringLiteral("Anna"))), ImportOutcome::NoProfiles);
    EXPECT_TRUE(offered.isEmpty());   // no dialog for a file without profiles
    ASSERT_TRUE(ExportProfile(db(), plain, QStringLiteral("Anna")));
    EXPECT_EQ(RunImport(db(), plain, QStringLiteral("Bert"), choose(std::nullopt)), ImportOutcome::Cancelled);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Anna"), QStringLiteral("current:Bert")}));
    EXPECT_EQ(entries(QStringLiteral("Bert")), bert);
    EXPECT_EQ(RunImport(db(), plain, QStringLiteral("Bert"), choose(QStringLiteral("Anna"))), ImportOutcome::Imported);
    EXPECT_EQ(entries(QStringLiteral("Bert")).size(), 3);
}

HF_INSTANTIATE_STORE_TESTS(ProfileExchangeTest);

} // namespace
