// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmPrgOptionen.h"

#include "logic/ProfilesLogic.h"
#include "services/Identity.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "store/clsParameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace hf::profiles {

// ---- ucrNewProfiles -------------------------------------------------------------------

ucrNewProfiles::ucrNewProfiles(QWidget* parent) : StepPage(QStringLiteral("ucrNewProfiles"), parent) {
    // Lays out the rights frame: an introduction, the rights list, and a note shown only when the
    // stored value needs attention.
    auto* frame = new QGroupBox(QStringLiteral("Rechtevergabe"), this);
    frame->setObjectName(QStringLiteral("fraRechte"));
    auto* intro = new QLabel(QStringLiteral("Neuen Anwenderprofilen automatisch folgende Rechte zuordnen:"), frame);
    intro->setObjectName(QStringLiteral("lblInfo"));
    intro->setWordWrap(true);
    auto* label = new QLabel(QStringLiteral("Nutzungs-Rechte:"), frame);
    label->setObjectName(QStringLiteral("lblUserRights"));
    m_cboUserRights = new QComboBox(frame);
    m_cboUserRights->setObjectName(QStringLiteral("cboUserRights"));
    m_cboUserRights->setEditable(false);
    m_note = new QLabel(frame);
    m_note->setObjectName(QStringLiteral("lblEffective"));
    m_note->setWordWrap(true);
    auto* fl = new QFormLayout(frame);
    fl->addRow(intro);
    fl->addRow(label, m_cboUserRights);
    fl->addRow(m_note);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch(1);
}

void ucrNewProfiles::firstInitialize() {
    m_cboUserRights->clear();
    // Levels -1 to 3 fill five entries, at positions 0 to 4.
    for (int level = -1; level <= 3; ++level)
        m_cboUserRights->addItem(msg(level));
    QString value;
    bool stored = false;
    // Without a current database, the value stays empty and stored stays false, so the note is
    // shown.
    if (std::shared_ptr<clsDatabase> db = CurrentDatabase()) {
        clsParameter parameter;
        stored = parameter.Init(*db, QStringLiteral("NewProfiles"));
        value = parameter.Value();
    }
    // The list shows the level that applies, also when the database names none.
    m_cboUserRights->setCurrentIndex(NewProfilesPosition(value));
    // The stored value counts as valid only when it exists and survives the round trip through a
    // list position and back, compared after trimming. Otherwise the note names the level the list
    // now shows.
    const bool valid = stored && NewProfilesValue(NewProfilesPosition(value)) == value.trimmed();
    m_note->setText(valid ? QString() : msg(10).arg(m_cboUserRights->currentText()));
    m_note->setVisible(!valid);
}

bool ucrNewProfiles::Save() {
    // A position that maps to an empty value, or a missing database, writes nothing and still
    // reports success. Otherwise the result is whatever setValue returns.
    const QString value = NewProfilesValue(m_cboUserRights->currentIndex());
    std::shared_ptr<clsDatabase> db = CurrentDatabase();
    if (value.isEmpty() || !db)
        return true;
    clsParameter parameter;
    parameter.Init(*db, QStringLiteral("NewProfiles"));
    return parameter.setValue(value);
}

// ---- ucrDirectory ---------------------------------------------------------------------

ucrDirectory::ucrDirectory(QWidget* parent) : StepPage(QStringLiteral("ucrDirectory"), parent) {
    auto* frame = new QGroupBox(QStringLiteral("Verzeichnisdienst (LDAP)"), this);
    frame->setObjectName(QStringLiteral("fraDirectory"));
    // Both helpers create their widget inside the frame and give it an object name. Label texts
    // are read as UTF-8 so the umlauts survive.
    const auto edit = [frame](const char* name) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto label = [frame](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), frame);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_uri = edit("txtUri");
    m_uri->setPlaceholderText(QStringLiteral("ldap://dc.example.com/"));
    m_base = edit("txtBaseDn");
    m_base->setPlaceholderText(QStringLiteral("dc=example,dc=com"));
    m_bindDn = edit("txtBindDn");
    m_password = edit("txtBindPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_domain = edit("txtDomain");
    m_startTls = new QCheckBox(QStringLiteral("Verbindung mit StartTLS verschlüsseln"), frame);
    m_startTls->setObjectName(QStringLiteral("chkStartTls"));
    m_timeout = new QSpinBox(frame);
    m_timeout->setObjectName(QStringLiteral("spnTimeout"));
    // The wait is limited to 1–60 seconds.
    m_timeout->setRange(1, 60);
    auto* testButton = new QPushButton(QStringLiteral("Verbindung testen"), frame);
    testButton->setObjectName(QStringLiteral("cmdTest"));
    m_result = label("lblResult", "");
    m_result->setWordWrap(true);
    auto* fl = new QFormLayout(frame);
    fl->addRow(label("lblUri", "Adresse (URI):"), m_uri);
    fl->addRow(label("lblBaseDn", "Suchbasis (Base DN):"), m_base);
    fl->addRow(label("lblBindDn", "Anmelde-DN:"), m_bindDn);
    fl->addRow(label("lblBindPassword", "Kennwort:"), m_password);
    fl->addRow(label("lblDomain", "Anmeldedomäne:"), m_domain);
    fl->addRow(label("lblTimeout", "Wartezeit (Sekunden):"), m_timeout);
    fl->addRow(m_startTls);
    fl->addRow(testButton, m_result);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch(1);
    connect(testButton, &QPushButton::clicked, this, &ucrDirectory::test);
}

