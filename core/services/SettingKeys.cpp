// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingKeys.h"
#include "Identity.h"
#include "modConst.h"

#include <QLocale>

namespace hf {

const std::vector<SettingKey>& SettingKeys() {
    using S = SettingSection;
    using M = KeyMatch;
    using D = DefaultKind;
    // Built once on first call and never changed, so the pointers FindSettingKey returns into it
    // stay valid for the run. Columns follow SettingKey: key, section, match, default text,
    // default kind, secret.
    static const std::vector<SettingKey> table = {
        {Key::Datenbank,            S::SharedReadProgramWrite, M::Exact,  "",        D::Fixed,        true},
        {Key::DatabasePwd,          S::SharedReadProgramWrite, M::Exact,  "",        D::Fixed,        true},
        {Key::DatabaseKey,          S::Program, M::Exact,  "",        D::Fixed,        true},
        {Key::DatabaseServerPwd,    S::SharedReadProgramWrite, M::Exact,  "",        D::Fixed,        true},
        {Key::Language,             S::Shared,  M::Exact,  "0",        D::Fixed,        false},
        {Key::ShowTip,              S::Program, M::Prefix, "1",        D::Fixed,        false},
        {Key::ScreenSaverAsPause,   S::Program, M::Exact,  "1",        D::Fixed,        false},
        {Key::AfterStartDialog,     S::Program, M::Exact,  "1",        D::Fixed,        false},
        {Key::ExternPauseLogging,   S::Program, M::Exact,  "1",        D::Fixed,        false},
        {Key::ProjectReminder,      S::Program, M::Exact,  "0",        D::Fixed,        false},
        {Key::ProjectReminderTime,  S::Program, M::Exact,  "0:30",     D::Fixed,        false},
        {Key::CheckVarianz,         S::Program, M::Exact,  "0",        D::Fixed,        false},
        {Key::UserVarianz,          S::Program, M::Exact,  "00:05:00", D::Fixed,        false},
        {Key::RealVarianz,          S::Program, M::Exact,  "0",        D::Fixed,        false},
        {Key::Zeiteinheiten,        S::Program, M::Exact,  "60",       D::Fixed,        false},
        {Key::ZeiteinheitenAusgabe, S::Program, M::Exact,  "100",      D::Fixed,        false},
        {Key::ViewHolidays,         S::Program, M::Exact,  "True",     D::Fixed,        false},
        {Key::ViewWeekends,         S::Program, M::Exact,  "False",    D::Fixed,        false},
        {Key::StartProfil,          S::Program, M::Exact,  "",         D::WinUser,      false},
        {Key::HFMainColumn,         S::Program, M::Prefix, "-1",       D::Fixed,        false},
        {"_state",                  S::Program, M::Suffix, "",         D::CurrentValue, false},
        {"_left",                   S::Program, M::Suffix, "",         D::CurrentValue, false},
        {"_top",                    S::Program, M::Suffix, "",         D::CurrentValue, false},
        {"_width",                  S::Program, M::Suffix, "",         D::CurrentValue, false},
        {"_height",                 S::Program, M::Suffix, "",         D::CurrentValue, false},
        {Key::HFStartWith,          S::Program, M::Exact,  "1",        D::Fixed,        false},
        {Key::MenuSymbols,          S::Program, M::Exact,  "",         D::CurrentValue, false},
        {Key::MenuDetails,          S::Program, M::Exact,  "",         D::CurrentValue, false},
        {Key::MenuList,             S::Program, M::Exact,  "",         D::CurrentValue, false},
        {Key::ViewGroup,            S::Program, M::Prefix, "",         D::CurrentValue, false},
        {Key::ViewRes,              S::Program, M::Prefix, "",         D::CurrentValue, false},
        {Key::CipherKey,            S::Shared,  M::Exact,  "QuietLampStands", D::Fixed, true},
        {Key::DirectoryUri,         S::Shared,  M::Exact,  "",         D::Fixed,        false},
        {Key::DirectoryDomain,      S::Shared,  M::Exact,  "",         D::Fixed,        false},
        {Key::DirectoryBase,        S::Shared,  M::Exact,  "",         D::Fixed,        false},
        {Key::DirectoryBindDn,      S::Shared,  M::Exact,  "",         D::Fixed,        false},
        {Key::DirectoryBindPwd,     S::Shared,  M::Exact,  "",         D::Fixed,        true},
        {Key::DirectoryStartTls,    S::Shared,  M::Exact,  "0",        D::Fixed,        false},
        {Key::DirectoryTimeout,     S::Shared,  M::Exact,  "5",        D::Fixed,        false},
    };
    return table;
}

// Two passes so an exact name wins over any pattern; among patterns the table order decides. A
// pattern needs at least one more character: "HFMain_column3" finds HFMain_column, "main_state"
// finds "_state", but "ShowTip_" alone finds nothing.
const SettingKey* FindSettingKey(const QString& key) {
    const auto& table = SettingKeys();
    for (const SettingKey& k : table)
        if (k.match == KeyMatch::Exact && key == QLatin1String(k.key))
            return &k;
    for (const SettingKey& k : table) {
        const QLatin1String name(k.key);
        if (k.match == KeyMatch::Prefix && key.startsWith(name) && key.size() > name.size())
            return &k;
        if (k.match == KeyMatch::Suffix && key.endsWith(name) && key.size() > name.size())
            return &k;
    }
    return nullptr;
}

// Unknown keys and "current value" keys give an empty text; WinUser asks GetWinBenutzer at each
// call.
QString SettingDefault(const QString& key) {
    const SettingKey* k = FindSettingKey(key);
    if (!k)
        return {};
    switch (k->defaultKind) {
    case DefaultKind::Fixed: return QString::fromLatin1(k->defaultValue);
    case DefaultKind::WinUser: return GetWinBenutzer();
    case DefaultKind::CurrentValue: break;
    }
    return {};
}

// Every section kind but Program is read from the shared section, SharedReadProgramWrite included;
// unknown keys are read from the program's section.
QString SettingReadSection(const QString& key) {
    const SettingKey* k = FindSettingKey(key);
    return k && k->section != SettingSection::Program ? kSharedSection : ProgramName();
}

// Only Shared keys are written to the shared section; SharedReadProgramWrite keys go to the
// program's, which is why ReadKey looks there first.
QString SettingWriteSection(const QString& key) {
    const SettingKey* k = FindSettingKey(key);
    return k && k->section == SettingSection::Shared ? kSharedSection : ProgramName();
}

// A key the table does not know counts as not secret.
bool IsSecretSetting(const QString& key) {
    const SettingKey* k = FindSettingKey(key);
    return k && k->secret;
}

QString ReadKey(const QString& key, const QString& fallback) {
    const SettingKey* k = FindSettingKey(key);
    // Example: ReadKey("main_left", "120") gives "120" as its default, since "_left" is a "current
    // value" key; ReadKey("Zeiteinheiten", "x") ignores "x" and defaults to the table's "60".
    const QString def = !k || k->defaultKind == DefaultKind::CurrentValue ? fallback : SettingDefault(key);
    // A key written to the program's own section is read back from there first: Profiles
    // finds the database its wizard chose; the shared one is what the time sheet uses.
    if (k && k->section == SettingSection::SharedReadProgramWrite && ProgramName() != kSharedSection) {
        const QString own = ReadSetting(kApplication, ProgramName(), key);
        if (!own.isEmpty())
            return own;
    }
    return ReadSetting(kApplication, SettingReadSection(key), key, def);
}

void SaveKey(const QString& key, const QString& value) {
    SaveSetting(kApplication, SettingWriteSection(key), key, value);
}

void DeleteKey(const QString& key) { DeleteSetting(kApplication, SettingWriteSection(key), key); }

// "Wahr" or "True" in any case, surrounding spaces allowed, and "1" or "-1" are true; anything
// else, empty text included, is false. So "  true " is true and "0" is false.
bool SettingIsTrue(const QString& text) {
    const QString t = text.trimmed();
    return t.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || t == QLatin1String("1") || t == QLatin1String("-1");
}

// The German form is written only when the current locale's language is German; SettingIsTrue
// accepts both forms, so a value written under one locale reads back under the other.
QString TruthText(bool value) {
    if (QLocale().language() == QLocale::German)
        return value ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace hf
