// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountingFixture.h"
#include "holidays/modHolidays.h"

namespace hf::test {

void AccountingFixture::SetUp() {
    m_scratch = std::make_unique<ScratchLocation>(GetParam());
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
