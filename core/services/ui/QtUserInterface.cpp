// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtUserInterface.h"
#include "services/modConst.h"
#include "services/Localize.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSplashScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace hf {

// The caller owns the returned box. It has no parent yet.
QMessageBox* MakeMessageBox(const QString& prompt, int flags, const QString& title) {
    auto* box = new QMessageBox;
    box->setText(prompt);
    box->setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    using B = QMessageBox::StandardButton;
    QList<B> buttons;
    // The low three bits pick the set of buttons. Any other value gives a lone OK.
    switch (flags & 7) {
    case Msg::OkCancel: buttons = {B::Ok, B::Cancel}; break;
    case Msg::AbortRetryIgnore: buttons = {B::Abort, B::Retry, B::Ignore}; break;
    case Msg::YesNoCancel: buttons = {B::Yes, B::No, B::Cancel}; break;
    case Msg::YesNo: buttons = {B::Yes, B::No}; break;
    case Msg::RetryCancel: buttons = {B::Retry, B::Cancel}; break;
    default: buttons = {B::Ok}; break;
    }
    QMessageBox::StandardButtons set;
    for (B b : buttons)
        set |= b;
    box->setStandardButtons(set);
    // Bits 8 and 9 pick the index of the default button, capped at the last button. For example,
    // YesNo plus 512 gives min(2, 1) = 1, which is No.
    const int defaultIndex = std::min<int>((flags >> 8) & 3, int(buttons.size()) - 1);
    box->setDefaultButton(buttons.at(defaultIndex));
    // Escape maps to Cancel only when Cancel is one of the buttons.
    if (buttons.contains(B::Cancel))
        box->setEscapeButton(B::Cancel);
    // Bits 4 to 6 pick the icon. Any other value leaves the box without one.
    switch (flags & 0x70) {
    case Msg::Critical: box->setIcon(QMessageBox::Critical); break;
    case Msg::Question: box->setIcon(QMessageBox::Question); break;
    case Msg::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case Msg::Information: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    return box;
}

int MessageResult(int standardButton) {
    switch (standardButton) {
    case QMessageBox::Ok: return Msg::Ok;
    case QMessageBox::Cancel: return Msg::Cancel;
    case QMessageBox::Abort: return Msg::Abort;
    case QMessageBox::Retry: return Msg::Retry;
    case QMessageBox::Ignore: return Msg::Ignore;
    case QMessageBox::Yes: return Msg::Yes;
    case QMessageBox::No: return Msg::No;
    // NoButton and any unexpected button both give Cancel.
    default: return Msg::Cancel;  // closed without a button
    }
}

// The port that was active before is remembered so the destructor can restore it. Construction
// then installs this port, plugs in the widget hooks and loads Qt's texts for the current
// language.
QtUserInterface::QtUserInterface() : m_previous(GetUserInterface()) {
    SetUserInterface(this);
    InstallWidgetHooks();
    LoadQtTranslations(CurrentLanguage());
}

QtUserInterface::~QtUserInterface() {
    delete m_splash;
    // The previous port is restored only if this one is still installed, so a port installed later
    // is not replaced.
    if (GetUserInterface() == this)
        SetUserInterface(m_previous);
}

int QtUserInterface::showMessage(const QString& prompt, int flags, const QString& title) {
    std::unique_ptr<QMessageBox> box(MakeMessageBox(prompt, flags, title));
    // With a visible main window, the box becomes a window-modal child of it and keeps its own
    // window flags. Otherwise it stays a parentless box.
    if (auto* parent = qobject_cast<QWidget*>(MainWindow()); parent && parent->isVisible()) {
        box->setParent(parent, box->windowFlags());
        box->setWindowModality(Qt::WindowModal);
    }
    box->exec();
    const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
    // When no button was clicked (the box was closed), the result is Cancel if there is an escape
    // button. Otherwise it is the default button's result, so a box with only OK returns Msg::Ok.
    if (pressed == QMessageBox::NoButton)
        return box->escapeButton() ? Msg::Cancel : MessageResult(box->standardButton(box->defaultButton()));
    return MessageResult(pressed);
}

void QtUserInterface::showStatus(const QString& text) {
    if (auto* main = qobject_cast<QMainWindow*>(MainWindow())) {
        main->statusBar()->showMessage(text);
        // repaint draws at once instead of waiting for the event loop, so the text appears even
        // while the caller keeps the loop busy.
        main->statusBar()->repaint();
    }
}

void QtUserInterface::showSplash(const QString& text) {
    // The watcher has no main window to stand in for: a progress window there would stay
    // on top for the whole session.
    if (CurrentProgram() == Program::Watcher)
        return;
    // A handler, when set, takes over completely and no built-in splash is made.
    if (splashHandler) {
        splashHandler(text);
        return;
    }
    // Once the main window is visible, no built-in splash is shown.
    if (isMainWindowVisible())
        return;
    if (!m_splash) {
        QPixmap blank(360, 120);
        blank.fill(Qt::white);
        m_splash = new QSplashScreen(blank);
        m_splash->show();
        // Invalidating the timer makes sure the first text of a new splash is painted without
        // delay.
        m_splashPainted.invalidate();
    }
    // Painted at most every 100 ms, what a person can follow: a walk over months
    // announces each one.
    if (m_splashPainted.isValid() && m_splashPainted.elapsed() < 100)
        return;
    m_splashPainted.start();
    m_splash->showMessage(text, Qt::AlignCenter);
    // Processing events lets the splash paint even though the caller is busy and not returning to
    // the event loop.
    QCoreApplication::processEvents();
}

void QtUserInterface::hideSplash() {
    if (hideSplashHandler)
        hideSplashHandler();
    // The built-in splash is deleted even when a hide handler exists. Deleting a null pointer does
    // nothing.
    delete m_splash;
    m_splash = nullptr;
}

bool QtUserInterface::askPassword(const QString& dbText, QString& password, bool& save) {
    if (passwordHandler)
        return passwordHandler(dbText, password, save);
    // Used only when no passwordHandler is set. The dialog and all its child widgets are destroyed
    // when this function returns.
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("frmPassword"));
    dlg.setWindowTitle(QStringLiteral("Passwort"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(QStringLiteral("Bitte geben Sie das Passwort der Datenbank ein:\n") + dbText);
    label->setWordWrap(true);
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("txtPassword"));
    edit->setEchoMode(QLineEdit::Password);
    auto* keep = new QCheckBox(QStringLiteral("Dieses Passwort speichern und nicht mehr abfragen."));
    keep->setObjectName(QStringLiteral("chkSave"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(keep);
    layout->addWidget(buttons);
    // On cancel, password and save are left untouched.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    password = edit->text();
    save = keep->isChecked();
    return true;
}

void QtUserInterface::showTip(const QString& name, const QString& text) {
    // Without a tipHandler, the tip is not shown.
    if (tipHandler)
        tipHandler(name, text);
}

bool QtUserInterface::isMainWindowVisible() const {
    const auto* main = qobject_cast<QWidget*>(MainWindow());
    return main && main->isVisible();
}

} // namespace hf
