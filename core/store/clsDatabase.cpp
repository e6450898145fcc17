// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsDatabase_p.h"
#include "clsParameter.h"
#include "AuditTrail.h"
#include "StoreEvents.h"
#include "modDAO.h"
#include "engines/CheckedFiles.h"
#include "engines/SqlCipherEngine.h"
#include "services/Paths.h"
#include "services/Crypt.h"
#include "services/SecretStore.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

namespace hf {
namespace {

constexpr int kRetries = 3;

bool showSplash() {
    UserInterface* ui = GetUserInterface();
    return ui && ui->showsProgress() && CurrentProgram() != Program::Watcher && !ui->isMainWindowVisible();
}

bool fileMissingOrEmpty(const QString& path) {
    const QFileInfo fi(path);
    return !fi.exists() || fi.size() == 0;
}

} // namespace

// ---- the saved password's raw key -----------------------------------------------------------

// Saved as "<password>\n<raw key>" where the password is (keyring, else enciphered in the
// settings): valid only while that password is the saved one.
QString clsDatabase::rawKeyOfSavedPassword() const {
    if (d->candidates.saved.isEmpty())
        return {};
    const QString text = LoadSecret(DatabaseRawKeySecret());
    const qsizetype cut = text.lastIndexOf(QLatin1Char('\n'));
    if (cut < 0 || text.left(cut) != d->candidates.saved || !SqlCipherEngine::IsRawKey(text.mid(cut + 1)))
        return {};
    return text.mid(cut + 1);
}

void clsDatabase::saveRawKey(const QString& location, const QString& password) {
    const QString raw = SqlCipherEngine::RawKey(location, password);
    if (raw.isEmpty())
        return;
    // Kept only when it opens the file: the library's key parameters may not be the ones
    // assumed.
    SqlCipherEngine probe;
    if (probe.open(location, raw, false))
        return;
    probe.close();
    SaveSecret(DatabaseRawKeySecret(), password + QLatin1Char('\n') + raw);
}

// ---- construction ---------------------------------------------------------------------

clsDatabase::clsDatabase() : d(std::make_unique<Private>()) {
    FuncTrace t("Class_Initialize");
    d->strings.Init(ProgramName(), QStringLiteral("clsDatabase"));
    d->strings.ImportStrings();
    const bool splash = showSplash();
    UserInterface* ui = GetUserInterface();
    auto progress = [&](const char* step) {
        if (splash)
            ui->showSplash(msg(6) + QLatin1String(step));
    };
    progress(" 0%");
    // The engines are linked in; which one serves is decided per location when opening.
    progress(" 25%");
    const QString key = SettingsCipherKey();
    d->candidates.local = clsCrypt().Crypt(key, GetCompName()).left(16);
    progress(" 50%");
    d->candidates.domain = clsCrypt().Crypt(key, GetPDCName()).left(16);
    progress(" 75%");
    // The saved password is read where a database is opened: one keyring read per opening.
    d->candidates.given.clear();
    progress(" 100%");
    if (splash)
        ui->hideSplash();
}

clsDatabase::~clsDatabase() {
    FuncTrace t("Class_Terminate");
    DropSummaryCache();
    CloseDatabase();
}

QString clsDatabase::msg(int n) const { return d->strings.getRegisteredString(n); }

// ---- connection -------------------------------------------------------------------------

QString clsDatabase::GetDatabasePath() const { return d->location; }
bool clsDatabase::isConnected() const { return d->connected(); }
int clsDatabase::GetDatabaseVersion() const { return d->kind; }
Dialect clsDatabase::dialect() const { return d->dialect.value_or(Dialect::File); }

void clsDatabase::RememberLocation(bool remember) { d->rememberLocation = remember; }

void clsDatabase::ForceDialect(Dialect dialect) {
    d->dialect = dialect;
    d->kind = dialect == Dialect::File ? 1 : 2;
}

void clsDatabase::CloseDatabase() {
    FuncTrace t("CloseDatabase");
    if (!d->engine)
        return;
    if (d->txDepth > 0) {
        LogFunc(2, QStringLiteral("CloseDatabase"), QStringLiteral("open transaction rolled back"));
        d->engine->rollback();
        d->txDepth = 0;
        d->txFailed = false;
    }
    if (d->engine->isOpen()) {
        d->engine->close();
        if constexpr (kTraceFull)
            LogSQL(QStringLiteral("DB ") + sqltext::MaskSecrets(d->location) + QStringLiteral(" closed"));
    }
}

void clsDatabase::SetDatabasePath(const QString& location) {
    FuncTrace t("SetDatabasePath", kTraceFull ? sqltext::MaskSecrets(location) : QString());
    if (isConnected())
        CloseDatabase();
    d->location = location;
    const bool odbc = IsOdbcLocation(location);

    auto fail = [&](const DbError& err) {
        d->candidates.given.clear();
        d->pending.reset();
        if (d->engine)
            d->engine->close();
        if (err.number == DbErr::ExclusiveByOther)
            ShowMessage(msg(2) + QStringLiteral("\n\n") + msg(3), Msg::Information, QStringLiteral("Information"));
        else
            ShowMessage(msg(1) + QLatin1Char(' ') + err.description, Msg::Critical);
    };

    if (!odbc && fileMissingOrEmpty(location)) {
        if (!CreateNewDatabase(d->pending.value_or(QString()))) {
            d->candidates.given.clear();
            d->pending.reset();
            return;
        }
    }

    // A password saved by another program since we started counts at once.
    d->candidates.saved = LoadSecret(DatabasePasswordSecret());
    d->engine = GetDBEngine(location);
    d->kind = odbc ? 2 : 1;
    DbError err;
    bool opened = false;

    if (odbc) {
        if constexpr (kTraceFull)
            LogSQL(QStringLiteral("Open DB: ") + sqltext::MaskSecrets(location));
        err = d->engine->open(OdbcConnectPart(location), QString(), false);
        opened = !err;
        if (opened) {
            d->dialect = d->engine->dialect();
            d->current.clear();
            if (*d->dialect == Dialect::SqlServer)
                ExecSQL(QStringLiteral("SET LANGUAGE us_english"));
        }
    } else {
        d->dialect = Dialect::File;
        bool exclusive = d->pending.has_value();
        auto tryOpen = [&](const QString& pwd) {
            LogSQL(QStringLiteral("Open DB: ") + location + QStringLiteral(" PWD: ***"));
            err = d->engine->open(location, pwd, exclusive);
            if (err.number == DbErr::ExclusiveByOther && exclusive) {
                // Others hold the file: open it shared and leave the new password pending
                // for an opening that finds the file free.
                LogFunc(2, QStringLiteral("SetDatabasePath"), QStringLiteral("password change stays pending"));
                exclusive = false;
                err = d->engine->open(location, pwd, false);
            }
            if (!err)
                d->current = pwd;
            return !err;
        };

        // Exactly one key opens a file, so the order of the candidates decides nothing but
        // the time, and every wrong key costs a key derivation (a plain file answers the
        // empty key at once). The kind that opened the file last time goes first; then the
        // empty key, the password given for this opening, the saved one, and the guesses
        // made from the computer's and the domain's names. Each distinct key is tried once.
        // Where the password is saved, the raw key it derives for this file is saved beside
        // it (made once, below): it opens the file without a derivation, and a stale one
        // is turned down at no cost.
        const QString remembered = checkedfiles::OpeningKind(location);
        const QString savedRawKey = rawKeyOfSavedPassword();
        QList<std::pair<QString, QString>> tries = {{QStringLiteral("plain"), QString()},
                                                    {QStringLiteral("given"), d->candidates.given},
                                                    {QStringLiteral("saved"), savedRawKey},
                                                    {QStringLiteral("saved"), d->candidates.saved},
                                                    {QStringLiteral("local"), d->candidates.local},
                                                    {QStringLiteral("domain"), d->candidates.domain}};
        std::stable_partition(tries.begin(), tries.end(), [&](const auto& t) { return t.first == remembered; });
        QString openedBy;
        QStringList tried;
        auto tryCandidates = [&] {
            for (const auto& [kind, pwd] : tries) {
                if (tried.contains(pwd))
                    continue;
                tried << pwd;
                if ((opened = tryOpen(pwd))) {
                    openedBy = kind;
                    return;
                }
                if (err.number != DbErr::InvalidPassword)
                    return;
            }
        };
        // One prompt; false when the user gave none.
        auto ask = [&] {
            UserInterface* ui = GetUserInterface();
            QString typed;
            bool save = false;
            if (!ui || !ui->askPassword(location, typed, save))
                return false;
            if ((opened = tryOpen(typed))) {
                openedBy = QStringLiteral("asked");
                if (save) {
                    SaveSecret(DatabasePasswordSecret(), typed);
                    openedBy = QStringLiteral("saved");
                }
            } else if (err.number == DbErr::InvalidPassword) {
                ShowMessage(msg(1), Msg::Critical);
            }
            return true;
        };
        bool refused = false;
        if (remembered == QLatin1String("asked")) {
            // Typed last time: asked before the guesses that failed then, unless the file
            // has become plain. A wrong or refused answer still leads to the guesses.
            tried << QString();
            if ((opened = tryOpen(QString())))
                openedBy = QStringLiteral("plain");
            else if (err.number == DbErr::InvalidPassword)
                refused = !ask();
        }
        if (!opened && (tried.isEmpty() || err.number == DbErr::InvalidPassword))
            tryCandidates();
        d->candidates.given.clear();
        // Ask the user for as long as a typed password is wrong.
        while (!opened && !refused && err.number == DbErr::InvalidPassword)
            refused = !ask();
        if (opened && !savedRawKey.isEmpty() && d->current == savedRawKey)
            d->current = d->candidates.saved;   // the password behind the key
        else if (opened && openedBy == QLatin1String("saved") && !d->current.isEmpty())
            saveRawKey(location, d->current);
        const QString openedWith = d->current;

        if (opened && d->pending && exclusive) {
            const DbError change = d->engine->changePassword(d->current, *d->pending);
            if (!change) {
                d->current = *d->pending;
                d->pending.reset();
            } else if (change.number != DbErr::SharedOpen) {
                LogFunc(2, QStringLiteral("SetDatabasePath"),
                        QStringLiteral("Information ") + QString::number(change.number) + QStringLiteral(", ") + change.description);
                d->pending.reset();
            }
            // Back to shared use, which also proves the new key.
            d->engine->close();
            err = d->engine->open(location, d->current, false);
            opened = !err;
        }
        if (opened) {
            if (d->current != openedWith) {   // the pending password took effect: whose is it now?
                openedBy = QStringLiteral("asked");
                for (const auto& [kind, pwd] : tries)
                    if (pwd == d->current) {
                        openedBy = kind;
                        break;
                    }
            }
            checkedfiles::RememberOpeningKind(location, openedBy);
        }
    }

    if (!opened) {
        fail(err);
        return;
    }
    DropSummaryCache();
    std::optional<QString> holidayStamp;
    if (!layoutIsCurrent(&holidayStamp)) {
        InitTables();
        holidayStamp.reset();
    }
    // Before the holiday import, whose writes belong to this program too.
    audit::AttachSession(*this);
    if (const auto& opened = GetStoreEvents().opened)
        opened(*this, holidayStamp);
    // Remembered for the programs; written only when it changed, as every opening of
    // every program passes here.
    const QString key = QString::fromLatin1(Key::Datenbank);
    if (d->rememberLocation && DecipherLocation(ReadSetting(kApplication, SettingWriteSection(key), key)) != location)
        SaveKey(key, CipherLocation(location));
    d->candidates.given.clear();
}

bool clsDatabase::ExistsDatabase(QString& location) {
    FuncTrace t("ExistsDatabase");
    if (location.toUpper().contains(QLatin1String("ODBC;")))
        return true;
    location.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A folder names its Horaflux.mdb; a file (also one not ending in ".mdb") itself.
    location = CompleteDatabaseLocation(location);
    if (location.isEmpty())
        return false;
    QFile f(location);
    if (QFileInfo(location).isFile() && f.open(QIODevice::ReadOnly))
        return true;
    const QString why = QFileInfo::exists(location) ? f.errorString() : QStringLiteral("No such file or directory");
    ShowMessage(msg(7) + QLatin1Char(' ') + location + QStringLiteral(" : ") + why, Msg::Critical);
    return false;
}

// ---- statements ---------------------------------------------------------------------------

bool clsDatabase::ExecSQL(const QString& sql, int indent) {
    if (!isConnected())
        return false;
    d->startWithProfile.reset();
    d->readAhead.clear();
    FuncTrace t("ExecSQL", QStringLiteral("sql->") + sql.left(50));
    DbError err;
    qint64 rows = 0;
    for (int attempt = 0;; ++attempt) {
        if (d->observer)
            d->observer(sql);
        err = d->engine->execute(sql, &rows);
        // Inside a transaction a retry would run outside what already failed.
        if (err.number != DbErr::CallFailed || attempt >= kRetries || d->txDepth > 0)
            break;
        QCoreApplication::processEvents();
    }
    if (!err) {
        d->rowsAffected = rows;
        LogSQL(QString(indent, QLatin1Char(' ')) + QStringLiteral("Aff.: ") + QString::number(rows) + QStringLiteral(" Exc.: ") + sql);
        return true;
    }
    if (d->txDepth > 0)
        d->txFailed = true;
    d->lastError = err.description;
    d->lastErrorSource = err.source;
    LogFunc(1, QStringLiteral("ExecSQL"), ErrorText(err) + QStringLiteral("\nSQL: ") + sql);
    t.error(ErrorText(err));
    return false;
}

void clsDatabase::SetStatementObserver(std::function<void(const QString&)> observer) { d->observer = std::move(observer); }

qint64 clsDatabase::RowsAffected() const { return d->rowsAffected; }
QString clsDatabase::LastErrorText() const { return d->lastError; }
void clsDatabase::ForgetLastError() {
    d->lastError.clear();
    d->lastErrorSource.clear();
}
void clsDatabase::RefuseWrite(const QString& why) {
    if (d->txDepth > 0)
        d->txFailed = true;
    d->lastError = why;
    d->lastErrorSource = QStringLiteral("SQLSTATE 42501");
    LogFunc(1, QStringLiteral("RefuseWrite"), why);
}
bool clsDatabase::ClosedMonthsSeen() const {
    return d->engine && d->closedMonthsOn == d->engine.get() && d->closedMonthsAt == d->location && d->closedMonthsPresent;
}
bool clsDatabase::ClosedMonthsAbsent() const {
    return d->engine && d->closedMonthsOn == d->engine.get() && d->closedMonthsAt == d->location && !d->closedMonthsPresent;
}
void clsDatabase::SetClosedMonthsSeen(bool present) {
    d->closedMonthsOn = d->engine.get();
    d->closedMonthsAt = d->location;
    d->closedMonthsPresent = present;
}
QString clsDatabase::LastErrorState() const {
    const qsizetype at = d->lastErrorSource.indexOf(QLatin1String("SQLSTATE "));
    return at < 0 ? QString() : d->lastErrorSource.mid(at + 9, 5);
}

QString clsDatabase::CheckDatabase() {
    if (!isConnected())
        return QStringLiteral("not connected");
    return d->engine->checkIntegrity().description;
}

void clsDatabase::ReadAlongNextRead(std::function<QStringList(const clsDatabase&)> reads) {
    d->readAlong = std::move(reads);
    d->readAhead.clear();
}

bool clsDatabase::takeAhead(const QStringList& sqls, std::vector<ResultSetPtr>& out) {
    Private& d = *this->d;
    if (d.readAhead.empty())
        return false;
    if (d.readAheadAge.elapsed() >= 1000) {
        d.readAhead.clear();
        return false;
    }
    for (const QString& sql : sqls)
        if (!d.readAhead.contains(sql) || sqls.count(sql) > 1)
            return false;
    for (const QString& sql : sqls) {
        auto node = d.readAhead.extract(sql);
        out.push_back(std::move(node.mapped()));
        out.back()->MoveFirst();
        LogSQL(QStringLiteral("Aff.: ") + QString::number(out.back()->RecordCount()) + QStringLiteral(" Ahead: ") + sql);
    }
    return true;
}

// The reads registered by ReadAlongNextRead go with these in one message; false (and they
// are dropped) when there are none or the message failed, and the caller sends its own.
bool clsDatabase::sendAlong(const QStringList& sqls, std::vector<ResultSetPtr>& out) {
    Private& d = *this->d;
    if (!d.readAlong)
        return false;
    const QStringList along = std::exchange(d.readAlong, {})(*this);
    if (along.isEmpty() || dialect() == Dialect::File || d.txDepth > 0)
        return false;
    const QStringList all = sqls + along;
    if (d.observer)
        for (const QString& sql : all)
            d.observer(sql);
    std::vector<ResultSetPtr> results;
    if (d.engine->queryBatch(all, results) || results.size() != std::size_t(all.size()))
        return false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        ResultSetPtr& rs = results[std::size_t(i)];
        rs->MoveFirst();
        if (i < sqls.size()) {
            LogSQL(QStringLiteral("Aff.: ") + QString::number(rs->RecordCount()) + QStringLiteral(" Qry.: ") + all[i]);
            out.push_back(std::move(rs));
        } else {
            d.readAhead.insert_or_assign(all[i], std::move(rs));
        }
    }
    d.readAheadAge.start();
    return true;
}

