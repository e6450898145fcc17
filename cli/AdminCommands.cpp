// SPDX-License-Identifier: GPL-3.0-or-later
// hfctl for administrators: series and changes of entries, renaming, copying a profile to
// and from a plain file, the database password, rights and named parameters. Each
// command writes in one transaction and says so only when its write happened.
#include "Commands.h"
#include "EntryInput.h"

#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "holidays/clsHolidays.h"
#include "holidays/modHolidays.h"
#include "services/SecretStore.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "store/EntryRules.h"
#include "store/ProfileImport.h"
#include "store/Schema.h"
#include "store/StoreLookups.h"
#include "store/StoreResult.h"
#include "store/clsDatabase.h"
#include "store/clsParameter.h"
#include "store/modDAO.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace hf::cli {
namespace {

// Input is trimmed, then parsed strictly as year-month-day. An invalid date ends the command with
// a usage error naming the argument.
QDate parseDate(const QString& text, const QString& what) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        UsageError(QStringLiteral("%1 '%2' is not a date (YYYY-MM-DD)").arg(what, text));
    return d;
}

// The format follows the colon count: "8:30" is parsed as H:mm and "8:30:15" as H:mm:ss. Any other
// shape fails with the option's name in the message.
QTime parseTime(const QString& option, const QString& text) {
    const QTime t = QTime::fromString(text.trimmed(), text.count(QLatin1Char(':')) == 2 ? QStringLiteral("H:mm:ss")
                                                                                         : QStringLiteral("H:mm"));
    if (!t.isValid())
        UsageError(QStringLiteral("--%1 '%2' is not a time of day (HH:MM[:SS])").arg(option, text));
    return t;
}

// The name is trimmed first, so a name of only spaces counts as empty. Length must be 1 to 50
// characters.
QString userName(const Args& a, int i, const QString& what) {
    const QString user = a.positional(i, what).trimmed();
    if (user.isEmpty() || user.size() > 50)
        UsageError(QStringLiteral("%1 must be 1 to 50 characters").arg(what));
    return user;
}

// Rows of any per-user table hold the user.
bool userExists(clsDatabase& db, const QString& user) {
    // An empty optional means the read failed, which is kept apart from "no rows". Callers can
    // then tell an unknown user from an unreadable database.
    const std::optional<bool> exists = HasUserRows(db, user);
    if (!exists)
        Failure(QStringLiteral("the database could not be read"));
    return *exists;
}

// The store's refusal (a closed month) in plain words, else what failed.
QString refusedOr(const clsDatabase& db, const QString& failed) { return store::Failure(db, failed).message(); }

// ---- entry series -----------------------------------------------------------------------

struct SeriesDay {
    // Both ends fall on the same date and carry the series' start and end times.
    QDateTime start;
    QDateTime end;
};

