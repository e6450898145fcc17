// SPDX-License-Identifier: GPL-3.0-or-later
#include "Engine.h"

namespace hf {

ResultSet::ResultSet(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

// Names match case-insensitively, and a length mismatch skips the compare. Returns -1 when no
// column matches, which Fields turns into a null QVariant.
int ResultSet::columnIndex(const QString& column) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].size() == column.size() && m_columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ResultSet::Fields(const QString& column) const {
    return Fields(columnIndex(column));
}

// Reads from the row under the cursor. A negative index, EOF or an index past a short row's end
// gives an empty QVariant.
QVariant ResultSet::Fields(int index) const {
    if (isEOF() || index < 0) return {};
    const QVariantList& row = m_rows[m_pos];
    return index < row.size() ? row[index] : QVariant();
}

// Runs each statement through query in order. At the first failure it discards results already
// gathered and returns that error.
DbError Engine::queryBatch(const QStringList& sqls, std::vector<ResultSetPtr>& results) {
    results.clear();
    for (const QString& sql : sqls) {
        ResultSetPtr rs;
        if (DbError e = query(sql, rs)) {
            results.clear();
            return e;
        }
        results.push_back(std::move(rs));
    }
    return {};
}

} // namespace hf
