// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FakeSink.h"

namespace hf::watcher::test {

// Store and profile of the watcher in memory.
class FakeBackend : public WatcherBackend {
public:
    // Each write goes through this sink, so a test sets the sink's reachable flag or its fails,
    // overlaps and closed predicates to choose what writeAll reports.
    FakeSink sink;
    bool connected = true;
    // lastProjectId returns this for any time asked. It starts as the first entry of source's
    // project list.
    QString last = QStringLiteral("P7");
    ProjectSource source{{QStringLiteral("P7"), QStringLiteral("P8")}, false};
    // setLoggedOn and setLoggedOff append the stamped time in call order. setLoggedOn ignores its
    // second argument, so only times can be checked.
    QList<QDateTime> loggedOn, loggedOff;

    Result writeAll(const QList<Entry>& e) override { return sink.writeAll(e); }
    bool isConnected() const override { return connected; }
    QString user() const override { return QStringLiteral("anna"); }
    QString userName() const override { return QStringLiteral("Anna Berg"); }
    QString lastProjectId(const QDateTime&) override { return last; }
    ProjectSource projectSource() override { return source; }
    void setLoggedOn(const QDateTime& at, const QString&) override { loggedOn << at; }
    void setLoggedOff(const QDateTime& at) override { loggedOff << at; }
    QString databaseKey() const override { return QStringLiteral("fake"); }
};

} // namespace hf::watcher::test