// Parses everything, builds the list of working days, checks rules for all days, and checks
// overlaps unless --replace is given. Only then does it write every day in one transaction.
void cmdEntrySeries(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("project"), QStringLiteral("remark"),
                 QStringLiteral("pause"), QStringLiteral("kind")},
           {QStringLiteral("replace"), QStringLiteral("force")});
    a.expectPositionals(3, 3);
    const QString user = a.positional(0, QStringLiteral("USER"));
    const QDate from = parseDate(a.positional(1, QStringLiteral("FROM")), QStringLiteral("FROM"));
    const QDate to = parseDate(a.positional(2, QStringLiteral("TO")), QStringLiteral("TO"));
    if (to < from)
        UsageError(QStringLiteral("TO must not be before FROM"));
    // Example: 2024-01-01 to 2025-01-01 is 366 days and allowed; one more day is refused.
    if (from.daysTo(to) > 366)
        UsageError(QStringLiteral("a series spans at most a year"));
    const QString pause = a.has(QStringLiteral("pause")) ? PauseOf(a.value(QStringLiteral("pause"))) : QString();
    const QString kind = a.has(QStringLiteral("kind")) ? KindOf(a.value(QStringLiteral("kind"))) : QString();
    const QString project = ProjectOf(a.value(QStringLiteral("project")));
    const QString remark = RemarkOf(a.value(QStringLiteral("remark")));
    const QTime startTime = a.has(QStringLiteral("start")) ? parseTime(QStringLiteral("start"), a.value(QStringLiteral("start")))
                                                          : QTime(8, 0);

    clsDatabase& db = ctx.store();
    ctx.owner(user);
    const clsCurUser profile = LoadUser(db, user);
    QTime endTime;
    if (a.has(QStringLiteral("end"))) {
        endTime = parseTime(QStringLiteral("end"), a.value(QStringLiteral("end")));
    } else {
        // A working day from the start, as the time-sheet's editor proposes it.
        const int secs = int(std::llround(profile.EstimatedWorktime() * 3600.0));
        endTime = startTime.secsTo(QTime(23, 59, 59)) < secs ? QTime(23, 59, 59) : startTime.addSecs(secs);
    }
    // This catches an --end at or before --start, and a start of 23:59:59, which even the cap
    // cannot follow.
    if (endTime <= startTime)
        UsageError(QStringLiteral("--end must be after --start: each day's entry stays within its day"));

    // Every working day: Monday to Friday and no public holiday of the state the day's
    // month is accounted with.
    QList<SeriesDay> days;
    QJsonArray skipped;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        // dayOfWeek counts Monday as 1, so 6 and 7 are Saturday and Sunday. Skipped days are kept
        // so the reply can list them.
        if (d.dayOfWeek() > 5) {
            skipped.append(QJsonObject{{QStringLiteral("Day"), d.toString(Qt::ISODate)}, {QStringLiteral("Why"), QStringLiteral("weekend")}});
            continue;
        }
        // The profile's state is used unless entryrules::InRange accepts the day's interval and
        // the month has a summary. In that case the summary's Bundesland replaces it.
        int state = profile.LaenderID();
        if (entryrules::InRange(QDateTime(d, startTime), QDateTime(d, endTime)))
            if (const auto s = db.GetSummary(profile, d.month(), d.year()))
                state = s->Bundesland();
        // A state of 0 or less skips the holiday check, so such a day counts as a working day.
        if (state > 0 && GetHolidayCalendar(db, state, d.year())->IsHoliday(d)) {
            skipped.append(QJsonObject{{QStringLiteral("Day"), d.toString(Qt::ISODate)}, {QStringLiteral("Why"), QStringLiteral("holiday")}});
            continue;
        }
        days.append({QDateTime(d, startTime), QDateTime(d, endTime)});
    }
    // Fails when every day in the range is a weekend or holiday; this happens before any write.
    if (days.isEmpty())
        Failure(QStringLiteral("no working day from %1 to %2; nothing was changed").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
    // Every day is checked before the transaction opens, so one refused day stops the series with
    // nothing written.
    for (const SeriesDay& day : days)
        CheckEntryRules(db, user, day.start, day.end, kind, a.has(QStringLiteral("force")));
    // The overlap check without --replace collects every colliding date, so one message reports
    // them all.
    if (!a.has(QStringLiteral("replace"))) {
        QStringList overlapping;
        for (const SeriesDay& day : days) {
            // The fields the new entry would store are passed along, including its pause capped to
            // the entry's length. An unparsable pause counts as 0.
            const slices::EntryFields same = slices::StoredFields(
                project, remark, kind, slices::CapPause(slices::ParsePause(pause).value_or(0), day.start.secsTo(day.end)));
            if (db.CollisionDetection(user, day.start, day.end, 0, &same))
                overlapping << day.start.date().toString(Qt::ISODate);
        }
        if (!overlapping.isEmpty())
            Failure(QStringLiteral("the series overlaps entries of %1 on %2; nothing was changed (use --replace to cut them back)")
                        .arg(user, overlapping.join(QStringLiteral(", "))));
    }

    QJsonArray written;
    // With --replace, questions asked during the writes are answered yes. Without it, the check
    // above has already refused any overlap.
    ctx.ui().setAnswerYes(a.has(QStringLiteral("replace")));
    {
        // A Failure inside this block leaves before commit, so none of the series' entries are
        // committed.
        Transaction tx(db);
        if (!tx.active())
            Failure(QStringLiteral("the series could not be stored; nothing was changed"));
        for (const SeriesDay& day : days) {
            // Copied afresh for each day, so every AddNewEntry call starts from the option's pause
            // text.
            QString p = pause;
            // Looked at again under the store's lock: an entry written meanwhile is not
            // cut back unasked.
            if (db.AddNewEntry(user, day.start, day.end, project, remark, p, kind, false, true)
                != clsDatabase::EntryResult::Stored)
                Failure(refusedOr(db, QStringLiteral("the entry of %1 could not be stored; nothing was changed")
                                          .arg(day.start.date().toString(Qt::ISODate))));
            written.append(QJsonObject{{QStringLiteral("Angemeldet"), DateText(day.start)},
                                       {QStringLiteral("Abgemeldet"), DateText(day.end)}});
        }
        // The change stamp and the commit must both succeed. Either failing reports the whole
        // series as not stored.
        if (!db.SetChange(user) || !tx.commit())
            Failure(QStringLiteral("the series could not be stored; nothing was changed"));
    }
    // The first month is recalculated; the later ones follow when next asked for.
    db.RecalculateSummaryOf(user, days.first().start.date().month(), days.first().start.date().year());
    // The JSON lists each written interval and each skipped day with its reason.
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), user}, {QStringLiteral("Entries"), written},
                                {QStringLiteral("Skipped"), skipped}});
    } else {
        ctx.line(QStringLiteral("%1 entries stored from %2 to %3.").arg(days.size()).arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
        for (const QJsonValue& s : skipped)
            ctx.line(QStringLiteral("  skipped %1 (%2)").arg(s[QStringLiteral("Day")].toString(), s[QStringLiteral("Why")].toString()));
    }
}

