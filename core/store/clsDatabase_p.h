// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "clsDatabase.h"
#include "DatabaseAccountingQueries.h"
#include "DatabaseEntries.h"
#include "SqlText.h"

#include <QElapsedTimer>
#include <map>
#include <array>
#include <optional>

namespace hf {

struct clsDatabase::Private {
    std::unique_ptr<Engine> engine;
    QString location;
    int kind = 0;                          // 0 none yet, 1 file, 2 server
    std::optional<Dialect> dialect;        // follows the connection, or ForceDialect
    // The passwords an opening tries, each from its own source.
    struct Candidates {
        QString local;    // derived from the computer's name
        QString domain;   // derived from the domain controller's name
        QString saved;    // from the desktop's keyring (or the settings)
        QString given;    // typed in for this one opening
    } candidates;
    QString current;
    std::optional<QString> pending;        // new password for the next exclusive opening
    clsLocalize strings;
    qint64 rowsAffected = 0;
    QString lastError;                     // description of the last failed statement
    QString lastErrorSource;               // and where it came from (a server's SQLSTATE)
    int txDepth = 0;
    bool txFailed = false;
    bool rememberLocation = true;
    std::function<void(const QString&)> observer;
    // A user's start read with the profile (QueryProfileWithStart): it serves the store's
    // next statement only, if that is GetUserStart of the same user within a second.
    struct StartRead {
        QString user;
        UserStart start;
        QElapsedTimer age;
    };
    std::optional<StartRead> startWithProfile;
    const Engine* closedMonthsOn = nullptr;   // the connection seen keeping closed months
    QString closedMonthsAt;                   // and its location
    bool closedMonthsPresent = false;
    // ReadAlongNextRead: the reads still to send, and the results kept for their first use.
    std::function<QStringList(const clsDatabase&)> readAlong;
    std::map<QString, ResultSetPtr> readAhead;
    QElapsedTimer readAheadAge;
    // The parts the facade forwards to, each made on first use.
    std::unique_ptr<DatabaseEntries> entryPart;
    std::unique_ptr<DatabaseAccountingQueries> accountingPart;
    DatabaseEntries& entries(clsDatabase& db);
    DatabaseAccountingQueries& accounting(clsDatabase& db);

    bool connected() const { return engine && engine->isOpen(); }
};

// Error line of the log-and-go-on handlers.
inline QString ErrorText(const DbError& e) {
    return QStringLiteral("Information: ") + e.description + QStringLiteral(" Source : ") + e.source;
}

} // namespace hf
