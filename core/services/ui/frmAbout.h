// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About dialog of the time-sheet program and of Profiles (chosen by CurrentProgram()).
#include "services/Localize.h"

#include <QDialog>
#include <QString>

class QLabel;

namespace hf {

// The product's web page and the maker's mail address (settings ProductHomepage and
// ProductMail of the shared section may name others).
QString ProductHomepage();
QString ProductMail();

// Name and version shown for the running program: "Horaflux v1.72" or "ZU-Vuvaduza v1.30".
QString AboutProductText();
// Subject of the mail from the dialog: "Horaflux Stand-Alone v1.72" / "Horaflux Profiles v1.30".
QString AboutMailSubject();

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);
    QLabel* mailLink() const { return m_lblMail; }
    QLabel* webLink() const { return m_lblWeb; }

private:
    void openMail();
    void openWeb();
    clsLocalize m_loc;
    QLabel* m_lblMail;
    QLabel* m_lblWeb;
};

// Shows the About dialog modally in front of owner.
void ShowAboutDialog(QWidget* owner);

} // namespace hf