// ---- entry modify -----------------------------------------------------------------------

void cmdEntryModify(CliContext& ctx, const QStringList& raw) {
    // The stored entry supplies every field. Each option then overrides only its own field, so
    // what is not given stays.
    Args a(raw, {QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("project"), QStringLiteral("remark"),
                 QStringLiteral("pause"), QStringLiteral("kind")},
           {QStringLiteral("replace"), QStringLiteral("force")});
    a.expectPositionals(1, 1);
    const int id = EntryIdOf(a.positional(0, QStringLiteral("ID")));
    clsDatabase& db = ctx.store();
    const std::optional<StoredEntry> entry = ReadEntry(db, id);
    if (!entry)
        Failure(QStringLiteral("no entry with ID %1").arg(id));
    const QString user = entry->user;
    QDateTime start = entry->start;
    QDateTime end = entry->end;
    QString project = entry->project;
    QString remark = entry->remark;
    QString kind = entry->kind;
    // The stored seconds become text: 1800 turns into "00:30:00". QTime wraps past 24 hours.
    QString pause = QTime(0, 0).addSecs(entry->pauseSeconds).toString(QStringLiteral("HH:mm:ss"));
    ctx.owner(user);

    if (a.has(QStringLiteral("start")))
        start = ParseDateTime(a.value(QStringLiteral("start")), QStringLiteral("--start"));
    if (a.has(QStringLiteral("end")))
        end = ParseDateTime(a.value(QStringLiteral("end")), QStringLiteral("--end"));
    // The checks run on the merged values, so moving only --start past the stored end is also
    // refused.
    if (end <= start)
        UsageError(QStringLiteral("the end must be after the start"));
    if (end.date() != start.date())
        UsageError(QStringLiteral("an entry stays within one day: start and end on the same date"));
    if (a.has(QStringLiteral("project")))
        project = ProjectOf(a.value(QStringLiteral("project")));
    if (a.has(QStringLiteral("remark")))
        remark = RemarkOf(a.value(QStringLiteral("remark")));
    if (a.has(QStringLiteral("pause")))
        pause = PauseOf(a.value(QStringLiteral("pause")));
    if (a.has(QStringLiteral("kind"))) {
        const QString k = a.value(QStringLiteral("kind"));
        // "-" or "work", in any case, clears the kind. Any other value must pass KindOf.
        kind = k == QLatin1String("-") || k.compare(QLatin1String("work"), Qt::CaseInsensitive) == 0 ? QString() : KindOf(k);
    }
    CheckEntryRules(db, user, start, end, kind, a.has(QStringLiteral("force")));
    ctx.ui().setAnswerYes(a.has(QStringLiteral("replace")));

    // Starts as Failed, so a transaction that never became active ends in the failure branch.
    clsDatabase::EntryResult result = clsDatabase::EntryResult::Failed;
    {
        Transaction tx(db);
        if (tx.active())
            result = db.ModifyEntry(id, user, start, end, project, remark, pause, kind, true);
        // A stored change still counts as Failed when the change stamp or the commit fails.
        if (result == clsDatabase::EntryResult::Stored && (!db.SetChange(user) || !tx.commit()))
            result = clsDatabase::EntryResult::Failed;
    }
    // Declined means other entries overlap and --replace was not given. Ignored means the store
    // rejected the interval as ending at or before its start. Refused and Failed both report the
    // store's refusal or the failure text.
    switch (result) {
    case clsDatabase::EntryResult::Stored:
        break;
    case clsDatabase::EntryResult::Declined:
        Failure(QStringLiteral("the new interval overlaps other entries of %1; nothing was changed (use --replace to cut them back)").arg(user));
    case clsDatabase::EntryResult::Ignored:
        UsageError(QStringLiteral("the end must be after the start"));
    case clsDatabase::EntryResult::Refused:
    case clsDatabase::EntryResult::Failed:
        db.ClearSummary();   // what was calculated inside the rolled-back transaction
        Failure(refusedOr(db, QStringLiteral("entry %1 could not be changed; nothing was changed").arg(id)));
    }
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Anwender"), user},
                                {QStringLiteral("Angemeldet"), DateText(start)}, {QStringLiteral("Abgemeldet"), DateText(end)},
                                {QStringLiteral("Projekt"), project}, {QStringLiteral("Pause"), pause},
                                {QStringLiteral("Spezial"), kind.isEmpty() ? QJsonValue() : QJsonValue(kind)}});
    else
        ctx.line(QStringLiteral("Entry %1 changed.").arg(id));
}

