// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "holidays/clsHolidays.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"
#include "services/Crypt.h"
#include "services/Trace.h"
#include "services/modConst.h"
#include "store/StoreLookups.h"
#include "store/StoreResult.h"
#include "store/clsDatabase.h"

#include "DemoData.h"
#include "EntryInput.h"
#include "TerminalText.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSettings>
#include <QStorageInfo>
#include <QJsonObject>
#include <cmath>

namespace hf::cli {
namespace {

// Maps the number GetDatabaseVersion reports to the back-end word that init prints: 1 gives
// "file", 2 gives "server", and any other value, 0 included, gives "none".
QString backendName(int kind) {
    switch (kind) {
    case 1: return QStringLiteral("file");
    case 2: return QStringLiteral("server");
    default: return QStringLiteral("none");
    }
}

// The store drops leading and trailing blanks of every text; rather than change silently
// what was typed, refuse it.
void noEdgeBlanks(const QString& value, const QString& what) {
    // Comparing with trimmed() catches any leading or trailing whitespace that trimmed() removes,
    // such as " anna" or "anna\t". An empty value passes because trimming leaves it unchanged.
    if (value != value.trimmed())
        UsageError(QStringLiteral("%1 must not begin or end with blanks: '%2'").arg(what, value));
}

// Why a write failed, as the database said it (a full disk, a lost server), when it said.
QString reasonOf(const Result& failed) {
    // With no cause from the store this returns an empty string, so the message reads "user 'x'
    // could not be saved; nothing was changed". Otherwise the cause is appended in parentheses
    // with a leading blank.
    return failed.cause().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(failed.cause());
}

// A write that did not happen: the server's refusal in plain words when it was one (the
// same text the windows show), else what failed with the database's reason.
[[noreturn]] void failedWrite(const clsDatabase& db, const QString& what) {
    // The Result is built once from the database's last failure. A server refusal is shown in its
    // own words alone; any other failure gets what, the reason and "; nothing was changed".
    // Callers such as the switch in cmdEntryAdd rely on this function being declared [[noreturn]].
    const Result failed = store::Failure(db, what);
    Failure(store::Refused(db) ? failed.message() : what + reasonOf(failed) + QStringLiteral("; nothing was changed"));
}

// Takes no arguments and opens the store with the true flag, as demo does. It then reports the
// masked path, the back-end word and the ProgramVersions list, either as one JSON object or as
// three text lines.
void cmdInit(CliContext& ctx, const QStringList& raw) {
    Args(raw, {}, {}).expectPositionals(0, 0);
    clsDatabase& db = ctx.store(true);
    const QStringList versions = ProgramVersions(db);
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("Location"), MaskSecrets(db.GetDatabasePath())},
                                {QStringLiteral("Backend"), backendName(db.GetDatabaseVersion())},
                                {QStringLiteral("Versions"), QJsonArray::fromStringList(versions)}});
    } else {
        ctx.line(QStringLiteral("Database: %1").arg(MaskSecrets(db.GetDatabasePath())));
        ctx.line(QStringLiteral("Back end: %1").arg(backendName(db.GetDatabaseVersion())));
        ctx.line(QStringLiteral("Versions: %1").arg(versions.join(QStringLiteral(", "))));
    }
}

// Why the settings file could not be written, as far as can be told.
QString SettingsFailure() {
    // A QSettings with kApplication as both organization and application name is built only to
    // learn the path of the settings file. The free space of that file's directory is then
    // checked.
    const QString file = QSettings(kApplication, kApplication).fileName();
    const QStorageInfo disk(QFileInfo(file).absolutePath());
    // Less than 64 KiB free on a valid volume is reported as a full disk. An invalid volume, or
    // one with more room, falls through to the generic message that names the file.
    if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
        return QStringLiteral("the disk is full");
    return QStringLiteral("%1 cannot be written").arg(file);
}

// Values the programs keep enciphered in the settings store.
bool isEnciphered(const QString& key) {
    // Only these two keys pass through clsCrypt with SettingsCipherKey in setting get and setting
    // set. Every other key is read and written as plain text.
    return key == QLatin1String("Datenbank") || key == QLatin1String("DatabasePwd");
}

// Needs exactly SECTION and KEY and no database. DatabasePwd is refused before anything is read,
// so of the two enciphered keys only Datenbank is ever deciphered here, and its plain text still
// goes through MaskSecrets before it is shown.
void cmdSettingGet(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    const QString section = a.positional(0, QStringLiteral("SECTION"));
    const QString key = a.positional(1, QStringLiteral("KEY"));
    if (key == QLatin1String("DatabasePwd"))
        Failure(QStringLiteral("the saved database password is not shown"));
    QString value = ReadSetting(kApplication, section, key);
    // An empty stored value is not deciphered, so a missing setting prints an empty line or an
    // empty Value.
    if (isEnciphered(key) && !value.isEmpty())
        value = MaskSecrets(clsCrypt().DeCrypt(SettingsCipherKey(), value));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Section"), section}, {QStringLiteral("Key"), key},
                                {QStringLiteral("Value"), value}});
    else
        ctx.line(value);
}

