// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf {

class clsDatabase;

// One named value of the table Parameter.
class clsParameter {
public:
    // True when the name has a row; the value is then kept (trimmed, NULL as empty).
    bool Init(clsDatabase& store, const QString& name);
    QString Value() const { return m_value; }
    // Inserts or updates the row; false when not connected or the write failed.
    bool setValue(const QString& value);
    bool exists() const { return m_exists; }
    // The last read or write failed (as opposed to: there is no such row).
    bool failed() const { return m_failed; }

private:
    clsDatabase* m_store = nullptr;
    QString m_name;
    QString m_value;
    bool m_exists = false;
    bool m_failed = false;
};

} // namespace hf
