// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the time database: the candidates' order, the raw key kept beside a saved
// password, a new file's creation.
#include "DatabaseOpening.h"
#include "clsDatabase_p.h"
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

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace hf {
namespace {

bool showSplash() {
    UserInterface* ui = GetUserInterface();
    return ui && ui->showsProgress() && CurrentProgram() != Program::Watcher && !ui->isMainWindowVisible();
}

bool fileMissingOrEmpty(const QString& path) {
    const QFileInfo fi(path);
    return !fi.exists() || fi.size() == 0;
}

} // namespace

void DatabaseOpening::deriveCandidates() {
    const bool splash = showSplash();
    UserInterface* ui = GetUserInterface();
    auto progress = [&](const char* step) {
        if (splash)
            ui->showSplash(m_db.msg(6) + QLatin1String(step));
    };
    progress(" 0%");
    // The engines are linked in; which one serves is decided per location when opening.
    progress(" 25%");
    const QString key = SettingsCipherKey();
    m_candidates.local = clsCrypt().Crypt(key, GetCompName()).left(16);
    progress(" 50%");
    m_candidates.domain = clsCrypt().Crypt(key, GetPDCName()).left(16);
    progress(" 75%");
    // The saved password is read where a database is opened: one keyring read per opening.
    m_candidates.given.clear();
    progress(" 100%");
    if (splash)
        ui->hideSplash();
}

QStringList DatabaseOpening::standardPasswords() const {
    return {m_candidates.local, m_candidates.domain, m_candidates.saved, m_candidates.given};
}

// ---- the saved password's raw key -----------------------------------------------------------

// Saved as "<password>\n<raw key>" where the password is (keyring, else enciphered in the
// settings): valid only while that password is the saved one.
QString DatabaseOpening::rawKeyOfSavedPassword() const {
    if (m_candidates.saved.isEmpty())
        return {};
    const QString text = LoadSecret(DatabaseRawKeySecret());
    const qsizetype cut = text.lastIndexOf(QLatin1Char('\n'));
    if (cut < 0 || text.left(cut) != m_candidates.saved || !SqlCipherEngine::IsRawKey(text.mid(cut + 1)))
        return {};
    return text.mid(cut + 1);
}

void DatabaseOpening::saveRawKey(const QString& location, const QString& password) {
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

void DatabaseOpening::SetDatabasePath(const QString& location) {
    FuncTrace t("SetDatabasePath", kTraceFull ? sqltext::MaskSecrets(location) : QString());
    if (m_db.isConnected())
        m_db.CloseDatabase();
    d.location = location;
    const bool odbc = IsOdbcLocation(location);

    auto fail = [&](const DbError& err) {
        m_candidates.given.clear();
        d.pending.reset();
        if (d.engine)
            d.engine->close();
        if (err.number == DbErr::ExclusiveByOther)
            ShowMessage(m_db.msg(2) + QStringLiteral("\n\n") + m_db.msg(3), Msg::Information, QStringLiteral("Information"));
        else
            ShowMessage(m_db.msg(1) + QLatin1Char(' ') + err.description, Msg::Critical);
    };

    if (!odbc && fileMissingOrEmpty(location)) {
        if (!CreateNewDatabase(d.pending.value_or(QString()))) {
            m_candidates.given.clear();
            d.pending.reset();
            return;
        }
    }

    // A password saved by another program since we started counts at once.
    m_candidates.saved = LoadSecret(DatabasePasswordSecret());
    d.engine = GetDBEngine(location);
    d.kind = odbc ? 2 : 1;
    DbError err;
    bool opened = false;

    if (odbc) {
        if constexpr (kTraceFull)
            LogSQL(QStringLiteral("Open DB: ") + sqltext::MaskSecrets(location));
        err = d.engine->open(OdbcConnectPart(location), QString(), false);
        opened = !err;
        if (opened) {
            d.dialect = d.engine->dialect();
            d.current.clear();
            if (*d.dialect == Dialect::SqlServer)
                m_db.ExecSQL(QStringLiteral("SET LANGUAGE us_english"));
        }
    } else {
        d.dialect = Dialect::File;
        bool exclusive = d.pending.has_value();
        auto tryOpen = [&](const QString& pwd) {
            LogSQL(QStringLiteral("Open DB: ") + location + QStringLiteral(" PWD: ***"));
            err = d.engine->open(location, pwd, exclusive);
            if (err.number == DbErr::ExclusiveByOther && exclusive) {
                // Others hold the file: open it shared and leave the new password pending
                // for an opening that finds the file free.
                LogFunc(2, QStringLiteral("SetDatabasePath"), QStringLiteral("password change stays pending"));
                exclusive = false;
                err = d.engine->open(location, pwd, false);
            }
            if (!err)
                d.current = pwd;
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
                                                    {QStringLiteral("given"), m_candidates.given},
                                                    {QStringLiteral("saved"), savedRawKey},
                                                    {QStringLiteral("saved"), m_candidates.saved},
                                                    {QStringLiteral("local"), m_candidates.local},
                                                    {QStringLiteral("domain"), m_candidates.domain}};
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
                ShowMessage(m_db.msg(1), Msg::Critical);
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
        m_candidates.given.clear();
        // Ask the user for as long as a typed password is wrong.
        while (!opened && !refused && err.number == DbErr::InvalidPassword)
            refused = !ask();
        if (opened && !savedRawKey.isEmpty() && d.current == savedRawKey)
            d.current = m_candidates.saved;   // the password behind the key
        else if (opened && openedBy == QLatin1String("saved") && !d.current.isEmpty())
            saveRawKey(location, d.current);
        const QString openedWith = d.current;

        if (opened && d.pending && exclusive) {
            const DbError change = d.engine->changePassword(d.current, *d.pending);
            if (!change) {
                d.current = *d.pending;
                d.pending.reset();
            } else if (change.number != DbErr::SharedOpen) {
                LogFunc(2, QStringLiteral("SetDatabasePath"),
                        QStringLiteral("Information ") + QString::number(change.number) + QStringLiteral(", ") + change.description);
                d.pending.reset();
            }
            // Back to shared use, which also proves the new key.
            d.engine->close();
            err = d.engine->open(location, d.current, false);
            opened = !err;
        }
        if (opened) {
            if (d.current != openedWith) {   // the pending password took effect: whose is it now?
                openedBy = QStringLiteral("asked");
                for (const auto& [kind, pwd] : tries)
                    if (pwd == d.current) {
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
    m_db.DropSummaryCache();
    std::optional<QString> holidayStamp;
    if (!d.schema.layoutIsCurrent(&holidayStamp)) {
        d.schema.InitTables();
        holidayStamp.reset();
    }
    // Before the holiday import, whose writes belong to this program too.
    audit::AttachSession(m_db);
    if (const auto& opened = GetStoreEvents().opened)
        opened(m_db, holidayStamp);
    // Remembered for the programs; written only when it changed, as every opening of
    // every program passes here.
    const QString key = QString::fromLatin1(Key::Datenbank);
    if (d.rememberLocation && DecipherLocation(ReadSetting(kApplication, SettingWriteSection(key), key)) != location)
        SaveKey(key, CipherLocation(location));
    m_candidates.given.clear();
}

bool DatabaseOpening::ExistsDatabase(QString& location) {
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
    ShowMessage(m_db.msg(7) + QLatin1Char(' ') + location + QStringLiteral(" : ") + why, Msg::Critical);
    return false;
}

bool DatabaseOpening::CreateNewDatabase(const QString& password) {
    FuncTrace t("CreateNewDatabase");
    const QString path = d.location;
    // A connect string is never a file name, whatever a caller took it for.
    if (IsOdbcLocation(path)) {
        ShowMessage(m_db.msg(4), Msg::Critical);
        return false;
    }
    MakePrivateFolder(QFileInfo(path).absolutePath());
    d.engine = GetDBEngine(path);
    if (const DbError err = d.engine->create(path, password)) {
        if (err.number == DbErr::DatabaseExists)
            return true;   // another program made it a moment ago: open it as it is
        ShowMessage(m_db.msg(4) + QLatin1Char(' ') + err.description, Msg::Critical);
        d.engine->close();
        return false;
    }
    d.kind = 1;
    d.dialect = Dialect::File;
    d.current = password;
    // A new file gets its whole layout in one transaction: complete, or nothing to retry on.
    bool ok = false;
    {
        Transaction tx(m_db);
        d.schema.InitTables();
        ok = tx.commit();
    }
    if (!ok) {
        // The file stays: it may be another program's that won the race; the next
        // opening completes whatever is missing.
        m_db.CloseDatabase();
        ShowMessage(m_db.msg(4), Msg::Critical);
        return false;
    }
    if (!password.isEmpty()) {
        m_candidates.given = password;
        if (d.pending && *d.pending == password)
            d.pending.reset();
    }
    m_db.CloseDatabase();
    return true;
}

void DatabaseOpening::SetDatabasePathInSecure(const QString& location, const QString& password) {
    FuncTrace t("SetDatabasePathInSecure");
    if (m_db.isConnected())
        m_db.CloseDatabase();
    d.location = location;
    if (IsOdbcLocation(location)) {   // these files are plain files; a connect string is none
        ShowMessage(m_db.msg(1), Msg::Critical);
        return;
    }
    if (QFileInfo(location).size() == 0 && !CreateNewDatabase(password))
        return;
    m_candidates.given.clear();
    LogSQL(QStringLiteral("Open DB: ") + location + QStringLiteral(" PWD: ---"));
    d.engine = GetDBEngine(QString());   // always a file, whatever the name holds
    d.kind = 1;
    d.dialect = Dialect::File;
    if (const DbError err = d.engine->open(location, password, false)) {
        d.engine->close();
        ShowMessage(m_db.msg(1) + QLatin1Char(' ') + err.description, Msg::Critical);
        return;
    }
    d.current = password;
    m_db.DropSummaryCache();
    d.schema.InitTables();
}

// ---- the facade's members -------------------------------------------------------------

void clsDatabase::SetDatabasePath(const QString& location) { d->opening.SetDatabasePath(location); }
bool clsDatabase::ExistsDatabase(QString& location) { return d->opening.ExistsDatabase(location); }
void clsDatabase::SetDatabasePathInSecure(const QString& location, const QString& password) {
    d->opening.SetDatabasePathInSecure(location, password);
}
QStringList clsDatabase::GetStandardPasswords() const { return d->opening.standardPasswords(); }

} // namespace hf
