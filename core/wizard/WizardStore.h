// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace hf {

// Working rules of one user as the rules page shows and writes them.
struct RegelnValues {
    double Wochenstunden = 40;
    double Wochentage = 5;
    double Jahresurlaub = 30;
    double Fahrtzeitanrechnung = 0;
    int LaenderID = 0;
    bool Selbststaendig = false;
    int OvertimeKey = '-';   // '-' no cap, 'C' capped, 'P' capped and paid out
    double MaximumOvertime = 0;
};

// Opening balances of one user and the name printed on reports.
struct VorgabenValues {
    QString UserName;
    double RestUrlaub = 0;
    double RestUeberstunden = 0;
    double Krank = 0;
};

// One row of the holiday tables' country list: a whole country has Bundesland "-".
struct LaenderRow {
    int ID = 0;
    QString Land;
    QString Bundesland;
};

// What the wizard pages need of the store and of the profile they set up. The wizard's
// tag object; DatabaseWizardStore implements it over clsDatabase and clsCurUser, tests
// over a fake, so the pages can be driven without a database.
class WizardStore {
public:
    virtual ~WizardStore() = default;

    // ---- connection and protection ----
    virtual void SetDatabasePath(const QString& location) = 0;
    virtual QString GetDatabasePath() const = 0;
    virtual bool isConnected() const = 0;
    virtual QStringList GetStandardPasswords() const = 0;   // candidates 1..4 at index 0..3
    virtual QString GetCurrentPassword() const = 0;
    virtual QString GetNextPassword() const = 0;
    virtual bool SetPasswordForNextCycle(const QString& password) = 0;
    virtual bool SetPassword(const QString& password) = 0;
    // Asks the user for a database server; empty when none was chosen.
    virtual QString ChooseODBCSource() = 0;
    // Makes this store the program's store and loads the profile.
    virtual void MakeCurrent() = 0;

    // ---- holiday tables ----
    virtual QList<LaenderRow> Laender() = 0;

    // ---- profile of the user being set up ----
    virtual RegelnValues GetRegeln() = 0;
    // All or nothing; false when the values could not be stored.
    virtual bool SetRegeln(const RegelnValues& values) = 0;
    virtual VorgabenValues GetVorgaben() = 0;
    virtual bool SetVorgaben(const VorgabenValues& values) = 0;
    virtual bool Selbststaendig() = 0;
};

} // namespace hf
