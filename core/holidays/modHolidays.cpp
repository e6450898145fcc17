// SPDX-License-Identifier: GPL-3.0-or-later
#include "modHolidays.h"
#include "store/Schema.h"
#include "store/ServerSetup.h"

#include "HolidayFile.h"
#include "services/Clock.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "store/clsDatabase.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <map>

namespace hf {
namespace {

// Error numbers of the import's message ("Information (<n>): ...").
constexpr int kFileNotFound = 53;
constexpr int kBadFile = 62;
constexpr int kStoreFailed = 3146;
// Rows per INSERT statement: one statement serves many rows, yet stays small.
constexpr int kRowsPerInsert = 100;

// Name of the Parameter row that holds the stamp of the last import.
const QString kImportParameter = schema::HolidayImportParameter();

void showInformation(int number, const QString& description) {
    ShowMessage(QStringLiteral("Information (") + QString::number(number) + QStringLiteral("): ") + description,
                Msg::OkOnly + int(Msg::Information), QStringLiteral("Information"));
}

// Empty when the query fails or no row exists yet, and an empty stamp never equals a content
// stamp.
QString readImportStamp(clsDatabase& db) {
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * FROM Parameter WHERE Parameter='")
                                  + clsDatabase::quote(kImportParameter) + QStringLiteral("'"));
    if (!rs || rs->isEOF())
        return {};
    return clsDatabase::deQuote(rs->Fields(QStringLiteral("Value")));
}

// Inserts the Parameter row on the first import and updates it afterwards; returns false when the
// lookup query or the statement fails.
bool writeImportStamp(clsDatabase& db, const QString& stamp) {
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * FROM Parameter WHERE Parameter='")
                                  + clsDatabase::quote(kImportParameter) + QStringLiteral("'"));
    if (!rs)
        return false;
    if (rs->isEOF())
        return db.ExecSQL(QStringLiteral("INSERT INTO Parameter (Parameter, Value) VALUES ('")
                          + clsDatabase::quote(kImportParameter) + QStringLiteral("', '") + clsDatabase::quote(stamp)
                          + QStringLiteral("')"));
    return db.ExecSQL(QStringLiteral("UPDATE Parameter SET Value='") + clsDatabase::quote(stamp)
                      + QStringLiteral("' WHERE Parameter='") + clsDatabase::quote(kImportParameter)
                      + QStringLiteral("'"));
}