// ---- user rename, rights ------------------------------------------------------------------

void cmdUserRename(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    // Checks run in order: valid names, different names, old name exists, old name is not the last
    // administrator, new name is free. Only then does the transaction open.
    const QString oldName = userName(a, 0, QStringLiteral("OLD"));
    const QString newName = userName(a, 1, QStringLiteral("NEW"));
    if (oldName == newName)
        UsageError(QStringLiteral("OLD and NEW are the same name"));
    clsDatabase& db = ctx.store();
    ctx.owner(oldName);
    if (!userExists(db, oldName))
        Failure(QStringLiteral("unknown user '%1'").arg(oldName));
    if (db.TakesLastAdministrator({oldName}))
        Failure(QStringLiteral("'%1' is the last administrator and keeps its name; nothing was changed").arg(oldName));
    if (userExists(db, newName))
        Failure(QStringLiteral("a user '%1' exists already; nothing was changed").arg(newName));
    bool ok = false;
    {
        // Entries, rules, balances and summaries move with the store's rename; an
        // administrator's rename takes rights, exclusion, logon and change stamp along.
        Transaction tx(db);
        // Short-circuit chain: commit runs only after both moves succeeded, so a failed step is
        // never committed.
        ok = tx.active() && db.RenameUser(oldName, newName) && MoveAccountRows(db, oldName, newName) && tx.commit();
    }
    // Cached summaries are dropped whatever the outcome. The new name is then looked up again to
    // confirm the rename took effect.
    db.ClearSummary();
    if (!ok || !userExists(db, newName))
        Failure(QStringLiteral("user '%1' could not be renamed; nothing was changed").arg(oldName));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Old"), oldName}, {QStringLiteral("New"), newName}});
    else
        ctx.line(QStringLiteral("User %1 renamed to %2.").arg(oldName, newName));
}

// LEVEL must be an integer from -1 to 3.
void cmdUserRights(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    const QString user = a.positional(0, QStringLiteral("USER"));
    bool ok = false;
    const int level = a.positional(1, QStringLiteral("LEVEL")).toInt(&ok);
    if (!ok || level < -1 || level > 3)
        UsageError(QStringLiteral("LEVEL takes -1 (none), 0 (view), 1 (edit), 2 (full) or 3 (admin)"));
    clsDatabase& db = ctx.store();
    ctx.owner(user);
    // On a database without an administrator, the only level allowed is 3.
    if (ctx.firstAdministratorOnly() && level != 3)
        Failure(QStringLiteral("this database has no administrator yet: its creator may only make one (LEVEL 3); "
                               "nothing was changed"));
    LoadUser(db, user);
    // The last-administrator guard applies only when the level would drop below 3.
    if (level != 3 && db.TakesLastAdministrator({user}))
        Failure(QStringLiteral("'%1' is the last administrator and keeps level 3; nothing was changed").arg(user));
    // The rights are read back, so a save that reports success but stores another value still
    // fails.
    if (!db.SetUserRights(user, level) || db.GetUserRights(user) != level)
        Failure(QStringLiteral("the rights of '%1' could not be saved; nothing was changed").arg(user));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), user}, {QStringLiteral("Rechte"), level}});
    else
        ctx.line(QStringLiteral("User %1 has rights level %2.").arg(user).arg(level));
}

