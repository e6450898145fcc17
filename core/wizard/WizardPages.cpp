// SPDX-License-Identifier: GPL-3.0-or-later
#include "WizardPages.h"
#include "WizardStore.h"
#include "services/SecretStore.h"
#include "services/Crypt.h"
#include "services/Paths.h"
#include "services/SettingKeys.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace hf {

namespace {

// Pages share one width so word-wrapped texts break the same way on every step.
constexpr int kPageWidth = 480;

// Sets the object name so later code can find the label with findChild, as ucrRegeln does for
// lblMaxOvertime and lblWochentage; the parent owns the new widget.
QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent, bool wrap = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(wrap);
    return label;
}

// Builds a right-aligned entry at most 90 pixels wide for numbers. No validator is attached, so
// any text can be typed; ParseNumber checks the text when the page is left.
QLineEdit* makeNumber(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(90);
    return edit;
}

// Radio buttons made with the same parent are auto-exclusive, so the pages need no QButtonGroup
// for each pair of options.
QRadioButton* makeOption(const QString& name, const QString& text, QWidget* parent) {
    auto* opt = new QRadioButton(text, parent);
    opt->setObjectName(name);
    return opt;
}

QGroupBox* makeFrame(const QString& name, const QString& text, QWidget* parent) {
    auto* box = new QGroupBox(text, parent);
    box->setObjectName(name);
    return box;
}

// Uses a fixed "Information" caption, unlike the protection page, which takes its caption from
// msg(4).
void informationBox(const QString& text) {
    ShowMessage(text, Msg::Information, QStringLiteral("Information"));
}

} // namespace

// ---- helpers ---------------------------------------------------------------------------

QString CompleteLocation(const QString& location) { return CompleteDatabaseLocation(location); }

// Returns false without touching value when the text is empty or only blanks. The user's locale is
// tried first, so comma decimals work where that is the local mark; text the locale rejects is
// parsed again in the C locale. Callers that ignore the result (the Save methods) keep their prior
// value only when both parses fail.
bool ParseNumber(const QString& text, double& value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale().toDouble(t, &ok);
    if (ok) {
        value = v;
        // value is already written at this point, so a non-finite parse still changes it even
        // though false is returned.
        return std::isfinite(v);
    }
    // Fallback for text the user's locale rejects, such as a dot decimal typed where the comma is
    // the local mark.
    const double c = QLocale::c().toDouble(t, &ok);
    if (ok)
        value = c;
    return ok && std::isfinite(c);
}

// Writes one decimal and no group separator, so the text parses back through ParseNumber. For
// example, 40 becomes "40.0" in the C locale or "40,0" where the comma is the decimal mark, and
// 1234.5 never gains a thousands mark.
QString FormatNumber(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1);
}

// standard.value() yields an empty string for a missing entry, so a list of size 0 or 1 is
// handled. Example: current "x" with standard ["a","b"] gives true because "x" differs from the
// first entry. Current "a" with the same list gives false. If the second entry is also "a", the
// result is true.
bool HasOwnPassword(const WizardStore& store) {
    const QString current = store.GetCurrentPassword();
    const QStringList standard = store.GetStandardPasswords();
    const QString first = standard.value(0);
    const QString second = standard.value(1);
    // Opened with a password of its own, or with the directory-wide key; not with this
    // computer's key and not as a plain file.
    return !current.isEmpty() && ((!second.isEmpty() && current == second) || current != first);
}

// ---- StepPage --------------------------------------------------------------------------

StepPage::StepPage(const QString& typeName, QWidget* parent) : WizardPage(typeName, parent) {
    // Fixes the minimum width that all step pages share.
    setMinimumWidth(kPageWidth);
}

// Runs once. It is const so that msg() can be called from const code; the first call from any path
// connects the string table to this page.
void StepPage::bind() const {
    if (m_bound)
        return;
    m_bound = true;
    m_loc.Init(ProgramName(), const_cast<StepPage*>(this));
}

// Returns registered string n of this page. Calling bind first makes this work even before
// Initialize has run.
QString StepPage::msg(int n) const {
    bind();
    return m_loc.getRegisteredString(n);
}

// Strings are imported again and the frame is replaced on every call. The store is taken only on
// the first call, and later tags are ignored. firstInitialize therefore sees store() already set,
// and it always runs before the first everyInitialize.
void StepPage::Initialize(WizardStore* tag, PageHost* frame) {
    bind();
    m_loc.ImportStrings();
    m_frame = frame;
    if (!m_initialized) {
        m_initialized = true;
        m_store = tag;
        firstInitialize();
    }
    everyInitialize();
}

// ---- ucrStartAssistent -----------------------------------------------------------------

ucrStartAssistent::ucrStartAssistent(QWidget* parent) : StepPage(QStringLiteral("ucrStartAssistent"), parent) {
    // Shows two wrapped texts only; the page has no Validate or Save of its own.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeLabel(QStringLiteral("lblText"),
        QStringLiteral("Der Datenbank Einrichtungs-Assistent führt Sie schnell und sicher zu Ihrer persönlichen Horaflux Datenbank."),
        this, true));
    layout->addSpacing(12);
    layout->addWidget(makeLabel(QStringLiteral("lblText_1"),
        QStringLiteral("Folgen Sie hierzu einfach nur den angezeigten Schritten."), this, true));
    layout->addStretch(1);
}

