// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DerivedState.h"
#include "TimeSlices.h"
#include "engines/Engine.h"
#include "services/Localize.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace hf {

class clsSummary;
class clsCurUser;

// The time store: one object per program, one connection, all SQL of the system.
class clsDatabase {
public:
    clsDatabase();
    ~clsDatabase();
    clsDatabase(const clsDatabase&) = delete;
    clsDatabase& operator=(const clsDatabase&) = delete;

    // ---- connection ----------------------------------------------------------------
    void SetDatabasePath(const QString& location);
    QString GetDatabasePath() const;
    bool isConnected() const;
    void CloseDatabase();
    bool ExistsDatabase(QString& location);
    int GetDatabaseVersion() const;   // 0 none yet, 1 file, 2 server over ODBC
    Dialect dialect() const;

    // A tool that opens a database for one run leaves the location the programs remember
    // (written at every opening otherwise) as it is.
    void RememberLocation(bool remember);

    // Pins the SQL dialect of the text helpers without a connection (SQL text for another
    // back end, tests of the text). The next opening sets it again from the connection.
    void ForceDialect(Dialect d);

    // ---- statements and SQL text helpers ---------------------------------------------
    // Returns false (and traces) when the statement failed; callers inside a Transaction
    // must check it so the transaction can roll back. A failure inside a transaction also
    // dooms it: its outermost commit rolls back and returns false.
    bool ExecSQL(const QString& sql, int indent = 0);
    // Rows affected by the last successful ExecSQL.
    qint64 RowsAffected() const;
    // The full structural check of the open database: empty when it is sound, else what
    // is wrong. Refused (damaged) openings are reported by SetDatabasePath's message.
    QString CheckDatabase();
    // What the database said about the last statement that failed ("database or disk is
    // full", ...), for the message of a write that did not happen.
    QString LastErrorText() const;
    // The SQLSTATE of that failure on a server connection; empty on the file.
    QString LastErrorState() const;
    // Before a write whose failure is told by its reason: no older failure stands in for it.
    void ForgetLastError();
    // A write the store itself refuses (a closed month): told like the server's refusal,
    // and a transaction it happens in is doomed so nothing of it is kept.
    void RefuseWrite(const QString& why);
    // Whether this connection keeps closed months: once seen, the table stays while the
    // same database is open, so a write asks for it no more.
    bool ClosedMonthsSeen() const;
    // Known absent on this connection (the layout check reads it): nothing to ask.
    bool ClosedMonthsAbsent() const;
    void SetClosedMonthsSeen(bool present = true);
    // None when the query failed or nothing is connected.
    ResultSetPtr QuerySQL(const QString& sql, int indent = 0);
    // Reads that do not depend on each other, sent to a server in one message; in order,
    // each positioned on its first row. Empty when any of them failed.
    std::vector<ResultSetPtr> QueryBatch(const QStringList& sqls);
    // Reads a caller will make soon, sent to a server in the same message as the next read
    // (after an opening, the layout check). Asked for at that read, when the dialect is
    // known; each result serves the first read of the same text within a second and before
    // any write, as do results kept earlier. Where that message fails, the next read goes
    // alone and they are dropped.
    void ReadAlongNextRead(std::function<QStringList(const clsDatabase&)> reads);
    // A setting of the server session (SET name = value), sent with the next statement
    // and again after a reconnection; nothing on a file.
    void SetSessionSetting(const QString& name, const QString& value);
    // Sees every statement as it is sent (tests and measurements that count what a task
    // asks of the database); empty to stop.
    void SetStatementObserver(std::function<void(const QString&)> observer);
    static QString quote(const QString& text);
    static QString deQuote(const QVariant& value);
    QString formatDate(const QDateTime& date) const;
    static QString replaceSeperator(double value);
    QString cast(const QString& expression, int typeCode) const;
    QString sqlWorktime() const;
    QString sqlWorktime24() const;
    QString sqlPause24() const;

    // ---- schema and versioning -------------------------------------------------------
    void CreateNewHolidayTables(bool emptyThem);
    void SetVersion(const QString& version);
    bool FirstUse(const QString& user);
    // Rows written with explicit numbers into an AutoNumber column leave PostgreSQL's
    // numbering behind them; this moves it past the highest number (elsewhere no-op).
    void ResetAutoNumber(const QString& table);
    // "<program name> <version>", the row this program keeps in Global.
    static QString VersionText();

