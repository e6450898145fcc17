// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "wizard/WizardStore.h"

#include <QFileInfo>

namespace hf::test {

// A store for driving the pages without a database: opening succeeds for any file
// location unless told otherwise, and every write is recorded.
class FakeWizardStore : public WizardStore {
public:
    // When false, SetDatabasePath still records the location but leaves the store disconnected, so
    // SetPassword then refuses every password.
    bool openSucceeds = true;
    QString location;
    bool connected = false;
    // Only the first entry matters to opening: it becomes the current password when nothing is
    // pending, so a plain successful open yields "LOCALKEY".
    QStringList standard{QStringLiteral("LOCALKEY"), QString(), QString(), QString()};
    QString current;
    // Queued by SetPasswordForNextCycle and used up by the next successful open; a failed open
    // leaves it queued.
    QString pending;
    QStringList opened;
    QStringList passwordsSet;
    int madeCurrent = 0;
    QString odbcChoice;
    QList<LaenderRow> laender;
    RegelnValues regeln;
    QList<RegelnValues> regelnWritten;
    VorgabenValues vorgaben;
    QList<VorgabenValues> vorgabenWritten;

    // Every call is appended to opened, failed ones too. On success the pending password wins over
    // the standard one: pending "neu" gives current "neu" and an empty pending; with nothing
    // pending current becomes "LOCALKEY".
    void SetDatabasePath(const QString& l) override {
        location = l;
        opened << l;
        connected = openSucceeds;
        if (connected) {
            current = pending.isEmpty() ? standard.value(0) : pending;
            pending.clear();
        }
    }
    QString GetDatabasePath() const override { return location; }
    bool isConnected() const override { return connected; }
    QStringList GetStandardPasswords() const override { return standard; }
    QString GetCurrentPassword() const override { return current; }
    QString GetNextPassword() const override { return pending; }
    // Asking for the password already in use returns false and keeps any earlier pending value.
    bool SetPasswordForNextCycle(const QString& p) override {
        if (p == current)
            return false;
        pending = p;
        return true;
    }
    bool passwordFails = false;
    // Only accepted passwords reach passwordsSet, so its length counts real changes, not attempts.
    bool SetPassword(const QString& p) override {
        if (!connected || p == current || passwordFails)
            return false;
        passwordsSet << p;
        current = p;
        return true;
    }
    QString ChooseODBCSource() override { return odbcChoice; }
    void MakeCurrent() override { ++madeCurrent; }
    QList<LaenderRow> Laender() override { return laender; }
    RegelnValues GetRegeln() override { return regeln; }
    // Shared by SetRegeln and SetVorgaben: a failing write changes neither the stored values nor
    // the written logs.
    bool storeFails = false;
    bool SetRegeln(const RegelnValues& v) override {
        if (storeFails)
            return false;
        regeln = v;
        regelnWritten << v;
        return true;
    }
    VorgabenValues GetVorgaben() override { return vorgaben; }
    bool SetVorgaben(const VorgabenValues& v) override {
        if (storeFails)
            return false;
        vorgaben = v;
        vorgabenWritten << v;
        return true;
    }
    // Read from the stored regeln, so a successful SetRegeln changes the answer.
    bool Selbststaendig() override { return regeln.Selbststaendig; }
};

} // namespace hf::test