ResultSetPtr clsDatabase::QuerySQL(const QString& sql, int indent) {
    if (!isConnected())
        return nullptr;
    d->startWithProfile.reset();
    FuncTrace t("QuerySQL", QStringLiteral("sql->") + sql.left(50));
    if (std::vector<ResultSetPtr> ahead; takeAhead({sql}, ahead) || sendAlong({sql}, ahead))
        return std::move(ahead.front());
    DbError err;
    ResultSetPtr rs;
    for (int attempt = 0;; ++attempt) {
        if (d->observer)
            d->observer(sql);
        err = d->engine->query(sql, rs);
        if (err.number != DbErr::CallFailed || attempt >= kRetries || d->txDepth > 0)
            break;
        LogFunc(2, QStringLiteral("QuerySQL"),
                QStringLiteral("QuerySQL -> Try ") + QString::number(attempt) + QStringLiteral(" SQL : ") + sql);
        QCoreApplication::processEvents();
    }
    if (!err && rs) {
        rs->MoveFirst();
        LogSQL(QString(indent, QLatin1Char(' ')) + QStringLiteral("Aff.: ") + QString::number(rs->RecordCount())
               + QStringLiteral(" Qry.: ") + sql);
        return rs;
    }
    if (d->txDepth > 0)
        d->txFailed = true;
    d->lastError = err.description;
    d->lastErrorSource = err.source;
    LogFunc(1, QStringLiteral("QuerySQL"), ErrorText(err) + QStringLiteral("\nSQL: ") + sql);
    return nullptr;
}