// ---- ucrDBCreateOpen -------------------------------------------------------------------

ucrDBCreateOpen::ucrDBCreateOpen(QWidget* parent) : StepPage(QStringLiteral("ucrDBCreateOpen"), parent) {
    // Offers the create path and the open path; the choice only matters in Validate when moving
    // forward.
    m_optCreate = makeOption(QStringLiteral("optCreate"), QStringLiteral("Eine neue Horaflux Datenbank erzeugen."), this);
    m_optOpen = makeOption(QStringLiteral("optOpen"), QStringLiteral("Mit einer bereits vorhandenen Horaflux Datenbank arbeiten."), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_optCreate);
    layout->addSpacing(6);
    layout->addWidget(m_optOpen);
    layout->addStretch(1);
}

// Preset only on first showing, so coming back to the page keeps the user's earlier choice.
void ucrDBCreateOpen::firstInitialize() { m_optCreate->setChecked(true); }

// Forward with "open" chosen jumps straight to kOpenStep. It returns false so the host does not
// also advance to the next step. Without a frame it returns true and the normal next step follows.
// Going back is always allowed.
bool ucrDBCreateOpen::Validate(bool bolForward) {
    if (bolForward && m_optOpen->isChecked() && frame()) {
        frame()->SetStep(kOpenStep);
        return false;
    }
    return true;
}

// ---- ucrDatabaseProtection -------------------------------------------------------------

ucrDatabaseProtection::ucrDatabaseProtection(QWidget* parent)
    : StepPage(QStringLiteral("ucrDatabaseProtection"), parent) {
    // The page offers either no password or a password typed twice. Save writes the choice to the
    // store, or keeps it for the next connection when no database is open yet.
    auto* frame = makeFrame(QStringLiteral("fraProtection"), QStringLiteral("Kennwortschutz"), this);
    m_optLocal = makeOption(QStringLiteral("optLocal"), QStringLiteral("Horaflux Datenbank ohne Kennwort erzeugen."), frame);
    m_optLocal->setToolTip(QStringLiteral("Die Datenbank wird ohne Kennwort gespeichert. Wer die Datei lesen darf, kann die Daten einsehen; schützen Sie sie dann über die Dateirechte."));
    m_optManual = makeOption(QStringLiteral("optManual"), QStringLiteral("Datenbank-Kennwort festlegen."), frame);
    m_optManual->setToolTip(QStringLiteral("In diesem Fall müssen Sie die Datenbank mit einem persönlichen Passwort schützen. "));
    m_lblPwd1 = makeLabel(QStringLiteral("lblPwd1"), QStringLiteral("Passwort:"), frame);
    m_lblPwd2 = makeLabel(QStringLiteral("lblPwd2"), QStringLiteral("Passwortwiederholung:"), frame);
    m_txtPwd1 = new QLineEdit(frame);
    m_txtPwd1->setObjectName(QStringLiteral("txtPwd1"));
    m_txtPwd1->setEchoMode(QLineEdit::Password);
    m_txtPwd2 = new QLineEdit(frame);
    m_txtPwd2->setObjectName(QStringLiteral("txtPwd2"));
    m_txtPwd2->setEchoMode(QLineEdit::Password);
    m_lblPwd1->setBuddy(m_txtPwd1);
    m_lblPwd2->setBuddy(m_txtPwd2);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(m_optLocal, 0, 0, 1, 3);
    grid->addWidget(m_optManual, 1, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 20);
    grid->addWidget(m_lblPwd1, 2, 1);
    grid->addWidget(m_txtPwd1, 2, 2);
    grid->addWidget(m_lblPwd2, 3, 1);
    grid->addWidget(m_txtPwd2, 3, 2);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch(1);

    // Only one of the two exclusive buttons is connected. Toggling either one also toggles
    // m_optLocal, so every change reaches applyChoice.
    connect(m_optLocal, &QRadioButton::toggled, this, [this] { applyChoice(); });
    m_optLocal->setChecked(true);
    // Called directly so the password fields start disabled, whether or not setChecked emitted a
    // signal.
    applyChoice();
}

// The four password widgets are enabled only in manual mode. Their texts are kept while they are
// disabled, and Save reads them only when manual is checked.
void ucrDatabaseProtection::applyChoice() {
    const bool manual = m_optManual->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_lblPwd1), static_cast<QWidget*>(m_lblPwd2),
                       static_cast<QWidget*>(m_txtPwd1), static_cast<QWidget*>(m_txtPwd2)})
        w->setEnabled(manual);
}

// Loads only on first showing; after that the fields keep what the user typed.
void ucrDatabaseProtection::firstInitialize() { Load(store()); }

// Remembers the store so Save writes to the same one. The option is reset to "no password" first,
// so a missing or unconnected store shows that default; the password fields are not cleared here.
void ucrDatabaseProtection::Load(WizardStore* s) {
    m_loadedStore = s;
    m_optLocal->setChecked(true);
    applyChoice();
    if (!s || !s->isConnected())
        return;
    // Both fields get the current password, so an unchanged page makes Save see typed == current
    // and skip SetPassword.
    if (HasOwnPassword(*s)) {
        const QString current = s->GetCurrentPassword();
        m_optManual->setChecked(true);
        m_txtPwd1->setText(current);
        m_txtPwd2->setText(current);
    }
}