// Mirrors setting get. A value for an enciphered key is enciphered before SaveSetting, so the
// programs find it in the form they expect; an empty value is saved as it is. On success text mode
// prints nothing, and JSON reports only Section and Key, never the value.
void cmdSettingSet(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(3, 3);
    const QString section = a.positional(0, QStringLiteral("SECTION"));
    const QString key = a.positional(1, QStringLiteral("KEY"));
    QString value = a.positional(2, QStringLiteral("VALUE"));
    if (isEnciphered(key) && !value.isEmpty())
        value = clsCrypt().Crypt(SettingsCipherKey(), value);
    // The reason is judged from the disk after SaveSetting has already failed; see
    // SettingsFailure.
    if (!SaveSetting(kApplication, section, key, value))
        Failure(QStringLiteral("the setting could not be saved (%1); nothing was changed").arg(SettingsFailure()));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Section"), section}, {QStringLiteral("Key"), key}});
}


// An empty DateText result becomes JSON null instead of "". Profile logon dates and entry times
// use this, so an unset date reads as null.
QJsonValue dateJson(const QDateTime& d) {
    const QString t = DateText(d);
    return t.isEmpty() ? QJsonValue() : QJsonValue(t);
}

// Creates or updates a profile inside one transaction. All arguments are parsed and range-checked
// first. Then the rules, the name, the Vorgaben and the rights are written, and a failed write or
// commit keeps nothing. Options left out keep their stored values: numeric options use -1 for
// that, and rights uses -2, because -1 is a valid rights level.
void cmdUserSet(CliContext& ctx, const QStringList& raw) {
    Args a(raw,
           {QStringLiteral("name"), QStringLiteral("hours"), QStringLiteral("days"), QStringLiteral("vacation"),
            QStringLiteral("drive"), QStringLiteral("state"), QStringLiteral("max-overtime"),
            QStringLiteral("overtime-key"), QStringLiteral("rest-vacation"), QStringLiteral("rest-overtime"),
            QStringLiteral("sick"), QStringLiteral("rights")},
           {QStringLiteral("self-employed"), QStringLiteral("employee")});
    a.expectPositionals(1, 1);
    const QString user = a.positional(0, QStringLiteral("USER"));
    noEdgeBlanks(user, QStringLiteral("USER"));
    if (a.has(QStringLiteral("name")))
        noEdgeBlanks(a.value(QStringLiteral("name")), QStringLiteral("--name"));
    // The blank test runs first, so " " is refused for its edge blanks rather than as empty. The
    // 50 limit counts UTF-16 code units, as QString::size does.
    if (user.isEmpty() || user.size() > 50)
        UsageError(QStringLiteral("USER must be 1 to 50 characters"));
    if (a.has(QStringLiteral("self-employed")) && a.has(QStringLiteral("employee")))
        UsageError(QStringLiteral("--self-employed and --employee exclude each other"));
    QChar key;
    if (a.has(QStringLiteral("overtime-key"))) {
        // The key is upper-cased, so 'c' and 'p' are accepted. k[0] is always in range because k
        // must equal one of three one-character strings. When the option is absent the QChar stays
        // null, and the stored key is kept.
        const QString k = a.value(QStringLiteral("overtime-key")).toUpper();
        if (k != QLatin1String("C") && k != QLatin1String("P") && k != QLatin1String("-"))
            UsageError(QStringLiteral("--overtime-key takes C, P or -"));
        key = k[0];
    }
    // Validate everything before the first write.
    clsDatabase& db = ctx.store();
    // The store is already open before the remaining option checks, because --state must be looked
    // up in it. All of the checks below still run before the transaction starts.
    ctx.owner(user);
    // Ranges: hours 0.5 to 168 (24 × 7), days 1 to 7, vacation 0 to 366, drive 0 to 100. A missing
    // option yields -1, which the rule updates below skip.
    const double hours = a.has(QStringLiteral("hours")) ? a.number(QStringLiteral("hours"), 0.5, 168) : -1;
    const int days = a.has(QStringLiteral("days")) ? a.integer(QStringLiteral("days"), 1, 7) : -1;
    const int vacation = a.has(QStringLiteral("vacation")) ? a.integer(QStringLiteral("vacation"), 0, 366) : -1;
    const double drive = a.has(QStringLiteral("drive")) ? a.number(QStringLiteral("drive"), 0, 100) : -1;
    int state = -1;
    if (a.has(QStringLiteral("state"))) {
        state = a.integer(QStringLiteral("state"), 0, 1000000);
        // State 0 is accepted without a lookup. Any other id must be found by FindLaenderByID, or
        // the command fails before any write.
        if (state != 0 && FindLaenderByID(db, state).isEmpty())
            Failure(QStringLiteral("no country or state with id %1 (see: hfctl states)").arg(state));
    }
    const double maxOvertime = a.has(QStringLiteral("max-overtime")) ? a.number(QStringLiteral("max-overtime"), 0, 100000) : -1;
    // Because rights spans -1 to 3, "not given" is -2. Every later test of rights >= -1 therefore
    // means "--rights was given".
    const int rights = a.has(QStringLiteral("rights")) ? a.integer(QStringLiteral("rights"), -1, 3) : -2;
    // While only a first administrator may be made, a call without --rights is refused too, since
    // -2 is not 3.
    if (ctx.firstAdministratorOnly() && rights != 3)
        Failure(QStringLiteral("this database has no administrator yet: its creator may only make one "
                               "(--rights 3); nothing was changed"));
    // Only a given level other than 3 can demote the user. If TakesLastAdministrator says the user
    // is the last level-3 account, the command fails instead of leaving the database without one.
    if (rights >= -1 && rights != 3 && db.TakesLastAdministrator({user}))
        Failure(QStringLiteral("'%1' is the last administrator and keeps level 3; nothing was changed").arg(user));

    // Every write from here to commit belongs to this transaction. A Failure raised before this
    // line happens before any write.
    Transaction tx(db);
    clsCurUser u;
    u.Init(db, user);
    // All rules in one write: every month the recalculation reaches sees the whole new profile.
    clsDatabase::WorkingRules r = db.GetRules(user);
    if (hours >= 0) r.hours = hours;
    if (days >= 0) r.days = days;
    if (vacation >= 0) r.vacation = vacation;
    if (drive >= 0) r.drive = drive;
    if (state >= 0) r.state = state;
    // Falls back to 40 hours and 5 days when the stored value is 0 or less. A given --hours or
    // --days can never be 0 (minimums 0.5 and 1), so this only repairs stored values, such as
    // those of a new profile.
    if (r.hours <= 0) r.hours = 40;
    if (r.days <= 0) r.days = 5;
    // Either flag sets selfEmployed, and neither leaves it untouched; giving both was refused
    // earlier.
    if (a.has(QStringLiteral("self-employed")) || a.has(QStringLiteral("employee")))
        r.selfEmployed = a.has(QStringLiteral("self-employed"));
    if (maxOvertime >= 0)
        r.maxOvertime = maxOvertime;
    if (!key.isNull())
        r.overtimeKey = key;
    // Every write is tried even after one has failed. ok is combined as "write && ok", with the
    // call on the left, so short-circuiting never skips a write.
    bool ok = db.SetRules(user, r);
    if (a.has(QStringLiteral("name")))
        ok = u.setUserName(a.value(QStringLiteral("name"))) && ok;
    if (a.has(QStringLiteral("rest-vacation")) || a.has(QStringLiteral("rest-overtime")) || a.has(QStringLiteral("sick"))) {
        // restV starts at the yearly vacation, and restO and sick start at 0, as the values handed
        // to GetVorgaben to overwrite. Given options then replace single values, so --sick 3 alone
        // keeps the stored rest vacation and opening overtime.
        double restV = r.vacation, restO = 0, sick = 0;
        db.GetVorgaben(user, restV, restO, sick);
        if (a.has(QStringLiteral("rest-vacation"))) restV = a.number(QStringLiteral("rest-vacation"), -1000, 1000);
        if (a.has(QStringLiteral("rest-overtime"))) restO = a.number(QStringLiteral("rest-overtime"), -100000, 100000);
        if (a.has(QStringLiteral("sick"))) sick = a.number(QStringLiteral("sick"), 0, 1000);
        ok = db.SetVorgaben(user, restV, restO, sick) && ok;
    }
    // A given -1 is written as a level of its own; only the -2 of an absent option skips this
    // write.
    if (rights >= -1)
        ok = db.SetUserRights(user, rights) && ok;
    // Because of the short-circuit, commit is attempted only when every write succeeded. A failed
    // write or a failed commit both end in failedWrite.
    if (!ok || !tx.commit())
        failedWrite(db, QStringLiteral("user '%1' could not be saved").arg(user));
    // Summaries computed earlier are cleared after the commit, because new rules can change the
    // accounting of every month.
    db.ClearSummary();
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), user}});
    else
        ctx.line(QStringLiteral("User %1 saved.").arg(user));
}

