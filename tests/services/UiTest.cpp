// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/modConst.h"
#include "services/ui/QtUserInterface.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

using namespace hf;

// MakeMessageBox turns the summed flags (button group, icon and default button number) into a
// QMessageBox. Exclamation becomes Warning, and without a DefaultButton flag the first button is
// the default.
TEST(QtMessageBox, ButtonsIconsAndDefaultFromTheFlags) {
    using B = QMessageBox::StandardButton;
    // The flag groups are added as ints; 0 alone gives a single Ok with no icon.
    const struct { int flags; QList<B> buttons; QMessageBox::Icon icon; B def; } cases[] = {
        {0, {B::Ok}, QMessageBox::NoIcon, B::Ok},
        {int(Msg::OkCancel) + int(Msg::Information), {B::Ok, B::Cancel}, QMessageBox::Information, B::Ok},
        {int(Msg::AbortRetryIgnore) + int(Msg::Critical), {B::Abort, B::Retry, B::Ignore}, QMessageBox::Critical, B::Abort},
        {int(Msg::YesNoCancel) + int(Msg::Exclamation) + int(Msg::DefaultButton3), {B::Yes, B::No, B::Cancel}, QMessageBox::Warning, B::Cancel},
        {int(Msg::YesNo) + int(Msg::Question) + int(Msg::DefaultButton2), {B::Yes, B::No}, QMessageBox::Question, B::No},
        {Msg::RetryCancel, {B::Retry, B::Cancel}, QMessageBox::NoIcon, B::Retry},
    };
    for (const auto& c : cases) {
        // The test owns each returned box, and the unique_ptr deletes it at the end of every
        // round.
        std::unique_ptr<QMessageBox> box(MakeMessageBox(QStringLiteral("Text"), c.flags, QStringLiteral("Titel")));
        QMessageBox::StandardButtons expected;
        for (B b : c.buttons)
            expected |= b;
        EXPECT_EQ(box->standardButtons(), expected) << c.flags;
        EXPECT_EQ(box->icon(), c.icon) << c.flags;
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.def) << c.flags;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Titel"));
    }
}

TEST(QtMessageBox, ReturnsTheButtonPressed) {
    QtUserInterface ui;
    // Making a QtUserInterface makes it the one that free functions such as ShowMessage use.
    ASSERT_EQ(GetUserInterface(), &ui);
    const struct { int flags; QMessageBox::StandardButton press; int result; } cases[] = {
        {Msg::YesNo, QMessageBox::No, Msg::No},
        {Msg::YesNo, QMessageBox::Yes, Msg::Yes},
        {Msg::YesNoCancel, QMessageBox::Cancel, Msg::Cancel},
        {Msg::OkCancel, QMessageBox::Ok, Msg::Ok},
        {Msg::AbortRetryIgnore, QMessageBox::Ignore, Msg::Ignore},
        {Msg::RetryCancel, QMessageBox::Retry, Msg::Retry},
    };
    for (const auto& c : cases) {
        // A zero timer runs inside the modal loop of the box, so the lambda finds the box as the
        // active modal widget and clicks it; ShowMessage blocks until that click.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->button(c.press)->click();
        });
        // ShowMessage returns the Msg code of the button that was pressed, such as Msg::No for
        // QMessageBox::No.
        EXPECT_EQ(ShowMessage(QStringLiteral("Frage"), c.flags, QStringLiteral("Titel")), c.result) << c.flags;
    }
}

// ShowStatus writes to the status bar of the window given to SetMainWindow, and
// isMainWindowVisible follows that window's visibility.
TEST(QtPort, StatusGoesToTheMainWindowsStatusBar) {
    QtUserInterface ui;
    SetProgram(Program::TimeSheet);
    QMainWindow main;
    SetMainWindow(&main);
    EXPECT_FALSE(ui.isMainWindowVisible());
    ShowStatus(QStringLiteral("Neuer Eintrag: 08:00 - 12:00"));
    EXPECT_EQ(main.statusBar()->currentMessage(), QStringLiteral("Neuer Eintrag: 08:00 - 12:00"));
    main.show();
    EXPECT_TRUE(ui.isMainWindowVisible());
    // The window is unregistered before main goes out of scope.
    SetMainWindow(nullptr);
    SetProgram(Program::Tool);
}

// askPassword fills the password and the save tick and returns true on accept, and returns false
// on reject.
TEST(QtPort, PasswordPromptAnswersAndCancels) {
    QtUserInterface ui;
    QString pwd;
    bool save = false;
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        // The dialog's fields are found by their object names, txtPassword and chkSave.
        dlg->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("geheim"));
        dlg->findChild<QAbstractButton*>(QStringLiteral("chkSave"))->setChecked(true);
        QMetaObject::invokeMethod(dlg, "accept");
    });
    ASSERT_TRUE(ui.askPassword(QStringLiteral("/srv/Horaflux.mdb"), pwd, save));
    EXPECT_EQ(pwd, QStringLiteral("geheim"));
    EXPECT_TRUE(save);
    QTimer::singleShot(0, [] { QMetaObject::invokeMethod(QApplication::activeModalWidget(), "reject"); });
    EXPECT_FALSE(ui.askPassword(QStringLiteral("/srv/Horaflux.mdb"), pwd, save));
}