std::vector<ResultSetPtr> clsDatabase::QueryBatch(const QStringList& sqls) {
    std::vector<ResultSetPtr> results;
    if (!isConnected())
        return results;
    d->startWithProfile.reset();
    FuncTrace t("QueryBatch", QStringLiteral("sql->") + sqls.value(0).left(50));
    if (takeAhead(sqls, results) || sendAlong(sqls, results))
        return results;
    results.clear();
    DbError err;
    for (int attempt = 0;; ++attempt) {
        if (d->observer)
            for (const QString& sql : sqls)
                d->observer(sql);
        err = d->engine->queryBatch(sqls, results);
        if (err.number != DbErr::CallFailed || attempt >= kRetries || d->txDepth > 0)
            break;
        LogFunc(2, QStringLiteral("QueryBatch"), QStringLiteral("QueryBatch -> Try ") + QString::number(attempt));
        QCoreApplication::processEvents();
    }
    if (!err && results.size() == std::size_t(sqls.size())) {
        for (qsizetype i = 0; i < sqls.size(); ++i) {
            results[std::size_t(i)]->MoveFirst();
            LogSQL(QStringLiteral("Aff.: ") + QString::number(results[std::size_t(i)]->RecordCount())
                   + QStringLiteral(" Qry.: ") + sqls[i]);
        }
        return results;
    }
    results.clear();
    if (d->txDepth > 0)
        d->txFailed = true;
    d->lastError = err.description;
    LogFunc(1, QStringLiteral("QueryBatch"), ErrorText(err) + QStringLiteral("\nSQL: ") + sqls.join(QStringLiteral(";\n")));
    return results;
}

