// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTranslations.h"

#include "services/Localize.h"
#include "services/Trace.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace hf {
namespace {

// When this is empty, Qt's installed translations path is used.
QString& folderOverride() {
    static QString folder;
    return folder;
}

// Holds the single translator currently installed, or null when there is none.
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// The Qt language of a primary language id (the reverse of PrimaryLanguageId).
QLocale::Language qtLanguage(int languageId) {
    // Searches all Qt languages after C and returns the first one that maps to languageId. If none
    // does, it returns AnyLanguage.
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l)
        if (PrimaryLanguageId(l) == languageId)
            return QLocale::Language(l);
    return QLocale::AnyLanguage;
}

} // namespace

void SetQtTranslationsFolder(const QString& folder) { folderOverride() = folder; }

bool LoadQtTranslations(int languageId) {
    if (!QCoreApplication::instance())
        return false;
    // The previous catalogue is removed first. A switch to English, or a failed load, then leaves
    // Qt's English instead of the old language.
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QLocale::Language language = qtLanguage(languageId);
    if (language == QLocale::AnyLanguage || language == QLocale::English)
        return false;
    const QString folder =
        folderOverride().isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folderOverride();
    auto translator = std::make_unique<QTranslator>();
    // QTranslator looks for files named like "qtbase_de.qm" in folder, trying more specific locale
    // names first.
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        LogInfo(QStringLiteral("No Qt translation for language ") + QString::number(languageId) + QStringLiteral(" in ") + folder);
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // The pointer is kept so the translator outlives its installation. The next call removes and
    // frees it.
    installed() = std::move(translator);
    return true;
}

} // namespace hf
