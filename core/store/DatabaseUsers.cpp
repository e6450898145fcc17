// SPDX-License-Identifier: GPL-3.0-or-later
// Users, rights, rules, opening balances and change stamps; the profile administration
// is in DatabaseProfiles.cpp.
#include "DatabaseUsers.h"
#include "clsDatabase_p.h"
#include "StoreValues_p.h"
#include "clsParameter.h"
#include "AccountProfiles.h"
#include "ClosedMonths.h"

#include "StoreEvents.h"

#include "services/Identity.h"
#include "services/Localize.h"
#include "services/Trace.h"
#include "services/Clock.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QSet>

namespace hf {

using namespace storevalues;

namespace {

// Builds the filter that every per-user query here appends. It starts with a space so it can
// follow a table name directly, and the name passes through clsDatabase::quote before it goes
// between the single quotes.
QString whereUser(const QString& user) {
    return QStringLiteral(" WHERE Anwender='") + clsDatabase::quote(user) + QLatin1Char('\'');
}

// Returns false and leaves out untouched when the column is null. Callers therefore set a field
// only when the row holds a value, and otherwise keep the default that field already has.
bool readDouble(const ResultSet& rs, const QString& column, double& out) {
    const QVariant v = rs.Fields(column);
    if (isNull(v))
        return false;
    out = v.toDouble();
    return true;
}

} // namespace

// The four user listings share this. Each row becomes a UserRecord, and the hasColumn checks let a
// query return only some columns; the rest stay empty, invalid or zero. The list is empty when
// disconnected or when no result set comes back.
QList<DatabaseUsers::UserRecord> DatabaseUsers::userRecords(const QString& sql, const char* label) {
    FuncTrace trace(label);
    QList<UserRecord> list;
    if (!m_db.isConnected())
        return list;
    ResultSetPtr rs = m_db.QuerySQL(sql);
    if (!rs) {
        trace.error(QStringLiteral("Information: recStatus is nothing"));
        return list;
    }
    // The three readers capture rs by reference, so each one reads the row the loop currently
    // stands on.
    auto text = [&](const char* c) { return rs->hasColumn(QLatin1String(c)) ? clsDatabase::deQuote(rs->Fields(QLatin1String(c))) : QString(); };
    auto date = [&](const char* c) { return rs->hasColumn(QLatin1String(c)) ? toDateTime(rs->Fields(QLatin1String(c))) : QDateTime(); };
    auto number = [&](const char* c) { return rs->hasColumn(QLatin1String(c)) ? toDouble(rs->Fields(QLatin1String(c))) : 0.0; };
    for (; !rs->isEOF(); rs->MoveNext()) {
        UserRecord r;
        r.Anwender = text("Anwender");
        r.Name = text("Name");
        r.Computer = text("Computer");
        r.Anmeldung = date("Anmeldung");
        r.Abmeldung = date("Abmeldung");
        // Rechte is set only when the column exists and is not null; otherwise the record keeps
        // UserRecord's own default.
        if (rs->hasColumn(QStringLiteral("Rechte")) && !isNull(rs->Fields(QStringLiteral("Rechte"))))
            r.Rechte = rs->Fields(QStringLiteral("Rechte")).toInt();
        r.Wochenstunden = number("Wochenstunden");
        r.Wochentage = number("Wochentage");
        r.Fahrtzeitanrechung = number("Fahrtzeitanrechung");
        r.Jahresurlaub = number("Jahresurlaub");
        r.LaenderID = int(number("LaenderID"));
        r.Land = text("Land");
        r.Bundesland = text("Bundesland");
        if (rs->hasColumn(QStringLiteral("Selbststaendig"))) {
            const QVariant v = rs->Fields(QStringLiteral("Selbststaendig"));
            const QString t = v.toString().trimmed().toLower();
            // Null, empty, "0" and "false" (trimmed, any case) read as not self-employed. Anything
            // else, such as "1" or "true", reads as self-employed.
            r.Selbststaendig = !isNull(v) && t != QLatin1String("0") && t != QLatin1String("false") && !t.isEmpty();
        }
        r.ErsteAnmeldung = date("ErsteAnmeldung");
        r.LetzteAbmeldung = date("LetzteAbmeldung");
        r.MaxUeberstunden = number("MaxUeberstunden");
        r.KeyUeberstunden = text("KeyUeberstunden");
        list.append(r);
    }
    return list;
}

QStringList DatabaseUsers::GetUsers() {
    FuncTrace trace("GetUsers");
    QStringList users;
    if (!m_db.isConnected())
        return users;
    // Profile names are gathered from STATUS, then REGELN. A name found in both appears once, at
    // its first position, and empty names are dropped. A query that returns no result set is
    // skipped, and the other one still counts.
    for (const char* sql : {"SELECT DISTINCT Anwender from STATUS", "SELECT DISTINCT Anwender from REGELN"}) {
        ResultSetPtr rs = m_db.QuerySQL(QLatin1String(sql));
        for (; rs && !rs->isEOF(); rs->MoveNext()) {
            const QString u = clsDatabase::deQuote(rs->Fields(QStringLiteral("Anwender")));
            if (!u.isEmpty() && !users.contains(u))
                users << u;
        }
    }
    return users;
}

QList<DatabaseUsers::UserRecord> DatabaseUsers::GetUserObjets() {
    return userRecords(QStringLiteral("SELECT * FROM ANWENDER"), "GetUserObjets");
}

QList<DatabaseUsers::UserRecord> DatabaseUsers::GetUsersByRight(int level) {
    // When level equals the new-profile default, rows with a null Rechte are matched too, in line
    // with GetUserRights, which reads a null level as that default. Example with default 1: level
    // 1 gives "WHERE (((Rechte)=1)) OR (((Rechte) Is Null))", while level 3 gives "WHERE
    // (((Rechte)=3))".
    QString sql = QStringLiteral("SELECT * FROM ANWENDER WHERE (((Rechte)=") + QString::number(level);
    sql += level == NewProfilesRights() ? QStringLiteral(")) OR (((Rechte) Is Null))") : QStringLiteral("))");
    return userRecords(sql, "GetUsersByRight");
}

QList<DatabaseUsers::UserRecord> DatabaseUsers::GetCurrentUsers() {
    return userRecords(QStringLiteral("SELECT * FROM AktAnwender"), "GetCurrentUsers");
}

QList<DatabaseUsers::UserRecord> DatabaseUsers::GetCurrentUsersLoggedOn() {
    // Same view as GetCurrentUsers, limited to rows without an Abmeldung time, i.e. sessions not
    // yet ended.
    return userRecords(QStringLiteral("SELECT * FROM AktAnwender WHERE Abmeldung is NULL"), "GetCurrentUsersLoggedOn");
}

// 0 stands for disconnected or unreadable. A missing row or a null level gives the new-profile
// default, so an account without a rights row still has that level.
int DatabaseUsers::GetUserRights(const QString& user) {
    FuncTrace trace("GetUserRights");
    if (!m_db.isConnected())
        return 0;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT * FROM AnwenderRechte") + whereUser(user));
    if (!rs)
        return 0;
    if (rs->isEOF() || isNull(rs->Fields(QStringLiteral("Rechte"))))
        return NewProfilesRights();
    return rs->Fields(QStringLiteral("Rechte")).toInt();
}

// Whoever asks, the last administrator keeps level 3: without one nobody could give
// rights any more.
bool DatabaseUsers::SetUserRights(const QString& user, int level) {
    FuncTrace trace("SetUserRights");
    if (!m_db.isConnected())
        return false;
    // LockRights, the last-administrator test, the read and the write all run in this one
    // transaction. Each && stops at the first failure, so commit is reached only when every step
    // succeeded.
    Transaction tx(m_db);
    if (!tx.active() || !LockRights())
        return false;
    // Setting level 3 is never refused; any other level is refused if it would take the last
    // administrator. Example: with "a" the only user at 3, SetUserRights("a", 2) returns false and
    // writes nothing.
    if (level != 3 && TakesLastAdministrator({user})) {
        trace.error(QStringLiteral("Information: the last administrator keeps level 3"));
        return false;
    }
    // No rights row means an INSERT; an existing one is updated in place.
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT * FROM AnwenderRechte") + whereUser(user));
    return rs
           && m_db.ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO AnwenderRechte (Rechte, Anwender) VALUES (")
                                        + QString::number(level) + QStringLiteral(", '") + clsDatabase::quote(user)
                                        + QStringLiteral("')")
                                  : QStringLiteral("UPDATE AnwenderRechte SET Rechte=") + QString::number(level)
                                        + whereUser(user))
           && tx.commit();
}

// Read from this store, not from the program's current one: a store being set up, or a
// second database opened by Profiles, has its own default.
int DatabaseUsers::NewProfilesRights() {
    FuncTrace trace("NewProfilesRights");
    if (!m_db.isConnected())
        return 0;
    // The NewProfiles parameter is read from m_db and turned into a level by NewProfilesLevelOf. A
    // failed read gives 0.
    clsParameter parameter;
    parameter.Init(m_db, QStringLiteral("NewProfiles"));
    if (parameter.failed())
        return 0;
    return NewProfilesLevelOf(parameter.Value());
}

// The accounts of this computer, then those of the directory's primary controller in the
// form logon domain + "\" + account (not cut: a name that only fits cut is refused by the
// check). False when an account list cannot be read.
bool DatabaseUsers::AccountNames(QStringList& names) {
    FuncTrace trace("AccountNames");
    try {
        clsLocalUserInfo info;
        // names is replaced, not appended to: the local accounts come first, and directory
        // accounts are added after them.
        names = info.EnumUsers();
        const QString pdc = GetPDCName();
        // Without a primary controller, the local accounts are the whole answer.
        if (pdc.isEmpty())
            return true;
        const std::optional<QStringList> directory = Directory().enumUsers(pdc);
        // On this failure names still holds the local accounts already read, yet the result is
        // false.
        if (!directory) {
            trace.error(QStringLiteral("Information: the accounts of ") + pdc + QStringLiteral(" cannot be listed"));
            return false;
        }
        for (const QString& account : *directory)
            names << DirectoryAccountName(info.LogonDomain(), account);
        return true;
    } catch (const IdentityError& e) {
        trace.error(QStringLiteral("Information: ") + e.description + QStringLiteral(" Source : ") + e.source);
        return false;
    }
}

bool DatabaseUsers::CheckUserRightsAgainstDatabase() {
    QStringList accounts;
    // An incomplete account list stops the check before any profile is created.
    return AccountNames(accounts) && CheckUserRightsAgainstDatabase(accounts, GetWinBenutzer());
}

bool DatabaseUsers::CheckUserRightsAgainstDatabase(const QStringList& accounts, const QString& runningUser) {
    FuncTrace trace("CheckUserRightsAgainstDatabase");
    if (!m_db.isConnected())
        return false;
    UserInterface* ui = GetUserInterface();
    // The splash appears only when there is a user interface, its main window is hidden and the
    // program is not the Watcher.
    const bool splash = ui && !ui->isMainWindowVisible() && CurrentProgram() != Program::Watcher;
    if (splash) {
        clsLocalize strings;
        strings.Init(ProgramName(), QStringLiteral("clsDatabase"));
        ui->showSplash(strings.getRegisteredString(10));
    }
    // The destructor hides the splash on every return path, early ones included. hide holds
    // nullptr when this call showed no splash, so it never hides one shown elsewhere.
    struct HideSplash {
        UserInterface* ui;
        ~HideSplash() { if (ui) ui->hideSplash(); }
    } hide{splash ? ui : nullptr};

    // Both levels are read once before the loop instead of once per account.
    const int level = NewProfilesRights();
    const int ownLevel = GetUserRights(runningUser);
    // A profile is known once it has rules; an account with rights but no rules is new.
    QSet<QString> known;
    // Names in Regeln count as known. If they cannot be read, nothing is created rather than risk
    // recreating existing profiles.
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT Anwender FROM Regeln"));
    if (!rs) {
        trace.error(QStringLiteral("Information: profiles not readable"));
        return false;
    }
    for (; !rs->isEOF(); rs->MoveNext())
        known.insert(clsDatabase::deQuote(rs->Fields(QStringLiteral("Anwender"))));
    QList<NewProfile> missing;
    // PlanAccountRows maps each account to a profile name. A refused row collides with another
    // account's profile name; it is skipped and traced.
    for (const AccountRow& row : PlanAccountRows(accounts)) {
        if (row.refused()) {
            trace.error(QStringLiteral("Information: ") + row.account + QStringLiteral(" skipped, its profile name is ")
                        + QStringLiteral("the same as that of ") + row.collidesWith);
            continue;
        }
        if (known.contains(row.profile))
            continue;
        // Inserting here stops a second row with the same profile name from being queued twice in
        // this run.
        known.insert(row.profile);
        // The running account keeps its level: the check grants nobody more.
        missing.append({row.profile, row.profile == runningUser ? ownLevel : level});
    }
    // All missing profiles go to CreateProfiles in one call, and its result is the check's result.
    return CreateProfiles(missing);
}

void DatabaseUsers::GetRegeln(const QString& user, double& hours, int& days, int& vacation, double& drive, int& state) {
    FuncTrace trace("GetRegeln");
    // The out parameters are assigned unconditionally. They always receive GetRules' values,
    // including WorkingRules' defaults when there is no row or no connection.
    const WorkingRules r = GetRules(user);
    hours = r.hours;
    days = r.days;
    vacation = r.vacation;
    drive = r.drive;
    state = r.state;
}

bool DatabaseUsers::SetRegeln(const QString& user, double hours, int days, int vacation, double drive, int state) {
    FuncTrace trace("SetRegeln");
    if (!m_db.isConnected())
        return false;
    // Only these five columns are written, so an existing row keeps its Selbststaendig,
    // MaxUeberstunden and KeyUeberstunden. Decimals pass through replaceSeperator and whole
    // numbers through QString::number.
    if (!writeRules(user, {QStringLiteral("Wochenstunden"), QStringLiteral("Wochentage"), QStringLiteral("Jahresurlaub"),
                           QStringLiteral("Fahrtzeitanrechung"), QStringLiteral("Bundesland")},
                    {clsDatabase::replaceSeperator(hours), QString::number(days), QString::number(vacation), clsDatabase::replaceSeperator(drive),
                     QString::number(state)}))
        return false;
    // This runs only after a successful write. The vacation value is not passed on; the month
    // change carries hours, days, drive and state.
    ApplyRulesToCurrentSummary(user, hours, days, drive, state);
    return true;
}

DatabaseUsers::WorkingRules DatabaseUsers::GetRules(const QString& user) {
    FuncTrace trace("GetRules", user);
    WorkingRules r;
    if (!m_db.isConnected())
        return r;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT * FROM Regeln") + whereUser(user));
    // With no row the caller gets a default WorkingRules. With a row, each null column keeps its
    // default.
    if (!rs || rs->isEOF())
        return r;
    double v = 0;
    if (readDouble(*rs, QStringLiteral("Wochenstunden"), v))
        r.hours = v;
    // Days, vacation and state are read as doubles and cut by int(); for example, a stored 4.5
    // days becomes 4.
    if (readDouble(*rs, QStringLiteral("Wochentage"), v))
        r.days = int(v);
    if (readDouble(*rs, QStringLiteral("Jahresurlaub"), v))
        r.vacation = int(v);
    if (readDouble(*rs, QStringLiteral("Fahrtzeitanrechung"), v))
        r.drive = v;
    if (readDouble(*rs, QStringLiteral("Bundesland"), v))
        r.state = int(v);
    // The result is written straight into maxOvertime, which keeps its default when the column is
    // null.
    readDouble(*rs, QStringLiteral("MaxUeberstunden"), r.maxOvertime);
    const QVariant key = rs->Fields(QStringLiteral("KeyUeberstunden"));
    const QString k = isNull(key) ? QString() : clsDatabase::deQuote(key).trimmed().toUpper();
    // The key is trimmed and upper-cased, so " c " becomes 'C'. Only C and P survive; null, empty
    // or any other text becomes '-'.
    r.overtimeKey = k == QLatin1String("C") || k == QLatin1String("P") ? k.at(0) : QLatin1Char('-');
    const QVariant self = rs->Fields(QStringLiteral("Selbststaendig"));
    const QString t = self.toString().trimmed().toLower();
    // This reading is stricter than userRecords: besides null, empty, "0" and "false", the values
    // "f" and "no" also mean not self-employed.
    r.selfEmployed = !isNull(self) && !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("false")
                     && t != QLatin1String("f") && t != QLatin1String("no");
    return r;
}

// One statement for every rule: a recalculation between two partial writes would store
// earlier months (the vacation carry-over walks every December) with half a profile, and a
// stored month keeps its rules for good.
bool DatabaseUsers::SetRules(const QString& user, const WorkingRules& r) {
    FuncTrace trace("SetRules", user);
    if (!m_db.isConnected())
        return false;
    // The same normalisation applies on write, so any character other than C or P is stored as
    // '-'. The key is quoted as a string literal below.
    const QString key = r.overtimeKey == QLatin1Char('C') || r.overtimeKey == QLatin1Char('P') ? QString(r.overtimeKey)
                                                                                              : QStringLiteral("-");
    // The flag is stored as the text literal '1' or '0', which both readers take as true and false
    // respectively.
    const QString self = r.selfEmployed ? QStringLiteral("'1'") : QStringLiteral("'0'");
    if (!writeRules(user, {QStringLiteral("Wochenstunden"), QStringLiteral("Wochentage"), QStringLiteral("Jahresurlaub"),
                           QStringLiteral("Fahrtzeitanrechung"), QStringLiteral("Bundesland"), QStringLiteral("Selbststaendig"),
                           QStringLiteral("MaxUeberstunden"), QStringLiteral("KeyUeberstunden")},
                    {clsDatabase::replaceSeperator(r.hours), QString::number(r.days), QString::number(r.vacation),
                     clsDatabase::replaceSeperator(r.drive), QString::number(r.state), self, clsDatabase::replaceSeperator(r.maxOvertime),
                     QLatin1Char('\'') + key + QLatin1Char('\'')}))
        return false;
    // The current month learns the new rules only once the row is written; on a refused or failed
    // write it keeps the old ones.
    ApplyRulesToCurrentSummary(user, r.hours, r.days, r.drive, r.state);
    return true;
}

// The user's row of Regeln takes these columns (SQL literals), made when missing; the other
// columns keep what they hold. One transaction. The current month takes the rules at once,
// so it must be open.
bool DatabaseUsers::writeRules(const QString& user, const QStringList& columns, const QStringList& values) {
    // columns and values are paired by position and must have equal lengths. The values are
    // already SQL literals, with quotes where needed, and are pasted in as given.
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i)
        assignments << columns.at(i) + QStringLiteral(" = ") + values.at(i);
    // The transaction is opened before the closed-month check, so the check and the write see the
    // same state.
    Transaction tx(m_db);
    // The range is today to today, so only the month holding today is checked; closed earlier
    // months do not block a rules change.
    if (months::RefusesWrite(m_db, {{user, Clock::today(), Clock::today()}}))
        return false;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT Anwender FROM Regeln") + whereUser(user));
    // Example with columns {"Wochenstunden", "Wochentage"} and values {"40", "5"}. With no row:
    // INSERT INTO Regeln (Anwender, Wochenstunden, Wochentage) VALUES ('u', 40, 5). With a row:
    // UPDATE Regeln SET Wochenstunden = 40, Wochentage = 5 WHERE Anwender='u'.
    return tx.active() && rs
           && m_db.ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO Regeln (Anwender, ") + columns.join(QStringLiteral(", "))
                                        + QStringLiteral(") VALUES ('") + clsDatabase::quote(user) + QStringLiteral("', ")
                                        + values.join(QStringLiteral(", ")) + QLatin1Char(')')
                                  : QStringLiteral("UPDATE Regeln SET ") + assignments.join(QStringLiteral(", "))
                                        + whereUser(user))
           && tx.commit();
}