// Keys are the stored column names as they stand. The two logon dates become null when DateText
// gives nothing.
QJsonObject userJson(const clsDatabase::UserRecord& r) {
    return QJsonObject{{QStringLiteral("Anwender"), r.Anwender},
                       {QStringLiteral("Name"), r.Name},
                       {QStringLiteral("Rechte"), r.Rechte},
                       {QStringLiteral("Wochenstunden"), r.Wochenstunden},
                       {QStringLiteral("Wochentage"), r.Wochentage},
                       {QStringLiteral("Jahresurlaub"), r.Jahresurlaub},
                       {QStringLiteral("Fahrtzeitanrechung"), r.Fahrtzeitanrechung},
                       {QStringLiteral("LaenderID"), r.LaenderID},
                       {QStringLiteral("Land"), r.Land},
                       {QStringLiteral("Bundesland"), r.Bundesland},
                       {QStringLiteral("Selbststaendig"), r.Selbststaendig},
                       {QStringLiteral("MaxUeberstunden"), r.MaxUeberstunden},
                       {QStringLiteral("KeyUeberstunden"), r.KeyUeberstunden},
                       {QStringLiteral("ErsteAnmeldung"), dateJson(r.ErsteAnmeldung)},
                       {QStringLiteral("LetzteAbmeldung"), dateJson(r.LetzteAbmeldung)}};
}