void ucrDirectory::firstInitialize() {
    const DirectorySettings s = ReadDirectorySettings();
    m_uri->setText(s.uri);
    m_base->setText(s.baseDn);
    m_bindDn->setText(s.bindDn);
    // The stored password is never shown; an empty box keeps it.
    m_passwordStored = !s.bindPassword.isEmpty();
    m_password->clear();
    m_password->setPlaceholderText(m_passwordStored ? msg(3) : QString());
    m_domain->setText(s.domain);
    // The domain placeholder shows the logon domain that the stored settings yield.
    m_domain->setPlaceholderText(s.logonDomain());
    m_startTls->setChecked(s.startTls);
    m_timeout->setValue(s.timeoutSeconds);
}

// Every field except the password is trimmed, so a password keeps its spaces as typed. If the box
// is empty and a password is stored, the stored one is read again. This means saving without
// typing keeps it, and it also cannot be cleared here.
DirectorySettings ucrDirectory::Settings() const {
    DirectorySettings s;
    s.uri = m_uri->text().trimmed();
    s.baseDn = m_base->text().trimmed();
    s.bindDn = m_bindDn->text().trimmed();
    s.bindPassword = m_password->text();
    if (s.bindPassword.isEmpty() && m_passwordStored)
        s.bindPassword = ReadDirectorySettings().bindPassword;
    s.domain = m_domain->text().trimmed();
    s.startTls = m_startTls->isChecked();
    s.timeoutSeconds = m_timeout->value();
    return s;
}

bool ucrDirectory::Validate(bool) {
    const QString uri = m_uri->text().trimmed();
    if (!uri.isEmpty() && !uri.startsWith(QLatin1String("ldap://"), Qt::CaseInsensitive)
        && !uri.startsWith(QLatin1String("ldaps://"), Qt::CaseInsensitive)
        && !uri.startsWith(QLatin1String("ldapi://"), Qt::CaseInsensitive)) {
        ShowMessage(msg(1), Msg::Information, QStringLiteral("Information"));
        return false;
    }
    return true;
}

bool ucrDirectory::Save() {
    // This always reports success, and the stored PDC status is reset after saving.
    SaveDirectorySettings(Settings());
    // New settings deserve a new lookup.
    ResetPDCStatus();
    return true;
}

// Asks the directory on a thread of its own; the dialog stays responsive.
void ucrDirectory::test() {
    // An invalid address stops the test before any thread starts.
    if (!Validate(true))
        return;
    const DirectorySettings s = Settings();
    m_result->setText(msg(4));
    // The answer is shared, so both the worker and the finished handler keep it alive after test
    // returns.
    auto answer = std::make_shared<DirectoryAnswer>();
    // The settings are copied into the thread by value, so later edits in the page do not reach
    // the running lookup.
    QThread* worker = QThread::create([s, answer] { *answer = AskDirectory(s, true); });
    // The thread deletes itself once it has finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The label is reached through a QPointer, and both texts are fetched now. The handler
    // therefore uses no page member and skips the update if the label is gone.
    QPointer<QLabel> result(m_result);
    const QString okText = msg(5);
    const QString failText = msg(6);
    // finished is emitted from the worker thread, and because the context object lives in the GUI
    // thread, the handler runs queued there. On success, the text gets the server name, then the
    // number of accounts.
    connect(worker, &QThread::finished, this, [result, answer, okText, failText] {
        if (!result)
            return;
        result->setText(answer->ok ? okText.arg(answer->server).arg(answer->accounts.size())
                                   : failText.arg(answer->error));
    });
    worker->start();
}

// ---- frmPrgOptionen -------------------------------------------------------------------

frmPrgOptionen::frmPrgOptionen(QWidget* parent) : OptionsFrame(QStringLiteral("frmPrgOptionen"), parent) {
    // The three pages go under one "Programm" node. Each page is initialized with this dialog
    // after it has been added, and ImportStrings runs only once every node and page exists.
    FuncTrace trace("frmPrgOptionen.Form_Load()");
    setWindowTitle(QStringLiteral("ZU-Vuvaduza Optionen"));
    m_settings = new ucrSettings;
    m_newProfiles = new ucrNewProfiles;
    m_directory = new ucrDirectory;
    m_localize.Init(ProgramName(), this);
    const auto text = [this](int n) { return m_localize.getRegisteredString(n); };
    AddNode(QStringLiteral("nodeProgramm"), {}, text(1));
    AddPage(QStringLiteral("nodeSettings"), QStringLiteral("nodeProgramm"), text(2), m_settings);
    AddPage(QStringLiteral("nodeNewProfiles"), QStringLiteral("nodeProgramm"), text(3), m_newProfiles);
    AddPage(QStringLiteral("nodeDirectory"), QStringLiteral("nodeProgramm"), text(4), m_directory);
    m_newProfiles->Initialize(nullptr, this);
    m_settings->Initialize(nullptr, this);
    m_directory->Initialize(nullptr, this);
    m_localize.ImportStrings();
    SelectNode(QStringLiteral("nodeSettings"));
    // OK runs saveAll, and the window is at least 640×380.
    onOk = [this] { return saveAll(); };
    resize(sizeHint().expandedTo(QSize(640, 380)));
}

// The pages of Profiles are not validated, except that a directory address must be one.
bool frmPrgOptionen::saveAll() {
    // A bad directory address selects its page and returns false before anything is saved.
    FuncTrace trace("frmPrgOptionen.OKButton_Click()");
    if (!m_directory->Validate(true)) {
        SelectNode(QStringLiteral("nodeDirectory"));
        return false;
    }
    // The result of the settings save is ignored. A failed save of the new-profiles rights shows
    // message 5, yet the directory is still saved and true is returned.
    m_settings->Save();
    if (!m_newProfiles->Save())
        ShowMessage(m_localize.getRegisteredString(5), Msg::Critical, QStringLiteral("Information"));
    m_directory->Save();
    return true;
}

} // namespace hf::profiles
