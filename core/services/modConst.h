#pragma once
#include <QString>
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

// Settings store (re-read on every call, so another process's change is seen at once).
QString ReadSetting(const QString& app, const QString& section, const QString& key, const QString& def = {});
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key);

// Program globals.
std::shared_ptr<clsDatabase> CurrentDatabase();
std::shared_ptr<clsCurUser> CurrentUser();
std::shared_ptr<clsHorafluxUserInfo> CurrentUserInfo();
QObject* MainWindow();
void SetMainWindow(QObject* w);
void SetCurrentDatabase(std::shared_ptr<clsDatabase> db);
void InitCurrentUser(const QString& userName);
int ShowMessage(const QString& prompt, int flags = 0, const QString& title = {});
void ShowStatus(const QString& text);
void ReleaseGlobals();

} // namespace hf