// The import's stamp follows the file's content, not its time: a build or an installation
// that rewrites the same file costs no import. A stamp of an older version (a date) never
// equals one, so such a database imports once and then keeps this form.
QString contentStamp(const QByteArray& bytes) {
    // "sha256:" followed by the 64 hex digits of the hash of the file's bytes.
    return QStringLiteral("sha256:")
           + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Values in the order REFFERENZ, SUBADD, FIXDATE, VNG, SYSTEM. A missing Refferenz, FixDate or
// System is written as NULL, which DefinitionFromRow reads back as the same empty value.
QString holidayValues(clsDatabase& db, const HolidayDefinition& def) {
    const QString refferenz = def.refferenz ? QString::number(*def.refferenz) : QStringLiteral("NULL");
    // FixDate is stored as a date-time at midnight, in the database's own format.
    const QString fixDate = def.fixDate.isValid() ? db.formatDate(QDateTime(def.fixDate, QTime(0, 0)))
                                                  : QStringLiteral("NULL");
    const QString system = def.system ? db.cast(*def.system ? QStringLiteral("True") : QStringLiteral("False"), 1)
                                      : QStringLiteral("NULL");
    return refferenz + QLatin1Char(',') + QString::number(def.subAdd) + QLatin1Char(',') + fixDate
           + QStringLiteral(",'") + clsDatabase::quote(def.vng) + QStringLiteral("',") + system;
}

// Writes the rows as multi-row INSERTs of at most kRowsPerInsert rows. The holiday
// tables number their IDs themselves; SQL Server takes given IDs only when told so.
bool insertRows(clsDatabase& db, const QString& table, const QString& columns, const QStringList& rows,
                bool identity) {
    // Only SQL Server has IDENTITY_INSERT switched; for other dialects the statements are sent
    // unchanged.
    const bool sqlServer = identity && db.dialect() == Dialect::SqlServer;
    if (sqlServer && !db.ExecSQL(QStringLiteral("SET IDENTITY_INSERT ") + table + QStringLiteral(" ON")))
        return false;
    bool ok = true;
    // Rows go out in slices of kRowsPerInsert joined as (...),(...): 250 rows make three
    // statements of 100, 100 and 50. The loop stops at the first failed statement.
    for (qsizetype i = 0; ok && i < rows.size(); i += kRowsPerInsert)
        ok = db.ExecSQL(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns
                        + QStringLiteral(") VALUES (") + rows.mid(i, kRowsPerInsert).join(QStringLiteral("),("))
                        + QStringLiteral(");"));
    // IDENTITY_INSERT is switched off even after a failed insert, and the result is false if
    // either step failed.
    if (sqlServer)
        ok = db.ExecSQL(QStringLiteral("SET IDENTITY_INSERT ") + table + QStringLiteral(" OFF")) && ok;
    return ok;
}

bool writeTables(clsDatabase& db, const HolidayFileContent& content) {
    QStringList laender, countryHolidays, stateHolidays;
    for (const HolidaySection& s : content.sections) {
        // Only sections with a non-zero ID get a Laender row; a country section is stored with
        // Bundesland "-".
        if (s.id != 0)
            laender << QString::number(s.id) + QStringLiteral(",'") + clsDatabase::quote(s.country)
                           + QStringLiteral("', '")
                           + clsDatabase::quote(s.isState() ? s.state : QStringLiteral("-")) + QStringLiteral("'");
        for (const HolidayDefinition& def : s.holidays) {
            // IDs are numbered from 1 in file order across all sections of each table. State
            // holidays point to their section's Laender ID, country holidays to the country name.
            if (s.isState())
                stateHolidays << QString::number(stateHolidays.size() + 1) + QLatin1Char(',') + QString::number(s.id)
                                     + QStringLiteral(",'") + clsDatabase::quote(def.name) + QStringLiteral("',")
                                     + holidayValues(db, def);
            else
                countryHolidays << QString::number(countryHolidays.size() + 1) + QStringLiteral(",'")
                                       + clsDatabase::quote(s.country) + QStringLiteral("','")
                                       + clsDatabase::quote(def.name) + QStringLiteral("',") + holidayValues(db, def);
        }
    }
    db.CreateNewHolidayTables(true);
    const QString holidayColumns = QStringLiteral("NAME, REFFERENZ, SUBADD, FIXDATE, VNG, SYSTEM");
    // Laender rows go in first, then country and then state holidays; && stops at the first table
    // that fails.
    return insertRows(db, QStringLiteral("LAENDER"), QStringLiteral("ID, LAND, BUNDESLAND"), laender, false)
           && insertRows(db, QStringLiteral("LAENDERFEIERTAGE"), QStringLiteral("ID, LAND, ") + holidayColumns,
                         countryHolidays, true)
           && insertRows(db, QStringLiteral("BUNDESLANDFEIERTAGE"), QStringLiteral("ID, LAENDERID, ") + holidayColumns,
                         stateHolidays, true);
}

// Hides the splash on every return from ImportHolidays, including the early ones before show is
// called; copying is deleted so that only one object hides it.
class SplashGuard {
public:
    SplashGuard() = default;
    ~SplashGuard() {
        if (UserInterface* ui = GetUserInterface())
            ui->hideSplash();
    }
    void show(const QString& text) {
        if (UserInterface* ui = GetUserInterface())
            ui->showSplash(text);
    }
    SplashGuard(const SplashGuard&) = delete;
    SplashGuard& operator=(const SplashGuard&) = delete;
};

// Guards both maps. GetHolidayCalendar takes it only around map access; reading the database and
// building calendars happen outside it.
QMutex g_cacheMutex;
// Built calendars keyed by "<ID>_<year>"; they are shared as const, so callers can keep theirs
// after the cache is cleared.
std::map<QString, std::shared_ptr<const clsHolidays>> g_cache;
// Definitions read per database and Laender ID.
std::map<QString, std::shared_ptr<const clsHolidays::Definitions>> g_definitions;

} // namespace

