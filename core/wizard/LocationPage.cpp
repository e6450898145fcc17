// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

// Builds the page's choice between a local database file and a server, a location field and a
// selection button. The file option is checked last, so the page starts on it until SetDatabase or
// an edit changes that.
LocationPage::LocationPage(const QString& typeName, QWidget* parent) : StepPage(typeName, parent) {
    auto* frame = makeFrame(QStringLiteral("fraDatabase"), QStringLiteral("Datenspeicherung in"), this);
    m_optFile = makeOption(QStringLiteral("optDatabase"), QStringLiteral("Lokale Datenbankdatei"), frame);
    m_optServer = makeOption(QStringLiteral("optDatabase_1"), QStringLiteral("Datenbankserver (ODBC)"), frame);
    auto* note = makeLabel(QStringLiteral("lblNote"),
        QStringLiteral("Wenn Horaflux im Firmennetzwerk genutzt werden soll, so ist die Verwendung eines Datenbankservers zu empfehlen."),
        frame, true);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_optFile);
    frameLayout->addWidget(m_optServer);
    frameLayout->addSpacing(4);
    frameLayout->addWidget(note);

    auto* lblLocation = makeLabel(QStringLiteral("lblLocation"), QStringLiteral("Speicherort der Datenbank"), this);
    m_objDatabase = new QLineEdit(this);
    m_objDatabase->setObjectName(QStringLiteral("objDatabase"));
    // Typed as well as chosen: a path or a connect string can be pasted.
    connect(m_objDatabase, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Each edit picks the option from the text. One containing "ODBC;" in any case, such as
        // "odbc;DSN=x", selects the server option; any other text, such as "C:/data/x.mdb",
        // selects the file option.
        const bool server = text.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
        (server ? m_optServer : m_optFile)->setChecked(true);
    });
    lblLocation->setBuddy(m_objDatabase);
    auto* cmdAuswahl = new QPushButton(QStringLiteral("Auswahl"), this);
    cmdAuswahl->setObjectName(QStringLiteral("cmdAuswahl"));
    cmdAuswahl->setToolTip(QStringLiteral("Datei oder Datenbankserver auswählen"));
    // Enter after a choice goes on with "Weiter >", not into the file dialog again.
    cmdAuswahl->setAutoDefault(false);
    connect(cmdAuswahl, &QPushButton::clicked, this, &LocationPage::choose);

    auto* row = new QHBoxLayout;
    row->addWidget(m_objDatabase, 1);
    row->addWidget(cmdAuswahl);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addSpacing(12);
    layout->addWidget(lblLocation);
    layout->addLayout(row);
    layout->addStretch(1);
    m_optFile->setChecked(true);
}

// Puts the cursor at 0 so a long location shows its beginning. The option is set here as well,
// because textEdited only fires for the user's own edits and not for setText.
void LocationPage::SetDatabase(const QString& location) {
    m_objDatabase->setText(location);
    m_objDatabase->setCursorPosition(0);
    const bool server = location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
    (server ? m_optServer : m_optFile)->setChecked(true);
}

QString LocationPage::GetDatabase() const { return m_objDatabase->text(); }

void LocationPage::firstInitialize() {
    // Where this program's start reads it.
    const QString stored = ReadKey(QString::fromLatin1(Key::Datenbank));
    // An empty stored value falls back to DefaultDatabaseLocation(), and a non-empty one goes
    // through DecipherLocation. Either result passes through CompleteLocation before it is shown.
    SetDatabase(CompleteLocation(stored.isEmpty() ? DefaultDatabaseLocation() : DecipherLocation(stored)));
}

// With the server option, the store is asked for a source, and nothing happens without a store.
// With the file option, the dialog starts at the shown path, or at the default location when the
// field holds a connect string. An empty result, as from a cancelled dialog, leaves the field as
// it was.
void LocationPage::choose() {
    QString chosen;
    if (m_optServer->isChecked()) {
        if (store())
            chosen = store()->ChooseODBCSource();
    } else {
        const QString current = GetDatabase().contains(QLatin1String("ODBC;"), Qt::CaseInsensitive)
                                    ? DefaultDatabaseLocation() : GetDatabase();
        const QString filter = QStringLiteral("Horaflux Database (*.mdb)");
        // The save dialog is given DontConfirmOverwrite, so an existing file can be picked without
        // an overwrite question.
        chosen = opensExisting()
            ? QFileDialog::getOpenFileName(this, QString(), current, filter)
            : QFileDialog::getSaveFileName(this, QString(), current, filter, nullptr,
                                           QFileDialog::DontConfirmOverwrite);
        // A name chosen without a suffix gets ".mdb": "C:/x/data" becomes "C:/x/data.mdb", while
        // "data.bak" keeps its own suffix.
        if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".mdb");
    }
    if (!chosen.isEmpty())
        SetDatabase(chosen);
}

// Needs store() to be set. The store reopens only when a next-cycle password is pending, when it
// is not connected, or when its path differs from the shown one. Otherwise the open connection is
// kept. The result is the connection state afterwards.
bool LocationPage::openShownLocation() {
    WizardStore* s = store();
    const QString location = GetDatabase();
    if (!s->GetNextPassword().isEmpty() || !s->isConnected() || s->GetDatabasePath() != location) {
        // For a file, its folder is made before the store opens the path; a server connect string
        // has no folder.
        if (!location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive))
            MakePrivateFolder(QFileInfo(location).absolutePath());
        s->SetDatabasePath(location);
    }
    return s->isConnected();
}

} // namespace hf
