// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace hf {

class clsDatabase;
class clsCurUser;
class clsHorafluxUserInfo;

inline const QString kApplication = QStringLiteral("Velmora");
inline const QString kSharedSection = QStringLiteral("Horaflux");

// Which program this process is; fixes the program-name constant and the differences
// of the globals between the programs.
enum class Program { Watcher, TimeSheet, Profiles, Tool };
void SetProgram(Program p);
Program CurrentProgram();
// "Horaflux" for the watcher, the time-sheet program and tools; "ZU-Vuvaduza" for Profiles.
QString ProgramName();
// The time-sheet program, Profiles and tools trace every settings access (REG); the
// watcher reads some settings every two seconds and stays quiet.
bool ProgramTracesSettings();

// Settings store (re-read on every call, so another process's change is seen at once).
// SettingKeys.h has the table of keys with their sections and defaults.
QString ReadSetting(const QString& app, const QString& section, const QString& key, const QString& def = {});
// False when the settings file could not be written (a full disk, a read-only folder).
bool SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key);

// Program globals.
std::shared_ptr<clsDatabase> CurrentDatabase();
std::shared_ptr<clsCurUser> CurrentUser();
// User name of the current profile (kept even before the profile class exists).
QString CurrentUserName();
std::shared_ptr<clsHorafluxUserInfo> CurrentUserInfo();
QObject* MainWindow();
void SetMainWindow(QObject* w);
// Makes db the program's store and makes the profile (see ProfileUserForNewDatabase).
// Defined beside the store's use (CurrentDatabase.cpp).
void SetCurrentDatabase(std::shared_ptr<clsDatabase> db);
void InitCurrentUser(const QString& userName);
int ShowMessage(const QString& prompt, int flags = 0, const QString& title = {});
void ShowStatus(const QString& text);
// Whether a status text reaches anyone (a window's status bar or the trace), so a caller
// need not format one for nobody.
bool StatusShown();
void ReleaseGlobals();

// Which user the profile is made for when a store becomes current: the watcher always
// records the Windows user; the other programs keep the current profile's user when the
// store's location is unchanged, else take StartProfil.
QString ProfileUserForNewDatabase(Program program, bool hadStore, const QString& oldLocation,
                                  const QString& newLocation, const QString& currentUser);
// The time-sheet program's profile label: its text up to and including the first ":",
// a blank and the user name.
QString ProfileLabelText(const QString& label, const QString& userName);

// InitCurrentUser loads the profile from the current store; a factory installed here
// (tests, tools) makes it instead.
using ProfileFactory = std::function<std::shared_ptr<clsCurUser>(const std::shared_ptr<clsDatabase>&, const QString& user)>;
void SetProfileFactory(ProfileFactory factory);

// Program-specific follow-ups, installed by each program's main window: the time-sheet
// program rewrites its profile label after InitCurrentUser and reads its command line
// after SetCurrentDatabase; Profiles refreshes its context menu and unloads it at release.
struct GlobalsHooks {
    std::function<void(const QString& user)> profileChanged;
    std::function<void()> databaseChanged;
    std::function<void()> released;
};
void SetGlobalsHooks(GlobalsHooks hooks);

} // namespace hf