void clsDatabase::SetSessionSetting(const QString& name, const QString& value) {
    if (d->engine)
        d->engine->setSessionSetting(name, value);
}

// ---- SQL text helpers ---------------------------------------------------------------------

QString clsDatabase::quote(const QString& text) { return sqltext::Quote(text); }
QString clsDatabase::deQuote(const QVariant& value) { return sqltext::DeQuote(value); }
QString clsDatabase::replaceSeperator(double value) { return sqltext::ReplaceSeperator(value); }

static std::optional<Dialect> activeDialect(int kind, const std::optional<Dialect>& dialect) {
    if (kind == 0)
        return std::nullopt;
    return dialect.value_or(Dialect::File);
}

QString clsDatabase::formatDate(const QDateTime& date) const {
    return sqltext::FormatDate(activeDialect(d->kind, d->dialect), date);
}
QString clsDatabase::cast(const QString& expression, int typeCode) const {
    return sqltext::Cast(activeDialect(d->kind, d->dialect), expression, typeCode);
}
QString clsDatabase::sqlWorktime() const { return sqltext::Worktime(activeDialect(d->kind, d->dialect)); }
QString clsDatabase::sqlWorktime24() const { return sqltext::Worktime24(activeDialect(d->kind, d->dialect)); }
QString clsDatabase::sqlPause24() const { return sqltext::Pause24(activeDialect(d->kind, d->dialect)); }

