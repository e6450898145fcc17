#include "WizardUserInterface.h"
#include "SmallWindows.h"
#include "services/Trace.h"
#include "services/modConst.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace hf {

namespace {
QPointer<frmSplash>& splash() {
    static QPointer<frmSplash> window;
    return window;
}
} // namespace

bool AskPasswordDialog(const QString& dbText, QString& password, bool& save) {
    frmPassword dialog(QApplication::activeWindow());
    dialog.SetDatabaseText(dbText);
    dialog.exec();
    if (!dialog.IsOK())
        return false;
    password = dialog.Password();
    save = dialog.Saved();
    return true;
}

void ShowSplashText(const QString& text) {
    if (!splash())
        splash() = new frmSplash;
    splash()->show();
    splash()->raise();
    splash()->SetInfo(text);
}

void HideSplashWindow() {
    if (splash())
        splash()->deleteLater();
    splash() = nullptr;
}

void ShowTipWindow(const QString& name, const QString& text, QWidget* owner) {
    frmTip::ShowTip(owner ? owner : QApplication::activeWindow(), name, text);
}

int WizardUserInterface::showMessage(const QString& prompt, int flags, const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? ProgramName() : title);
    box.setText(prompt);
    switch (flags & 0x70) {
    case Msg::Critical: box.setIcon(QMessageBox::Critical); break;
    case Msg::Question: box.setIcon(QMessageBox::Question); break;
    case Msg::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Msg::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { QMessageBox::StandardButton button; int result; };
    QList<B> buttons;
    switch (flags & 7) {
    case Msg::OkCancel: buttons = {{QMessageBox::Ok, Msg::Ok}, {QMessageBox::Cancel, Msg::Cancel}}; break;
    case Msg::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, Msg::Abort}, {QMessageBox::Retry, Msg::Retry}, {QMessageBox::Ignore, Msg::Ignore}};
        break;
    case Msg::YesNoCancel:
        buttons = {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}, {QMessageBox::Cancel, Msg::Cancel}};
        break;
    case Msg::YesNo: buttons = {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}}; break;
    case Msg::RetryCancel: buttons = {{QMessageBox::Retry, Msg::Retry}, {QMessageBox::Cancel, Msg::Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, Msg::Ok}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    // Default button: 0, 256, 512 for the first, second, third.
    const int defaultIndex = (flags >> 8) & 3;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons.at(defaultIndex).button);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const B& b : buttons)
        if (b.button == pressed)
            return b.result;
    return buttons.size() > 1 ? buttons.last().result : Msg::Ok;
}

void WizardUserInterface::showStatus(const QString& text) { LogSQL(text); }

} // namespace hf