// Every profile row is read, but below the administering level only the caller's own account is
// kept, in both the JSON array and the text lines. For a profile without a rights row, the text
// shows NewProfilesRights in place of kNoRightsRow, while the JSON keeps the raw Rechte.
void cmdUserList(CliContext& ctx, const QStringList& raw) {
    Args(raw, {}, {}).expectPositionals(0, 0);
    clsDatabase& db = ctx.store();
    const QList<clsDatabase::UserRecord> users = db.GetUserObjets();
    QJsonArray arr;
    for (const auto& r : users) {
        if (!ctx.administers() && r.Anwender != ctx.account())
            continue;   // below level 3 an account sees its own profile only
        arr.append(userJson(r));
        ctx.line(QStringLiteral("%1  %2  %3 h/%4 d  rights %5  %6 %7")
                     .arg(TerminalText(r.Anwender).leftJustified(20), TerminalText(r.Name).leftJustified(24))
                     .arg(r.Wochenstunden).arg(r.Wochentage)
                     .arg(r.Rechte == clsDatabase::kNoRightsRow ? db.NewProfilesRights() : r.Rechte)
                     .arg(r.Land, r.Bundesland == QLatin1String("-") ? QString() : r.Bundesland));
    }
    // Both the text lines and the array are built for every row, and ctx.json() is not tested
    // here.
    ctx.setJson(arr);
}

// The checks run in order: known user, then last administrator, then the delete. An unknown name
// fails before TakesLastAdministrator is consulted. Summaries are cleared after a successful
// delete, as after user set.
void cmdUserDelete(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(1, 1);
    clsDatabase& db = ctx.store();
    const QString user = a.positional(0, QStringLiteral("USER"));
    ctx.owner(user);
    if (!db.GetUsers().contains(user))
        Failure(QStringLiteral("unknown user '%1'").arg(user));
    if (db.TakesLastAdministrator({user}))
        Failure(QStringLiteral("'%1' is the last administrator and is not deleted; nothing was changed").arg(user));
    if (!db.deleteUser(user))
        failedWrite(db, QStringLiteral("user '%1' could not be deleted").arg(user));
    db.ClearSummary();
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), user}});
    else
        ctx.line(QStringLiteral("User %1 deleted.").arg(user));
}

// Parses and checks every argument before the store is opened. It then loads the profile, applies
// CheckEntryRules (with --force passed through), tests for overlaps and stores through
// AddNewEntry. Only the Stored result reaches SetChange and the output.
void cmdEntryAdd(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {QStringLiteral("project"), QStringLiteral("remark"), QStringLiteral("pause"), QStringLiteral("kind")},
           {QStringLiteral("replace"), QStringLiteral("force")});
    a.expectPositionals(3, 3);
    const QString user = a.positional(0, QStringLiteral("USER"));
    const QDateTime start = ParseDateTime(a.positional(1, QStringLiteral("START")), QStringLiteral("START"));
    const QDateTime end = ParseDateTime(a.positional(2, QStringLiteral("END")), QStringLiteral("END"));
    // Equal START and END are refused as well, so a stored entry always has a positive length.
    if (end <= start)
        UsageError(QStringLiteral("END must be after START"));
    // IsNoDate catches the marker moment, so START 1111-11-11 00:00 with END 1111-11-11 01:00,
    // which passes the order check, is refused here.
    if (clsDatabase::IsNoDate(start))
        UsageError(QStringLiteral("START 1111-11-11 00:00 stands for \"no date\" in the database and cannot start an entry"));
    // PauseOf and KindOf normalise their options at once. An absent option stays an empty string,
    // which AddNewEntry receives as it is.
    QString pause = a.has(QStringLiteral("pause")) ? PauseOf(a.value(QStringLiteral("pause"))) : QString();
    const QString kind = a.has(QStringLiteral("kind")) ? KindOf(a.value(QStringLiteral("kind"))) : QString();
    noEdgeBlanks(user, QStringLiteral("USER"));
    // The blank checks look at the raw option text before RemarkOf and ProjectOf shape it, so a
    // remark typed with an outer blank is refused rather than altered.
    noEdgeBlanks(a.value(QStringLiteral("project")), QStringLiteral("--project"));
    noEdgeBlanks(a.value(QStringLiteral("remark")), QStringLiteral("--remark"));
    const QString remark = RemarkOf(a.value(QStringLiteral("remark")));
    const QString project = ProjectOf(a.value(QStringLiteral("project")));
    clsDatabase& db = ctx.store();
    ctx.owner(user);
    LoadUser(db, user);
    CheckEntryRules(db, user, start, end, kind, a.has(QStringLiteral("force")));
    // --replace answers yes in advance through ctx.ui(). Without it an overlap comes back as
    // Declined, as that case's message says.
    ctx.ui().setAnswerYes(a.has(QStringLiteral("replace")));
    // The same entry stored again (a retry) replaces nothing.
    const slices::EntryFields fields = slices::StoredFields(
        project, remark, kind, slices::ParsePause(pause).value_or(0));
    // The overlap test runs before the store, so the JSON field Replaced can say whether other
    // entries were cut back. An unreadable or empty pause counts as 0 in the compared fields.
    const bool collides = db.CollisionDetection(user, start, end, 0, &fields);
    const auto result = db.AddNewEntry(user, start, end, project, remark, pause, kind,
                                       true, true);
    // Every case but Stored ends in Failure or failedWrite, so no case falls into the next despite
    // the absent break statements.
    switch (result) {
    case clsDatabase::EntryResult::Stored:
        break;
    case clsDatabase::EntryResult::Declined:
        Failure(QStringLiteral("the interval overlaps entries of %1; nothing was changed (use --replace to cut them back)").arg(user));
    case clsDatabase::EntryResult::Ignored:
        // Only the minutes around midnight, which are never recorded, were left of it.
        Failure(QStringLiteral("nothing to store: the interval lies within 23:59 to 00:01, which is not recorded"));
    case clsDatabase::EntryResult::Refused:
        // A broken rule, told with the store's reason even when it reads like a refusal.
        Failure(QStringLiteral("the entry could not be stored%1; nothing was changed")
                    .arg(reasonOf(store::Failure(db, QStringLiteral("the entry could not be stored")))));
    case clsDatabase::EntryResult::Failed:
        // Unlike Refused, this path lets failedWrite show a server refusal in its own words.
        failedWrite(db, QStringLiteral("the entry could not be stored"));
    }
    // The user is marked changed only after a stored entry, as entry delete does after its delete.
    db.SetChange(user);
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), user}, {QStringLiteral("Angemeldet"), DateText(start)},
                                {QStringLiteral("Abgemeldet"), DateText(end)}, {QStringLiteral("Pause"), pause},
                                {QStringLiteral("Replaced"), collides}});
    else
        ctx.line(QStringLiteral("Entry stored%1.").arg(pause.isEmpty() || pause == QLatin1String("00:00:00")
                                                          ? QString() : QStringLiteral(" (pause %1)").arg(pause)));
}