    // ---- protection and copy ---------------------------------------------------------
    QStringList GetStandardPasswords() const;
    QString GetCurrentPassword() const;
    QString GetNextPassword() const;
    bool SetPasswordForNextCycle(const QString& password);
    bool SetPassword(const QString& newPassword);
    // Opens a file database with the given key (empty: a plain file) and no candidates,
    // creating it when needed; for export and import files. Not remembered in the settings.
    void SetDatabasePathInSecure(const QString& location, const QString& password = {});
    // Copies one user's rows from this file database into the plain file targetFile
    // (created when missing), replacing the target's rows of that user; all or nothing.
    bool CopyTo(const QString& targetFile, const QString& user);
    // The same, the copied rows carrying newUser in the target. The source is not touched.
    bool CopyToAndRename(const QString& targetFile, const QString& user, const QString& newUser);
    // The reverse direction is profileimport::Import (ProfileImport.h).
    QString HelperGetHolidayImportString() const;

    // ---- transactions ----------------------------------------------------------------
    // Every write of more than one statement:
    //     Transaction tx(db);
    //     const bool ok = tx.active() && db.ExecSQL(a) && db.ExecSQL(b);
    //     if (!(ok && tx.commit())) { /* report: nothing of it was written */ }
    // Nested calls join the outermost; only its commit reaches the database. A failed
    // statement or query inside dooms the whole (PostgreSQL aborts it anyway), so never
    // probe with a query that may fail inside a transaction.
    // writesOnly: see Transaction::Writes.
    bool BeginTransaction(bool writesOnly = false);
    bool CommitTransaction();
    void RollbackTransaction();
    bool inTransaction() const;