void DatabaseUsers::ApplyRulesToCurrentSummary(const QString& user, double hours, int days, double drive, int state) {
    // A Rules-kind MonthChange carries the four values, and TellMonthChange passes it on together
    // with this store's m_db.
    MonthChange c;
    c.kind = MonthChange::Kind::Rules;
    c.user = user;
    c.hours = hours;
    c.days = days;
    c.drive = drive;
    c.state = state;
    TellMonthChange(m_db, c);
}

// Every caller in this file calls this only after its transaction has committed, so cached months
// are dropped only when the stored data really changed.
void DatabaseUsers::forgetMonths(const QString& user) {
    TellMonthsForgotten(m_db, user, 1, 1, true);   // January of year 1 and every month after it
}

void DatabaseUsers::ApplyRulesToCurrentSummary(const QString& user) {
    double hours = 40, drive = 0;
    int days = 5, vacation = 30, state = 0;
    // The stored rules are read through GetRegeln and forwarded, for a caller that has no rules at
    // hand.
    GetRegeln(user, hours, days, vacation, drive, state);
    ApplyRulesToCurrentSummary(user, hours, days, drive, state);
}

void DatabaseUsers::GetVorgaben(const QString& user, double& restUrlaub, double& restUeberstunden, double& krank) {
    FuncTrace trace("GetVorgaben");
    if (!m_db.isConnected())
        return;
    // There are three outcomes. With no result set, all three outputs stay untouched. With no
    // Vorgaben row, remaining vacation is a full year's Jahresurlaub from Regeln, overtime is 0
    // and krank stays as passed. With a row, each non-null column is copied.
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT * FROM Vorgaben") + whereUser(user));
    if (!rs)
        return;
    if (rs->isEOF()) {
        double hours = 40, drive = 0;
        int days = 5, vacation = 30, state = 0;
        GetRegeln(user, hours, days, vacation, drive, state);
        restUrlaub = vacation;
        restUeberstunden = 0;
        return;
    }
    readDouble(*rs, QStringLiteral("RestUrlaub"), restUrlaub);
    readDouble(*rs, QStringLiteral("RestUeberstunden"), restUeberstunden);
    readDouble(*rs, QStringLiteral("Krank"), krank);
}

