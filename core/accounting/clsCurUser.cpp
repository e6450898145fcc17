// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsCurUser.h"
#include "FieldValues_p.h"
#include "modAccounting.h"
#include "store/clsDatabase.h"
#include "services/Trace.h"

namespace hf {

using detail::IsNull;
using detail::NoDateValue;
using detail::ReadBool;
using detail::ReadDouble;
using detail::ReadInt;
using detail::ToDateTime;

// All four timestamps start at the store's no-date value, not at a null QDateTime.
clsCurUser::clsCurUser()
    : m_angemeldet(NoDateValue()), m_abgemeldet(NoDateValue()), m_ersteAnmeldung(NoDateValue()),
      m_letzteAbmeldung(NoDateValue()) {}

namespace {

// The user's row of the view Anwender, read without the view: the view groups every entry
// of every user before it can filter, while the first and last stamps of one user are two
// index seeks.
QString ProfileRowSql(const QString& user) {
    // LEFT JOINs keep the row when the user has no Laender, Vorgaben, AktAnwender or rights row;
    // those columns then come back NULL. A user without a Regeln row yields no row at all.
    const QString u = clsDatabase::quote(user);
    return QStringLiteral(
               "SELECT Regeln.Anwender, Regeln.MaxUeberstunden, Regeln.KeyUeberstunden, AnwenderRechte.Rechte, "
               "Regeln.Wochenstunden, Regeln.Wochentage, Regeln.Fahrtzeitanrechung, Regeln.Jahresurlaub, "
               "Regeln.Bundesland AS LaenderID, Laender.Land, Laender.Bundesland, Regeln.Selbststaendig, "
               "(SELECT Min(S1.Angemeldet) FROM Status S1 WHERE S1.Anwender = Regeln.Anwender) AS ErsteAnmeldung, "
               "(SELECT Max(S2.Abgemeldet) FROM Status S2 WHERE S2.Anwender = Regeln.Anwender) AS LetzteAbmeldung, "
               "AktAnwender.Anmeldung, AktAnwender.Abmeldung, AktAnwender.Computer, Vorgaben.Name "
               "FROM (((Regeln LEFT JOIN Laender ON Regeln.Bundesland = Laender.ID) LEFT JOIN Vorgaben ON "
               "Regeln.Anwender = Vorgaben.Anwender) LEFT JOIN AktAnwender ON Regeln.Anwender = AktAnwender.Anwender) "
               "LEFT JOIN AnwenderRechte ON Regeln.Anwender = AnwenderRechte.Anwender WHERE Regeln.Anwender = '")
        + u + QStringLiteral("'");
}

} // namespace

// Returns the profile statement together with the store's start reads, built from the same
// ProfileRowSql that Init uses.
QStringList clsCurUser::InitReads(const clsDatabase& db, const QString& user) {
    return db.ProfileWithStartReads(ProfileRowSql(user), user);
}

// False until Init or InitFromRecord has set m_db.
bool clsCurUser::connected() const { return m_db && m_db->isConnected(); }

bool clsCurUser::Init(clsDatabase& db, const QString& user) {
    FuncTrace trace("clsCurUser.Init", user);
    m_db = &db;
    m_user = user;
    // With the start of a balance, which usually follows: one round trip to a server.
    ResultSetPtr rs = db.QueryProfileWithStart(ProfileRowSql(user), user);
    // Without a Regeln row the display name falls back to the login name and m_hasRegeln stays
    // false, so Update will insert the row later.
    if (!rs || rs->isEOF()) {
        m_hasRegeln = false;
        m_userName = user;
        return false;
    }
    readRow(*rs);
    m_hasRegeln = true;
    return true;
}

// For a row the caller has already read. The row is assumed to exist, so m_hasRegeln is set
// without checking.
void clsCurUser::InitFromRecord(clsDatabase& db, const ResultSet& row) {
    FuncTrace trace("clsCurUser.InitFromRecord");
    m_db = &db;
    m_user = clsDatabase::deQuote(row.Fields(QStringLiteral("Anwender")));
    readRow(row);
    m_hasRegeln = true;
}

// m_db must be set first, because a NULL rights column takes the store's rights for new profiles.
void clsCurUser::readRow(const ResultSet& row) {
    auto f = [&row](const char* column) { return row.Fields(QString::fromLatin1(column)); };
    m_userName = clsDatabase::deQuote(f("Name"));
    m_computer = clsDatabase::deQuote(f("Computer"));
    m_angemeldet = ToDateTime(f("Anmeldung"));
    m_abgemeldet = ToDateTime(f("Abmeldung"));
    const QVariant rights = f("Rechte");
    if (IsNull(rights))
        m_rechte = m_db->NewProfilesRights();
    else
        ReadInt(rights, m_rechte);
    ReadDouble(f("Wochenstunden"), m_wochenstunden);
    ReadDouble(f("Wochentage"), m_wochentage);
    ReadDouble(f("Fahrtzeitanrechung"), m_fahrtzeit);
    ReadDouble(f("Jahresurlaub"), m_jahresurlaub);
    ReadInt(f("LaenderID"), m_laenderId);
    m_land = clsDatabase::deQuote(f("Land"));
    m_bundesland = clsDatabase::deQuote(f("Bundesland"));
    ReadBool(f("Selbststaendig"), m_selbststaendig);
    m_ersteAnmeldung = ToDateTime(f("ErsteAnmeldung"));
    m_letzteAbmeldung = ToDateTime(f("LetzteAbmeldung"));
    ReadDouble(f("MaxUeberstunden"), m_maxOvertime);
    m_overtimeKey = clsDatabase::deQuote(f("KeyUeberstunden"));
}

// A stored zero counts as unset and gives kDefaultHoursInWeek.
double clsCurUser::Wochenstunden() const { return m_wochenstunden == 0 ? kDefaultHoursInWeek : m_wochenstunden; }
// Same fallback for days. Because of it, EstimatedWorktime never divides by zero.
double clsCurUser::Wochentage() const { return m_wochentage == 0 ? kDefaultDaysInWeek : m_wochentage; }

// The key is kept as text and converted on each call.
QChar clsCurUser::OvertimeKey() const { return OvertimeKeyFromText(m_overtimeKey); }

// One UPDATE of the user's Regeln row; false unless it wrote a row.
bool clsCurUser::updateRegeln(const QString& assignment) {
    // Fails without a connection. A statement that runs but matches no row, because the user has
    // no Regeln row yet, also returns false.
    if (!connected())
        return false;
    return m_db->ExecSQL(QStringLiteral("UPDATE Regeln SET ") + assignment + QStringLiteral(" WHERE Anwender = '") +
                         clsDatabase::quote(m_user) + QStringLiteral("'")) &&
           m_db->RowsAffected() > 0;
}

bool clsCurUser::setUserName(const QString& name) {
    FuncTrace trace("clsCurUser.UserName");
    // The name is kept in memory even when the write below fails.
    m_userName = name;
    if (!connected())
        return false;
    const QString user = clsDatabase::quote(m_user);
    Transaction tx(*m_db);
    // An inactive transaction or a failed UPDATE returns false before commit, so the INSERT is
    // never attempted.
    if (!tx.active() ||
        !m_db->ExecSQL(QStringLiteral("UPDATE Vorgaben SET Name = '") + clsDatabase::quote(name) +
                       QStringLiteral("' WHERE Anwender = '") + user + QStringLiteral("'")))
        return false;
    // Zero rows means the user has no Vorgaben row yet.
    if (m_db->RowsAffected() == 0) {
        // No balances yet: the new row carries the ones the user has without a row, so the
        // accounting reads the same before and after.
        double restUrlaub = 0, restUeberstunden = 0, krank = 0;
        m_db->GetVorgaben(m_user, restUrlaub, restUeberstunden, krank);
        if (!m_db->ExecSQL(QStringLiteral("INSERT INTO Vorgaben (Anwender, Name, restUrlaub, restUeberstunden, krank) "
                                          "VALUES ('") +
                           user + QStringLiteral("', '") + clsDatabase::quote(name) + QStringLiteral("', ") +
                           clsDatabase::replaceSeperator(restUrlaub) + QStringLiteral(", ") +
                           clsDatabase::replaceSeperator(restUeberstunden) + QStringLiteral(", ") +
                           clsDatabase::replaceSeperator(krank) + QStringLiteral(")")))
            return false;
    }
    // The result is the commit's result. Every early return above leaves the transaction
    // uncommitted.
    return tx.commit();
}

bool clsCurUser::setMaximumOvertime(double hours) {
    FuncTrace trace("clsCurUser.MaximumOvertime");
    // The member changes before the write. The current month's summary is recomputed only when the
    // Regeln row was actually updated.
    m_maxOvertime = hours;
    if (!updateRegeln(QStringLiteral("MaxUeberstunden = ") + clsDatabase::replaceSeperator(hours)))
        return false;
    m_db->ApplyRulesToCurrentSummary(m_user);
    return true;
}

bool clsCurUser::setOvertimeKey(int code) {
    FuncTrace trace("clsCurUser.OvertimeKey");
    // The numeric code becomes a single-character key, stored as quoted text.
    m_overtimeKey = QString(OvertimeKeyFromCode(code));
    if (!updateRegeln(QStringLiteral("KeyUeberstunden = '") + m_overtimeKey + QStringLiteral("'")))
        return false;
    m_db->ApplyRulesToCurrentSummary(m_user);
    return true;
}

bool clsCurUser::setSelbststaendig(bool value) {
    FuncTrace trace("clsCurUser.Selbststaendig");
    m_selbststaendig = value;
    // Stored as the quoted text '1' or '0'.
    return updateRegeln(QStringLiteral("Selbststaendig = '") + (value ? QStringLiteral("1") : QStringLiteral("0")) +
                        QStringLiteral("'"));
}

void clsCurUser::setRechte(int rights) {
    FuncTrace trace("clsCurUser.Rechte");
    if (!connected())
        return;
    // Through the store, which keeps the last administrator's level.
    if (m_db->SetUserRights(m_user, rights))
        m_rechte = rights;
    else
        trace.error(QStringLiteral("Information: rights not changed"));
}

void clsCurUser::Update() {
    FuncTrace trace("clsCurUser.Update");
    // Inserts at most once: only when no Regeln row is known and a store was set. The other
    // columns take whatever the table supplies for them.
    if (m_hasRegeln || !m_db)
        return;
    if (m_db->ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender) VALUES ('") + clsDatabase::quote(m_user) +
                      QStringLiteral("');")))
        m_hasRegeln = true;
}

