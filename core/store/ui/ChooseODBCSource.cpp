// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChooseODBCSource.h"
#include "store/modDAO.h"
#include "services/modConst.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace hf {

// The dialog runs modally. A cancel, or a close without a successful test, yields an empty text.
QString ChooseODBCSource(QWidget* parent) {
    frmODBCSource dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.location();
}

frmODBCSource::frmODBCSource(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmODBCSource"));
    setWindowTitle(QStringLiteral("Datenbankserver (ODBC) auswählen"));

    auto* lblSources = new QLabel(QStringLiteral("Datenquellen:"), this);
    lblSources->setObjectName(QStringLiteral("lblSources"));
    lstSources = new QListWidget(this);
    lstSources->setObjectName(QStringLiteral("lstSources"));
    // The list is filled once, at construction, and is not refreshed while the dialog is open.
    lstSources->addItems(OdbcDataSources());
    lblSources->setBuddy(lstSources);

    txtConnect = new QLineEdit(this);
    txtConnect->setObjectName(QStringLiteral("txtConnect"));
    txtConnect->setPlaceholderText(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=…;DATABASE=…"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    auto* lblConnect = new QLabel(QStringLiteral("Verbindungszeichenfolge:"), this);
    lblConnect->setObjectName(QStringLiteral("lblConnect"));
    auto* lblUser = new QLabel(QStringLiteral("Benutzername:"), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    auto* lblPassword = new QLabel(QStringLiteral("Kennwort:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    form->addRow(lblConnect, txtConnect);
    form->addRow(lblUser, txtUser);
    form->addRow(lblPassword, txtPassword);

    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->hide();

    auto* buttons = new QDialogButtonBox(this);
    // The OK button's clicked signal runs tryConnection. The button box's accepted signal is not
    // connected, so only a passed test closes the dialog with Accepted.
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    QPushButton* cmdCancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSources);
    layout->addWidget(lstSources, 1);
    layout->addLayout(form);
    layout->addWidget(lblError);
    layout->addWidget(buttons);

    // Picking a source overwrites whatever is typed in the connect field.
    connect(lstSources, &QListWidget::currentTextChanged, this, &frmODBCSource::sourceChosen);
    connect(lstSources, &QListWidget::itemDoubleClicked, this, &frmODBCSource::tryConnection);
    connect(cmdOK, &QPushButton::clicked, this, &frmODBCSource::tryConnection);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    resize(520, 420);
}

void frmODBCSource::sourceChosen() {
    // There is no current item when the list is empty or the selection was cleared.
    if (QListWidgetItem* item = lstSources->currentItem())
        txtConnect->setText(QStringLiteral("DSN=") + item->text());
}

void frmODBCSource::tryConnection() {
    // A pasted location works too: "ODBC;DSN=Sales" becomes "DSN=Sales". An empty text only moves
    // the focus and tests nothing.
    QString connect = txtConnect->text().trimmed();
    if (connect.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive))
        connect = connect.mid(5);
    if (connect.isEmpty()) {
        txtConnect->setFocus();
        return;
    }
    // Name and password typed apart are added unless the text already has them; values
    // with ";" or "}" are braced as ODBC wants.
    auto value = [](const QString& v) {
        // For example, the password a;b} becomes {a;b}}}. A value that already starts with "{" is
        // braced as well.
        if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('}')) && !v.startsWith(QLatin1Char('{')))
            return v;
        QString b = v;
        b.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + b + QLatin1Char('}');
    };
    // The check is a case-insensitive substring search, so any "uid=" in the text suppresses the
    // typed name.
    if (!txtUser->text().isEmpty() && !connect.contains(QLatin1String("UID="), Qt::CaseInsensitive))
        connect += QStringLiteral(";UID=") + value(txtUser->text());
    if (!txtPassword->text().isEmpty() && !connect.contains(QLatin1String("PWD="), Qt::CaseInsensitive))
        connect += QStringLiteral(";PWD=") + value(txtPassword->text());

    setCursor(Qt::WaitCursor);
    // The "ODBC;" prefix is only there so GetDBEngine picks the server engine. open itself gets
    // the bare connect string and an empty password.
    auto engine = GetDBEngine(QStringLiteral("ODBC;") + connect);
    const DbError err = engine->open(connect, QString(), false);
    unsetCursor();
    // On failure the driver's description is shown and the dialog stays open for another try.
    if (err) {
        lblError->setText(err.description);
        lblError->show();
        return;
    }
    // The text comes from the opened engine, not from the field, so the stored location is the
    // completed connect string. The engine is closed before accepting, and only the text is kept.
    QString text = engine->connectText();
    if (!text.startsWith(QLatin1String("ODBC;")))
        text = QStringLiteral("ODBC;") + text;
    engine->close();
    m_location = text;
    accept();
}

} // namespace hf
