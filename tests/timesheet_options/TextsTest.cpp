// SPDX-License-Identifier: GPL-3.0-or-later
// Every message the dialogs show exists in German and in English.
#include "services/Localize.h"
#include "services/modConst.h"

#include <gtest/gtest.h>

using namespace hf;

namespace {

// For German (7) and then English (9), loads the registered strings of three dialog sections
// through clsLocalize and expects each listed message number to be non-empty. Message 2 of
// frmProfil is pinned to its exact text in both languages, and the English pass fails if any
// loaded text contains ü. The language is set back to 7 at the end.
TEST(OptionTexts, EveryMessageInBothLanguages) {
    SetProgram(Program::TimeSheet);
    struct Section { const char* name; QList<int> messages; };
    const Section sections[] = {
        {"frmProjects", {3, 4, 5, 6, 7, 8, 9, 10}},
        {"frmPrgOptionen", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"frmProfil", {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (int language : {7, 9}) {
        ChooseLanguage(language);
        // Collects every text of one language for the ü check below.
        QStringList seen;
        for (const Section& s : sections) {
            // A new clsLocalize is initialised for each section after the language is chosen.
            clsLocalize l;
            l.Init(ProgramName(), QString::fromLatin1(s.name));
            for (int n : s.messages) {
                const QString text = l.getRegisteredString(n);
                EXPECT_FALSE(text.isEmpty()) << s.name << " " << n << " language " << language;
                seen << text;
            }
        }
        clsLocalize profil;
        profil.Init(ProgramName(), QStringLiteral("frmProfil"));
        EXPECT_EQ(profil.getRegisteredString(2),
                  language == 7 ? QStringLiteral("Profil hinzufügen") : QStringLiteral("Add profile"));
        if (language == 9) {
            EXPECT_FALSE(seen.join(QString()).contains(QStringLiteral("ü"))) << "German text in the English file";
        }
    }
    // The language is process-wide, so it is set back to German for later tests.
    ChooseLanguage(7);
}

} // namespace
