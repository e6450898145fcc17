#include "Engine.h"

namespace hf {
namespace {
// Placeholder until the ODBC engine lands: every call fails cleanly.
class NoOdbcEngine final : public Engine {
public:
    DbError open(const QString&, const QString&, bool) override { return fail(); }
    DbError create(const QString&, const QString&) override { return fail(); }
    void close() override {}
    bool isOpen() const override { return false; }
    DbError execute(const QString&, qint64*) override { return fail(); }
    DbError query(const QString&, ResultSetPtr&) override { return fail(); }
    DbError begin() override { return fail(); }
    DbError commit() override { return fail(); }
    DbError rollback() override { return fail(); }
    DbError changePassword(const QString&, const QString&) override { return fail(); }
    QStringList tableNames() override { return {}; }
    QStringList columnNames(const QString&) override { return {}; }
    bool viewExists(const QString&) override { return false; }
    QString viewDefinition(const QString&) override { return {}; }
    Dialect dialect() const override { return Dialect::SqlServer; }
    QString connectText() const override { return {}; }
private:
    static DbError fail() { return {DbErr::Failed, QStringLiteral("ODBC is not available yet"), QStringLiteral("ODBC")}; }
};
} // namespace
std::unique_ptr<Engine> MakeOdbcEngine() { return std::make_unique<NoOdbcEngine>(); }
} // namespace hf