    // ---- time entries ----------------------------------------------------------------
    // A user's entries never overlap: storing an interval removes or trims what lies under
    // it. Each operation is one transaction; on failure the entries stay as they were.
    enum class EntryResult {
        Stored,    // written
        Ignored,   // end not after start: nothing to do
        Declined,  // the user declined to overwrite colliding entries
        Failed,    // nothing changed; the reason is traced
        Refused    // breaks a rule of CheckEntry; nothing changed
    };
    // The rules every entry must keep before it is written.
    enum class EntryRule {
        Ok,
        OutOfRange,      // a date outside 1900-2099
        AbsenceTooLong   // vacation, sick or overtime off longer than the working day
    };
    struct EntryCheck {
        EntryRule rule = EntryRule::Ok;
        double workdayHours = 0;   // the limit, for AbsenceTooLong
    };
    EntryCheck CheckEntry(const QString& user, const QDateTime& start, const QDateTime& end, const QString& kind);
    // pause: time text in and out; replaced by the capped text when it was longer than the
    // interval (or than a day's piece of it). kind: "" work, "F", "K", "U", "Ü", "B".
    EntryResult AddNewEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                            const QString& project, const QString& remark, QString& pause,
                            const QString& kind, bool bolRecalc = true, bool bolCollision = true);
    // What storing does with entries it would delete, cut or trim: bolCollision true asks,
    // false replaces; Refuse declines without asking (for writers that cannot ask).
    enum class OnOverlap { Replace, Ask, Refuse };
    EntryResult AddNewEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                            const QString& project, const QString& remark, QString& pause,
                            const QString& kind, bool bolRecalc, OnOverlap onOverlap);
    EntryResult ModifyEntry(int id, const QString& user, const QDateTime& start, const QDateTime& end,
                            const QString& project, const QString& remark, QString& pause,
                            const QString& kind, bool bolCollision = true);
    // Cuts the first entry of the user strictly containing the interval (other than
    // excludedId) into the parts before and after it. False on failure.
    bool SplitEntry(const QString& user, const QDateTime& start, const QDateTime& end, int excludedId = 0);
    // False on failure; deleting an entry that does not exist is no failure.
    bool DeleteItem(int id, const QString& user, bool bolRecalc = true);
    // True when storing the interval would delete, cut or trim an entry other than excludedId
    // (also when the check fails). An entry on the identical interval counts, unless
    // `retry` is given and it holds exactly these fields: storing it again is a retry.
    bool CollisionDetection(const QString& user, const QDateTime& start, const QDateTime& end,
                            int excludedId = 0, const slices::EntryFields* retry = nullptr);
    ResultSetPtr GetWorkList(const QString& user, const QDateTime& from, const QDateTime& to);
    // Start of the user's earliest entry; NoDate() when there is none.
    QDateTime GetFirstEntry(const QString& user);
    QString GetLastProjectID(const QString& user, const QDateTime& before);
    QStringList GetProjects();      // distinct projects of the entries, trimmed
    QStringList GetProjectList();   // the project list
    // The shared "no date": 11 Nov 1111 00:00.
    static QDateTime NoDate();
    static bool IsNoDate(const QDateTime& d) { return d == NoDate(); }


    // ---- accounting queries ----------------------------------------------------------
    // All figures are hours unless said otherwise; each is one grouped query. An entry
    // belongs wholly to the day and month in which it starts.
    double GetTimeInDay(const QString& user, const QDate& day);   // every kind
    double GetWorkInDay(const QString& user, const QDate& day);   // work + credited drive
    struct ProjectHours {
        QString project;
        double hours = 0;
    };
    // Work plus credited drive time per project; projects with work first, then those with
    // drive time only.
    QList<ProjectHours> GetWorkInMonthByProject(const QString& user, int month, int year);

    // Raw sums of one month (or part of it), per kind, in hours.
    struct MonthSums {
        int month = 0;
        int year = 0;
        double work = 0;         // Spezial NULL
        double drive = 0;        // 'F', uncredited
        double vacation = 0;     // 'U'
        double sick = 0;         // 'K'
        double overtimeOff = 0;  // 'Ü'
        double companyOff = 0;   // 'B'
        double pause = 0;        // pause of every kind
        int entries = 0;         // entries of every kind
        double spare() const { return overtimeOff + vacation + sick + companyOff; }
        double credited(double drivePercent) const { return work + drive * drivePercent / 100.0; }
    };
    MonthSums GetMonthSums(const QString& user, int month, int year);
    // Day 1 to `day` of day's month; NoDate() or an invalid date means today.
    MonthSums GetMonthSumsUntil(const QString& user, const QDate& day);
    // One item per month from (fromMonth, fromYear) to (toMonth, toYear), both included, in
    // order, months without entries as zeros; one query for the whole range.
    QList<MonthSums> GetMonthlySumsRange(const QString& user, int fromMonth, int fromYear,
                                         int toMonth, int toYear);
    // GetMonthlySumsRange and GetMonthSumsUntil(day) together, with the rows of `alsoRead`
    // (a read of the same moment, may be empty): one message to a server. False when a read
    // failed; the sums are then zeros and `also` empty.
    bool GetSumsRangeAndUntil(const QString& user, int fromMonth, int fromYear, int toMonth, int toYear,
                              const QDate& day, QList<MonthSums>& range, MonthSums& until,
                              const QString& alsoRead, ResultSetPtr& also);

    // The monthly sums of the summary, each one query. Days = hours / (hoursInWeek / daysInWeek).
    double GetWorkInMonth(const QString& user, int month, int year, double drivePercent,
                          double* workNetto = nullptr);
    double GetWorkInMonthUntil(const QString& user, const QDate& day, double drivePercent);
    double GetSpareTimeInMonth(const QString& user, int month, int year);
    double GetSpareTimeInMonthUntil(const QString& user, const QDate& day);
    double GetTakenOverHoursInMonth(const QString& user, int month, int year);
    double GetTakenOverHoursInMonthUntil(const QString& user, const QDate& day);
    double GetDriveTimeInMonth(const QString& user, int month, int year);
    double GetPauseInMonth(const QString& user, int month, int year);
    double GetHolidayInMonth(const QString& user, int month, int year, double hoursInWeek, int daysInWeek);
    double GetHolidayUntilNow(const QString& user, int month, int year, double hoursInWeek, int daysInWeek);
    double GetSickInMonth(const QString& user, int month, int year, double hoursInWeek, int daysInWeek);
    double GetSickInYear(const QString& user, int month, int year, double hoursInWeek, int daysInWeek);
    bool CanBeSaved(const QString& user, int month, int year);