// Lists the entries between midnight of the month's first day and midnight of the next month's
// first day. For 2024-02 that is 2024-02-01 00:00 to 2024-03-01 00:00.
void cmdEntryList(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    const QString user = a.positional(0, QStringLiteral("USER"));
    const QDate month = ParseMonth(a.positional(1, QStringLiteral("YYYY-MM")));
    clsDatabase& db = ctx.store();
    ctx.owner(user);
    LoadUser(db, user);
    QJsonArray arr;
    ResultSetPtr rs = db.GetWorkList(user, QDateTime(month, QTime(0, 0)), QDateTime(month.addMonths(1), QTime(0, 0)));
    // A null result set is treated as an empty month: the loop does not run, and an empty array is
    // set.
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        const QDateTime from = rs->Fields(QStringLiteral("Angemeldet")).toDateTime();
        const QDateTime to = rs->Fields(QStringLiteral("Abgemeldet")).toDateTime();
        const QDateTime pause = rs->Fields(QStringLiteral("Pause")).toDateTime();
        // The pause is read as a date-time whose time part is its length. A missing pause shows as
        // 00:00:00 in text and as null in JSON.
        const QString pauseText = pause.isValid() ? pause.time().toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("00:00:00");
        const QVariant spezial = rs->Fields(QStringLiteral("Spezial"));
        const QString kind = clsDatabase::deQuote(spezial);
        QJsonObject o{{QStringLiteral("ID"), rs->Fields(QStringLiteral("ID")).toLongLong()},
                      {QStringLiteral("Anwender"), clsDatabase::deQuote(rs->Fields(QStringLiteral("Anwender")))},
                      {QStringLiteral("Angemeldet"), dateJson(from)},
                      {QStringLiteral("Abgemeldet"), dateJson(to)},
                      {QStringLiteral("Projekt"), clsDatabase::deQuote(rs->Fields(QStringLiteral("Projekt")))},
                      {QStringLiteral("Bemerkung"), rs->Fields(QStringLiteral("Bemerkung")).isNull()
                           ? QJsonValue() : QJsonValue(clsDatabase::deQuote(rs->Fields(QStringLiteral("Bemerkung"))))},
                      {QStringLiteral("Spezial"), kind.isEmpty() ? QJsonValue() : QJsonValue(kind)},
                      {QStringLiteral("Pause"), pause.isValid() ? QJsonValue(DateText(pause)) : QJsonValue()}};
        arr.append(o);
        // The line reads ID, Projekt and Bemerkung back from the object, so a null remark prints
        // as empty. An empty kind prints as one blank to keep the columns aligned.
        ctx.line(QStringLiteral("%1  %2 - %3  pause %4  %5 %6 %7")
                     .arg(o[QStringLiteral("ID")].toInteger(), 6)
                     .arg(from.toString(QStringLiteral("yyyy-MM-dd HH:mm")), to.toString(QStringLiteral("HH:mm")), pauseText,
                          TerminalText(kind.isEmpty() ? QStringLiteral(" ") : kind),
                          TerminalText(o[QStringLiteral("Projekt")].toString()).leftJustified(12),
                          TerminalText(o[QStringLiteral("Bemerkung")].toString())));
    }
    ctx.setJson(arr);
}

// The owner is taken from the stored entry before ctx.owner is told, so the ID alone decides whose
// entry it is. An unknown ID fails before any user check.
void cmdEntryDelete(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(1, 1);
    const int id = EntryIdOf(a.positional(0, QStringLiteral("ID")));
    clsDatabase& db = ctx.store();
    const std::optional<StoredEntry> entry = ReadEntry(db, id);
    if (!entry)
        Failure(QStringLiteral("no entry with ID %1").arg(id));
    const QString user = entry->user;
    ctx.owner(user);
    if (!db.DeleteItem(id, user, true))
        failedWrite(db, QStringLiteral("entry %1 could not be deleted").arg(id));
    db.SetChange(user);
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Anwender"), user}});
    else
        ctx.line(QStringLiteral("Entry %1 deleted.").arg(id));
}

