// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf {

// Qt's own texts (standard buttons, file dialogs, context menus of text boxes) in the
// language of the user interface: loads Qt's translation catalogue for a primary
// language id and replaces the one loaded before. English, or a language Qt has no
// catalogue for, leaves Qt's built-in English. Returns whether a catalogue is loaded.
bool LoadQtTranslations(int languageId);
// Folder of Qt's catalogues (the installed qt6-translations-l10n); tests may point it
// elsewhere (empty: back to Qt's own folder).
void SetQtTranslationsFolder(const QString& folder);

} // namespace hf
