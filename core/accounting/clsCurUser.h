// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QChar>
#include <QDateTime>
#include <QString>

namespace hf {

class clsDatabase;
class ResultSet;

// The profile of one time-recording user: identity, working rules, holiday state,
// rights, and the last logon and logoff stamps. Setters write straight through to their
// table; there is no separate save step. A profile never reloads itself.
class clsCurUser {
public:
    clsCurUser();

    // Loads the profile from the view Anwender; false when the user has no row there.
    bool Init(clsDatabase& db, const QString& user);
    // The reads Init sends, to send them along with an earlier message.
    static QStringList InitReads(const clsDatabase& db, const QString& user);
    // Loads the profile from a row of a query on Anwender that the caller holds.
    void InitFromRecord(clsDatabase& db, const ResultSet& row);
    // Gives the user a Regeln row when there is none yet.
    void Update();
    void SetAngemeldet(const QDateTime& at, const QString& computer);
    void SetAbgemeldet(const QDateTime& at);
    // Hours of one working day; the day does not change the result.
    double EstimatedWorktime(const QDateTime& day = {}) const;
    // Latest end among the entries that start in the month; NoDate when there is none.
    QDateTime GetLastEntryInMonth(int year, int month) const;

    const QString& User() const { return m_user; }
    const QString& UserName() const { return m_userName; }
    // The setters below return false when nothing was written (no connection, a failed
    // statement, or no row to write into).
    // A user without opening balances gets their row, holding the balances they read as.
    bool setUserName(const QString& name);
    const QString& Computer() const { return m_computer; }
    const QDateTime& Angemeldet() const { return m_angemeldet; }
    const QDateTime& Abgemeldet() const { return m_abgemeldet; }
    int Rechte() const { return m_rechte; }
    void setRechte(int rights);
    double Wochenstunden() const;
    double Wochentage() const;
    double fahrtzeitanrechnung() const { return m_fahrtzeit; }
    double Jahresurlaub() const { return m_jahresurlaub; }
    int LaenderID() const { return m_laenderId; }
    const QString& Land() const { return m_land; }
    const QString& Bundesland() const { return m_bundesland; }
    bool Selbststaendig() const { return m_selbststaendig; }
    bool setSelbststaendig(bool value);
    const QDateTime& ErsteAnmeldung() const { return m_ersteAnmeldung; }
    const QDateTime& LetzteAbmeldung() const { return m_letzteAbmeldung; }
    double MaximumOvertime() const { return m_maxOvertime; }
    bool setMaximumOvertime(double hours);
    // 'C', 'P' or '-' whatever the letter case stored.
    QChar OvertimeKey() const;
    bool setOvertimeKey(int code);

    bool hasRegeln() const { return m_hasRegeln; }
    clsDatabase* database() const { return m_db; }

private:
    void readRow(const ResultSet& row);
    bool updateRegeln(const QString& assignment);
    bool connected() const;

    clsDatabase* m_db = nullptr;
    QString m_user;
    QString m_userName;
    QString m_computer;
    QDateTime m_angemeldet;
    QDateTime m_abgemeldet;
    int m_rechte = 0;
    double m_wochenstunden = 0;
    double m_wochentage = 0;
    double m_fahrtzeit = 0;
    double m_jahresurlaub = 0;
    int m_laenderId = 0;
    QString m_land;
    QString m_bundesland;
    bool m_selbststaendig = false;
    QDateTime m_ersteAnmeldung;
    QDateTime m_letzteAbmeldung;
    double m_maxOvertime = 0;
    QString m_overtimeKey;
    bool m_hasRegeln = false;
};

} // namespace hf