// ---- user copy ------------------------------------------------------------------------------

// Copies user's rows from the plain file into this store as newUser, replacing what this
// store holds under that name, in one transaction; the file is only read, and one row that
// no entry command would store refuses the whole file.
void importUser(clsDatabase& db, const QString& file, const QString& user, const QString& newUser) {
    // The file must exist, be a regular file and be non-empty before the import is tried.
    if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
        Failure(QStringLiteral("no database at %1").arg(file));
    const profileimport::Result r = profileimport::Import(db, file, user, newUser);
    if (!r.ok())
        Failure(refusedOr(db, profileimport::Describe(r, file, user) + QStringLiteral("; nothing was changed")));
}

// Two directions: by default USER's rows go out to FILE; with --import, USER's rows from FILE
// replace those stored here under NAME.
void cmdUserCopy(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {QStringLiteral("as")}, {QStringLiteral("import")});
    a.expectPositionals(2, 2);
    const QString user = userName(a, 0, QStringLiteral("USER"));
    const QString file = a.positional(1, QStringLiteral("FILE"));
    // FILE must be a plain path; a connect string is refused.
    if (IsOdbcLocation(file))
        UsageError(QStringLiteral("FILE is a plain database file, not a connect string"));
    const QString as = a.has(QStringLiteral("as")) ? a.value(QStringLiteral("as")).trimmed() : user;
    if (as.isEmpty() || as.size() > 50)
        UsageError(QStringLiteral("--as takes a name of 1 to 50 characters"));
    clsDatabase& db = ctx.store();
    // The profile whose data of this database is read (copy) or replaced (import).
    ctx.owner(a.has(QStringLiteral("import")) ? as : user);
    // canonicalFilePath is empty for a file that does not exist. The check therefore applies only
    // to an existing file, and a new file can never be the database itself.
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(db.GetDatabasePath()).canonicalFilePath()
        && !QFileInfo(file).canonicalFilePath().isEmpty())
        UsageError(QStringLiteral("FILE is the database itself"));
    const bool import = a.has(QStringLiteral("import"));
    if (import) {
        importUser(db, file, user, as);
    } else {
        // Export works only from the file dialect; a server database is refused.
        if (db.dialect() != Dialect::File)
            Failure(QStringLiteral("copying into a file works from a database file; this database is on a server"));
        if (!userExists(db, user))
            Failure(QStringLiteral("unknown user '%1'").arg(user));
        // A symbolic link is refused, so the copy writes only a file named directly.
        if (QFileInfo(file).isSymLink())
            Failure(QStringLiteral("%1 is a symbolic link; name the file itself").arg(file));
        // When NAME differs from USER, the rename variant is used, so the target holds the rows
        // under NAME.
        const bool ok = as == user ? db.CopyTo(file, user) : db.CopyToAndRename(file, user, as);
        if (!ok)
            Failure(QStringLiteral("'%1' could not be copied into %2; the file is unchanged").arg(user, file));
    }
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), user}, {QStringLiteral("As"), as},
                                {QStringLiteral("File"), file}, {QStringLiteral("Import"), import}});
    else
        ctx.line(import ? QStringLiteral("User %1 copied from %2 as %3.").arg(user, file, as)
                        : QStringLiteral("User %1 copied into %2 as %3.").arg(user, file, as));
}

// ---- db password -------------------------------------------------------------------------

