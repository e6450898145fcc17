// SPDX-License-Identifier: GPL-3.0-or-later
#include "colSummary.h"
#include "clsSummary.h"
#include "modAccounting.h"
#include "services/Trace.h"

#include <algorithm>

namespace hf {

// Month and year are written without padding, so Key("u", 3, 2024) gives "u 3/2024" and never "u
// 03/2024"; callers must build keys only through this function for lookups to match.
QString colSummary::Key(const QString& user, int month, int year) {
    return user + QLatin1Char(' ') + QString::number(month) + QLatin1Char('/') + QString::number(year);
}

// When the key is already taken, the duplicate is traced and the fresh summary is returned but
// stored nowhere, so nothing done with it reaches the collection. A summary added with an empty
// key is kept only in the order list and can be reached only by position.
std::shared_ptr<clsSummary> colSummary::Add(const QString& key) {
    auto s = std::make_shared<clsSummary>();
    if (!key.isEmpty()) {
        if (m_byKey.contains(key)) {
            FuncTrace("colSummary.Add").error(QStringLiteral("Information: key already present Source : ") + key);
            return s;
        }
        m_byKey.insert(key, s);
    }
    m_order.push_back({key, s});
    return s;
}

// QHash::value yields a default-constructed, null pointer for a key that is absent.
std::shared_ptr<clsSummary> colSummary::Item(const QString& key) const { return m_byKey.value(key); }

std::shared_ptr<clsSummary> colSummary::Item(int position) const {
    if (position < 0 || position >= Count())
        return nullptr;
    return m_order[std::size_t(position)].summary;
}

void colSummary::Remove(const QString& key) {
    if (key.isEmpty() || !m_byKey.remove(key))
        return;
    // The hash removal has already succeeded, and a key is held at most once, so find_if finds
    // exactly the matching entry here.
    m_order.erase(std::find_if(m_order.begin(), m_order.end(), [&](const Entry& e) { return e.key == key; }));
}

void colSummary::Remove(int position) {
    if (position < 0 || position >= Count())
        return;
    const auto it = m_order.begin() + position;
    if (!it->key.isEmpty())
        m_byKey.remove(it->key);
    m_order.erase(it);
}

// Months are compared as running numbers: for 12/2023 the limit is 24287, so 1/2024 (24288) is
// dropped. The hash is cleaned first, while the entries are still intact, because remove_if leaves
// moved-from entries behind.
void colSummary::RemoveAfter(const QString& user, int month, int year) {
    const int limit = MonthIndex(month, year);
    const auto later = [&](const Entry& e) {
        return e.summary->User() == user && MonthIndex(e.summary->Month(), e.summary->Year()) > limit;
    };
    for (const Entry& e : m_order)
        if (later(e) && !e.key.isEmpty())
            m_byKey.remove(e.key);
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), later), m_order.end());
}

} // namespace hf
