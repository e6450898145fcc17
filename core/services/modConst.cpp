#include "modConst.h"
#include "UserInterface.h"
#include "Trace.h"

#include <QSettings>

namespace hf {
namespace {
Program g_program = Program::Tool;
std::shared_ptr<clsDatabase> g_db;
std::shared_ptr<clsCurUser> g_user;
QObject* g_main = nullptr;
} // namespace

void SetProgram(Program p) { g_program = p; }
Program CurrentProgram() { return g_program; }
QString ProgramName() {
    return g_program == Program::Profiles ? QStringLiteral("ZU-Vuvaduza") : QStringLiteral("Horaflux");
}

QString ReadSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
    QSettings s(app, app);
    s.sync();
    return s.value(section + QLatin1Char('/') + key, def).toString();
}
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    QSettings s(app, app);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
}
void DeleteSetting(const QString& app, const QString& section, const QString& key) {
    QSettings s(app, app);
    s.remove(section + QLatin1Char('/') + key);
    s.sync();
}

std::shared_ptr<clsDatabase> CurrentDatabase() { return g_db; }
std::shared_ptr<clsCurUser> CurrentUser() { return g_user; }
std::shared_ptr<clsHorafluxUserInfo> CurrentUserInfo() { return nullptr; }
QObject* MainWindow() { return g_main; }
void SetMainWindow(QObject* w) { g_main = w; }
void SetCurrentDatabase(std::shared_ptr<clsDatabase> db) { if (db) g_db = std::move(db); }
void InitCurrentUser(const QString&) {}

int ShowMessage(const QString& prompt, int flags, const QString& title) {
    if (UserInterface* ui = GetUserInterface())
        return ui->showMessage(prompt, flags, title);
    LogInfo(title + QStringLiteral(": ") + prompt);
    const int buttons = flags & 7;
    return buttons == Msg::YesNo || buttons == Msg::YesNoCancel ? Msg::Yes : Msg::Ok;
}
void ShowStatus(const QString& text) {
    if (UserInterface* ui = GetUserInterface())
        ui->showStatus(text);
    LogSQL(text);
}
void ReleaseGlobals() { g_db.reset(); g_user.reset(); }

} // namespace hf
