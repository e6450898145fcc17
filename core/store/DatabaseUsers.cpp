// SPDX-License-Identifier: GPL-3.0-or-later
// Users, rights, rules, opening balances and change stamps.
#include "clsDatabase.h"
#include "StoreValues_p.h"
#include "clsDatabase_p.h"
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

QString whereUser(const QString& user) {
    return QStringLiteral(" WHERE Anwender='") + clsDatabase::quote(user) + QLatin1Char('\'');
}

bool readDouble(const ResultSet& rs, const QString& column, double& out) {
    const QVariant v = rs.Fields(column);
    if (isNull(v))
        return false;
    out = v.toDouble();
    return true;
}

} // namespace

QList<clsDatabase::UserRecord> clsDatabase::userRecords(const QString& sql, const char* label) {
    FuncTrace trace(label);
    QList<UserRecord> list;
    if (!isConnected())
        return list;
    ResultSetPtr rs = QuerySQL(sql);
    if (!rs) {
        trace.error(QStringLiteral("Information: recStatus is nothing"));
        return list;
    }
    auto text = [&](const char* c) { return rs->hasColumn(QLatin1String(c)) ? deQuote(rs->Fields(QLatin1String(c))) : QString(); };
    auto date = [&](const char* c) { return rs->hasColumn(QLatin1String(c)) ? toDateTime(rs->Fields(QLatin1String(c))) : QDateTime(); };
    auto number = [&](const char* c) { return rs->hasColumn(QLatin1String(c)) ? toDouble(rs->Fields(QLatin1String(c))) : 0.0; };
    for (; !rs->isEOF(); rs->MoveNext()) {
        UserRecord r;
        r.Anwender = text("Anwender");
        r.Name = text("Name");
        r.Computer = text("Computer");
        r.Anmeldung = date("Anmeldung");
        r.Abmeldung = date("Abmeldung");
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

QStringList clsDatabase::GetUsers() {
    FuncTrace trace("GetUsers");
    QStringList users;
    if (!isConnected())
        return users;
    for (const char* sql : {"SELECT DISTINCT Anwender from STATUS", "SELECT DISTINCT Anwender from REGELN"}) {
        ResultSetPtr rs = QuerySQL(QLatin1String(sql));
        for (; rs && !rs->isEOF(); rs->MoveNext()) {
            const QString u = deQuote(rs->Fields(QStringLiteral("Anwender")));
            if (!u.isEmpty() && !users.contains(u))
                users << u;
        }
    }
    return users;
}

QList<clsDatabase::UserRecord> clsDatabase::GetUserObjets() {
    return userRecords(QStringLiteral("SELECT * FROM ANWENDER"), "GetUserObjets");
}

QList<clsDatabase::UserRecord> clsDatabase::GetUsersByRight(int level) {
    QString sql = QStringLiteral("SELECT * FROM ANWENDER WHERE (((Rechte)=") + QString::number(level);
    sql += level == NewProfilesRights() ? QStringLiteral(")) OR (((Rechte) Is Null))") : QStringLiteral("))");
    return userRecords(sql, "GetUsersByRight");
}

QList<clsDatabase::UserRecord> clsDatabase::GetCurrentUsers() {
    return userRecords(QStringLiteral("SELECT * FROM AktAnwender"), "GetCurrentUsers");
}

QList<clsDatabase::UserRecord> clsDatabase::GetCurrentUsersLoggedOn() {
    return userRecords(QStringLiteral("SELECT * FROM AktAnwender WHERE Abmeldung is NULL"), "GetCurrentUsersLoggedOn");
}

int clsDatabase::GetUserRights(const QString& user) {
    FuncTrace trace("GetUserRights");
    if (!isConnected())
        return 0;
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT * FROM AnwenderRechte") + whereUser(user));
    if (!rs)
        return 0;
    if (rs->isEOF() || isNull(rs->Fields(QStringLiteral("Rechte"))))
        return NewProfilesRights();
    return rs->Fields(QStringLiteral("Rechte")).toInt();
}

// Whoever asks, the last administrator keeps level 3: without one nobody could give
// rights any more.
bool clsDatabase::SetUserRights(const QString& user, int level) {
    FuncTrace trace("SetUserRights");
    if (!isConnected())
        return false;
    Transaction tx(*this);
    if (!tx.active() || !LockRights())
        return false;
    if (level != 3 && TakesLastAdministrator({user})) {
        trace.error(QStringLiteral("Information: the last administrator keeps level 3"));
        return false;
    }
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT * FROM AnwenderRechte") + whereUser(user));
    return rs
           && ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO AnwenderRechte (Rechte, Anwender) VALUES (")
                                        + QString::number(level) + QStringLiteral(", '") + quote(user)
                                        + QStringLiteral("')")
                                  : QStringLiteral("UPDATE AnwenderRechte SET Rechte=") + QString::number(level)
                                        + whereUser(user))
           && tx.commit();
}

// Read from this store, not from the program's current one: a store being set up, or a
// second database opened by Profiles, has its own default.
int clsDatabase::NewProfilesRights() {
    FuncTrace trace("NewProfilesRights");
    if (!isConnected())
        return 0;
    clsParameter parameter;
    parameter.Init(*this, QStringLiteral("NewProfiles"));
    if (parameter.failed())
        return 0;
    return NewProfilesLevelOf(parameter.Value());
}

// The accounts of this computer, then those of the directory's primary controller in the
// form logon domain + "\" + account (not cut: a name that only fits cut is refused by the
// check). False when an account list cannot be read.
bool clsDatabase::AccountNames(QStringList& names) {
    FuncTrace trace("AccountNames");
    try {
        clsLocalUserInfo info;
        names = info.EnumUsers();
        const QString pdc = GetPDCName();
        if (pdc.isEmpty())
            return true;
        const std::optional<QStringList> directory = Directory().enumUsers(pdc);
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

bool clsDatabase::CheckUserRightsAgainstDatabase() {
    QStringList accounts;
    return AccountNames(accounts) && CheckUserRightsAgainstDatabase(accounts, GetWinBenutzer());
}

bool clsDatabase::CheckUserRightsAgainstDatabase(const QStringList& accounts, const QString& runningUser) {
    FuncTrace trace("CheckUserRightsAgainstDatabase");
    if (!isConnected())
        return false;
    UserInterface* ui = GetUserInterface();
    const bool splash = ui && !ui->isMainWindowVisible() && CurrentProgram() != Program::Watcher;
    if (splash) {
        clsLocalize strings;
        strings.Init(ProgramName(), QStringLiteral("clsDatabase"));
        ui->showSplash(strings.getRegisteredString(10));
    }
    struct HideSplash {
        UserInterface* ui;
        ~HideSplash() { if (ui) ui->hideSplash(); }
    } hide{splash ? ui : nullptr};

    const int level = NewProfilesRights();
    const int ownLevel = GetUserRights(runningUser);
    // A profile is known once it has rules; an account with rights but no rules is new.
    QSet<QString> known;
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT Anwender FROM Regeln"));
    if (!rs) {
        trace.error(QStringLiteral("Information: profiles not readable"));
        return false;
    }
    for (; !rs->isEOF(); rs->MoveNext())
        known.insert(deQuote(rs->Fields(QStringLiteral("Anwender"))));
    QList<NewProfile> missing;
    for (const AccountRow& row : PlanAccountRows(accounts)) {
        if (row.refused()) {
            trace.error(QStringLiteral("Information: ") + row.account + QStringLiteral(" skipped, its profile name is ")
                        + QStringLiteral("the same as that of ") + row.collidesWith);
            continue;
        }
        if (known.contains(row.profile))
            continue;
        known.insert(row.profile);
        // The running account keeps its level: the check grants nobody more.
        missing.append({row.profile, row.profile == runningUser ? ownLevel : level});
    }
    return CreateProfiles(missing);
}

void clsDatabase::GetRegeln(const QString& user, double& hours, int& days, int& vacation, double& drive, int& state) {
    FuncTrace trace("GetRegeln");
    const WorkingRules r = GetRules(user);
    hours = r.hours;
    days = r.days;
    vacation = r.vacation;
    drive = r.drive;
    state = r.state;
}

bool clsDatabase::SetRegeln(const QString& user, double hours, int days, int vacation, double drive, int state) {
    FuncTrace trace("SetRegeln");
    if (!isConnected())
        return false;
    if (!writeRules(user, {QStringLiteral("Wochenstunden"), QStringLiteral("Wochentage"), QStringLiteral("Jahresurlaub"),
                           QStringLiteral("Fahrtzeitanrechung"), QStringLiteral("Bundesland")},
                    {replaceSeperator(hours), QString::number(days), QString::number(vacation), replaceSeperator(drive),
                     QString::number(state)}))
        return false;
    ApplyRulesToCurrentSummary(user, hours, days, drive, state);
    return true;
}

clsDatabase::WorkingRules clsDatabase::GetRules(const QString& user) {
    FuncTrace trace("GetRules", user);
    WorkingRules r;
    if (!isConnected())
        return r;
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT * FROM Regeln") + whereUser(user));
    if (!rs || rs->isEOF())
        return r;
    double v = 0;
    if (readDouble(*rs, QStringLiteral("Wochenstunden"), v))
        r.hours = v;
    if (readDouble(*rs, QStringLiteral("Wochentage"), v))
        r.days = int(v);
    if (readDouble(*rs, QStringLiteral("Jahresurlaub"), v))
        r.vacation = int(v);
    if (readDouble(*rs, QStringLiteral("Fahrtzeitanrechung"), v))
        r.drive = v;
    if (readDouble(*rs, QStringLiteral("Bundesland"), v))
        r.state = int(v);
    readDouble(*rs, QStringLiteral("MaxUeberstunden"), r.maxOvertime);
    const QVariant key = rs->Fields(QStringLiteral("KeyUeberstunden"));
    const QString k = isNull(key) ? QString() : deQuote(key).trimmed().toUpper();
    r.overtimeKey = k == QLatin1String("C") || k == QLatin1String("P") ? k.at(0) : QLatin1Char('-');
    const QVariant self = rs->Fields(QStringLiteral("Selbststaendig"));
    const QString t = self.toString().trimmed().toLower();
    r.selfEmployed = !isNull(self) && !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("false")
                     && t != QLatin1String("f") && t != QLatin1String("no");
    return r;
}

// One statement for every rule: a recalculation between two partial writes would store
// earlier months (the vacation carry-over walks every December) with half a profile, and a
// stored month keeps its rules for good.
bool clsDatabase::SetRules(const QString& user, const WorkingRules& r) {
    FuncTrace trace("SetRules", user);
    if (!isConnected())
        return false;
    const QString key = r.overtimeKey == QLatin1Char('C') || r.overtimeKey == QLatin1Char('P') ? QString(r.overtimeKey)
                                                                                              : QStringLiteral("-");
    const QString self = r.selfEmployed ? QStringLiteral("'1'") : QStringLiteral("'0'");
    if (!writeRules(user, {QStringLiteral("Wochenstunden"), QStringLiteral("Wochentage"), QStringLiteral("Jahresurlaub"),
                           QStringLiteral("Fahrtzeitanrechung"), QStringLiteral("Bundesland"), QStringLiteral("Selbststaendig"),
                           QStringLiteral("MaxUeberstunden"), QStringLiteral("KeyUeberstunden")},
                    {replaceSeperator(r.hours), QString::number(r.days), QString::number(r.vacation),
                     replaceSeperator(r.drive), QString::number(r.state), self, replaceSeperator(r.maxOvertime),
                     QLatin1Char('\'') + key + QLatin1Char('\'')}))
        return false;
    ApplyRulesToCurrentSummary(user, r.hours, r.days, r.drive, r.state);
    return true;
}

// The user's row of Regeln takes these columns (SQL literals), made when missing; the other
// columns keep what they hold. One transaction. The current month takes the rules at once,
// so it must be open.
bool clsDatabase::writeRules(const QString& user, const QStringList& columns, const QStringList& values) {
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i)
        assignments << columns.at(i) + QStringLiteral(" = ") + values.at(i);
    Transaction tx(*this);
    if (months::RefusesWrite(*this, {{user, Clock::today(), Clock::today()}}))
        return false;
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT Anwender FROM Regeln") + whereUser(user));
    return tx.active() && rs
           && ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO Regeln (Anwender, ") + columns.join(QStringLiteral(", "))
                                        + QStringLiteral(") VALUES ('") + quote(user) + QStringLiteral("', ")
                                        + values.join(QStringLiteral(", ")) + QLatin1Char(')')
                                  : QStringLiteral("UPDATE Regeln SET ") + assignments.join(QStringLiteral(", "))
                                        + whereUser(user))
           && tx.commit();
}

void clsDatabase::ApplyRulesToCurrentSummary(const QString& user, double hours, int days, double drive, int state) {
    MonthChange c;
    c.kind = MonthChange::Kind::Rules;
    c.user = user;
    c.hours = hours;
    c.days = days;
    c.drive = drive;
    c.state = state;
    TellMonthChange(c);
}

void clsDatabase::ApplyRulesToCurrentSummary(const QString& user) {
    double hours = 40, drive = 0;
    int days = 5, vacation = 30, state = 0;
    GetRegeln(user, hours, days, vacation, drive, state);
    ApplyRulesToCurrentSummary(user, hours, days, drive, state);
}

void clsDatabase::GetVorgaben(const QString& user, double& restUrlaub, double& restUeberstunden, double& krank) {
    FuncTrace trace("GetVorgaben");
    if (!isConnected())
        return;
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT * FROM Vorgaben") + whereUser(user));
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

clsDatabase::UserStart clsDatabase::GetUserStart(const QString& user) {
    FuncTrace trace("GetUserStart");
    if (d->startWithProfile && d->startWithProfile->user == user && d->startWithProfile->age.elapsed() < 1000) {
        const UserStart start = d->startWithProfile->start;
        d->startWithProfile.reset();
        return start;
    }
    if (!isConnected())
        return userStartOf(nullptr);
    ResultSetPtr rs = QuerySQL(userStartSql(user));
    return userStartOf(rs.get());
}

QStringList clsDatabase::ProfileWithStartReads(const QString& profileSql, const QString& user) const {
    return {profileSql, userStartSql(user)};
}

ResultSetPtr clsDatabase::QueryProfileWithStart(const QString& profileSql, const QString& user) {
    if (dialect() == Dialect::File)   // no round trip to save
        return QuerySQL(profileSql);
    std::vector<ResultSetPtr> rs = QueryBatch(ProfileWithStartReads(profileSql, user));
    if (rs.size() != 2)
        return nullptr;
    Private::StartRead read{user, userStartOf(rs[1].get()), {}};
    read.age.start();
    d->startWithProfile = std::move(read);
    return std::move(rs[0]);
}

QString clsDatabase::userStartSql(const QString& user) const {
    const QString u = quote(user);
    return QStringLiteral("SELECT f.ErsterEintrag, v.Anwender AS VAnwender, v.RestUrlaub, v.RestUeberstunden, v.Krank, "
                          "r.Wochenstunden, r.Wochentage, r.Jahresurlaub, r.Fahrtzeitanrechung, r.Bundesland "
                          "FROM ((SELECT min(Angemeldet) AS ErsterEintrag FROM Status WHERE Anwender='")
           + u + QStringLiteral("') f LEFT JOIN Vorgaben v ON v.Anwender='") + u
           + QStringLiteral("') LEFT JOIN Regeln r ON r.Anwender='") + u + QLatin1Char('\'');
}

clsDatabase::UserStart clsDatabase::userStartOf(ResultSet* rs) const {
    UserStart start;
    start.firstEntry = NoDate();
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
    if (isNull(rs->Fields(QStringLiteral("VAnwender")))) {
        start.restUrlaub = start.vacation;   // no opening balances: a full year's vacation
        return start;
    }
    readDouble(*rs, QStringLiteral("RestUrlaub"), start.restUrlaub);
    readDouble(*rs, QStringLiteral("RestUeberstunden"), start.restUeberstunden);
    readDouble(*rs, QStringLiteral("Krank"), start.krank);
    return start;
}

bool clsDatabase::SetVorgaben(const QString& user, double restUrlaub, double restUeberstunden, double krank) {
    FuncTrace trace("SetVorgaben");
    if (!isConnected())
        return false;
    Transaction tx(*this);
    // Every month starts from the opening balances: a closed month anywhere keeps them.
    if (months::RefusesWrite(*this, {{user, QDate(1, 1, 1), QDate(9999, 12, 31)}}))
        return false;
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT * FROM Vorgaben") + whereUser(user));
    const bool ok = tx.active() && rs
           && ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO VORGABEN (Anwender, restUrlaub, restUeberstunden, krank) VALUES ('")
                                        + quote(user) + QStringLiteral("', ") + replaceSeperator(restUrlaub)
                                        + QStringLiteral(", ") + replaceSeperator(restUeberstunden) + QStringLiteral(", ")
                                        + replaceSeperator(krank) + QLatin1Char(')')
                                  : QStringLiteral("UPDATE VORGABEN SET restUrlaub = ") + replaceSeperator(restUrlaub)
                                        + QStringLiteral(", restUeberstunden = ") + replaceSeperator(restUeberstunden)
                                        + QStringLiteral(", krank = ") + replaceSeperator(krank) + whereUser(user))
           && tx.commit();
    // Every month's remaining vacation, sick days and balance start from these: months held
    // in the cache (unstored ones above all) are made afresh.
    if (ok)
        ForgetSummary(user, 1, 1, true);
    return ok;
}

bool clsDatabase::deleteUser(const QString& user) {
    FuncTrace trace("DeleteUser", user);
    if (!isConnected())
        return false;
    {
        Transaction tx(*this);
        if (!tx.active() || !LockRights())
            return false;
        if (TakesLastAdministrator({user})) {
            trace.error(QStringLiteral("Information: the last administrator is not deleted"));
            return false;
        }
        if (!removeUserRows(user)) {
            trace.error(QStringLiteral("Information: user not deleted"));
            return false;
        }
        if (!tx.commit())
            return false;
    }
    ForgetSummary(user, 1, 1, true);   // January of year 1 and every month after it
    return true;
}

bool clsDatabase::removeUserRows(const QString& user) {
    for (const char* table : {"STATUS", "REGELN", "VORGABEN", "ZUSAMMENFASSUNG", "ANWENDERRECHTE", "GESPERRTEANWENDER"})
        if (!ExecSQL(QStringLiteral("DELETE FROM ") + QLatin1String(table) + whereUser(user)))
            return false;
    return true;
}

bool clsDatabase::RenameUser(const QString& oldName, const QString& newName) {
    FuncTrace trace("RenameUser", oldName + QStringLiteral(" -> ") + newName);
    if (!isConnected())
        return false;
    {
        Transaction tx(*this);
        if (!tx.active() || !LockRights())
            return false;
        // The old name's account would be left without its administrator profile.
        if (TakesLastAdministrator({oldName})) {
            trace.error(QStringLiteral("Information: the last administrator is not renamed"));
            return false;
        }
        for (const char* table : {"STATUS", "REGELN", "VORGABEN", "ZUSAMMENFASSUNG"})
            if (!ExecSQL(QStringLiteral("UPDATE ") + QLatin1String(table) + QStringLiteral(" SET Anwender='")
                         + quote(newName) + QStringLiteral("' WHERE Anwender = '") + quote(oldName) + QLatin1Char('\''))) {
                trace.error(QStringLiteral("Information: user not renamed"));
                return false;
            }
        if (!tx.commit())
            return false;
    }
    ForgetSummary(oldName, 1, 1, true);
    return true;
}

bool clsDatabase::SetChange(const QString& user) {
    FuncTrace trace("SetChange");
    if (!isConnected())
        return false;
    const QString now = formatDate(Clock::now());
    Transaction tx(*this);
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT * FROM Aenderungsliste") + whereUser(user));
    return tx.active() && rs
           && ExecSQL(rs->isEOF() ? QStringLiteral("INSERT INTO Aenderungsliste (Zeit, Anwender) VALUES (") + now
                                        + QStringLiteral(", '") + quote(user) + QStringLiteral("')")
                                  : QStringLiteral("UPDATE Aenderungsliste SET Zeit=") + now + whereUser(user))
           && tx.commit();
}

bool clsDatabase::UserDataChanged(const QString& user) {
    FuncTrace trace("UserDataChanged");
    if (!isConnected())
        return false;
    ResultSetPtr rs = QuerySQL(QStringLiteral("SELECT * FROM Aenderungsliste") + whereUser(user));
    return rs && !rs->isEOF();
}

bool clsDatabase::RemoveChange(const QString& user) {
    FuncTrace trace("RemoveChange");
    if (!isConnected())
        return false;
    return ExecSQL(QStringLiteral("DELETE FROM Aenderungsliste") + whereUser(user));
}

} // namespace hf