// Reads the AktAnwender row, then inserts or updates it inside one transaction. The members change
// even if the write fails.
void clsCurUser::SetAngemeldet(const QDateTime& at, const QString& computer) {
    FuncTrace trace("clsCurUser.SetAngemeldet");
    if (!connected())
        return;
    m_angemeldet = at;
    m_computer = computer;
    const QString user = clsDatabase::quote(m_user);
    Transaction tx(*m_db);
    ResultSetPtr rs = m_db->QuerySQL(QStringLiteral("SELECT * FROM AktAnwender WHERE Anwender='") + user +
                                     QStringLiteral("'"));
    bool ok;
    // A new session clears Abmeldung to null.
    if (!rs || rs->isEOF())
        ok = m_db->ExecSQL(QStringLiteral("INSERT INTO AktAnwender (Anwender,Anmeldung,Computer,Abmeldung) VALUES ('") +
                           user + QStringLiteral("', ") + m_db->formatDate(at) + QStringLiteral(", '") +
                           clsDatabase::quote(computer) + QStringLiteral("', null)"));
    else
        ok = m_db->ExecSQL(QStringLiteral("UPDATE AktAnwender SET Anmeldung =") + m_db->formatDate(at) +
                           QStringLiteral(", Computer = '") + clsDatabase::quote(computer) +
                           QStringLiteral("', Abmeldung=null WHERE Anwender='") + user + QStringLiteral("'"));
    // Commits only when the write succeeded.
    if (ok)
        tx.commit();
}