DatabaseUsers::UserStart DatabaseUsers::GetUserStart(const QString& user) {
    FuncTrace trace("GetUserStart");
    // Disconnected gives the same result as a missing row: firstEntry is NoDate and the other
    // fields keep UserStart's defaults.
    if (!m_db.isConnected())
        return userStartOf(nullptr);
    // The query text is exactly what userStartSql builds, the same text QueryProfileWithStart
    // parks its second result under.
    ResultSetPtr rs = m_db.QuerySQL(userStartSql(user));
    return userStartOf(rs.get());
}

QStringList DatabaseUsers::ProfileWithStartReads(const QString& profileSql, const QString& user) const {
    // The order matters: the profile read comes first and the start read second, and
    // QueryProfileWithStart picks the results by index 0 and 1.
    return {profileSql, userStartSql(user)};
}

ResultSetPtr DatabaseUsers::QueryProfileWithStart(const QString& profileSql, const QString& user) {
    if (m_db.dialect() == Dialect::File)   // no round trip to save
        return m_db.QuerySQL(profileSql);
    const QStringList reads = ProfileWithStartReads(profileSql, user);
    std::vector<ResultSetPtr> rs = m_db.QueryBatch(reads);
    // Anything other than two results gives nullptr, even when the profile read itself succeeded.
    if (rs.size() != 2)
        return nullptr;
    m_db.keepAhead(reads[1], std::move(rs[1]));   // for the GetUserStart that usually follows
    // The caller receives only the profile result; the start result is kept aside under its own
    // query text.
    return std::move(rs[0]);
}