// Checks run only in manual mode. A mismatch is reported before emptiness, so "abc" against ""
// gives msg(1), while two empty fields give msg(2) and msg(3) together.
bool ucrDatabaseProtection::ValidateOnly() {
    if (!m_optManual->isChecked())
        return true;
    if (m_txtPwd1->text() != m_txtPwd2->text()) {
        ShowMessage(msg(1), Msg::Information, msg(4));
        return false;
    }
    if (m_txtPwd1->text().isEmpty()) {
        ShowMessage(msg(2) + QLatin1Char('\n') + msg(3), Msg::Information, msg(4));
        return false;
    }
    return true;
}

// Going back neither checks nor saves; forward must pass ValidateOnly and then Save.
bool ucrDatabaseProtection::Validate(bool bolForward) {
    if (!bolForward)
        return true;
    if (!ValidateOnly())
        return false;
    return Save();
}

// changed starts true, so the branches that write nothing count as success. Connected with manual
// mode, the password is set only when the typed text differs from the current one. Connected
// without manual mode, a database with its own password is turned into a plain file. Not connected
// with manual mode, the password waits for the next connection. Not connected without manual mode,
// nothing is written.
bool ucrDatabaseProtection::Save() {
    WizardStore* s = m_loadedStore ? m_loadedStore : store();
    const bool manual = m_optManual->isChecked();
    bool changed = true;
    if (s && s->isConnected()) {
        const QString typed = m_txtPwd1->text();
        if (manual) {
            if (typed != s->GetCurrentPassword())
                changed = s->SetPassword(typed);
        } else if (HasOwnPassword(*s)) {
            // "Without a password" means a plain file, as a new database is made.
            changed = s->SetPassword(QString());
        }
    } else if (s && manual) {
        // openShownLocation reopens the database whenever GetNextPassword is non-empty, so this
        // password takes effect at the next SetDatabasePath.
        s->SetPasswordForNextCycle(m_txtPwd1->text());
    }
    if (!changed) {
        // The file keeps its former key; the caller must not go on as if it had the new one.
        ShowMessage(msg(6), Msg::Information, msg(4));
        return false;
    }
    // The hint tells that every user needs the password: only when there is one.
    if (UserInterface* ui = GetUserInterface(); ui && manual)
        ui->showTip(QStringLiteral("MultiUserDB"), msg(5));
    return true;
}

// ---- location pages --------------------------------------------------------------------

LocationPage::LocationPage(const QString& typeName, QWidget* parent) : StepPage(typeName, parent) {
    // Shared base of the create page and the open page: the storage kind, a location field and a
    // chooser. Subclasses decide when openShownLocation runs and, through opensExisting, which
    // file dialog is shown.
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
        // Fires only on user edits, not on setText. Any text containing "ODBC;" in any case, such
        // as "odbc;DSN=x", selects the server option; everything else selects the file option.
        const bool server = text.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
        (server ? m_optServer : m_optFile)->setChecked(true);
    });
    lblLocation->setBuddy(m_objDatabase);
    auto* cmdAuswahl = new QPushButton(QStringLiteral("Auswahl"), this);
    cmdAuswahl->setObjectName(QStringLiteral("cmdAuswahl"));
    cmdAuswahl->setToolTip(QStringLiteral("Datei oder Datenbankserver auswählen"));
    // Enter after a choice goes on with "Weiter >", not into the file dialog again.
    cmdAuswahl->setAutoDefault(false);
    // choose reads the selected option, so picking "server" first and then pressing the button
    // opens the ODBC chooser instead of a file dialog.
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
    // The file option is the default until SetDatabase or typing changes it.
    m_optFile->setChecked(true);
}

// The cursor goes to the start so the beginning of a long path is visible. The option follows the
// same "ODBC;" rule as typing, because setText does not emit textEdited.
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
    // An empty stored key falls back to DefaultDatabaseLocation; otherwise the stored value is
    // deciphered first. Either result is completed before it is shown.
    SetDatabase(CompleteLocation(stored.isEmpty() ? DefaultDatabaseLocation() : DecipherLocation(stored)));
}

// Server mode asks the store for an ODBC source and does nothing without a store. File mode opens
// a file dialog that starts at the current path, or at the default location when the field holds a
// connect string. A cancelled dialog returns an empty string and leaves the field unchanged.
void LocationPage::choose() {
    QString chosen;
    if (m_optServer->isChecked()) {
        if (store())
            chosen = store()->ChooseODBCSource();
    } else {
        const QString current = GetDatabase().contains(QLatin1String("ODBC;"), Qt::CaseInsensitive)
                                    ? DefaultDatabaseLocation() : GetDatabase();
        const QString filter = QStringLiteral("Horaflux Database (*.mdb)");
        // The open page must pick an existing file. The create page uses a save dialog that asks
        // no overwrite question.
        chosen = opensExisting()
            ? QFileDialog::getOpenFileName(this, QString(), current, filter)
            : QFileDialog::getSaveFileName(this, QString(), current, filter, nullptr,
                                           QFileDialog::DontConfirmOverwrite);
        // Only a name with no suffix gains ".mdb": "zeit" becomes "zeit.mdb", while "zeit.db"
        // stays as typed.
        if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".mdb");
    }
    if (!chosen.isEmpty())
        SetDatabase(chosen);
}