// A secret from the terminal without echo, or one line of a pipe.
QString readSecret(const char* prompt) {
    // On a terminal, the prompt goes to stderr and echo is switched off while reading. From a
    // pipe, one line is read with no prompt.
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        fprintf(stderr, "%s", prompt);
        fflush(stderr);
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH discards pending input when echo changes, and again when it is restored.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    char buf[512] = {};
    // fgets stops at 511 bytes, so a longer line is cut and the rest stays in stdin.
    const bool got = fgets(buf, sizeof buf, stdin) != nullptr;
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        fprintf(stderr, "\n");
    }
    if (!got)
        UsageError(QStringLiteral("no new password given"));
    // Both newline and carriage return are removed, so a password piped from a CRLF file matches.
    return QString::fromLocal8Bit(buf).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

// The environment variable wins over any prompt. On a terminal the password is asked twice and
// must match; from a pipe it is read once.
QString newPassword() {
    if (qEnvironmentVariableIsSet("HORAFLUX_NEW_PASSWORD"))
        return qEnvironmentVariable("HORAFLUX_NEW_PASSWORD");
    const QString first = readSecret("New database password: ");
    if (isatty(STDIN_FILENO) && readSecret("Repeat the new password: ") != first)
        UsageError(QStringLiteral("the two passwords differ; nothing was changed"));
    return first;
}

void cmdDbPassword(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {QStringLiteral("next-opening"), QStringLiteral("save")});
    a.expectPositionals(0, 0);
    clsDatabase& db = ctx.store();
    // A GetDatabaseVersion of 2 ends the command before any password is read.
    if (db.GetDatabaseVersion() == 2)
        Failure(QStringLiteral("a server database has no database password here; its logins are kept by the server"));
    const QString password = newPassword();
    // A new password equal to the current one is refused before anything is written.
    if (password == db.GetCurrentPassword())
        Failure(QStringLiteral("the new password is the current one; nothing was changed"));
    // At once; else, as the programs do when others have the file, at an opening that
    // holds the file alone, which this run makes right away.
    bool changed = !a.has(QStringLiteral("next-opening")) && db.SetPassword(password)
                   && db.GetCurrentPassword() == password;
    // Fallback: the password is queued for the next cycle, the UI may ask for it again, and the
    // context reopens the database. The read-back decides success.
    if (!changed) {
        db.SetPasswordForNextCycle(password);
        ctx.ui().offerPasswordAgain();
        changed = ctx.reopen() && db.GetCurrentPassword() == password;
    }
    if (!changed)
        Failure(QStringLiteral("the database is open in other programs; the password was not changed "
                               "(try again when they are closed)"));
    ctx.ui().takeMessages();
    // The password is saved only after the change succeeded, so a refused change never overwrites
    // the saved secret.
    if (a.has(QStringLiteral("save")))
        SaveSecret(DatabasePasswordSecret(), password);
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Changed"), true}, {QStringLiteral("Saved"), a.has(QStringLiteral("save"))}});
    else
        ctx.line(a.has(QStringLiteral("save")) ? QStringLiteral("Database password changed and saved for the programs.")
                                               : QStringLiteral("Database password changed."));
}

// ---- parameter -------------------------------------------------------------------------------

QString parameterName(const Args& a) {
    // The name is trimmed; 1 to 16 characters are allowed.
    const QString name = a.positional(0, QStringLiteral("NAME")).trimmed();
    if (name.isEmpty() || name.size() > 16)
        UsageError(QStringLiteral("NAME must be 1 to 16 characters"));
    return name;
}

void cmdParameterGet(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(1, 1);
    const QString name = parameterName(a);
    clsParameter p;
    // Init reports whether the parameter exists, and failed() reports a read error. The command
    // tells "could not be read" apart from "no parameter".
    const bool exists = p.Init(ctx.store(), name);
    if (p.failed())
        Failure(QStringLiteral("the parameters could not be read"));
    if (!exists)
        Failure(QStringLiteral("no parameter '%1'").arg(name));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Parameter"), name}, {QStringLiteral("Value"), p.Value()}});
    else
        ctx.line(p.Value());
}

void cmdParameterSet(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    const QString name = parameterName(a);
    const QString value = a.positional(1, QStringLiteral("VALUE"));
    // VALUE may hold at most 255 characters.
    if (value.size() > 255)
        UsageError(QStringLiteral("VALUE takes at most 255 characters"));
    clsDatabase& db = ctx.store();
    clsParameter p;
    // Init's result is ignored here, so setValue writes the value whether or not the parameter
    // existed before.
    p.Init(db, name);
    if (p.failed() || !p.setValue(value))
        Failure(QStringLiteral("parameter '%1' could not be saved; nothing was changed").arg(name));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Parameter"), name}, {QStringLiteral("Value"), value}});
    else
        ctx.line(QStringLiteral("Parameter %1 saved.").arg(name));
}

} // namespace