// Hours to the second, as the store keeps them; days to a millionth (a few hundredths of
// a second of a working day), so no figure carries the noise of day arithmetic.
double days(double d) { return std::round(d * 1e6) / 1e6; }

// Hour amounts go through RoundHours and day amounts through days(), so 2.4999999997 days becomes
// round(2499999.9997) / 1e6 = 2.5. Counts, settings and names pass through unchanged.
QJsonObject summaryJson(const clsSummary& s) {
    return QJsonObject{
        {QStringLiteral("Anwender"), s.User()},
        {QStringLiteral("Month"), s.Month()},
        {QStringLiteral("Year"), s.Year()},
        {QStringLiteral("HoursInWeek"), RoundHours(s.HoursInWeek())},
        {QStringLiteral("DaysInWeek"), s.DaysInWeek()},
        {QStringLiteral("holiday"), s.holiday()},
        {QStringLiteral("DriveTimeSetting"), s.DriveTimeSetting()},
        {QStringLiteral("Bundesland"), s.Bundesland()},
        {QStringLiteral("MaximumOvertime"), RoundHours(s.MaximumOvertime())},
        {QStringLiteral("OvertimeKey"), QString(s.OvertimeKey())},
        {QStringLiteral("WorkTimeInMonth"), RoundHours(s.WorkTimeInMonth())},
        {QStringLiteral("WorkTimeInMonthNetto"), RoundHours(s.WorkTimeInMonthNetto())},
        {QStringLiteral("WorkTimeInMonthCurrent"), RoundHours(s.WorkTimeInMonthCurrent())},
        {QStringLiteral("SpareTimeInMonth"), RoundHours(s.SpareTimeInMonth())},
        {QStringLiteral("SpareTimeInMonthCurrent"), RoundHours(s.SpareTimeInMonthCurrent())},
        {QStringLiteral("TakeOverHoursInMonth"), RoundHours(s.TakeOverHoursInMonth())},
        {QStringLiteral("TakeOverHoursInMonthCurrent"), RoundHours(s.TakeOverHoursInMonthCurrent())},
        {QStringLiteral("PauseInMonth"), RoundHours(s.PauseInMonth())},
        {QStringLiteral("DriveTimeInMonth"), RoundHours(s.DriveTimeInMonth())},
        {QStringLiteral("HolidayInMonth"), days(s.HolidayInMonth())},
        {QStringLiteral("HolidayUntilNow"), days(s.HolidayUntilNow())},
        {QStringLiteral("HolidayRestUntilNow"), days(s.HolidayRestUntilNow())},
        {QStringLiteral("SickInMonth"), days(s.SickInMonth())},
        {QStringLiteral("SickInYear"), days(s.SickInYear())},
        {QStringLiteral("OverHours"), RoundHours(s.OverHours())},
        {QStringLiteral("OverHoursCurrent"), RoundHours(s.OverHoursCurrent())}};
}

// Computes the capped and uncapped balances, then the month's summary, and adds both balances to
// the summary object. It prints either that object or a header line and one line per key.
void cmdSummary(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    const QString user = a.positional(0, QStringLiteral("USER"));
    const QDate month = ParseMonth(a.positional(1, QStringLiteral("YYYY-MM")));
    clsDatabase& db = ctx.store();
    ctx.owner(user);
    const clsCurUser u = LoadUser(db, user);
    // The balance walks every month up to this one with a few grouped queries and leaves
    // them cached, so the month's own summary costs nothing more.
    const double cut = db.GetUeberstundenBis(u, month.month(), month.year(), true);
    const double uncut = db.GetUeberstundenBis(u, month.month(), month.year(), false);
    const std::shared_ptr<clsSummary> s = db.GetSummary(u, month.month(), month.year());
    // A null summary is reported with the month as YYYY-MM.
    if (!s)
        Failure(QStringLiteral("the summary of %1 could not be computed").arg(month.toString(QStringLiteral("yyyy-MM"))));
    QJsonObject o = summaryJson(*s);
    o.insert(QStringLiteral("BalanceCut"), RoundHours(cut));
    o.insert(QStringLiteral("BalanceUncut"), RoundHours(uncut));
    if (ctx.json()) {
        ctx.setJson(o);
        return;
    }
    ctx.line(QStringLiteral("%1, %2").arg(user, month.toString(QStringLiteral("yyyy-MM"))));
    // QJsonObject keeps its keys sorted, so the text lines come in key order, not in the order
    // summaryJson built them.
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const QJsonValue v = it.value();
        // Ids, months and years are whole numbers, not amounts.
        const bool whole = v.toVariant().typeId() == QMetaType::LongLong;
        // Numbers stored as qint64 keep their integer form. Other numbers print with two decimals,
        // e.g. 7.5 as 7.50, and strings and booleans print through QVariant's text.
        const QString text = v.isDouble() && !whole ? QString::number(v.toDouble(), 'f', 2) : v.toVariant().toString();
        ctx.line(QStringLiteral("  %1 %2").arg(it.key().leftJustified(28), text));
    }
}

