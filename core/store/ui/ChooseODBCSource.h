// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace hf {

// Lets the user pick one of unixODBC's data sources or type a connect string, and tries
// the connection. Returns the location of the server database ("ODBC;" followed by the
// connect string as the driver completed it), or an empty text when the user cancelled.
QString ChooseODBCSource(QWidget* parent = nullptr);

class frmODBCSource : public QDialog {
    Q_OBJECT
public:
    explicit frmODBCSource(QWidget* parent = nullptr);
    // The location after a successful connection test; empty otherwise.
    QString location() const { return m_location; }

private:
    void sourceChosen();
    void tryConnection();

    QListWidget* lstSources;
    QLineEdit* txtConnect;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QLabel* lblError;
    QPushButton* cmdOK;
    QString m_location;
    clsLocalize m_loc;
};

} // namespace hf
