// SPDX-License-Identifier: GPL-3.0-or-later
#include "Localize.h"
#include "LanguageFile.h"
#include "Paths.h"
#include "SettingKeys.h"
#include "Trace.h"
#include "modConst.h"

#include <QFileInfo>
#include <QLocale>
#include <QMetaMethod>
#include <map>
#include <optional>

namespace hf {
namespace {

// Maps each owner name to its live localizer. A later registration under the same name replaces
// the entry, so there is at most one localizer per name.
std::map<QString, clsLocalize*>& registry() {
    static std::map<QString, clsLocalize*> r;
    return r;
}

// Stays empty until CurrentLanguage first reads the setting. ChooseLanguage and
// UseLanguageForProcess overwrite it, and ForgetCurrentLanguage empties it again.
std::optional<int>& currentLanguageSlot() {
    static std::optional<int> lang;
    return lang;
}

// An empty folder means LocaleFolder falls back to the data folder's "locale".
QString& localeOverride() {
    static QString folder;
    return folder;
}

// Maps primary language ids to the name part of language file names. Ids missing from this table
// give an empty name in LanguageFileName.
struct LangName { int id; const char* name; };
constexpr LangName kLanguageNames[] = {
    {0, "Neutral"}, {1, "Arabic"}, {2, "Bulgarian"}, {3, "Catalan"}, {4, "Chinese"}, {5, "Czech"},
    {6, "Danish"}, {7, "German"}, {8, "Greek"}, {9, "English"}, {10, "Espanol"}, {11, "Finnish"},
    {12, "French"}, {13, "Hebrew"}, {14, "Hungarian"}, {15, "Icelandic"}, {16, "Italian"},
    {17, "Japanese"}, {18, "Korean"}, {19, "Dutch"}, {20, "Norwegian"}, {21, "Polish"},
    {22, "Portuguese"}, {24, "Romanian"}, {25, "Russian"}, {26, "Croatian"}, {27, "Slovak"},
    {28, "Albanian"}, {29, "Swedish"}, {30, "Thai"}, {31, "Turkish"}, {32, "Urdu"},
    {33, "Indonesian"}, {34, "Ukrainian"}, {35, "Belarusian"}, {36, "Slovenian"}, {37, "Estonian"},
    {38, "Latvian"}, {39, "Lithuanian"}, {41, "Farsi"}, {42, "Vietnamese"}, {43, "Armenian"},
    {44, "Azeri"}, {45, "Basque"}, {47, "Fyromacedonian"}, {54, "Afrikaans"}, {55, "Georgian"},
    {56, "Faeroese"}, {57, "Hindi"}, {62, "Malay"}, {63, "Kazak"}, {64, "Kyrgyz"}, {65, "Swahili"},
    {67, "Uzbek"}, {68, "Tatar"}, {70, "Punjabi"}, {71, "Gujarati"}, {73, "Tamil"}, {74, "Telugu"},
    {75, "Kannada"}, {78, "Marathi"}, {79, "Sanskrit"}, {80, "Mongolian"}, {86, "Galician"},
    {87, "Konkani"}, {90, "Syriac"}, {101, "Divehi"}, {127, "Invariant"},
};

// Maps Qt languages to primary ids; both Norwegian variants share id 20. LanguageLocale takes the
// first row that matches an id, so id 20 yields NorwegianBokmal unless the system locale is
// already Bokmal.
struct QtToPrimary { QLocale::Language qt; int id; };
const QtToPrimary kQtLanguages[] = {
    {QLocale::Arabic, 1}, {QLocale::Bulgarian, 2}, {QLocale::Catalan, 3}, {QLocale::Chinese, 4},
    {QLocale::Czech, 5}, {QLocale::Danish, 6}, {QLocale::German, 7}, {QLocale::Greek, 8},
    {QLocale::English, 9}, {QLocale::Spanish, 10}, {QLocale::Finnish, 11}, {QLocale::French, 12},
    {QLocale::Hebrew, 13}, {QLocale::Hungarian, 14}, {QLocale::Icelandic, 15}, {QLocale::Italian, 16},
    {QLocale::Japanese, 17}, {QLocale::Korean, 18}, {QLocale::Dutch, 19}, {QLocale::NorwegianBokmal, 20},
    {QLocale::NorwegianNynorsk, 20}, {QLocale::Polish, 21}, {QLocale::Portuguese, 22}, {QLocale::Romanian, 24},
    {QLocale::Russian, 25}, {QLocale::Croatian, 26}, {QLocale::Slovak, 27}, {QLocale::Albanian, 28},
    {QLocale::Swedish, 29}, {QLocale::Thai, 30}, {QLocale::Turkish, 31}, {QLocale::Urdu, 32},
    {QLocale::Indonesian, 33}, {QLocale::Ukrainian, 34}, {QLocale::Belarusian, 35}, {QLocale::Slovenian, 36},
    {QLocale::Estonian, 37}, {QLocale::Latvian, 38}, {QLocale::Lithuanian, 39}, {QLocale::Persian, 41},
    {QLocale::Vietnamese, 42}, {QLocale::Armenian, 43}, {QLocale::Azerbaijani, 44}, {QLocale::Basque, 45},
    {QLocale::Macedonian, 47}, {QLocale::Afrikaans, 54}, {QLocale::Georgian, 55}, {QLocale::Faroese, 56},
    {QLocale::Hindi, 57}, {QLocale::Malay, 62}, {QLocale::Kazakh, 63}, {QLocale::Kyrgyz, 64},
    {QLocale::Swahili, 65}, {QLocale::Uzbek, 67}, {QLocale::Tatar, 68}, {QLocale::Punjabi, 70},
    {QLocale::Gujarati, 71}, {QLocale::Tamil, 73}, {QLocale::Telugu, 74}, {QLocale::Kannada, 75},
    {QLocale::Marathi, 78}, {QLocale::Sanskrit, 79}, {QLocale::Mongolian, 80}, {QLocale::Galician, 86},
    {QLocale::Konkani, 87}, {QLocale::Syriac, 90}, {QLocale::Divehi, 101},
};

} // namespace

// ---- clsLocalize --------------------------------------------------------------------

clsLocalize::~clsLocalize() {
    // Erases whatever entry has this name, including one that a later localizer of the same name
    // put there.
    if (!m_name.isEmpty())
        registry().erase(m_name);
}

void clsLocalize::Init(const QString& programName, QObject* owner) {
    m_program = programName;
    m_owner = owner;
    m_typeName = TypeName(owner);
    // Takes the objectName when set, else the class name. A null owner gives an empty name, which
    // registerSelf keeps out of the registry.
    m_name = owner && !owner->objectName().isEmpty() ? owner->objectName() : m_typeName;
    locateFile();
    registerSelf();
}

void clsLocalize::Init(const QString& programName, const QString& ownerName) {
    m_program = programName;
    m_owner = nullptr;
    // With no object, the given name serves both as registry key and, through Section(), as
    // section.
    m_name = m_typeName = ownerName;
    locateFile();
    registerSelf();
}

void clsLocalize::registerSelf() {
    // Drops any earlier entry pointing to this localizer, so calling Init again under a new name
    // leaves no stale key.
    for (auto it = registry().begin(); it != registry().end();)
        it = it->second == this ? registry().erase(it) : std::next(it);
    if (!m_name.isEmpty())
        registry()[m_name] = this;  // replaces an owner of the same name
}

void clsLocalize::locateFile() {
    m_language = CurrentLanguage();
    m_file = LanguageFilePath(m_program, m_language);
    // Falls back to English (9) when the current language has no file, so Language() then reports
    // 9. For example, language 7 without a file ends with m_language 9 and the English file.
    if (!QFileInfo::exists(m_file) && m_language != 9) {
        m_language = 9;
        m_file = LanguageFilePath(m_program, m_language);
    }
}

// Uses the same English fallback as locateFile, but leaves the registry alone.
QString SectionString(const QString& programName, const QString& section, int n) {
    QString file = LanguageFilePath(programName, CurrentLanguage());
    if (!QFileInfo::exists(file))
        file = LanguageFilePath(programName, 9);
    return LanguageFile::load(file)->value(section, QStringLiteral("RegString_%1").arg(n)).trimmed();
}

namespace {
// An empty text, meaning a missing key or one that is blank after trimming, yields the designed
// text.
QString orDesigned(const QString& text, const char* designed) {
    return text.isEmpty() ? QString::fromUtf8(designed) : text;
}
} // namespace

QString SectionString(const QString& programName, const QString& section, int n, const char* designed) {
    return orDesigned(SectionString(programName, section, n), designed);
}

// A page of class "ucrFoo" with objectName "page1" reads section "ucrFoo"; any other owner reads
// under its registry name.
QString clsLocalize::Section() const {
    return m_typeName.startsWith(QLatin1String("ucr")) ? m_typeName : m_name;
}

// The key is "RegString_<n>"; with no file located, the result is empty.
QString clsLocalize::getRegisteredString(int n) const {
    if (m_file.isEmpty())
        return {};
    return LanguageFile::load(m_file)->value(Section(), QStringLiteral("RegString_%1").arg(n)).trimmed();
}

QString clsLocalize::getRegisteredString(int n, const char* designed) const {
    return orDesigned(getRegisteredString(n), designed);
}

namespace {
// Stays null until the widget library calls SetWidgetRelabeller.
WidgetRelabeller& relabeller() {
    static WidgetRelabeller r = nullptr;
    return r;
}
} // namespace

void SetWidgetRelabeller(WidgetRelabeller relabel) { relabeller() = relabel; }

void clsLocalize::ImportStrings() {
    // m_owner is a QPointer, so an owner destroyed after Init reads as null here and nothing is
    // relabelled.
    if (!m_owner || m_file.isEmpty())
        return;
    if (WidgetRelabeller relabel = relabeller())
        relabel(m_file, Section(), m_name, m_owner);
}

void clsLocalize::SetLanguage(int languageId) {
    m_language = languageId;
    // Unlike locateFile, this does not check that the file exists; with no file, missing keys
    // leave the designed texts.
    m_file = LanguageFilePath(m_program, languageId);
    ImportStrings();
}

void clsLocalize::InvokeChangeLanguage() {
    // A set handler takes precedence over the owner's slot.
    if (m_changeHandler) {
        m_changeHandler();
        return;
    }
    if (!m_owner)
        return;
    const QMetaObject* mo = m_owner->metaObject();
    // Looks up only a zero-argument ChangeLanguage and calls it synchronously; owners without one
    // are skipped.
    if (mo->indexOfMethod("ChangeLanguage()") >= 0)
        QMetaObject::invokeMethod(m_owner, "ChangeLanguage", Qt::DirectConnection);
}

// ---- modLocalize --------------------------------------------------------------------

int PrimaryLanguageId(int qtLanguage) {
    // Linear search; a Qt language that is not in the table gives 0.
    for (const auto& l : kQtLanguages)
        if (int(l.qt) == qtLanguage)
            return l.id;
    return 0;
}

// For example, a setting of 0 (or no setting, or non-numeric text, since toInt gives 0) with a
// German default locale yields 7. The result is cached even when it is 0 for an unlisted locale.
int CurrentLanguage() {
    std::optional<int>& lang = currentLanguageSlot();
    if (!lang) {
        int id = ReadKey(QString::fromLatin1(Key::Language)).toInt();
        if (id == 0)
            id = PrimaryLanguageId(QLocale().language());
        lang = id;
    }
    return *lang;
}

void ForgetCurrentLanguage() { currentLanguageSlot().reset(); }

namespace {
LanguageSwitchHook& languageSwitchHook() {
    static LanguageSwitchHook hook = nullptr;
    return hook;
}
} // namespace

void SetLanguageSwitchHook(LanguageSwitchHook hook) { languageSwitchHook() = hook; }

QLocale LanguageLocale(int id) {
    for (const auto& l : kQtLanguages) {
        if (l.id != id)
            continue;
        // The system's own country formats when it speaks the language, else the
        // language's usual country.
        const QLocale system = QLocale::system();
        // Keeps the system's country formats when the system already speaks this language, e.g.
        // German as spoken in Switzerland, rather than the plain German default.
        return system.language() == l.qt ? system : QLocale(l.qt);
    }
    // Ids not in the table, such as 0, return the current default locale unchanged.
    return QLocale();
}

void UseLanguageLocale(int id) { QLocale::setDefault(LanguageLocale(id)); }

// Nothing is saved and no registered owner is relabelled; only the cached language, the default
// locale and the hook change.
void UseLanguageForProcess(int id) {
    currentLanguageSlot() = id;
    UseLanguageLocale(id);
    if (languageSwitchHook())
        languageSwitchHook()(id);
}

bool LanguageChosen() { return ReadKey(QString::fromLatin1(Key::Language)).toInt() != 0; }

QString LanguageFileName(int id) {
    for (const auto& l : kLanguageNames)
        if (l.id == id)
            return QString::fromLatin1(l.name);
    return {};
}

QString LocaleFolder() {
    // An override set through SetLocaleFolder wins over the data folder's "locale".
    return localeOverride().isEmpty() ? DataFolderPath(QStringLiteral("locale")) : localeOverride();
}

void SetLocaleFolder(const QString& folder) { localeOverride() = folder; }

// For example, folder "/opt/locale", program "prog" and id 7 give
// "/opt/locale/prog.German.properties". An unknown id gives "prog..properties".
QString LanguageFilePath(const QString& programName, int id) {
    return LocaleFolder() + QLatin1Char('/') + programName + QLatin1Char('.') + LanguageFileName(id)
         + QStringLiteral(".properties");
}

QList<LanguageEntry> AvailableLanguages() {
    QList<LanguageEntry> out;
    // The list file has no language part in its name; its "languages" section holds name=id pairs.
    const auto file = LanguageFile::load(LocaleFolder() + QLatin1Char('/') + ProgramName() + QStringLiteral(".properties"));
    for (const auto& [name, value] : file->entries(QStringLiteral("languages")))
        out.append({name, value.toInt()});
    // Callers rely on this end entry (empty name, id 0) after the file's entries.
    out.append({QString(), 0});
    return out;
}

void ChooseLanguage(int id) {
    FuncTrace trace("ChooseLanguage", QString::number(id));
    currentLanguageSlot() = id;
    // The choice is cached before it is saved, so CurrentLanguage does not reread the setting.
    SaveKey(QString::fromLatin1(Key::Language), QString::number(id));
    UseLanguageLocale(id);
    if (languageSwitchHook())
        languageSwitchHook()(id);
    // Relabel everything first, then let owners rebuild texts made from messages. Look
    // each name up again: a handler may end another localizer.
    const QStringList names = RegisteredLocalizerNames();
    for (const QString& name : names)
        if (clsLocalize* l = RegisteredLocalizer(name))
            l->SetLanguage(id);
    for (const QString& name : names)
        if (clsLocalize* l = RegisteredLocalizer(name))
            l->InvokeChangeLanguage();
}

clsLocalize* RegisteredLocalizer(const QString& name) {
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

QStringList RegisteredLocalizerNames() {
    QStringList names;
    for (const auto& [name, l] : registry())
        names << name;
    return names;
}

QString TypeName(const QObject* object) {
    if (!object)
        return {};
    QString name = QString::fromLatin1(object->metaObject()->className());
    // "hf::ucrX" becomes "ucrX"; names without "::" are returned unchanged.
    if (const qsizetype colons = name.lastIndexOf(QLatin1String("::")); colons >= 0)
        name = name.mid(colons + 2);
    return name;
}

} // namespace hf