public:

    // ---- users, rights, rules and presets ----------------------------------------------
    // A profile as the view Anwender lists it. Dates are invalid where the column is NULL;
    // rechte is -2 where the user has no rights row (the default level applies).
    struct UserRecord {
        QString Anwender;
        QString Name;
        QString Computer;
        QDateTime Anmeldung;
        QDateTime Abmeldung;
        int Rechte = -2;
        double Wochenstunden = 0;
        double Wochentage = 0;
        double Fahrtzeitanrechung = 0;
        double Jahresurlaub = 0;
        int LaenderID = 0;
        QString Land;
        QString Bundesland;
        bool Selbststaendig = false;
        QDateTime ErsteAnmeldung;
        QDateTime LetzteAbmeldung;
        double MaxUeberstunden = 0;
        QString KeyUeberstunden;
    };
    static constexpr int kNoRightsRow = -2;
    QStringList GetUsers();
    QList<UserRecord> GetUserObjets();
    QList<UserRecord> GetUsersByRight(int level);
    QList<UserRecord> GetCurrentUsers();          // only name, logon, logoff, computer filled
    QList<UserRecord> GetCurrentUsersLoggedOn();
    int GetUserRights(const QString& user);
    bool SetUserRights(const QString& user, int level);
    int NewProfilesRights();
    // Profiles (rules row, rights) for every local account that lacks one, with the default
    // level; the account running the program keeps its level, and an account whose name
    // only fits cut to the same name as another's is left out. False on failure.
    bool CheckUserRightsAgainstDatabase();
    // The same for a given list of account names and the account running the program.
    bool CheckUserRightsAgainstDatabase(const QStringList& accounts, const QString& runningUser);
    void GetRegeln(const QString& user, double& hours, int& days, int& vacation, double& drive, int& state);
    bool SetRegeln(const QString& user, double hours, int days, int vacation, double drive, int state);
    // Every working rule of a profile, as one write.
    struct WorkingRules {
        double hours = 40;
        int days = 5;
        int vacation = 30;
        double drive = 0;
        int state = 0;
        bool selfEmployed = false;
        double maxOvertime = 0;
        QChar overtimeKey = QLatin1Char('-');
    };
    // The rules of Regeln with the defaults of GetRegeln where there is no row or a NULL.
    WorkingRules GetRules(const QString& user);
    // Writes all rules in one statement, then recalculates the current month: every month
    // that recalculation reaches sees the whole new profile. False when nothing was written.
    bool SetRules(const QString& user, const WorkingRules& rules);
    // Outputs left as passed where the column is NULL; without a row the remaining vacation
    // is the annual vacation of the rules and the remaining overtime 0.
    void GetVorgaben(const QString& user, double& restUrlaub, double& restUeberstunden, double& krank);
    // What a balance starts from, in one statement: the first entry (NoDate when none), the
    // opening balances and the current rules, with the defaults of GetVorgaben and GetRegeln.
    struct UserStart {
        QDateTime firstEntry;
        double restUrlaub = 0, restUeberstunden = 0, krank = 0;
        double hours = 40, drive = 0;
        int days = 5, vacation = 30, state = 0;
    };
    UserStart GetUserStart(const QString& user);
    // A profile row (the query text of the profile) and the user's start in one message to
    // a server; a GetUserStart of that user soon after it (within a second, before any write)
    // costs no second statement.
    ResultSetPtr QueryProfileWithStart(const QString& profileSql, const QString& user);
    // The statements QueryProfileWithStart sends, to read them along with another message.
    QStringList ProfileWithStartReads(const QString& profileSql, const QString& user) const;
    // The statement GetUserStart sends, to read it along with another message.
    QString UserStartRead(const QString& user) const;
    bool SetVorgaben(const QString& user, double restUrlaub, double restUeberstunden, double krank);
    bool deleteUser(const QString& user);
    // ---- profile administration: each call one transaction --------------------------
    struct NewProfile {
        QString user;
        int rights = -1;
    };
    // Profiles (rules row and rights) for accounts that have none yet, in a few
    // multi-row statements; an account with rights but no rules keeps its row, given the
    // new level. All or nothing.
    bool CreateProfiles(const QList<NewProfile>& profiles);
    enum class ProfileChange { Done, LastAdministrator, Failed };
    // Gives every user the level; refused when no level-3 account would be left.
    ProfileChange SetRightsOfProfiles(const QStringList& users, int level);
    // Deletes the user with all data (deleteUser); refused for the last level-3 account.
    ProfileChange DeleteProfile(const QString& user);
    // Level-3 accounts other than those named (users without rights row count when the
    // default level was set to 3); -1 when the count fails.
    int CountAdministrators(const QStringList& excluding = {});
    // Whether taking level 3 from these users (deleting, demoting or renaming them) would
    // leave no administrator; true also when that cannot be told. Call it inside the
    // writing transaction, after LockRights.
    bool TakesLastAdministrator(const QStringList& users);
    // Serialises writers of rights, so two demotions at once cannot both pass the check.
    bool LockRights();
    // The account that created the database: recorded at its creation, for an older file
    // the owner of the file. Empty when it cannot be told.
    QString CreatorOfDatabase();
    bool RenameUser(const QString& oldName, const QString& newName);
    bool SetChange(const QString& user);
    // The current month's summary takes the user's rules as they stand in Regeln (hours,
    // days, drive time, state, overtime cap and key) and is recalculated.
    void ApplyRulesToCurrentSummary(const QString& user);
    bool UserDataChanged(const QString& user);
    bool RemoveChange(const QString& user);


    // ---- monthly summaries ---------------------------------------------------------
    // The cached summary of the profile's month, loaded or calculated on first use.
    std::shared_ptr<clsSummary> GetSummary(const clsCurUser& user, int month, int year);
    void ClearSummary();
    // Drops the cached summaries of the login name after month/year; that month stays.
    void ClearSummaryFrom(const QString& user, int month, int year);
    // Drops the one cached summary of the login name's month/year.
    void RemoveSummary(const QString& user, int month, int year);
    // After the entries of a month changed: that month recalculated (and stored when it
    // changed), the user's later months dropped from the cache.
    void RecalculateSummaryOf(const QString& user, int month, int year);
    // After the rules changed: the current month takes them (and the stored cap and key)
    // and is recalculated.
    void SetRulesOfCurrentSummary(const QString& user, double hours, int days, double drive, int state);
    // Overtime balance at the end of month/year; `cut` applies that month's cap too.
    double GetUeberstundenBis(const clsCurUser& user, int month, int year, bool cut);
    double GetUeberstundenBisHeute(const clsCurUser& user, bool cut);
    bool isSummaryCached(const QString& user, int month, int year) const;
    // The cached summary of the month; null when none is cached.
    std::shared_ptr<clsSummary> CachedSummary(const QString& user, int month, int year) const;
    // Where the accounting keeps the calculated months of this database (made by it on
    // first use); the store only makes it forget them.
    DerivedState* summaryState() const { return m_summaryState.get(); }
    void setSummaryState(std::unique_ptr<DerivedState> state) { m_summaryState = std::move(state); }