QString DatabaseUsers::userStartSql(const QString& user) const {
    const QString u = clsDatabase::quote(user);
    // Table f is an aggregate without GROUP BY, so it yields exactly one row even for a user
    // without Status entries (ErsterEintrag is then null). The LEFT JOINs keep that row when
    // Vorgaben or Regeln has none, and VAnwender lets userStartOf tell a missing Vorgaben row from
    // one with null balances.
    return QStringLiteral("SELECT f.ErsterEintrag, v.Anwender AS VAnwender, v.RestUrlaub, v.RestUeberstunden, v.Krank, "
                          "r.Wochenstunden, r.Wochentage, r.Jahresurlaub, r.Fahrtzeitanrechung, r.Bundesland "
                          "FROM ((SELECT min(Angemeldet) AS ErsterEintrag FROM Status WHERE Anwender='")
           + u + QStringLiteral("') f LEFT JOIN Vorgaben v ON v.Anwender='") + u
           + QStringLiteral("') LEFT JOIN Regeln r ON r.Anwender='") + u + QLatin1Char('\'');
}

DatabaseUsers::UserStart DatabaseUsers::userStartOf(ResultSet* rs) const {
    UserStart start;
    // NoDate marks "no entry yet", both when there is no row and when the minimum is null.
    start.firstEntry = clsDatabase::NoDate();
    if (!rs || rs->isEOF())
        return start;
    const QDateTime first = toDateTime(rs->Fields(QStringLiteral("ErsterEintrag")));
    if (first.isValid())
        start.firstEntry = first;
    double v = 0;
    if (readDouble(*rs, QStringLiteral("Wochenstunden"), v))
        start.hours = v;
    if (readDouble(*rs, QStringLiteral("Wochentage"), v))
        start.days = int(v);
    if (readDouble(*rs, QStringLiteral("Jahresurlaub"), v))
        start.vacation = int(v);
    if (readDouble(*rs, QStringLiteral("Fahrtzeitanrechung"), v))
        start.drive = v;
    if (readDouble(*rs, QStringLiteral("Bundesland"), v))
        start.state = int(v);
    // A null VAnwender means the LEFT JOIN found no Vorgaben row. A present row with null balances
    // instead keeps UserStart's defaults below.
    if (isNull(rs->Fields(QStringLiteral("VAnwender")))) {
        start.restUrlaub = start.vacation;   // no opening balances: a full year's vacation
        return start;
    }
    readDouble(*rs, QStringLiteral("RestUrlaub"), start.restUrlaub);
    readDouble(*rs, QStringLiteral("RestUeberstunden"), start.restUeberstunden);
    readDouble(*rs, QStringLiteral("Krank"), start.krank);
    return start;
}

