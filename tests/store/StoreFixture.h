// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Store tests on every back end: the SQLCipher file always, PostgreSQL when
// HORAFLUX_TEST_ODBC holds a connect string. Link hf_store_fixture and write
//
//   class MyTest : public hf::test::StoreFixture {};
//   TEST_P(MyTest, Something) { db().ExecSQL(...); EXPECT_EQ(count("SELECT ..."), 1); }
//   HF_INSTANTIATE_STORE_TESTS(MyTest);
//
// Every test gets a fresh, empty database (a file in a temporary folder, or a database of
// its own on the server, dropped afterwards) opened by a store with the schema in place.
#include "ScriptedUi.h"
#include "store/clsDatabase.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace hf::test {

enum class Backend { File, PostgreSQL };

std::vector<Backend> StoreBackends();
std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

// A fresh database location for one test. File: a path in a temporary folder, no file
// yet. PostgreSQL: a new database on the test server, dropped with this object.
class ScratchLocation {
public:
    explicit ScratchLocation(Backend backend);
    ~ScratchLocation();
    ScratchLocation(const ScratchLocation&) = delete;
    ScratchLocation& operator=(const ScratchLocation&) = delete;

    Backend backend() const { return m_backend; }
    // File path, or "ODBC;..." connect string.
    QString location() const { return m_location; }
    // Empty when the location is usable, else why not.
    QString error() const { return m_error; }
    // A raw engine connected to the location (the file is made when missing), for
    // building layouts the store would not make itself.
    std::unique_ptr<Engine> rawEngine(const QString& password = {}) const;
    QString folder() const { return m_dir.path(); }

private:
    Backend m_backend;
    QTemporaryDir m_dir;
    QString m_location;
    QString m_database;   // server database name
    QString m_error;
};

// First column of the first row as a number; -1 when the query failed or found nothing.
qlonglong QueryCount(clsDatabase& db, const QString& sql);

// Fixture with a scratch location only.
class ScratchFixture : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    Backend backend() const { return GetParam(); }
    QString location() const { return m_scratch->location(); }
    ScratchLocation& scratch() { return *m_scratch; }

    ScriptedUi ui;   // answers every message with its default button

private:
    std::unique_ptr<ScratchLocation> m_scratch;
};

// Fixture with a connected store on the scratch location.
class StoreFixture : public ScratchFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    clsDatabase& db() { return *m_db; }
    // Another store on the same location (as a second program would open it).
    std::unique_ptr<clsDatabase> openStore();
    qlonglong count(const QString& sql) { return QueryCount(*m_db, sql); }
    static qlonglong count(clsDatabase& db, const QString& sql) { return QueryCount(db, sql); }

private:
    std::unique_ptr<clsDatabase> m_db;
};

// A second process working on a database through the store: see StoreHelper.cpp for
// the modes. It prints "ready" when it has done its part and waits for its stdin to close.
class StoreHelperProcess {
public:
    // Starts the helper and, unless wait is false, waits for its "ready".
    explicit StoreHelperProcess(const QStringList& arguments, bool wait = true);
    ~StoreHelperProcess();
    bool waitReady();
    bool ready() const { return m_ready; }
    void kill();
    // Closes stdin and waits; returns the exit code (-1 when it did not end normally).
    int finish();
    QString errors();

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace hf::test

#define HF_INSTANTIATE_STORE_TESTS(Suite)                                                            \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::ValuesIn(::hf::test::StoreBackends()),   \
                             ::hf::test::BackendName)
