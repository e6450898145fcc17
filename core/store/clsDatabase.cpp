#include "clsDatabase_p.h"
#include "AuditTrail.h"
#include "modDAO.h"
#include "holidays/modHolidays.h"
#include "services/Paths.h"
#include "services/Crypt.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hf {
namespace {

constexpr int kRetries = 3;

QString cipher(const QString& text) { return clsCrypt().Crypt(SettingsCipherKey(), text); }
QString decipher(const QString& text) { return clsCrypt().DeCrypt(SettingsCipherKey(), text); }

bool showSplash() {
    UserInterface* ui = GetUserInterface();
    return ui && ui->showsProgress() && CurrentProgram() != Program::Watcher && !ui->isMainWindowVisible();
}

bool fileMissingOrEmpty(const QString& path) {
    const QFileInfo fi(path);
    return !fi.exists() || fi.size() == 0;
}

} // namespace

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
    d->candidates[0] = clsCrypt().Crypt(key, GetCompName()).left(16);
    progress(" 50%");
    d->candidates[1] = clsCrypt().Crypt(key, GetPDCName()).left(16);
    progress(" 75%");
    d->candidates[2] = decipher(ReadKey(QString::fromLatin1(Key::DatabasePwd)));
    d->candidates[3].clear();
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
        d->candidates[3].clear();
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
            d->candidates[3].clear();
            d->pending.reset();
            return;
        }
    }

    // A password saved by another program since we started counts at once.
    d->candidates[2] = decipher(ReadKey(QString::fromLatin1(Key::DatabasePwd)));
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
        // the time: the empty key first (a wrong key costs a key derivation, a plain file
        // answers at once), then each distinct password once. The empty key is tried even
        // when no candidate is empty, so a plain file never asks for a password.
        QStringList tries = {QString()};
        for (const QString& c : d->candidates)
            if (!tries.contains(c))
                tries << c;
        for (const QString& pwd : tries) {
            if ((opened = tryOpen(pwd)))
                break;
            if (err.number != DbErr::InvalidPassword)
                break;
        }
        d->candidates[3].clear();
        // Ask the user for as long as a typed password is wrong.
        while (!opened && err.number == DbErr::InvalidPassword) {
            UserInterface* ui = GetUserInterface();
            QString typed;
            bool save = false;
            if (!ui || !ui->askPassword(location, typed, save))
                break;
            if ((opened = tryOpen(typed))) {
                if (save)
                    SaveKey(QString::fromLatin1(Key::DatabasePwd), cipher(typed));
                break;
            }
            if (err.number == DbErr::InvalidPassword)
                ShowMessage(msg(1), Msg::Critical);
        }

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
    }

    if (!opened) {
        fail(err);
        return;
    }
    DropSummaryCache();
    if (!layoutIsCurrent())
        InitTables();
    // Before the holiday import, whose writes belong to this program too.
    audit::AttachSession(*this);
    ImportHolidays(*this, HolidayFilePath());
    // Remembered for the programs; written only when it changed, as every opening of
    // every program passes here.
    const QString key = QString::fromLatin1(Key::Datenbank);
    const QString remembered = cipher(location);
    if (d->rememberLocation && ReadSetting(kApplication, SettingWriteSection(key), key) != remembered)
        SaveKey(key, remembered);
    d->candidates[3].clear();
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
    FuncTrace t("ExecSQL", QStringLiteral("sql->") + sql.left(50));
    DbError err;
    qint64 rows = 0;
    for (int attempt = 0;; ++attempt) {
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
    LogFunc(1, QStringLiteral("ExecSQL"), ErrorText(err) + QStringLiteral("\nSQL: ") + sql);
    t.error(ErrorText(err));
    return false;
}

qint64 clsDatabase::RowsAffected() const { return d->rowsAffected; }
QString clsDatabase::LastErrorText() const { return d->lastError; }

QString clsDatabase::CheckDatabase() {
    if (!isConnected())
        return QStringLiteral("not connected");
    return d->engine->checkIntegrity().description;
}

ResultSetPtr clsDatabase::QuerySQL(const QString& sql, int indent) {
    if (!isConnected())
        return nullptr;
    FuncTrace t("QuerySQL", QStringLiteral("sql->") + sql.left(50));
    DbError err;
    ResultSetPtr rs;
    for (int attempt = 0;; ++attempt) {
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
    LogFunc(1, QStringLiteral("QuerySQL"), ErrorText(err) + QStringLiteral("\nSQL: ") + sql);
    return nullptr;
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

bool clsDatabase::BeginTransaction() {
    if (!isConnected())
        return false;
    if (d->txDepth == 0) {
        if (const DbError err = d->engine->begin()) {
            LogFunc(1, QStringLiteral("BeginTransaction"), ErrorText(err));
            return false;
        }
        d->txFailed = false;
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
    m_summaryCache.reset();
    m_summaryPrefetch.reset();
}

// A new database gives its creator administration rights (level 3).
void clsDatabase::GrantCreatorRights() { SetUserRights(GetWinBenutzer(), 3); }

} // namespace hf