// Callers must check store() first, because it is dereferenced without a test. An open connection
// to the same path is kept unless a password is waiting for the next connection. For a file, the
// containing folder is made before SetDatabasePath. The result is the connection state afterwards.
bool LocationPage::openShownLocation() {
    WizardStore* s = store();
    const QString location = GetDatabase();
    if (!s->GetNextPassword().isEmpty() || !s->isConnected() || s->GetDatabasePath() != location) {
        if (!location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive))
            MakePrivateFolder(QFileInfo(location).absolutePath());
        s->SetDatabasePath(location);
    }
    return s->isConnected();
}

ucrSettings::ucrSettings(QWidget* parent) : LocationPage(QStringLiteral("ucrSettings"), parent) {}

// Forward with a store creates or opens the shown location; a failed connection keeps the user on
// this page.
bool ucrSettings::Validate(bool bolForward) {
    if (!bolForward || !store())
        return true;
    return openShownLocation();
}

ucrDBSettingsOpen::ucrDBSettingsOpen(QWidget* parent) : LocationPage(QStringLiteral("ucrDBSettingsOpen"), parent) {}

// Without a store, every move passes. In the Profiles program, going back is ordinary; otherwise
// it jumps to kChoiceStep and returns false so the host does not move as well.
bool ucrDBSettingsOpen::Validate(bool bolForward) {
    if (!store())
        return true;
    if (!bolForward) {
        if (CurrentProgram() == Program::Profiles)
            return true;
        // Back leads to the choice of path, never onto the end page of the create path.
        if (frame())
            frame()->SetStep(kChoiceStep);
        return false;
    }
    const QString location = GetDatabase();
    const QFileInfo file(location);
    const bool server = location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
    // A file location must be an existing regular file with at least one byte, so a directory, a
    // missing path or an empty file is rejected. Connect strings skip this check.
    if (!server && !(file.isFile() && file.size() > 0)) {
        informationBox(msg(3) + QLatin1Char('\n') + msg(4));
        return false;
    }
    if (!openShownLocation())
        return false;
    // Runs only after a successful connection.
    store()->MakeCurrent();
    return true;
}

// ---- ucrRegeln -------------------------------------------------------------------------