// ---- transactions ---------------------------------------------------------------------------

bool clsDatabase::BeginTransaction(bool writesOnly) {
    if (!isConnected())
        return false;
    d->readAhead.clear();
    if (d->txDepth == 0) {
        if (const DbError err = writesOnly ? d->engine->beginForWrites() : d->engine->begin()) {
            LogFunc(1, QStringLiteral("BeginTransaction"), ErrorText(err));
            return false;
        }
        d->txFailed = false;
    } else if (!writesOnly) {
        // A full transaction inside one for writes: all of it from here on.
        if (const DbError err = d->engine->startDeferred()) {
            LogFunc(1, QStringLiteral("BeginTransaction"), ErrorText(err));
            d->txFailed = true;
            return false;
        }
    }
    ++d->txDepth;
    return true;
}

bool clsDatabase::CommitTransaction() {
    if (d->txDepth <= 0 || !d->engine)
        return false;
    if (--d->txDepth > 0)
        return !d->txFailed;   // joined: the outermost decides
    if (d->txFailed) {
        d->engine->rollback();
        d->txFailed = false;
        LogFunc(1, QStringLiteral("CommitTransaction"), QStringLiteral("a statement failed: everything rolled back"));
        return false;
    }
    if (const DbError err = d->engine->commit()) {
        d->engine->rollback();
        d->lastError = err.description;
        d->lastErrorSource = err.source;
        LogFunc(1, QStringLiteral("CommitTransaction"), ErrorText(err));
        return false;
    }
    return true;
}