bool DatabaseUsers::SetVorgaben(const QString& user, double restUrlaub, double restUeberstunden, double krank) {
    FuncTrace trace("SetVorgaben");
    if (!m_db.isConnected())
        return false;
    Transaction tx(m_db);
    // Every month starts from the opening balances: a closed month anywhere keeps them.
    if (months::RefusesWrite(m_db, {{user, QDate(1, 1, 1), QDate(9999, 12, 31)}}))
        return false;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT * FROM Vorgaben") + whereUser(user));
    // ok is true only when the transaction is active, the read worked, the INSERT or UPDATE ran
    // and the commit succeeded.
    const bool ok = tx.active() && rs
           && m_db.ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO VORGABEN (Anwender, restUrlaub, restUeberstunden, krank) VALUES ('")
                                        + clsDatabase::quote(user) + QStringLiteral("', ") + clsDatabase::replaceSeperator(restUrlaub)
                                        + QStringLiteral(", ") + clsDatabase::replaceSeperator(restUeberstunden) + QStringLiteral(", ")
                                        + clsDatabase::replaceSeperator(krank) + QLatin1Char(')')
                                  : QStringLiteral("UPDATE VORGABEN SET restUrlaub = ") + clsDatabase::replaceSeperator(restUrlaub)
                                        + QStringLiteral(", restUeberstunden = ") + clsDatabase::replaceSeperator(restUeberstunden)
                                        + QStringLiteral(", krank = ") + clsDatabase::replaceSeperator(krank) + whereUser(user))
           && tx.commit();
    // Every month's remaining vacation, sick days and balance start from these: months held
    // in the cache (unstored ones above all) are made afresh.
    if (ok)
        forgetMonths(user);
    return ok;
}