ucrRegeln::ucrRegeln(QWidget* parent) : StepPage(QStringLiteral("ucrRegeln"), parent) {
    // Rules page: employment type, holiday region, working time with overtime limits, and
    // travel-time credit. Load fills it from the store, and Validate checks the numbers before
    // Save writes them back.
    auto* fraVerhaeltnis = makeFrame(QStringLiteral("fraArbeitsverhaeltnis"), QStringLiteral("Arbeitsverhältnis"), this);
    m_optAngestellter = makeOption(QStringLiteral("optAngestellter"), QStringLiteral("Angestellter"), fraVerhaeltnis);
    m_optSelbststaendig = makeOption(QStringLiteral("optSelbststaendig"), QStringLiteral("Selbstständig / Freiberuflich"), fraVerhaeltnis);
    auto* vLayout = new QHBoxLayout(fraVerhaeltnis);
    vLayout->addWidget(m_optAngestellter);
    vLayout->addWidget(m_optSelbststaendig);
    vLayout->addStretch(1);

    auto* fraFeiertage = makeFrame(QStringLiteral("fraFeiertage"), QStringLiteral("Feiertage berechnen für:"), this);
    m_objLand = new QComboBox(fraFeiertage);
    m_objLand->setObjectName(QStringLiteral("objLand"));
    m_objBundesland = new QComboBox(fraFeiertage);
    m_objBundesland->setObjectName(QStringLiteral("objBundesland"));
    for (QComboBox* c : {m_objLand, m_objBundesland}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(14);
    }
    auto* fLayout = new QHBoxLayout(fraFeiertage);
    fLayout->addWidget(m_objLand, 1);
    fLayout->addWidget(m_objBundesland, 1);

    m_fraArbeitszeit = makeFrame(QStringLiteral("fraArbeitszeit"), QStringLiteral("Arbeitszeit"), this);
    auto* grid = new QGridLayout(m_fraArbeitszeit);
    int r = 0;
    // r is captured by reference, so every call fills the next grid row. The unit label is
    // returned for callers that must enable or disable it later.
    auto addRow = [&](const QString& lblName, const QString& caption, QLineEdit* edit,
                      const QString& unitName, const QString& unit) {
        auto* label = makeLabel(lblName, caption, m_fraArbeitszeit);
        label->setBuddy(edit);
        auto* unitLabel = makeLabel(unitName, unit, m_fraArbeitszeit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(unitLabel, r, 2);
        ++r;
        return unitLabel;
    };
    m_objWochentage = makeNumber(QStringLiteral("objWochentage"), m_fraArbeitszeit);
    m_objWochenarbeitszeit = makeNumber(QStringLiteral("objWochenarbeitszeit"), m_fraArbeitszeit);
    m_objJahresurlaub = makeNumber(QStringLiteral("objJahresurlaub"), m_fraArbeitszeit);
    addRow(QStringLiteral("lblWochentage"), QStringLiteral("Arbeitstage in der Woche"), m_objWochentage,
           QStringLiteral("lblWochentageUnit"), QStringLiteral("Tage"));
    addRow(QStringLiteral("lblWochenarbeitszeit"), QStringLiteral("Wochenarbeitszeit"), m_objWochenarbeitszeit,
           QStringLiteral("lblWochenarbeitszeitUnit"), QStringLiteral("Stunden"));
    addRow(QStringLiteral("lblJahresurlaub"), QStringLiteral("Jahresurlaub"), m_objJahresurlaub,
           QStringLiteral("lblJahresurlaubUnit"), QStringLiteral("Tage"));
    m_chkOvertimeRestricted = new QCheckBox(QStringLiteral("Überstundenanzahl im Monat beschränken"), m_fraArbeitszeit);
    m_chkOvertimeRestricted->setObjectName(QStringLiteral("chkOvertimeRestricted"));
    grid->addWidget(m_chkOvertimeRestricted, r++, 0, 1, 3);
    m_txtMaxOvertime = makeNumber(QStringLiteral("txtMaxOvertime"), m_fraArbeitszeit);
    m_lblMaxOvertimeUnit = addRow(QStringLiteral("lblMaxOvertime"), QStringLiteral("Maximale Überstunden"),
                                  m_txtMaxOvertime, QStringLiteral("lblMaxOvertimeUnit"), QStringLiteral("Stunden"));
    // The label was made inside addRow, so it is found by the object name passed there. The indent
    // of 20 matches the spacing before the "payed" checkbox, showing both as parts of the
    // restriction.
    m_lblMaxOvertime = m_fraArbeitszeit->findChild<QLabel*>(QStringLiteral("lblMaxOvertime"));
    m_lblMaxOvertime->setIndent(20);
    m_chkOvertimePayed = new QCheckBox(QStringLiteral("Überstunden werden ausbezahlt"), m_fraArbeitszeit);
    m_chkOvertimePayed->setObjectName(QStringLiteral("chkOvertimePayed"));
    auto* payedRow = new QHBoxLayout;
    payedRow->addSpacing(20);
    payedRow->addWidget(m_chkOvertimePayed);
    grid->addLayout(payedRow, r++, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    auto* fraFahrtzeit = makeFrame(QStringLiteral("fraFahrtzeit"), QStringLiteral("Fahrtzeit"), this);
    m_objFahrtzeitanrechnung = makeNumber(QStringLiteral("objFahrtzeitanrechnung"), fraFahrtzeit);
    auto* dGrid = new QGridLayout(fraFahrtzeit);
    auto* lblDrive = makeLabel(QStringLiteral("lblFahrtzeitanrechnung"), QStringLiteral("Fahrtzeitanrechnung zu"), fraFahrtzeit);
    lblDrive->setBuddy(m_objFahrtzeitanrechnung);
    dGrid->addWidget(lblDrive, 0, 0);
    dGrid->addWidget(m_objFahrtzeitanrechnung, 0, 1);
    dGrid->addWidget(makeLabel(QStringLiteral("lblFahrtzeitanrechnungUnit"), QStringLiteral("Prozent"), fraFahrtzeit), 0, 2);
    dGrid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraVerhaeltnis);
    layout->addWidget(fraFeiertage);
    layout->addWidget(m_fraArbeitszeit);
    layout->addWidget(fraFahrtzeit);
    layout->addStretch(1);

    // The label column of both number frames lines up.
    const int labelWidth = std::max({lblDrive->sizeHint().width(),
                                     m_fraArbeitszeit->findChild<QLabel*>(QStringLiteral("lblWochentage"))->sizeHint().width(),
                                     m_lblMaxOvertime->sizeHint().width()});
    grid->setColumnMinimumWidth(0, labelWidth);
    dGrid->setColumnMinimumWidth(0, labelWidth);

    m_optAngestellter->setChecked(true);
    // One button of the exclusive pair is enough to catch every change. The guard keeps
    // applyEmployment from running halfway through Load, which calls it once at its end.
    connect(m_optSelbststaendig, &QRadioButton::toggled, this, [this] {
        if (!m_loading)
            applyEmployment();
    });
    connect(m_chkOvertimeRestricted, &QCheckBox::toggled, this, [this] { applyOvertime(); });
    // activated fires only on a user choice, not on setCurrentIndex, so Load fills the state list
    // itself.
    connect(m_objLand, &QComboBox::activated, this, &ucrRegeln::countryChosen);
    applyEmployment();
}

bool ucrRegeln::Selbststaendig() const { return m_optSelbststaendig->isChecked(); }

// The overtime limit fields are active only for an employee who turned the limit on. Validate
// parses the maximum only while its field is enabled.
void ucrRegeln::applyOvertime() {
    const bool on = m_optAngestellter->isChecked() && m_chkOvertimeRestricted->isChecked();
    m_lblMaxOvertime->setEnabled(on);
    m_txtMaxOvertime->setEnabled(on);
    m_lblMaxOvertimeUnit->setEnabled(on);
    m_chkOvertimePayed->setEnabled(on);
}

// Freelancers get the whole working-time frame disabled and filled with 5 days, 40 hours and 30
// days, the same values Save forces. Switching back to employee does not restore the earlier
// texts.
void ucrRegeln::applyEmployment() {
    const bool employee = m_optAngestellter->isChecked();
    m_fraArbeitszeit->setEnabled(employee);
    if (!employee) {
        // A freelancer is measured against a plain full-time week.
        m_objWochentage->setText(QStringLiteral("5"));
        m_objWochenarbeitszeit->setText(FormatNumber(40));
        m_objJahresurlaub->setText(QStringLiteral("30"));
    }
    applyOvertime();
}

// Keeps the order of m_rows. A state named "-" is shown as msg(8), and each item carries the row
// ID as data for Save.
void ucrRegeln::fillStates(const QString& country) {
    m_objBundesland->clear();
    for (const LaenderRow& row : m_rows)
        if (row.Land == country)
            m_objBundesland->addItem(row.Bundesland == QLatin1String("-") ? msg(8) : row.Bundesland, row.ID);
}

// Index 0 is the placeholder entry from Load, which means no holiday region; it disables the state
// list. Any real country refills the list and selects its first state.
void ucrRegeln::countryChosen(int index) {
    if (index <= 0) {
        m_objBundesland->setEnabled(false);
        return;
    }
    m_objBundesland->setEnabled(true);
    fillStates(m_objLand->itemText(index));
    m_objBundesland->setCurrentIndex(0);
}

// m_loading stays set while the widgets are filled, so the employment signal does not fire
// halfway. Countries are deduplicated in order of first appearance.
void ucrRegeln::Load(WizardStore* s) {
    if (!s)
        return;
    m_loading = true;
    const RegelnValues v = s->GetRegeln();
    m_rows = s->Laender();
    m_objLand->clear();
    m_objLand->addItem(msg(7));
    QStringList countries;
    for (const LaenderRow& row : m_rows)
        if (!countries.contains(row.Land))
            countries << row.Land;
    m_objLand->addItems(countries);
    m_objBundesland->clear();
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const LaenderRow& row) { return row.ID == v.LaenderID; });
    // An ID below 1 or one not in the rows shows the placeholder. Otherwise the country index is
    // shifted by one for the placeholder: rows A, A, B with the saved ID in B give country items
    // [placeholder, A, B] and index 2.
    if (v.LaenderID < 1 || found == m_rows.cend()) {
        m_objLand->setCurrentIndex(0);
        m_objBundesland->setEnabled(false);
    } else {
        m_objLand->setCurrentIndex(int(countries.indexOf(found->Land)) + 1);
        fillStates(found->Land);
        m_objBundesland->setCurrentIndex(m_objBundesland->findData(found->ID));
        m_objBundesland->setEnabled(true);
    }
    m_objWochenarbeitszeit->setText(FormatNumber(v.Wochenstunden));
    m_objFahrtzeitanrechnung->setText(FormatNumber(v.Fahrtzeitanrechnung));
    // Days are shown as whole numbers, so a stored 4.6 appears as "5" and is saved as 5 next time.
    m_objWochentage->setText(QString::number(qRound(v.Wochentage)));
    m_objJahresurlaub->setText(QString::number(qRound(v.Jahresurlaub)));
    // '-' means no limit and 'P' a limit with payout; any other key counts as a limit without
    // payout.
    m_chkOvertimeRestricted->setChecked(v.OvertimeKey != '-');
    m_chkOvertimePayed->setChecked(v.OvertimeKey == 'P');
    m_txtMaxOvertime->setText(FormatNumber(v.MaximumOvertime));
    (v.Selbststaendig ? m_optSelbststaendig : m_optAngestellter)->setChecked(true);
    m_loading = false;
    applyEmployment();
}