bool ImportHolidays(clsDatabase& db, const QString& filePath, const std::optional<QString>& storedStamp) {
    FuncTrace trace("ImportHolidays", filePath);
    SplashGuard splash;
    // Without a connection nothing is read or shown; the guard's hide still runs.
    if (!db.isConnected())
        return false;

    QFile file(filePath);
    const bool readable = file.open(QIODevice::ReadOnly);
    // An unreadable file gives empty bytes, but that stamp is never compared because readable is
    // checked first.
    const QByteArray bytes = readable ? file.readAll() : QByteArray();
    const QString fileStamp = contentStamp(bytes);
    // A given storedStamp saves the Parameter query. Equal content means nothing to do, with no
    // splash and no message.
    if (readable && (storedStamp ? *storedStamp : readImportStamp(db)) == fileStamp)
        return true;
    // In per-person mode on a server only an administrator writes the holidays; everybody
    // else keeps those the server holds, without a message at every opening.
    if (server::Session session; server::SessionOf(db, session) && !session.administrator)
        return true;

    // From here on a change or an error is shown, so the splash appears; SplashGuard hides it on
    // every later return.
    splash.show(db.HelperGetHolidayImportString());

    // The unreadable case is reported only now, after the session check, so users who cannot write
    // the holidays see no message.
    if (!readable) {
        showInformation(kFileNotFound, QStringLiteral("The holiday file \"") + filePath
                                           + QStringLiteral("\" cannot be read: ") + file.errorString());
        return false;
    }
    // The bytes already read are parsed from memory, so the content that is stamped is the content
    // that is parsed.
    file.close();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // FixDate gets today's year, but HolidayDate uses only its day and month.
    const HolidayFileContent content = ParseHolidayFile(buffer, Clock::today().year());
    // Each bad line is reported once per import of the file: the stamp below is stored
    // whatever the file holds, so the next opening does not repeat the message.
    if (!content.ok()) {
        QStringList lines;
        for (const HolidayFileProblem& p : content.problems)
            lines << (p.line > 0 ? QStringLiteral("line ") + QString::number(p.line) + QStringLiteral(": ") : QString())
                         + p.message;
        // The closing sentence depends on hasContent: either the good lines were imported or
        // nothing changed.
        showInformation(kBadFile, filePath + QStringLiteral(":\n") + lines.join(QLatin1Char('\n'))
                                      + (content.hasContent()
                                             ? QStringLiteral("\nThese lines were left out; the rest was imported.")
                                             : QStringLiteral("\nNothing in the file could be used; the previous holidays stay.")));
    }

    bool written = false;
    {
        // Tables and stamp are written in one transaction: each && stops at the first failure, and
        // commit runs only when every step before it succeeded.
        Transaction tx(db);
        // A file with nothing usable never empties the tables.
        written = tx.active() && (!content.hasContent() || writeTables(db, content))
                  && writeImportStamp(db, fileStamp) && tx.commit();
    }
    if (!written) {
        // Another program opening the same database may have imported this file meanwhile.
        if (readImportStamp(db) == fileStamp)
            return true;
        showInformation(kStoreFailed, QStringLiteral("The holidays could not be written to the database; "
                                                     "the previous holidays stay in place."));
        return false;
    }
    // The stamp is stored but the tables are kept, and false tells the caller that nothing new was
    // imported.
    if (!content.hasContent())
        return false;
    // The counters are reset after inserts that gave explicit IDs.
    for (const QString& table : {QStringLiteral("LaenderFeiertage"), QStringLiteral("BundeslandFeiertage")})
        db.ResetAutoNumber(table);   // the import writes its own numbers
    // Calendars and definitions read before the import would no longer match the tables.
    ClearHolidayCalendarCache();
    return true;
}

// Each distinct country in LAENDER; the list is empty without a connection.
QStringList GetCountries(clsDatabase& db) {
    QStringList result;
    if (!db.isConnected())
        return result;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT DISTINCT Land from LAENDER"));
    for (; rs && !rs->isEOF(); rs->MoveNext())
        result << clsDatabase::deQuote(rs->Fields(QStringLiteral("Land")));
    return result;
}