// With no AktAnwender row, a row is inserted holding only the user and the logout time.
void clsCurUser::SetAbgemeldet(const QDateTime& at) {
    FuncTrace trace("clsCurUser.SetAbgemeldet");
    if (!connected())
        return;
    m_abgemeldet = at;
    const QString user = clsDatabase::quote(m_user);
    Transaction tx(*m_db);
    ResultSetPtr rs = m_db->QuerySQL(QStringLiteral("SELECT * FROM AktAnwender WHERE Anwender='") + user +
                                     QStringLiteral("'"));
    bool ok;
    if (!rs || rs->isEOF())
        ok = m_db->ExecSQL(QStringLiteral("INSERT INTO AktAnwender (Anwender,Abmeldung) VALUES ('") + user +
                           QStringLiteral("',") + m_db->formatDate(at) + QStringLiteral(")"));
    else
        ok = m_db->ExecSQL(QStringLiteral("UPDATE AktAnwender SET Abmeldung=") + m_db->formatDate(at) +
                           QStringLiteral(" WHERE Anwender='") + user + QStringLiteral("'"));
    if (ok)
        tx.commit();
}

// Ignores the timestamp. Example: 40 hours over 5 days gives 8 hours.
double clsCurUser::EstimatedWorktime(const QDateTime&) const { return Wochenstunden() / Wochentage(); }

QDateTime clsCurUser::GetLastEntryInMonth(int year, int month) const {
    FuncTrace trace("clsCurUser.GetLastEntryInMonth");
    if (!connected())
        return {};
    // A date range instead of Month()/Year() on the column lets the index on
    // (Anwender, Angemeldet) serve; the rows are the same.
    const QDateTime from(QDate(year, month, 1), QTime(0, 0));
    // addMonths carries the year over. Example: month 12 gives an upper bound of January 1 of the
    // following year.
    const QDateTime to(from.date().addMonths(1), QTime(0, 0));
    // Sessions are picked by their login time, but the latest logout among them is returned.
    ResultSetPtr rs = m_db->QuerySQL(QStringLiteral("SELECT max(Abgemeldet) as Last FROM Status WHERE Anwender='") +
                                     clsDatabase::quote(m_user) + QStringLiteral("' AND Angemeldet >= ") +
                                     m_db->formatDate(from) + QStringLiteral(" AND Angemeldet < ") +
                                     m_db->formatDate(to));
    // No result set or no row gives the no-date value.
    if (!rs || rs->isEOF())
        return NoDateValue();
    return ToDateTime(rs->Fields(QStringLiteral("Last")));
}

} // namespace hf