void clsDatabase::RollbackTransaction() {
    if (d->txDepth <= 0 || !d->engine)
        return;
    d->txFailed = true;
    if (--d->txDepth > 0)
        return;
    d->engine->rollback();
    d->txFailed = false;
}

bool clsDatabase::inTransaction() const { return d->txDepth > 0; }

// ---- summaries and rights of an opening ------------------------------------------------------

// Summaries belong to the database they were computed from: a store opening another one
// must neither show nor write back the months of the first.
void clsDatabase::DropSummaryCache() {
    if (m_summaryState)
        m_summaryState->forget();
}

// Recorded so the creator can still make the first administrator of a database that has
// lost (or never had) one; new profiles default to edit rights, never to administration.
void clsDatabase::GrantCreatorRights() {
    const QString creator = GetWinBenutzer();
    clsParameter newProfiles, createdBy;
    newProfiles.Init(*this, QStringLiteral("NewProfiles"));
    createdBy.Init(*this, QStringLiteral("Creator"));
    if (!SetUserRights(creator, 3) || !newProfiles.setValue(QStringLiteral("1")) || !createdBy.setValue(creator))
        LogFunc(2, QStringLiteral("GrantCreatorRights"), QStringLiteral("Information: the creator's rights were not written"));
}

} // namespace hf
