/*
 * Lets the user pick a database server, either from the machine's ODBC data sources or by typing a
 * full connection text. Confirming, by OK or a double click, prefixes the text with "ODBC;" and
 * opens it once through the database engine to check that it answers. The result kept is the
 * connect text the driver completed. ChooseODBCSource runs the dialog modally and returns its
 * ConnectString.
 */
#include "frmODBCSource.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "store/modDAO.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace hf {

frmODBCSource::frmODBCSource(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmODBCSource"));
    setWindowTitle(QStringLiteral("Datenbankserver auswählen"));
    setModal(true);
    auto* lblSources = new QLabel(QStringLiteral("Datenquellen (ODBC):"), this);
    lblSources->setObjectName(QStringLiteral("lblSources"));
    m_lstSources = new QListWidget(this);
    m_lstSources->setObjectName(QStringLiteral("lstSources"));
    m_lstSources->addItems(OdbcDataSources());
    lblSources->setBuddy(m_lstSources);
    auto* lblConnect = new QLabel(QStringLiteral("Oder vollständige Verbindungszeichenfolge:"), this);
    lblConnect->setObjectName(QStringLiteral("lblConnect"));
    m_txtConnect = new QLineEdit(this);
    m_txtConnect->setObjectName(QStringLiteral("txtConnect"));
    m_txtConnect->setPlaceholderText(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=…;DATABASE=…;UID=…;PWD=…"));
    lblConnect->setBuddy(m_txtConnect);
    // Picking a source overwrites any typed text. For example, "Sales" gives "DSN=Sales;".
    connect(m_lstSources, &QListWidget::currentTextChanged, this, [this](const QString& dsn) {
        if (!dsn.isEmpty())
            m_txtConnect->setText(QStringLiteral("DSN=") + dsn + QLatin1Char(';'));
    });
    connect(m_lstSources, &QListWidget::itemDoubleClicked, this, &frmODBCSource::confirm);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmODBCSource::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSources);
    layout->addWidget(m_lstSources, 1);
    layout->addWidget(lblConnect);
    layout->addWidget(m_txtConnect);
    layout->addLayout(buttons);
    resize(480, 340);
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
}

// The prefix is checked without regard to case. "DSN=x;", "ODBC;DSN=x;" and "odbc;DSN=x;" all give
// "ODBC;DSN=x;", and blank text gives an empty result.
QString frmODBCSource::Location() const {
    QString text = m_txtConnect->text().trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive))
        text = text.mid(5);
    return QStringLiteral("ODBC;") + text;
}

void frmODBCSource::confirm() {
    const QString location = Location();
    // With nothing entered, the dialog stays open and shows no message.
    if (location.isEmpty())
        return;
    // Only a source that answers is taken, with the connect text its driver completed.
    std::unique_ptr<Engine> engine = GetDBEngine(location);
    const DbError err = engine->open(OdbcConnectPart(location), QString(), false);
    // When the source does not answer, the dialog stays open and shows its localized text 1
    // followed by the driver's error.
    if (err) {
        ShowMessage(m_loc.getRegisteredString(1) + QLatin1Char('\n') + err.description, Msg::Critical,
                    QStringLiteral("Information"));
        return;
    }
    const QString completed = engine->connectText();
    engine->close();
    // An empty completed text keeps the entered location. A completed "DSN=x;UID=y" becomes
    // "ODBC;DSN=x;UID=y".
    m_result = completed.isEmpty() ? location
             : completed.startsWith(QLatin1String("ODBC;")) ? completed : QStringLiteral("ODBC;") + completed;
    accept();
}

QString ChooseODBCSource(QWidget* parent) {
    // Without a parent, the active window owns the dialog.
    frmODBCSource dialog(parent ? parent : QApplication::activeWindow());
    dialog.exec();
    return dialog.ConnectString();
}

} // namespace hf
