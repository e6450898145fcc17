// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixture.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <unistd.h>

namespace hf::test {
namespace {

QString serverPart(const QString& connect) {
    // The 5 is the length of "ODBC;": "ODBC;DSN=x" gives "DSN=x" for the engine, and a string
    // without that prefix passes unchanged.
    const int at = connect.indexOf(QLatin1String("ODBC;"));
    return at < 0 ? connect : connect.mid(at + 5);
}

QString withDatabase(const QString& connect, const QString& name) {
    // The pattern matches a DATABASE key in any case, with optional spaces, at the start or after
    // ";". The replacement keeps that ";" through \1: "ODBC;DSN=x;database = a" with name b gives
    // "ODBC;DSN=x;DATABASE=b". Without such a key, one is appended.
    static const QRegularExpression db(QStringLiteral("(^|;)\\s*DATABASE\\s*=[^;]*"), QRegularExpression::CaseInsensitiveOption);
    QString out = connect;
    if (out.contains(db))
        out.replace(db, QStringLiteral("\\1DATABASE=") + name);
    else
        out += QStringLiteral(";DATABASE=") + name;
    return out;
}

// The test server's own database, for creating and dropping the scratch databases.
std::unique_ptr<Engine> adminEngine(QString* error) {
    // Connects to the database configured in the environment rather than to a scratch one, since
    // PostgreSQL cannot drop the database the session is connected to.
    auto engine = MakeOdbcEngine();
    if (const DbError e = engine->open(serverPart(OdbcConnectString()), QString(), false)) {
        *error = QStringLiteral("cannot reach the test server: ") + e.description;
        return nullptr;
    }
    return engine;
}

} // namespace

std::vector<Backend> StoreBackends() {
    // The file back end is always tested. PostgreSQL is added only when a connect string is set,
    // so otherwise each parameterised test runs once.
    std::vector<Backend> b{Backend::File};
    if (!OdbcConnectString().isEmpty())
        b.push_back(Backend::PostgreSQL);
    return b;
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    // The suffix of the test names, e.g. Backends/TransactionTest.Name/File.
    return info.param == Backend::File ? "File" : "PostgreSQL";
}

ScratchLocation::ScratchLocation(Backend backend) : m_backend(backend) {
    if (backend == Backend::File) {
        // Only a path is set, with no file made, so the store's first opening has to create it.
        m_location = m_dir.filePath(QStringLiteral("Horaflux.mdb"));
        return;
    }
    static std::atomic<int> serial{0};
    // The process id, a per-process counter and a random number keep names apart across parallel
    // test processes, tests in one process and leftovers of earlier runs, e.g. "hf_4711_0_123456".
    m_database = QStringLiteral("hf_%1_%2_%3")
                     .arg(::getpid())
                     .arg(serial++)
                     .arg(QRandomGenerator::global()->bounded(1000000));
    // On any failure m_location stays empty and m_error says why; ScratchFixture::SetUp asserts on
    // that.
    if (auto admin = adminEngine(&m_error)) {
        if (const DbError e = admin->execute(QStringLiteral("CREATE DATABASE ") + m_database))
            m_error = QStringLiteral("CREATE DATABASE failed: ") + e.description;
        else
            m_location = withDatabase(OdbcConnectString(), m_database);
    }
}

ScratchLocation::~ScratchLocation() {
    // File locations have no m_database and need no drop (QTemporaryDir removes the folder). An
    // empty location means the database was never created.
    if (m_database.isEmpty() || m_location.isEmpty())
        return;
    QString error;
    if (auto admin = adminEngine(&error))
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_database + QStringLiteral(" WITH (FORCE)"));
}

std::unique_ptr<Engine> ScratchLocation::rawEngine(const QString& password) const {
    if (m_backend == Backend::File) {
        auto engine = MakeFileEngine();
        // Opens the file when it exists, else creates it with the password. Errors are non-fatal
        // test failures, and the engine is returned anyway.
        DbError e = QFileInfo::exists(m_location) ? engine->open(m_location, password, false)
                                                   : engine->create(m_location, password);
        EXPECT_FALSE(e) << e.description.toStdString();
        return engine;
    }
    auto engine = MakeOdbcEngine();
    // On the server the password argument is not used; the connect string carries the credentials.
    const DbError e = engine->open(serverPart(m_location), QString(), false);
    EXPECT_FALSE(e) << e.description.toStdString();
    return engine;
}

void ScratchFixture::SetUp() {
    m_scratch = std::make_unique<ScratchLocation>(GetParam());
    ASSERT_TRUE(m_scratch->error().isEmpty()) << m_scratch->error().toStdString();
}

void StoreFixture::SetUp() {
    ScratchFixture::SetUp();
    // An ASSERT in the base SetUp only returns from that function, so this check stops a failed
    // location from being opened.
    if (HasFatalFailure())
        return;
    m_db = std::make_unique<clsDatabase>();
    m_db->SetDatabasePath(location());
    ASSERT_TRUE(m_db->isConnected()) << "store did not open " << location().toStdString();
}

void StoreFixture::TearDown() {
    m_db.reset();   // before the scratch database goes
}

std::unique_ptr<clsDatabase> StoreFixture::openStore() {
    auto db = std::make_unique<clsDatabase>();
    db->SetDatabasePath(location());
    EXPECT_TRUE(db->isConnected());
    return db;
}

qlonglong QueryCount(clsDatabase& db, const QString& sql) {
    ResultSetPtr rs = db.QuerySQL(sql);
    // A null result means the query failed and an empty one has no first row. Both give -1, while
    // a real count of zero gives 0.
    if (!rs || rs->isEOF())
        return -1;
    return rs->Fields(0).toLongLong();
}

StoreHelperProcess::StoreHelperProcess(const QStringList& arguments, bool wait) {
    m_process.start(QStringLiteral(HF_STORE_HELPER), arguments);
    if (wait)
        waitReady();
}

bool StoreHelperProcess::waitReady() {
    // Waits up to 60 s per round for new output. It stops once "ready" appears in a chunk, or when
    // a round brings nothing or the process ends.
    while (!m_ready && m_process.waitForReadyRead(60000))
        m_ready = m_process.readAllStandardOutput().contains("ready");
    return m_ready;
}

StoreHelperProcess::~StoreHelperProcess() {
    // Kills a helper that is still running, so none outlives its test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void StoreHelperProcess::kill() {
    m_process.kill();   // SIGKILL: no handler, no clean-up
    m_process.waitForFinished();
}

int StoreHelperProcess::finish() {
    // Closing stdin ends the helper's wait loop so that it can exit.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(60000))
        return -1;
    // A crash or kill yields -1 instead of an exit code that means nothing.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString StoreHelperProcess::errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

} // namespace hf::test