// --today takes the place of the month, so one positional is expected with it and two without.
// --uncut turns the default capped balance into the uncapped one.
void cmdBalance(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {QStringLiteral("uncut"), QStringLiteral("today")});
    const bool today = a.has(QStringLiteral("today"));
    // The count depends on --today, so "balance anna 2024-05 --today" fails on the extra
    // positional.
    a.expectPositionals(today ? 1 : 2, today ? 1 : 2);
    const QString user = a.positional(0, QStringLiteral("USER"));
    const bool cut = !a.has(QStringLiteral("uncut"));
    QDate month;
    if (!today)
        month = ParseMonth(a.positional(1, QStringLiteral("YYYY-MM")));
    clsDatabase& db = ctx.store();
    ctx.owner(user);
    const clsCurUser u = LoadUser(db, user);
    // Rounding happens once, before both outputs, so JSON and text agree; text shows two decimals.
    const double balance = RoundHours(today ? db.GetUeberstundenBisHeute(u, cut)
                                            : db.GetUeberstundenBis(u, month.month(), month.year(), cut));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), user}, {QStringLiteral("Balance"), balance}});
    else
        ctx.line(QString::number(balance, 'f', 2));
}

void cmdHolidays(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    bool ok = false;
    // toInt must succeed and the id must be above 0; unlike --state of user set, 0 is refused
    // here.
    const int id = a.positional(0, QStringLiteral("STATE_ID")).toInt(&ok);
    if (!ok || id <= 0)
        UsageError(QStringLiteral("STATE_ID must be a positive whole number (see: hfctl states)"));
    const int year = ParseYear(a.positional(1, QStringLiteral("YEAR")));
    clsDatabase& db = ctx.store();
    // The id must exist in the store before a calendar for the year is built.
    if (FindLaenderByID(db, id).isEmpty())
        Failure(QStringLiteral("no country or state with id %1 (see: hfctl states)").arg(id));
    const auto cal = GetHolidayCalendar(db, id, year);
    QJsonArray arr;
    for (const clsHolyday& h : cal->Holidays()) {
        arr.append(QJsonObject{{QStringLiteral("Day"), h.Day().toString(Qt::ISODate)},
                               {QStringLiteral("Desc"), h.Desc()},
                               {QStringLiteral("HolidayFactor"), h.HolidayFactor()}});
        // A factor below 1 is labelled a half day in text, while JSON carries the factor itself.
        ctx.line(QStringLiteral("%1  %2%3").arg(h.Day().toString(QStringLiteral("ddd yyyy-MM-dd")), h.Desc(),
                                              h.HolidayFactor() < 1 ? QStringLiteral(" (half day)") : QString()));
    }
    ctx.setJson(arr);
}

void cmdStates(CliContext& ctx, const QStringList& raw) {
    Args(raw, {}, {}).expectPositionals(0, 0);
    clsDatabase& db = ctx.store();
    QJsonArray arr;
    for (const StateRow& row : ReadStates(db)) {
        const int id = row.id;
        const QString& land = row.country;
        const QString& state = row.state;
        arr.append(QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Land"), land},
                               {QStringLiteral("Bundesland"), state}});
        // The id is right-aligned in five places, and " / state" is added unless the state is "-".
        ctx.line(QStringLiteral("%1  %2%3").arg(id, 5).arg(land, state == QLatin1String("-") ? QString() : QStringLiteral(" / ") + state));
    }
    ctx.setJson(arr);
}

void cmdDemo(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {QStringLiteral("users"), QStringLiteral("years"), QStringLiteral("seed")}, {});
    a.expectPositionals(0, 0);
    DemoOptions o;
    // Bounds: 1 to 500 users, 1 to 30 years, and a seed from 0 to 2147483647. Options left out
    // keep the defaults of DemoOptions.
    if (a.has(QStringLiteral("users"))) o.users = a.integer(QStringLiteral("users"), 1, 500);
    if (a.has(QStringLiteral("years"))) o.years = a.integer(QStringLiteral("years"), 1, 30);
    if (a.has(QStringLiteral("seed"))) o.seed = a.integer(QStringLiteral("seed"), 0, 2147483647);
    clsDatabase& db = ctx.store(true);
    // Clock::today() is the date handed to FillDemoData, and the report's From and To are printed
    // as ISO dates.
    const DemoReport r = FillDemoData(db, o, Clock::today());
    if (!r.ok)
        Failure(QStringLiteral("the demo data could not be written; nothing was changed"));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Users"), QJsonArray::fromStringList(r.users)},
                                {QStringLiteral("Entries"), r.entries},
                                {QStringLiteral("From"), r.from.toString(Qt::ISODate)},
                                {QStringLiteral("To"), r.to.toString(Qt::ISODate)}});
    else
        ctx.line(QStringLiteral("%1 entries for %2 from %3 to %4.").arg(r.entries).arg(r.users.join(QStringLiteral(", ")),
                                                                          r.from.toString(Qt::ISODate), r.to.toString(Qt::ISODate)));
}

} // namespace