bool DatabaseUsers::deleteUser(const QString& user) {
    FuncTrace trace("DeleteUser", user);
    if (!m_db.isConnected())
        return false;
    {
        // The block scope ends the transaction before forgetMonths runs, so the cache is cleared
        // only after a committed delete.
        Transaction tx(m_db);
        if (!tx.active() || !LockRights())
            return false;
        // Deleting the only administrator is refused, because afterwards nobody could give rights.
        if (TakesLastAdministrator({user})) {
            trace.error(QStringLiteral("Information: the last administrator is not deleted"));
            return false;
        }
        // On any failed delete, the function returns without reaching commit.
        if (!removeUserRows(user)) {
            trace.error(QStringLiteral("Information: user not deleted"));
            return false;
        }
        if (!tx.commit())
            return false;
    }
    forgetMonths(user);
    return true;
}

bool DatabaseUsers::removeUserRows(const QString& user) {
    // Six tables are cleared in this order, and the loop stops at the first DELETE that fails.
    for (const char* table : {"STATUS", "REGELN", "VORGABEN", "ZUSAMMENFASSUNG", "ANWENDERRECHTE", "GESPERRTEANWENDER"})
        if (!m_db.ExecSQL(QStringLiteral("DELETE FROM ") + QLatin1String(table) + whereUser(user)))
            return false;
    return true;
}