// Each record holds the name, synopsis, summary, help text, handler, a flag and the needed access.
// Access ranges from Edit for entry changes to Delete for user copy and FirstAdministrator for
// rights.
QList<Command> AdminCommands() {
    return {
        {QStringLiteral("entry series"), QStringLiteral("entry series USER FROM TO [options]"),
         QStringLiteral("one entry on each working day from FROM to TO (YYYY-MM-DD)"),
         QStringLiteral("Weekends and the public holidays of the user's state are skipped; all entries\n"
                        "are stored together or none.\n"
                        "Options:\n"
                        "  --start HH:MM         start of each day's entry (default 08:00)\n"
                        "  --end HH:MM           end of each day's entry (default: a working day later)\n"
                        "  --project P           project (default NN)\n"
                        "  --remark TEXT         remark\n"
                        "  --pause HH:MM[:SS]    unpaid pause inside each entry\n"
                        "  --kind K|U|F|\u00DC|B     sick, vacation, drive, overtime off, holiday\n"
                        "  --replace             cut back overlapping entries instead of refusing\n"
                        "  --force               store entries more than a year away from today"),
         cmdEntrySeries, true, Access::Edit},
        {QStringLiteral("entry modify"), QStringLiteral("entry modify ID [options]"),
         QStringLiteral("change an entry; what is not given stays"),
         QStringLiteral("Options:\n"
                        "  --start DATETIME      new start (YYYY-MM-DD HH:MM[:SS])\n"
                        "  --end DATETIME        new end, on the start's day\n"
                        "  --project P           project\n"
                        "  --remark TEXT         remark\n"
                        "  --pause HH:MM[:SS]    unpaid pause\n"
                        "  --kind K|U|F|\u00DC|B|-   kind; - for work\n"
                        "  --replace             cut back overlapping entries instead of refusing\n"
                        "  --force               allow a date more than a year away from today"),
         cmdEntryModify, true, Access::Edit},
        {QStringLiteral("user rename"), QStringLiteral("user rename OLD NEW"),
         QStringLiteral("give a profile another name, with its entries, rules, balances and rights"), {}, cmdUserRename, true, Access::Administer},
        {QStringLiteral("user copy"), QStringLiteral("user copy USER FILE [--as NAME] [--import]"),
         QStringLiteral("copy a profile's data into a plain database file, or with --import from one"),
         QStringLiteral("The copy replaces what the target holds under the name (USER, or NAME with --as).\n"
                        "Options:\n"
                        "  --as NAME             the name the copy carries in the target\n"
                        "  --import              copy USER from FILE into this database"),
         cmdUserCopy, true, Access::Delete},
        {QStringLiteral("user rights"), QStringLiteral("user rights USER LEVEL"),
         QStringLiteral("set the rights level: -1 none, 0 view, 1 edit, 2 full, 3 admin"), {}, cmdUserRights, true, Access::FirstAdministrator},
        {QStringLiteral("db password"), QStringLiteral("db password [--next-opening] [--save]"),
         QStringLiteral("set or change the database file's password (asked without echo)"),
         QStringLiteral("The new password is asked twice on a terminal, read as one line from a pipe, or\n"
                        "taken from HORAFLUX_NEW_PASSWORD. The current one comes from HORAFLUX_PASSWORD.\n"
                        "Options:\n"
                        "  --next-opening        change it through an opening that holds the file alone\n"
                        "  --save                remember the new password for the programs of this account"),
         cmdDbPassword, true, Access::Administer},
        {QStringLiteral("parameter get"), QStringLiteral("parameter get NAME"),
         QStringLiteral("read a named value of the database (NewProfiles, projectDef, ...)"), {}, cmdParameterGet, true, Access::Administer},
        {QStringLiteral("parameter set"), QStringLiteral("parameter set NAME VALUE"),
         QStringLiteral("write a named value of the database"), {}, cmdParameterSet, true, Access::Administer},
    };
}

} // namespace hf::cli
