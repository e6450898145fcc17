#include "Commands.h"

#include "services/Crypt.h"
#include "services/modConst.h"
#include "store/clsDatabase.h"

#include <QJsonArray>
#include <QJsonObject>

namespace hf::cli {
namespace {

QString backendName(int kind) {
    switch (kind) {
    case 1: return QStringLiteral("file");
    case 2: return QStringLiteral("server");
    default: return QStringLiteral("none");
    }
}

void cmdInit(CliContext& ctx, const QStringList& raw) {
    Args(raw, {}, {}).expectPositionals(0, 0);
    clsDatabase& db = ctx.store(true);
    QStringList versions;
    if (ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT version FROM Global ORDER BY version"))) {
        for (; !rs->isEOF(); rs->MoveNext())
            versions << clsDatabase::deQuote(rs->Fields(QStringLiteral("version")));
    }
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("Location"), db.GetDatabasePath()},
                                {QStringLiteral("Backend"), backendName(db.GetDatabaseVersion())},
                                {QStringLiteral("Versions"), QJsonArray::fromStringList(versions)}});
    } else {
        ctx.line(QStringLiteral("Database: %1").arg(db.GetDatabasePath()));
        ctx.line(QStringLiteral("Back end: %1").arg(backendName(db.GetDatabaseVersion())));
        ctx.line(QStringLiteral("Versions: %1").arg(versions.join(QStringLiteral(", "))));
    }
}

// Values the programs keep enciphered in the settings store.
bool isEnciphered(const QString& key) {
    return key == QLatin1String("Datenbank") || key == QLatin1String("DatabasePwd");
}

void cmdSettingGet(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    const QString section = a.positional(0, QStringLiteral("SECTION"));
    const QString key = a.positional(1, QStringLiteral("KEY"));
    if (key == QLatin1String("DatabasePwd"))
        Failure(QStringLiteral("the saved database password is not shown"));
    QString value = ReadSetting(kApplication, section, key);
    if (isEnciphered(key) && !value.isEmpty())
        value = clsCrypt().DeCrypt(SettingsCipherKey(), value);
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Section"), section}, {QStringLiteral("Key"), key},
                                {QStringLiteral("Value"), value}});
    else
        ctx.line(value);
}

void cmdSettingSet(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(3, 3);
    const QString section = a.positional(0, QStringLiteral("SECTION"));
    const QString key = a.positional(1, QStringLiteral("KEY"));
    QString value = a.positional(2, QStringLiteral("VALUE"));
    if (isEnciphered(key) && !value.isEmpty())
        value = clsCrypt().Crypt(SettingsCipherKey(), value);
    SaveSetting(kApplication, section, key, value);
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Section"), section}, {QStringLiteral("Key"), key}});
}

} // namespace

const QList<Command>& Commands() {
    static const QList<Command> commands = {
        {QStringLiteral("init"), QStringLiteral("init"),
         QStringLiteral("create or open the database and bring its schema up to date"), {}, cmdInit, true},
        {QStringLiteral("setting get"), QStringLiteral("setting get SECTION KEY"),
         QStringLiteral("read a per-user setting as the programs read it"), {}, cmdSettingGet, false},
        {QStringLiteral("setting set"), QStringLiteral("setting set SECTION KEY VALUE"),
         QStringLiteral("write a per-user setting as the programs write it"), {}, cmdSettingSet, false},
    };
    return commands;
}

} // namespace hf::cli