QStringList GetStates(clsDatabase& db, const QString& country) {
    QStringList result;
    if (!db.isConnected())
        return result;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT DISTINCT Bundesland from LAENDER WHERE LAND='")
                                  + clsDatabase::quote(country) + QStringLiteral("'"));
    for (; rs && !rs->isEOF(); rs->MoveNext())
        result << clsDatabase::deQuote(rs->Fields(QStringLiteral("Bundesland")));
    return result;
}

// Entries read "Land / Bundesland" in ID order, where "-" stands for a country as a whole.
QStringList GetCountryStateList(clsDatabase& db) {
    QStringList result;
    if (!db.isConnected())
        return result;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT Land,Bundesland from LAENDER ORDER BY ID ASC"));
    for (; rs && !rs->isEOF(); rs->MoveNext())
        result << clsDatabase::deQuote(rs->Fields(QStringLiteral("Land"))) + QStringLiteral(" / ")
                      + clsDatabase::deQuote(rs->Fields(QStringLiteral("Bundesland")));
    return result;
}

// An unknown pair leaves the record default-constructed.
LaenderRecord FindLaenderByName(clsDatabase& db, const QString& country, const QString& state) {
    LaenderRecord record;
    if (!db.isConnected())
        return record;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * from LAENDER WHERE Land='") + clsDatabase::quote(country)
                                  + QStringLiteral("' AND Bundesland='") + clsDatabase::quote(state)
                                  + QStringLiteral("'"));
    if (rs && !rs->isEOF()) {
        record.ID = rs->Fields(QStringLiteral("ID")).toInt();
        record.Land = clsDatabase::deQuote(rs->Fields(QStringLiteral("Land")));
        record.Bundesland = clsDatabase::deQuote(rs->Fields(QStringLiteral("Bundesland")));
    }
    return record;
}

LaenderRecord FindLaenderByID(clsDatabase& db, qint32 id) {
    LaenderRecord record;
    // ID 0 is never looked up; a found record keeps the ID it was given.
    if (id == 0 || !db.isConnected())
        return record;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * from LAENDER WHERE ID=") + QString::number(id));
    if (rs && !rs->isEOF()) {
        record.ID = id;
        record.Land = clsDatabase::deQuote(rs->Fields(QStringLiteral("Land")));
        record.Bundesland = clsDatabase::deQuote(rs->Fields(QStringLiteral("Bundesland")));
    }
    return record;
}

std::shared_ptr<const clsHolidays> GetHolidayCalendar(clsDatabase& db, int id, int year) {
    // The calendar key holds the ID and the year, e.g. "12_2025".
    const QString key = QString::number(id) + QLatin1Char('_') + QString::number(year);
    {
        QMutexLocker lock(&g_cacheMutex);
        const auto it = g_cache.find(key);
        if (it != g_cache.end())
            return it->second;
    }
    // The definitions are the same for every year: a walk over ten years reads them once.
    const QString source = db.GetDatabasePath() + QLatin1Char('\n') + QString::number(id);
    std::shared_ptr<const clsHolidays::Definitions> defs;
    {
        QMutexLocker lock(&g_cacheMutex);
        const auto it = g_definitions.find(source);
        if (it != g_definitions.end())
            defs = it->second;
    }
    if (!defs) {
        // The read runs outside the lock. Two threads may both read, and emplace keeps the entry
        // stored first.
        defs = std::make_shared<const clsHolidays::Definitions>(clsHolidays::ReadDefinitions(db, id));
        // A result read without a connection has no rows and is not kept, so a later call reads
        // again.
        if (db.isConnected()) {
            QMutexLocker lock(&g_cacheMutex);
            g_definitions.emplace(source, defs);
        }
    }
    auto calendar = std::make_shared<clsHolidays>();
    // Built outside the lock. If another thread stored the same key meanwhile, emplace keeps that
    // calendar and both callers get it.
    calendar->InitFromDefinitions(*defs, year);
    QMutexLocker lock(&g_cacheMutex);
    return g_cache.emplace(key, std::move(calendar)).first->second;
}

// Drops both caches; calendars already handed out stay valid for whoever holds them.
void ClearHolidayCalendarCache() {
    QMutexLocker lock(&g_cacheMutex);
    g_cache.clear();
    g_definitions.clear();
}

} // namespace hf
