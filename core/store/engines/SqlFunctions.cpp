// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlFunctions.h"
#include "DateText.h"

#include <sqlite3.h>
#include <QString>
#include <optional>

namespace hf {
namespace {

// sqlite3_value_text is read before sqlite3_value_bytes, so the byte count is the length of the
// UTF-8 text just fetched. A NULL value gives a null pointer and so an empty QString.
QString ArgText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// Date and milliseconds of the day of an argument; the stored form is parsed without
// building any Qt string (these run once per row in the accounting sums).
bool ArgFields(sqlite3_value* v, QDate* date, int* msecs) {
    // Only TEXT in the stored form takes this path. Any other value returns false with date and
    // msecs untouched, and ArgDate then tries its slower readings.
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        int y, m, d;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        if (ParseStoredFields(p, sqlite3_value_bytes(v), &y, &m, &d, msecs)) {
            *date = QDate(y, m, d);
            return true;
        }
    }
    return false;
}

// Readings are tried in order: the stored form, an integer or float taken as a day number, text
// parsed as an ISO date-time, then text read as a number and taken as a day number. NULL, blobs
// and unreadable text give nullopt.
std::optional<QDateTime> ArgDate(sqlite3_value* v) {
    QDate date;
    int msecs = 0;
    if (ArgFields(v, &date, &msecs)) return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return FromDayNumber(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const QString text = ArgText(v);
        if (auto d = ParseIsoDateTime(text)) return d;
        bool ok = false;
        // Trimming lets text such as " 45000 " count as a day number.
        const double n = text.trimmed().toDouble(&ok);
        if (ok) return FromDayNumber(n);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Picks at compile time which field DatePart returns, so one template serves Year, Month and Day.
enum class Part { Year, Month, Day };

// The stored form's fields, read in place.
bool StoredArg(sqlite3_value* v, int* y, int* m, int* d, int* msecs) {
    // A non-TEXT value is rejected before its text is read, so numbers are never turned into text
    // here.
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return ParseStoredFields(p, sqlite3_value_bytes(v), y, m, d, msecs);
}

// Year, month and day of a date argument, the stored text read directly; false (with the
// error set) for something that is no date.
bool ArgFields(sqlite3_context* ctx, sqlite3_value* v, int* y, int* m, int* d) {
    // The stored text is split in place with no QDateTime built. Other inputs fall back to
    // ArgDate. On failure the SQL error is already set, so callers must return without setting
    // another result.
    int msecs = 0;
    if (StoredArg(v, y, m, d, &msecs)) return true;
    const auto dt = ArgDate(v);
    if (!dt) {
        sqlite3_result_error(ctx, "Type mismatch: not a date", -1);
        return false;
    }
    *y = dt->date().year();
    *m = dt->date().month();
    *d = dt->date().day();
    return true;
}

// One instantiation is registered for each of Month, Year and Day.
template <Part P>
void DatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL argument gives NULL, not an error, so rows without a date drop out of sums instead of
    // failing the statement.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int y = 0, m = 0, d = 0;
    if (!ArgFields(ctx, argv[0], &y, &m, &d)) return;
    sqlite3_result_int(ctx, P == Part::Year ? y : P == Part::Month ? m : d);
}

// year * 12 + month - 1: one call groups a row by month where Year and Month took two.
void MonthIndex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int y = 0, m = 0, d = 0;
    if (!ArgFields(ctx, argv[0], &y, &m, &d)) return;
    // For example, 2024-03-15 gives 2024 * 12 + 2 = 24290. December 2023 gives 24287 and January
    // 2024 gives 24288, so consecutive months always differ by one. The 64-bit product keeps large
    // years from overflowing.
    sqlite3_result_int64(ctx, sqlite3_int64(y) * 12 + (m - 1));
}

// An integer 3 becomes 3.0. Text is read first as the stored form, then as ISO date text, then as
// a plain number. Any other text raises the error, and NULL stays NULL.
void Cdbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, sqlite3_value_double(v));
    default: {
        int y = 0, m = 0, d = 0, msecs = 0;
        if (StoredArg(v, &y, &m, &d, &msecs)) return sqlite3_result_double(ctx, StoredDayNumber(y, m, d, msecs));
        const QString text = ArgText(v);
        if (const auto d = ParseIsoDateTime(text)) return sqlite3_result_double(ctx, ToDayNumber(*d));
        bool ok = false;
        const double n = text.trimmed().toDouble(&ok);
        if (ok) return sqlite3_result_double(ctx, n);
        return sqlite3_result_error(ctx, "Type mismatch: cdbl of a value that is neither a number nor a date", -1);
    }
    }
}

} // namespace

// Each connection needs this call. Registration stops at the first failing call and returns that
// code, so a later function is missing whenever an earlier one failed. SQLITE_DETERMINISTIC tells
// SQLite that equal arguments always give equal results.
int RegisterSqlFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(db, "Month", 1, flags, nullptr, &DatePart<Part::Month>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "Year", 1, flags, nullptr, &DatePart<Part::Year>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "Day", 1, flags, nullptr, &DatePart<Part::Day>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "MonthIndex", 1, flags, nullptr, &MonthIndex, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "cdbl", 1, flags, nullptr, &Cdbl, nullptr, nullptr, nullptr);
    return rc;
}

} // namespace hf
