// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (standard buttons, file dialogs) speak the chosen language.
#include "services/Localize.h"
#include "services/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace hf;

namespace {

QString yesText() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

} // namespace

TEST(QtTranslations, FollowTheLanguageAtEverySwitch) {
    const int before = CurrentLanguage();
    // The programs install the widget hooks through their user-interface port, as the
    // test main does: the switch alone must bring Qt's texts along.
    ChooseLanguage(7);
    EXPECT_EQ(yesText(), QStringLiteral("&Ja"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Öffnen"));
    ChooseLanguage(9);
    EXPECT_EQ(yesText(), QStringLiteral("&Yes"));
    ChooseLanguage(7);
    EXPECT_EQ(yesText(), QStringLiteral("&Ja"));
    // A language Qt has no catalogue for falls back to Qt's English.
    EXPECT_FALSE(LoadQtTranslations(0));
    EXPECT_EQ(yesText(), QStringLiteral("&Yes"));
    ChooseLanguage(before);
}