bool DatabaseUsers::RenameUser(const QString& oldName, const QString& newName) {
    FuncTrace trace("RenameUser", oldName + QStringLiteral(" -> ") + newName);
    if (!m_db.isConnected())
        return false;
    {
        Transaction tx(m_db);
        if (!tx.active() || !LockRights())
            return false;
        // The old name's account would be left without its administrator profile.
        if (TakesLastAdministrator({oldName})) {
            trace.error(QStringLiteral("Information: the last administrator is not renamed"));
            return false;
        }
        // The user's rows in these four tables move to the new name. The first failing UPDATE
        // returns false before commit is reached.
        for (const char* table : {"STATUS", "REGELN", "VORGABEN", "ZUSAMMENFASSUNG"})
            if (!m_db.ExecSQL(QStringLiteral("UPDATE ") + QLatin1String(table) + QStringLiteral(" SET Anwender='")
                         + clsDatabase::quote(newName) + QStringLiteral("' WHERE Anwender = '") + clsDatabase::quote(oldName) + QLatin1Char('\''))) {
                trace.error(QStringLiteral("Information: user not renamed"));
                return false;
            }
        if (!tx.commit())
            return false;
    }
    // Cached months are dropped under the old name, the key they were held under.
    forgetMonths(oldName);
    return true;
}

bool DatabaseUsers::SetChange(const QString& user) {
    FuncTrace trace("SetChange");
    if (!m_db.isConnected())
        return false;
    // The stamp is formatted by m_db before the transaction opens, so it records the moment of the
    // call in this store's date syntax.
    const QString now = m_db.formatDate(Clock::now());
    Transaction tx(m_db);
    // As written here, each user has at most one Aenderungsliste row: it is inserted when missing
    // and its Zeit updated otherwise. UserDataChanged tests for that row and RemoveChange deletes
    // it.
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT * FROM Aenderungsliste") + whereUser(user));
    return tx.active() && rs
           && m_db.ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO Aenderungsliste (Zeit, Anwender) VALUES (") + now
                                        + QStringLiteral(", '") + clsDatabase::quote(user) + QStringLiteral("')")
                                  : QStringLiteral("UPDATE Aenderungsliste SET Zeit=") + now + whereUser(user))
           && tx.commit();
}