bool ucrRegeln::Validate(bool bolForward) {
    if (!bolForward)
        return true;
    double hours = 0, days = 0, vacation = 0, drive = 0, maxOvertime = 0;
    // The maximum overtime is parsed only while its field is enabled. Otherwise it stays 0, so the
    // sign check below cannot fail on it.
    const bool numbers = ParseNumber(m_objWochenarbeitszeit->text(), hours)
        && ParseNumber(m_objWochentage->text(), days) && ParseNumber(m_objJahresurlaub->text(), vacation)
        && ParseNumber(m_objFahrtzeitanrechnung->text(), drive)
        && (!m_txtMaxOvertime->isEnabled() || ParseNumber(m_txtMaxOvertime->text(), maxOvertime));
    if (!numbers) {
        informationBox(msg(6));
        return false;
    }
    bool passed = true;
    // Every check runs and shows its own box, so several wrong values give several messages one
    // after another.
    if (hours < 0 || days < 0 || vacation < 0 || drive < 0 || maxOvertime < 0) {
        informationBox(msg(9));
        passed = false;
    }
    // The weekly hours may not exceed 24 times the working days, rounded. Five days allow 120
    // hours, 2.5 days allow 60, and 0 days reject any positive hours.
    if (hours > std::round(days * 24)) {
        informationBox(msg(2));
        passed = false;
    }
    if (days > 7) {
        informationBox(msg(3));
        passed = false;
    }
    if (vacation > 260) {
        informationBox(msg(4));
        passed = false;
    }
    if (drive > 100) {
        informationBox(msg(5));
        passed = false;
    }
    // Rules that failed a check are not stored: the user corrects them and goes on.
    return passed && Save();
}