// Builds the command table once, as a function-local static, and returns the same list on every
// later call. Each row gives the words that select it, the usage line, the description, optional
// help text, the handler, a flag and the access level needed. In this file's rows the flag is
// false only for the two setting commands, which also need no database. The rows of
// ExportCommands, AccountCommands, AdminCommands, DbCommands and ServerCommands follow in that
// order.
const QList<Command>& Commands() {
    static const QList<Command> commands = QList<Command>{
        {QStringLiteral("init"), QStringLiteral("init"),
         QStringLiteral("create or open the database and bring its schema up to date"), {}, cmdInit, true, Access::Read},
        {QStringLiteral("user set"),
         QStringLiteral("user set USER [options]"),
         QStringLiteral("create a profile or change its rules, balances and rights"),
         QStringLiteral("Options:\n"
                        "  --name TEXT           name printed on reports\n"
                        "  --hours H             hours per week (default 40)\n"
                        "  --days D              working days per week (default 5)\n"
                        "  --vacation N          vacation days per year\n"
                        "  --drive PCT           percentage of drive time credited as work\n"
                        "  --state ID            country or state whose holidays apply (hfctl states)\n"
                        "  --self-employed | --employee\n"
                        "  --max-overtime H      cap of the overtime balance\n"
                        "  --overtime-key C|P|-  C capped, P capped and paid out, - no cap\n"
                        "  --rest-vacation N     vacation days carried in\n"
                        "  --rest-overtime H     opening overtime balance\n"
                        "  --sick N              sick days carried in\n"
                        "  --rights L            -1 none, 0 view, 1 edit, 2 full, 3 admin"),
         cmdUserSet, true, Access::FirstAdministrator},
        {QStringLiteral("user list"), QStringLiteral("user list"), QStringLiteral("list the profiles"), {}, cmdUserList, true, Access::Read},
        {QStringLiteral("user delete"), QStringLiteral("user delete USER"),
         QStringLiteral("delete a profile with all its entries"), {}, cmdUserDelete, true, Access::Administer},
        {QStringLiteral("entry add"),
         QStringLiteral("entry add USER START END [options]"),
         QStringLiteral("record an interval (START/END as YYYY-MM-DD HH:MM[:SS])"),
         QStringLiteral("Options:\n"
                        "  --project P           project (default NN)\n"
                        "  --remark TEXT         remark\n"
                        "  --pause HH:MM[:SS]    unpaid pause inside the interval\n"
                        "  --kind K|U|F|\u00DC|B     sick, vacation, drive, overtime off, holiday\n"
                        "  --replace             cut back overlapping entries instead of refusing\n"
                        "  --force               store an entry more than a year away from today"),
         cmdEntryAdd, true, Access::Edit},
        {QStringLiteral("entry list"), QStringLiteral("entry list USER YYYY-MM"),
         QStringLiteral("list a month's entries"), {}, cmdEntryList, true, Access::Read},
        {QStringLiteral("entry delete"), QStringLiteral("entry delete ID"), QStringLiteral("delete an entry"), {}, cmdEntryDelete, true, Access::Delete},
        {QStringLiteral("summary"), QStringLiteral("summary USER YYYY-MM"),
         QStringLiteral("the month's accounting and the overtime balance at its end"), {}, cmdSummary, true, Access::Read},
        {QStringLiteral("balance"), QStringLiteral("balance USER (YYYY-MM | --today) [--uncut]"),
         QStringLiteral("the overtime balance at the end of a month or today"),
         QStringLiteral("Options:\n"
                        "  --today               the balance up to today instead of a month's end\n"
                        "  --uncut               the balance before the profile's overtime cap"),
         cmdBalance, true, Access::Read},
        {QStringLiteral("check"), QStringLiteral("check USER (YYYY-MM | --from DATE --to DATE) [--json]"),
         QStringLiteral("where the days break the working-time rules of the law (exit 1 when any do)"),
         QStringLiteral("Options:\n"
                        "  --from DATE           first day to check (YYYY-MM-DD), with --to, instead of a month\n"
                        "  --to DATE             last day to check\n"
                        "  --json                the findings as one JSON document"),
         cmdCheck, true, Access::Read},
        {QStringLiteral("worktime"), QStringLiteral("worktime USER [--off RULES] [--on RULES]"),
         QStringLiteral("the working-time rules of a profile's country; turn single rules off or on"),
         QStringLiteral("Options:\n"
                        "  --off RULES           turn rules off (break,daily,average,rest,sunday,holiday or all)\n"
                        "  --on RULES            turn rules on again"),
         cmdUserWorktime, true, Access::Administer},
        {QStringLiteral("holidays"), QStringLiteral("holidays STATE_ID YEAR"),
         QStringLiteral("the public holidays of a country or state in a year"), {}, cmdHolidays, true, Access::Read},
        {QStringLiteral("states"), QStringLiteral("states"), QStringLiteral("the countries and states with their ids"), {}, cmdStates, true, Access::Read},
        {QStringLiteral("demo"), QStringLiteral("demo [--users N] [--years Y] [--seed S]"),
         QStringLiteral("fill the database with realistic synthetic data (deterministic for a seed)"),
         QStringLiteral("Options:\n"
                        "  --users N             number of profiles, 1 to 500 (default 3)\n"
                        "  --years Y             years of entries up to today, 1 to 30 (default 2)\n"
                        "  --seed S              seed of the generator (default 1)"),
         cmdDemo, true, Access::Administer},
        {QStringLiteral("setting get"), QStringLiteral("setting get SECTION KEY"),
         QStringLiteral("read a per-user setting as the programs read it"), {}, cmdSettingGet, false, Access::NoDatabase},
        {QStringLiteral("setting set"), QStringLiteral("setting set SECTION KEY VALUE"),
         QStringLiteral("write a per-user setting as the programs write it"), {}, cmdSettingSet, false, Access::NoDatabase},
    }
        + ExportCommands() + AccountCommands() + AdminCommands() + DbCommands() + ServerCommands();
    return commands;
}

} // namespace hf::cli