bool DatabaseUsers::UserDataChanged(const QString& user) {
    FuncTrace trace("UserDataChanged");
    if (!m_db.isConnected())
        return false;
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT * FROM Aenderungsliste") + whereUser(user));
    // True only when a row exists. Disconnected or an unreadable result reports false, the same as
    // no change.
    return rs && !rs->isEOF();
}

bool DatabaseUsers::RemoveChange(const QString& user) {
    FuncTrace trace("RemoveChange");
    if (!m_db.isConnected())
        return false;
    // The result is just that of the DELETE; deleting when no row exists is not treated
    // differently here.
    return m_db.ExecSQL(QStringLiteral("DELETE FROM Aenderungsliste") + whereUser(user));
}

// ---- the facade's members -------------------------------------------------------------

QStringList clsDatabase::GetUsers() { return d->users.GetUsers(); }
// Each facade member hands its arguments to d->users and returns its result unchanged.
QList<clsDatabase::UserRecord> clsDatabase::GetUserObjets() { return d->users.GetUserObjets(); }
QList<clsDatabase::UserRecord> clsDatabase::GetUsersByRight(int level) { return d->users.GetUsersByRight(level); }
QList<clsDatabase::UserRecord> clsDatabase::GetCurrentUsers() { return d->users.GetCurrentUsers(); }
QList<clsDatabase::UserRecord> clsDatabase::GetCurrentUsersLoggedOn() { return d->users.GetCurrentUsersLoggedOn(); }
int clsDatabase::GetUserRights(const QString& user) { return d->users.GetUserRights(user); }
bool clsDatabase::SetUserRights(const QString& user, int level) { return d->users.SetUserRights(user, level); }
int clsDatabase::NewProfilesRights() { return d->users.NewProfilesRights(); }
bool clsDatabase::CheckUserRightsAgainstDatabase() { return d->users.CheckUserRightsAgainstDatabase(); }
bool clsDatabase::CheckUserRightsAgainstDatabase(const QStringList& accounts, const QString& runningUser) {
    return d->users.CheckUserRightsAgainstDatabase(accounts, runningUser);
}
void clsDatabase::GetRegeln(const QString& user, double& hours, int& days, int& vacation, double& drive, int& state) {
    d->users.GetRegeln(user, hours, days, vacation, drive, state);
}
bool clsDatabase::SetRegeln(const QString& user, double hours, int days, int vacation, double drive, int state) {
    return d->users.SetRegeln(user, hours, days, vacation, drive, state);
}
clsDatabase::WorkingRules clsDatabase::GetRules(const QString& user) { return d->users.GetRules(user); }
bool clsDatabase::SetRules(const QString& user, const WorkingRules& rules) { return d->users.SetRules(user, rules); }
void clsDatabase::GetVorgaben(const QString& user, double& restUrlaub, double& restUeberstunden, double& krank) {
    d->users.GetVorgaben(user, restUrlaub, restUeberstunden, krank);
}
clsDatabase::UserStart clsDatabase::GetUserStart(const QString& user) { return d->users.GetUserStart(user); }
ResultSetPtr clsDatabase::QueryProfileWithStart(const QString& profileSql, const QString& user) {
    return d->users.QueryProfileWithStart(profileSql, user);
}
QStringList clsDatabase::ProfileWithStartReads(const QString& profileSql, const QString& user) const {
    return d->users.ProfileWithStartReads(profileSql, user);
}

// This exposes the start query's text, the same string that QueryProfileWithStart and GetUserStart
// send for this user.
QString clsDatabase::UserStartRead(const QString& user) const {
    return d->users.userStartSql(user);
}
bool clsDatabase::SetVorgaben(const QString& user, double restUrlaub, double restUeberstunden, double krank) {
    return d->users.SetVorgaben(user, restUrlaub, restUeberstunden, krank);
}
bool clsDatabase::deleteUser(const QString& user) { return d->users.deleteUser(user); }
bool clsDatabase::RenameUser(const QString& oldName, const QString& newName) { return d->users.RenameUser(oldName, newName); }
bool clsDatabase::SetChange(const QString& user) { return d->users.SetChange(user); }
void clsDatabase::ApplyRulesToCurrentSummary(const QString& user) { d->users.ApplyRulesToCurrentSummary(user); }
bool clsDatabase::UserDataChanged(const QString& user) { return d->users.UserDataChanged(user); }
bool clsDatabase::RemoveChange(const QString& user) { return d->users.RemoveChange(user); }

} // namespace hf