private:
    std::unique_ptr<DerivedState> m_summaryState;

    // ReadAlongNextRead: serve reads from what came along earlier, or send them along now.
    bool takeAhead(const QStringList& sqls, std::vector<ResultSetPtr>& out);
    bool sendAlong(const QStringList& sqls, std::vector<ResultSetPtr>& out);
    // A result read together with another, kept like one read along: it serves the first
    // read of the same text within a second and before any write.
    void keepAhead(const QString& sql, ResultSetPtr rs);
    // The calculated months forget this database's (at each opening and at the end).
    void DropSummaryCache();
    QString msg(int n) const;

    // The parts behind the facade share its connection's state.
    friend class DatabaseOpening;
    friend class DatabaseProtection;
    friend class DatabaseSchema;
    friend class DatabaseUsers;

    struct Private;
    std::unique_ptr<Private> d;
};

// RAII transaction on the store: rolls back unless commit() succeeded.
class Transaction {
public:
    // Writes: every write of the transaction goes through ExecSQL, and a server's
    // transaction starts with the first of them (reads before it run outside it).
    enum Scope { All, Writes };
    explicit Transaction(clsDatabase& db, Scope scope = All) : m_db(db), m_active(db.BeginTransaction(scope == Writes)) {}
    ~Transaction() { if (m_active) m_db.RollbackTransaction(); }
    bool commit() { const bool ok = m_active && m_db.CommitTransaction(); m_active = false; return ok; }
    bool active() const { return m_active; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    clsDatabase& m_db;
    bool m_active;
};

} // namespace hf
