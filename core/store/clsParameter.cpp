// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsParameter.h"
#include "clsDatabase.h"

#include "services/Trace.h"

namespace hf {

// Clears every field before the lookup, so a failed or missing row leaves an empty value and never
// the one read for an earlier name.
bool clsParameter::Init(clsDatabase& store, const QString& name) {
    FuncTrace trace("clsParameter.Init", name);
    m_store = &store;
    m_name = name;
    m_value.clear();
    m_exists = false;
    m_failed = false;
    // The name is passed through quote before it goes between the single quotes of the SQL
    // literal.
    ResultSetPtr rs = store.QuerySQL(QStringLiteral("SELECT * FROM Parameter WHERE Parameter = '")
                                     + clsDatabase::quote(name) + QLatin1Char('\''));
    // A null result set means the query itself failed; that sets failed, unlike a missing row.
    if (!rs) {
        m_failed = true;
        return false;
    }
    // No row: returns false with exists and failed both left false.
    if (rs->isEOF())
        return false;
    m_value = clsDatabase::deQuote(rs->Fields(QStringLiteral("Value")));
    m_exists = true;
    return true;
}

bool clsParameter::setValue(const QString& value) {
    FuncTrace trace("clsParameter.Value", m_name);
    if (!m_store || !m_store->isConnected())
        return false;
    const QString n = clsDatabase::quote(m_name);
    const QString v = clsDatabase::quote(value);
    // The existence check and the write share one transaction. Each step in ok runs only if the
    // previous one succeeded, so the commit happens only after a good write.
    Transaction tx(*m_store);
    ResultSetPtr rs = m_store->QuerySQL(QStringLiteral("SELECT * FROM Parameter WHERE Parameter='") + n + QLatin1Char('\''));
    // The SELECT decides the statement: the first save of a name inserts a row, and every later
    // save updates it.
    const bool ok = tx.active() && rs
                    && m_store->ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO Parameter (Parameter, Value) VALUES ('")
                                                          + n + QStringLiteral("' , '") + v + QStringLiteral("')")
                                                    : QStringLiteral("UPDATE Parameter SET Value='") + v
                                                          + QStringLiteral("' WHERE Parameter='") + n + QLatin1Char('\''))
                    && tx.commit();
    m_failed = !ok;
    if (ok) {
        // Kept trimmed, as Init keeps it, so the cached value matches what a later read would
        // give.
        m_value = value.trimmed();
        m_exists = true;
    }
    return ok;
}

} // namespace hf
