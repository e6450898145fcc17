// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "clsDatabase.h"
#include "DatabaseAccountingQueries.h"
#include "DatabaseEntries.h"
#include "DatabaseOpening.h"
#include "DatabaseProtection.h"
#include "DatabaseSchema.h"
#include "DatabaseUsers.h"
#include "SqlText.h"

#include <QElapsedTimer>
#include <map>
#include <array>
#include <optional>

namespace hf {

struct clsDatabase::Private {
    explicit Private(clsDatabase& db)
        : opening(db, *this), protection(db, *this), schema(db), users(db), entries(db), accounting(db) {}

    std::unique_ptr<Engine> engine;
    QString location;
    int kind = 0;                          // 0 none yet, 1 file, 2 server
    std::optional<Dialect> dialect;        // follows the connection, or ForceDialect
    QString current;                       // the key the open file answers to
    std::optional<QString> pending;        // new password for the next exclusive opening
    clsLocalize strings;
    qint64 rowsAffected = 0;
    QString lastError;                     // description of the last failed statement
    QString lastErrorSource;               // and where it came from (a server's SQLSTATE)
    int txDepth = 0;
    bool txFailed = false;
    bool rememberLocation = true;
    std::function<void(const QString&)> observer;
    const Engine* closedMonthsOn = nullptr;   // the connection seen keeping closed months
    QString closedMonthsAt;                   // and its location
    bool closedMonthsPresent = false;
    // ReadAlongNextRead: the reads still to send, and the results kept for their first use,
    // each with the time since it was read.
    std::function<QStringList(const clsDatabase&)> readAlong;
    struct Ahead {
        ResultSetPtr rs;
        QElapsedTimer age;
    };
    std::map<QString, Ahead> readAhead;

    bool connected() const { return engine && engine->isOpen(); }

    // The parts behind the facade.
    DatabaseOpening opening;
    DatabaseProtection protection;
    DatabaseSchema schema;
    DatabaseUsers users;
    DatabaseEntries entries;
    DatabaseAccountingQueries accounting;
};

// Error line of the log-and-go-on handlers.
inline QString ErrorText(const DbError& e) {
    return QStringLiteral("Information: ") + e.description + QStringLiteral(" Source : ") + e.source;
}

} // namespace hf
