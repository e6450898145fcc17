// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <vector>

namespace hf {

// Where a key lives: the program's own section (ProgramName()) or the shared section
// "Horaflux". Datenbank and DatabasePwd are written to the program section and read from
// there, else from the shared section (the same for the watcher and the time sheet,
// whose program section is the shared one).
enum class SettingSection { Program, Shared, SharedReadProgramWrite };

// How the table names a key: the whole key, its beginning (ShowTip_<hint>,
// HFMain_column<n>, ViewGroup_<n>) or its end (<window>_state, ...).
enum class KeyMatch { Exact, Prefix, Suffix };

// Default computed at read time where the table says "the current value" or names
// another source.
enum class DefaultKind { Fixed, WinUser, CurrentValue };

struct SettingKey {
    const char* key;
    SettingSection section;
    KeyMatch match;
    const char* defaultValue;  // for DefaultKind::Fixed
    DefaultKind defaultKind;
    bool secret;               // never written to a trace line in the clear
};

// Every key the programs keep in the settings store, each with its one default.
const std::vector<SettingKey>& SettingKeys();
// The table entry describing key (exact names first, then prefixes and suffixes);
// nullptr for a key the table does not know.
const SettingKey* FindSettingKey(const QString& key);

// The default of key: the table's text, the Windows user for StartProfil, empty for
// "current value" keys (the caller passes its current value) and unknown keys.
QString SettingDefault(const QString& key);
// Section a key is read from / written to in this program.
QString SettingReadSection(const QString& key);
QString SettingWriteSection(const QString& key);
bool IsSecretSetting(const QString& key);

// Read and write by the table: right section, table default (fallback for "current
// value" keys and keys the table does not know).
QString ReadKey(const QString& key, const QString& fallback = {});
void SaveKey(const QString& key, const QString& value);
void DeleteKey(const QString& key);

// Truth values stored as the locale's text ("Wahr"/"True"), "1"/"0" or "true"/"false".
bool SettingIsTrue(const QString& text);
QString TruthText(bool value);

// Names of the keys (so callers name each key in one place).
namespace Key {
inline constexpr const char* Datenbank = "Datenbank";
inline constexpr const char* DatabasePwd = "DatabasePwd";
inline constexpr const char* DatabaseKey = "DatabaseKey";   // the saved password's raw key, enciphered
inline constexpr const char* DatabaseServerPwd = "DatabaseServerPwd";   // the PWD of the remembered connect string, enciphered
inline constexpr const char* Language = "language";
inline constexpr const char* ShowTip = "ShowTip_";
inline constexpr const char* ScreenSaverAsPause = "ScreenSaverAsPause";
inline constexpr const char* AfterStartDialog = "AfterStartDialog";
inline constexpr const char* ExternPauseLogging = "ExternPauseLogging";
inline constexpr const char* ProjectReminder = "ProjectReminder";
inline constexpr const char* ProjectReminderTime = "ProjectReminderTime";
inline constexpr const char* CheckVarianz = "CheckVarianz";
inline constexpr const char* UserVarianz = "UserVarianz";
inline constexpr const char* RealVarianz = "RealVarianz";
inline constexpr const char* Zeiteinheiten = "Zeiteinheiten";
inline constexpr const char* ZeiteinheitenAusgabe = "ZeiteinheitenAusgabe";
inline constexpr const char* ViewHolidays = "ViewHolidays";
inline constexpr const char* ViewWeekends = "ViewWeekends";
inline constexpr const char* StartProfil = "StartProfil";
inline constexpr const char* HFMainColumn = "HFMain_column";
inline constexpr const char* HFStartWith = "HFStartWith";
inline constexpr const char* MenuSymbols = "menuSymbols";
inline constexpr const char* MenuDetails = "menuDetails";
inline constexpr const char* MenuList = "menuList";
inline constexpr const char* ViewGroup = "ViewGroup_";
inline constexpr const char* ViewRes = "ViewRes_";
// Keys of our own: the settings cipher key and the directory (LDAP) the computer belongs to.
inline constexpr const char* CipherKey = "CipherKey";
inline constexpr const char* DirectoryUri = "DirectoryUri";
inline constexpr const char* DirectoryDomain = "DirectoryDomain";
inline constexpr const char* DirectoryBase = "DirectoryBase";
inline constexpr const char* DirectoryBindDn = "DirectoryBindDn";
inline constexpr const char* DirectoryBindPwd = "DirectoryBindPwd";
inline constexpr const char* DirectoryStartTls = "DirectoryStartTls";
inline constexpr const char* DirectoryTimeout = "DirectoryTimeout";
} // namespace Key

} // namespace hf