// Called only from Validate after the checks, so the parse results are not tested again. An
// invalid maximum-overtime text leaves it at 0.
bool ucrRegeln::Save() {
    WizardStore* s = store();
    if (!s)
        return false;
    RegelnValues v;
    ParseNumber(m_objWochenarbeitszeit->text(), v.Wochenstunden);
    ParseNumber(m_objWochentage->text(), v.Wochentage);
    ParseNumber(m_objJahresurlaub->text(), v.Jahresurlaub);
    ParseNumber(m_objFahrtzeitanrechnung->text(), v.Fahrtzeitanrechnung);
    double maxOvertime = 0;
    ParseNumber(m_txtMaxOvertime->text(), maxOvertime);
    v.MaximumOvertime = maxOvertime;
    // The placeholder stores 0. An empty state list gives invalid data, whose toInt() is also 0.
    v.LaenderID = m_objLand->currentIndex() <= 0 ? 0 : m_objBundesland->currentData().toInt();
    v.Selbststaendig = m_optSelbststaendig->isChecked();
    if (v.Selbststaendig) {
        v.Wochentage = 5;
        v.Wochenstunden = 40;
        v.Jahresurlaub = 30;
    }
    // Maps the two checkboxes onto the key Load reads: '-' for no limit, 'P' when the hours are
    // paid, 'C' otherwise.
    v.OvertimeKey = !m_chkOvertimeRestricted->isChecked() ? '-' : m_chkOvertimePayed->isChecked() ? 'P' : 'C';
    if (!s->SetRegeln(v)) {
        informationBox(msg(10));
        return false;
    }
    return true;
}

// ---- ucrVorgaben -----------------------------------------------------------------------

ucrVorgaben::ucrVorgaben(QWidget* parent) : StepPage(QStringLiteral("ucrVorgaben"), parent) {
    // Defaults page: the name for printouts and the balances carried over. Rows flagged as
    // balances are switched off for freelancers.
    auto* fraAusdruck = makeFrame(QStringLiteral("fraAusdruck"), QStringLiteral("Ausdruck"), this);
    m_objName = new QLineEdit(fraAusdruck);
    m_objName->setObjectName(QStringLiteral("objName"));
    m_objName->setMaxLength(128);
    auto* lblName = makeLabel(QStringLiteral("lblName"), QStringLiteral("Ihr Name"), fraAusdruck);
    lblName->setBuddy(m_objName);
    auto* aGrid = new QGridLayout(fraAusdruck);
    aGrid->addWidget(lblName, 0, 0);
    aGrid->addWidget(m_objName, 0, 1);
    aGrid->setColumnStretch(1, 1);

    auto* fraVorgaben = makeFrame(QStringLiteral("fraVorgaben"), QStringLiteral("Vorgaben"), this);
    auto* grid = new QGridLayout(fraVorgaben);
    m_objKrank = makeNumber(QStringLiteral("objKrank"), fraVorgaben);
    m_objUrlaub = makeNumber(QStringLiteral("objUrlaub"), fraVorgaben);
    m_objUeberstunden = makeNumber(QStringLiteral("objUeberstunden"), fraVorgaben);
    // The balance flag collects the label, the entry and the unit of a row into m_balanceWidgets,
    // which Selbststaendig(bool) toggles. The sick-days row is never disabled.
    struct Row { const char* label; const char* caption; QLineEdit* edit; const char* unitName; const char* unit; bool balance; };
    const Row rows[] = {
        {"lblKrank", "Bisherige Krankheitstage", m_objKrank, "lblKrankUnit", "Tage", false},
        {"lblUrlaub", "Resturlaub", m_objUrlaub, "lblUrlaubUnit", "Tage", true},
        {"lblUeberstunden", "Restüberstunden", m_objUeberstunden, "lblUeberstundenUnit", "Stunden", true},
    };
    int r = 0;
    for (const Row& row : rows) {
        auto* label = makeLabel(QString::fromLatin1(row.label), QString::fromUtf8(row.caption), fraVorgaben);
        label->setBuddy(row.edit);
        auto* unit = makeLabel(QString::fromLatin1(row.unitName), QString::fromUtf8(row.unit), fraVorgaben);
        grid->addWidget(label, r, 0);
        grid->addWidget(row.edit, r, 1);
        grid->addWidget(unit, r, 2);
        if (row.balance)
            m_balanceWidgets << label << row.edit << unit;
        ++r;
    }
    grid->setColumnStretch(2, 1);
    // Lines up the label columns of both frames, measured after the rows exist.
    const int labelWidth = std::max(lblName->sizeHint().width(),
                                    fraVorgaben->findChild<QLabel*>(QStringLiteral("lblKrank"))->sizeHint().width());
    aGrid->setColumnMinimumWidth(0, labelWidth);
    grid->setColumnMinimumWidth(0, labelWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraAusdruck);
    layout->addWidget(fraVorgaben);
    layout->addStretch(1);
}

