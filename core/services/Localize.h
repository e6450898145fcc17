// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace hf {

// String table of one owner (window, page or class). Numbered messages come only from
// the language files; captions of a widget owner are relabelled by ImportStrings.
//
// Widget owners: the section is the owner's objectName (its class name when it has
// none); a page whose class name begins with "ucr" uses its class name, so declare
// windows and pages with Q_OBJECT. Controls are found by objectName; see ImportStrings.
class clsLocalize {
public:
    clsLocalize() = default;
    ~clsLocalize();
    clsLocalize(const clsLocalize&) = delete;
    clsLocalize& operator=(const clsLocalize&) = delete;

    // Owner given by object (widget tree, name = objectName) ...
    void Init(const QString& programName, QObject* owner);
    // ... or by name only (a class without controls, e.g. "clsDatabase").
    void Init(const QString& programName, const QString& ownerName);

    // Relabels the owner's widget tree from the language file (no-op for a class owner):
    // for every descendant with an objectName, its key is the objectName; texts of
    // buttons, labels, group boxes, line edits, actions and menus; "<key>_ToolTip" for a
    // non-empty tool tip; "<key>_Tab<j>" for tabs; "<key>_<j>" for the columns of item
    // views and the buttons (actions) of tool bars, "<key>_<j>_<m>" for the entries of a
    // tool button's menu; a nested "ucr..." page with its own class name as section; last
    // the owner's title under its own name. Missing keys leave the designed text.
    void ImportStrings();
    // Message n of the owner (RegString_<n>), trimmed; empty when file or key is missing.
    QString getRegisteredString(int n) const;
    // The same, or the designed German text when the file lacks the key (no locale folder,
    // an older file). The language file is the text's source: give a fallback only for a
    // key it does not have yet, and then the same words.
    QString getRegisteredString(int n, const char* designed) const;
    void SetLanguage(int languageId);
    // Calls the owner's ChangeLanguage() slot (or Q_INVOKABLE), or the handler set below.
    void InvokeChangeLanguage();
    // For owners that are not QObjects: what to run on a language change.
    void SetChangeLanguageHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

    QString Name() const { return m_name; }
    // Section of the owner's texts in the language file.
    QString Section() const;
    QString FilePath() const { return m_file; }
    int Language() const { return m_language; }
    QObject* Owner() const { return m_owner; }

private:
    void locateFile();
    void registerSelf();
    QString m_program;
    QPointer<QObject> m_owner;
    QString m_name;
    QString m_typeName;
    int m_language = 0;
    QString m_file;
    std::function<void()> m_changeHandler;
};

// Message n of a section in the current language (English when the language has no file),
// read without a localizer: a window's section is read from elsewhere without taking the
// window's place in the registry, whose entry a localizer of the same name would replace
// and, when it ends, remove.
QString SectionString(const QString& programName, const QString& section, int n);
// The same with the designed German text for a missing key (see getRegisteredString).
QString SectionString(const QString& programName, const QString& section, int n, const char* designed);

// Relabelling a widget tree needs widget types, so the widget library plugs it in
// (InstallWidgetHooks); without it ImportStrings leaves the designed texts.
using WidgetRelabeller = void (*)(const QString& file, const QString& section, const QString& name, QObject* owner);
void SetWidgetRelabeller(WidgetRelabeller relabel);

// ---- language operations of the process (modLocalize) ---------------------------------

// Runs whenever the process's language changes (ChooseLanguage, UseLanguageForProcess),
// before the owners are relabelled: the widget library loads Qt's own translations here.
using LanguageSwitchHook = void (*)(int languageId);
void SetLanguageSwitchHook(LanguageSwitchHook hook);

struct LanguageEntry {
    QString name;  // display name; empty in the end entry
    int id = 0;
};

// The current language: the setting "language" of the shared section, or (when 0) the
// primary language of the default locale; kept for the process until ChooseLanguage.
int CurrentLanguage();
// Whether the setting "language" holds a number other than 0.
bool LanguageChosen();
// The offered languages of the program's list file, in file order, followed by the end
// entry (empty name, id 0).
QList<LanguageEntry> AvailableLanguages();
// Makes id the current language, stores it, relabels every registered owner and then
// lets each recompute its own texts.
void ChooseLanguage(int id);
// File name part of a primary language id ("German" for 7); empty for an unknown id.
QString LanguageFileName(int id);
// Primary language id of a Qt language (0 when the table has none).
int PrimaryLanguageId(int qtLanguage);

// Folder of the language files: "locale" beside the executable, else
// ../share/horaflux/locale; SetLocaleFolder overrides it (empty: back to the default).
QString LocaleFolder();
void SetLocaleFolder(const QString& folder);
// Path of the language file of program and language.
QString LanguageFilePath(const QString& programName, int id);
// Month and day names, decimal separator and date formats follow the language of the
// texts: the locale of a language id (the system's when it speaks that language), and
// making it the process's default (ChooseLanguage and UseLanguageForProcess do so).
QLocale LanguageLocale(int id);
void UseLanguageLocale(int id);
// Next CurrentLanguage() reads the setting again (tests, a changed setting).
void ForgetCurrentLanguage();
// This process speaks `id` without storing it as the user's choice (tools run by scripts).
void UseLanguageForProcess(int id);

// Registry of live localizers, keyed by owner name.
clsLocalize* RegisteredLocalizer(const QString& name);
QStringList RegisteredLocalizerNames();

// Class name of an object without namespace ("hf::ucrX" -> "ucrX").
QString TypeName(const QObject* object);

} // namespace hf
