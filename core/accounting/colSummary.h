// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace hf {

class clsSummary;

// Summaries under their key (login name, blank, month, "/", year), in the order added.
class colSummary {
public:
    static QString Key(const QString& user, int month, int year);

    // A new, empty summary under the key (kept without a key when the key is empty).
    std::shared_ptr<clsSummary> Add(const QString& key);
    std::shared_ptr<clsSummary> Item(const QString& key) const;   // null when absent
    std::shared_ptr<clsSummary> Item(int position) const;         // 0-based; null when out of range
    void Remove(const QString& key);
    void Remove(int position);
    int Count() const { return int(m_order.size()); }
    // Drops every summary of the login name whose month lies after month/year.
    void RemoveAfter(const QString& user, int month, int year);

private:
    struct Entry {
        QString key;
        std::shared_ptr<clsSummary> summary;
    };
    std::vector<Entry> m_order;
    QHash<QString, std::shared_ptr<clsSummary>> m_byKey;
};

} // namespace hf