// Disables the remaining-vacation and remaining-overtime rows for freelancers and enables them
// again otherwise.
void ucrVorgaben::Selbststaendig(bool on) {
    for (QWidget* w : m_balanceWidgets)
        w->setEnabled(!on);
}

void ucrVorgaben::Load(WizardStore* s) {
    if (!s)
        return;
    const VorgabenValues v = s->GetVorgaben();
    m_objName->setText(v.UserName);
    m_objUrlaub->setText(FormatNumber(v.RestUrlaub));
    m_objUeberstunden->setText(FormatNumber(v.RestUeberstunden));
    m_objKrank->setText(FormatNumber(v.Krank));
}

// Runs on every showing, so a change of employment type on the rules page applies when this page
// is reached again.
void ucrVorgaben::everyInitialize() {
    if (store())
        Selbststaendig(store()->Selbststaendig());
}

// Empty fields are accepted. Any non-empty field that does not parse stops the move with the same
// msg(1), whichever field it is.
bool ucrVorgaben::Validate(bool bolForward) {
    if (!bolForward)
        return true;
    double value = 0;
    for (QLineEdit* edit : {m_objKrank, m_objUrlaub, m_objUeberstunden})
        if (!edit->text().trimmed().isEmpty() && !ParseNumber(edit->text(), value)) {
            informationBox(msg(1));
            return false;
        }
    return Save();
}

// An empty or unparsable field leaves that member of VorgabenValues at its default value, and the
// name is stored trimmed.
bool ucrVorgaben::Save() {
    WizardStore* s = store();
    if (!s)
        return false;
    VorgabenValues v;
    v.UserName = m_objName->text().trimmed();
    ParseNumber(m_objUrlaub->text(), v.RestUrlaub);
    ParseNumber(m_objUeberstunden->text(), v.RestUeberstunden);
    ParseNumber(m_objKrank->text(), v.Krank);
    if (!s->SetVorgaben(v)) {
        informationBox(msg(3));
        return false;
    }
    return true;
}

// ---- ucrEnd ----------------------------------------------------------------------------

ucrEnd::ucrEnd(QWidget* parent) : StepPage(QStringLiteral("ucrEnd"), parent) {
    // The title uses the default font at 1.5 times its size, in bold.
    auto* title = makeLabel(QStringLiteral("lblTitle"), QStringLiteral("Geschafft"), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    title->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(makeLabel(QStringLiteral("lblText"),
        QStringLiteral("Die Einrichtung der Horaflux Datenbank ist abgeschlossen."), this, true));
    layout->addSpacing(6);
    layout->addWidget(makeLabel(QStringLiteral("lblText_1"),
        QStringLiteral("Klicken Sie auf „Fertigstellen“, um mit Horaflux zu arbeiten."), this, true));
    layout->addSpacing(18);
    layout->addWidget(makeLabel(QStringLiteral("lblClosing"),
        QStringLiteral("Viel Spaß bei der Nutzung von Horaflux wünscht Ihnen"), this, true));
    layout->addWidget(makeLabel(QStringLiteral("lblSignature"), QStringLiteral("Ihr Horaflux-Team"), this));
    layout->addStretch(1);
}

// Runs on every showing, so the host offers only "finish" on this last page.
void ucrEnd::everyInitialize() {
    if (frame()) {
        frame()->SetNextEnabled(false);
        frame()->SetFinishEnabled(true);
    }
}

// ---- ucrSettings of Profiles -----------------------------------------------------------

namespace profiles {

// The settings page of the Profiles program. It stores a single choice, "0" or "1", under
// HFStartWith in the application settings.
ucrSettings::ucrSettings(QWidget* parent) : StepPage(QStringLiteral("ucrSettings"), parent) {
    auto* frame = makeFrame(QStringLiteral("fraSettings"), QStringLiteral("Einstellungen"), this);
    m_opt0 = makeOption(QStringLiteral("optHFStart"),
        QStringLiteral("Profile aus ZU-Vuvaduza heraus, immer mit vollen Administrations-Rechten starten."), frame);
    m_opt1 = makeOption(QStringLiteral("optHFStart_1"),
        QStringLiteral("Profile aus ZU-Vuvaduza heraus, mit denen dem Anwender zugeordneten Rechten starten."), frame);
    auto* fl = new QVBoxLayout(frame);
    fl->addWidget(m_opt0);
    fl->addWidget(m_opt1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch(1);
    m_opt1->setChecked(true);
}

// Read on every showing with a default of "1". Only the exact text "0" selects the first option,
// so a value such as "2" shows the second one.
void ucrSettings::everyInitialize() {
    const QString value = ReadSetting(kApplication, ProgramName(), QStringLiteral("HFStartWith"), QStringLiteral("1"));
    (value == QLatin1String("0") ? m_opt0 : m_opt1)->setChecked(true);
}

// Writes "0" for the first option and "1" otherwise; it never fails.
bool ucrSettings::Save() {
    SaveSetting(kApplication, ProgramName(), QStringLiteral("HFStartWith"),
                m_opt0->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    return true;
}

} // namespace profiles
} // namespace hf
