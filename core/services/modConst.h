// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace hf {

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

// Program globals of this layer; the store and the profile are the session's (session/Session.h).
std::shared_ptr<clsHorafluxUserInfo> CurrentUserInfo();
QObject* MainWindow();
void SetMainWindow(QObject* w);
int ShowMessage(const QString& prompt, int flags = 0, const QString& title = {});
void ShowStatus(const QString& text);
// Whether a status text reaches anyone (a window's status bar or the trace), so a caller
// need not format one for nobody.
bool StatusShown();
} // namespace hf
