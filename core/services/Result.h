// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outcome of a store or export operation. A failure carries two texts: the message,
// from the language files, for the person who asked; the cause (a path, a system or
// database error) for the log, where whoever looks into it can act on it.
#include <QString>
#include <utility>

namespace hf {

class [[nodiscard]] Result {
public:
    Result() = default;
    static Result Failure(QString message, QString cause = {}) {
        Result r;
        r.m_ok = false;
        r.m_message = std::move(message);
        r.m_cause = std::move(cause);
        return r;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString& message() const { return m_message; }
    const QString& cause() const { return m_cause; }

private:
    bool m_ok = true;
    QString m_message;
    QString m_cause;
};

} // namespace hf
