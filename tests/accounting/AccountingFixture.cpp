#include "AccountingFixture.h"
#include "TestEnvironment.h"
#include "holidays/modHolidays.h"
#include "store/engines/Engine.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <unistd.h>

namespace hf::test {
namespace {

QString serverPart(const QString& connect) {
    const int at = connect.indexOf(QLatin1String("ODBC;"));
    return at < 0 ? connect : connect.mid(at + 5);
}

QString withDatabase(const QString& connect, const QString& name) {
    static const QRegularExpression db(QStringLiteral("(^|;)\\s*DATABASE\\s*=[^;]*"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = connect;
    if (out.contains(db))
        out.replace(db, QStringLiteral("\\1DATABASE=") + name);
    else
        out += QStringLiteral(";DATABASE=") + name;
    return out;
}

std::unique_ptr<Engine> adminEngine(QString* error) {
    auto engine = MakeOdbcEngine();
    if (const DbError e = engine->open(serverPart(OdbcConnectString()), QString(), false)) {
        *error = QStringLiteral("cannot reach the test server: ") + e.description;
        return nullptr;
    }
    return engine;
}

} // namespace

std::vector<Backend> AccountingBackends() {
    std::vector<Backend> b{Backend::File};
    if (!OdbcConnectString().isEmpty())
        b.push_back(Backend::PostgreSQL);
    return b;
}

std::string AccountingBackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::File ? "File" : "PostgreSQL";
}

ScratchDatabase::ScratchDatabase(Backend backend) {
    if (backend == Backend::File) {
        m_location = m_dir.filePath(QStringLiteral("Horaflux.mdb"));
        return;
    }
    static std::atomic<int> serial{0};
    m_database = QStringLiteral("hf_acc_%1_%2_%3")
                     .arg(::getpid())
                     .arg(serial++)
                     .arg(QRandomGenerator::global()->bounded(1000000));
    if (auto admin = adminEngine(&m_error)) {
        if (const DbError e = admin->execute(QStringLiteral("CREATE DATABASE ") + m_database))
            m_error = QStringLiteral("CREATE DATABASE failed: ") + e.description;
        else
            m_location = withDatabase(OdbcConnectString(), m_database);
    }
}

ScratchDatabase::~ScratchDatabase() {
    if (m_database.isEmpty() || m_location.isEmpty())
        return;
    QString error;
    if (auto admin = adminEngine(&error))
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_database + QStringLiteral(" WITH (FORCE)"));
}

void AccountingFixture::SetUp() {
    m_scratch = std::make_unique<ScratchDatabase>(GetParam());
    ASSERT_TRUE(m_scratch->error().isEmpty()) << m_scratch->error().toStdString();
    m_db = std::make_unique<clsDatabase>();
    m_db->SetDatabasePath(m_scratch->location());
    ASSERT_TRUE(m_db->isConnected()) << "store did not open " << m_scratch->location().toStdString();
    ClearHolidayCalendarCache();   // calendars are cached per process by state and year
    // Far after every month the tests look at, so none is "the current month".
    Clock::setNow(QDateTime(QDate(2010, 6, 15), QTime(12, 0)));
}

void AccountingFixture::TearDown() {
    Clock::setNow({});
    ClearHolidayCalendarCache();
    m_db.reset();   // before the scratch database goes
    m_scratch.reset();
}

qlonglong AccountingFixture::count(const QString& sql) {
    ResultSetPtr rs = db().QuerySQL(sql);
    if (!rs || rs->isEOF())
        return -1;
    return rs->Fields(0).toLongLong();
}

} // namespace hf::test
