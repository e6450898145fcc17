// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/options/frmProfil.h"

#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "services/ui/FormControls.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "timesheet/options/PageFrames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hf::timesheet {

namespace {

// A date that is not valid, such as a profile that has never logged on or off, shows as "-", the
// same text cmdAddProfil_Click puts into the date columns of a new row; a valid date uses the
// locale's short date format.
QString shortDate(const QDateTime& d) {
    return d.isValid() ? QLocale().toString(d.date(), QLocale::ShortFormat) : QStringLiteral("-");
}

} // namespace

// m_admin is built from *m_db, which works only because m_db is declared before m_admin in the
// class and so already holds the moved pointer; CurrentUserName() is read once, at construction.
frmProfil::frmProfil(std::shared_ptr<clsDatabase> db, const QString& runningAccount, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_admin(*m_db, runningAccount, CurrentUserName()) {
    setObjectName(QStringLiteral("frmProfil"));
    setWindowTitle(QStringLiteral("Profile"));
    setModal(true);
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstUsers"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Profil"), QStringLiteral("Erster Eintrag"), QStringLiteral("Letzter Eintrag")});
    m_list->setColumnWidth(0, 180);
    m_list->setColumnWidth(1, 110);
    m_list->setMinimumSize(440, 220);
    // A double-click takes the same path as OK, with the administrator check and the saving of the
    // start profile.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });

    auto* lblStart = new QLabel(QStringLiteral("Startprofil:"), this);
    lblStart->setObjectName(QStringLiteral("lblStartProfil"));
    m_start = new QComboBox(this);
    m_start->setObjectName(QStringLiteral("objUsers"));
    m_start->setMinimumWidth(200);

    QPushButton* properties = NamedButton("cmdProperties", "&Eigenschaften", this);
    QPushButton* add = NamedButton("cmdAddProfil", "Profil &hinzufügen", this);
    QPushButton* remove = NamedButton("cmdDeleteProfil", "Profil &entfernen", this);
    QPushButton* ok = NamedButton("cmdOK", "OK", this);
    ok->setDefault(true);
    QPushButton* cancel = NamedButton("cmdCancel", "Abbrechen", this);
    connect(properties, &QPushButton::clicked, this, [this] { cmdProperties_Click(); });
    connect(add, &QPushButton::clicked, this, [this] { cmdAddProfil_Click(); });
    connect(remove, &QPushButton::clicked, this, [this] { cmdDeleteProfil_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    auto* side = new QVBoxLayout;
    side->addWidget(properties);
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(lblStart);
    startRow->addWidget(m_start, 1);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addLayout(startRow);

    // msg(n) reads the strings registered here, so the messages follow ChangeLanguage.
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
}

// Every exit leaves the opening profile current, even for a dialog that was loaded but never
// shown; the call does nothing when that profile is already current.
frmProfil::~frmProfil() { restoreOpeningProfile(); }

void frmProfil::ChangeLanguage() { m_loc.ImportStrings(); }

QString frmProfil::msg(int n) const {
    return m_loc.getRegisteredString(n);
}

// Rebuilds the list and the combo box from m_admin.Profiles() in the same order; each row keeps
// the profile name under Qt::UserRole, so lookups never depend on the text shown. With no profile
// it returns false before touching the start-profile choice.
bool frmProfil::Load() {
    m_success = false;
    m_list->clear();
    m_start->clear();
    const QIcon admin = style()->standardIcon(QStyle::SP_DirHomeIcon);
    const QIcon user = style()->standardIcon(QStyle::SP_FileIcon);
    QStringList names;
    for (const ProfileRow& p : m_admin.Profiles()) {
        auto* item = new QTreeWidgetItem(m_list, {p.name, shortDate(p.firstLogon), shortDate(p.lastLogoff)});
        item->setData(0, Qt::UserRole, p.name);
        // The running account's row gets the home icon, every other row the file icon.
        item->setIcon(0, p.isRunningAccount ? admin : user);
        m_start->addItem(p.name);
        names << p.name;
    }
    if (names.isEmpty())
        return false;
    // The start-profile setting is read under the running account, and ChooseStartProfile picks
    // one of the loaded names; the row of the opening profile is selected, or row 0 when it is not
    // listed.
    const QString setting = ReadKey(QString::fromLatin1(Key::StartProfil), m_admin.runningAccount());
    m_start->setCurrentIndex(m_start->findText(ProfileAdmin::ChooseStartProfile(setting, names)));
    selectRow(m_admin.openingProfile());
    return true;
}

// Prefers the first selected row and falls back to the current row; an empty string when there is
// neither, which every caller treats as nothing to do.
QString frmProfil::selectedName() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? m_list->currentItem() : selected.first();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// Makes the first row whose stored name matches current; without a match the first row becomes
// current, so a non-empty list always has a current row.
void frmProfil::selectRow(const QString& name) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() == name) {
            m_list->setCurrentItem(item);
            return;
        }
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

// Returns true when the action is refused: it traces the refusal under the caller's name and shows
// message 7, and the caller returns at once.
bool frmProfil::refuseUnlessAdmin(const char* source) {
    if (m_admin.allowed())
        return false;
    LogFunc(int(TraceKind::Error), QString::fromLatin1(source), QStringLiteral("refused: not an administrator"));
    ShowMessage(msg(7), Msg::Critical, QStringLiteral("Error"));
    return true;
}

// Switches back only when there is an opening profile and a different one is current, so the
// repeated calls from cmdProperties_Click, done and the destructor cost nothing.
void frmProfil::restoreOpeningProfile() {
    const QString opening = m_admin.openingProfile();
    if (!opening.isEmpty() && CurrentUserName() != opening)
        InitCurrentUser(opening);
}

// Accepts only after the admin check, a selected row and a start profile that m_admin stored with
// Done; any other outcome keeps the dialog open with m_success false and m_chosen unchanged.
void frmProfil::cmdOK_Click() {
    FuncTrace trace("cmdOK_Click");
    if (refuseUnlessAdmin("cmdOK_Click"))
        return;
    const QString chosen = selectedName();
    if (chosen.isEmpty())
        return;
    if (m_admin.SetStartProfile(m_start->currentText()) != ProfileAdmin::Outcome::Done)
        return;
    m_chosen = chosen;
    m_success = true;
    // m_success must be true before accept(), since accept() ends in done(), which restores the
    // opening profile only while m_success is false.
    accept();
}

void frmProfil::cmdCancel_Click() {
    m_success = false;
    reject();
}

// OK, Abbrechen, Escape and closing the window all end here.
void frmProfil::done(int r) {
    if (!m_success)
        restoreOpeningProfile();
    QDialog::done(r);
}

// The selected profile is made current so the rules dialog (or m_runRules) edits that profile;
// afterwards the opening profile is made current again.
void frmProfil::cmdProperties_Click() {
    FuncTrace trace("cmdProperties_Click");
    if (refuseUnlessAdmin("cmdProperties_Click"))
        return;
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    InitCurrentUser(name);
    bool saved = false;
    if (m_runRules) {
        saved = m_runRules();
    } else {
        RulesDialog rules(m_db, this);
        rules.exec();
        saved = rules.isOK();
    }
    // Only saved rules of the opening profile mark the main window for a reload; changes to other
    // profiles do not touch what is open.
    if (saved && name == m_admin.openingProfile())
        m_reload = true;
    restoreOpeningProfile();
}

// The name is trimmed, so blanks alone count as an empty name; it is checked against the names now
// in the list, including rows added in this session. Exists shows message 3, any other refusal
// returns silently.
void frmProfil::cmdAddProfil_Click() {
    FuncTrace trace("cmdAddProfil_Click");
    if (refuseUnlessAdmin("cmdAddProfil_Click"))
        return;
    const QString name = (m_askName ? m_askName() : QInputDialog::getText(this, msg(2), msg(1))).trimmed();
    QStringList existing;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        existing << m_list->topLevelItem(i)->data(0, Qt::UserRole).toString();
    switch (m_admin.CheckNewName(name, existing)) {
    case ProfileAdmin::Outcome::Done:
        break;
    case ProfileAdmin::Outcome::Exists:
        ShowMessage(msg(3), Msg::Information, QStringLiteral("Information"));
        return;
    default:
        return;
    }
    // The new row gets "-" dates and the plain file icon, goes into the start-profile combo and
    // becomes current; cmdProperties_Click then opens its rules at once.
    auto* item = new QTreeWidgetItem(m_list, {name, QStringLiteral("-"), QStringLiteral("-")});
    item->setData(0, Qt::UserRole, name);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    m_start->addItem(name);
    m_list->setCurrentItem(item);
    cmdProperties_Click();
}

// The running account (message 4) and the opening profile (message 6) can never be removed; any
// other name needs a Yes to message 5, whose %s is replaced by the name.
void frmProfil::cmdDeleteProfil_Click() {
    FuncTrace trace("cmdDeleteProfil_Click");
    if (refuseUnlessAdmin("cmdDeleteProfil_Click"))
        return;
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (name == m_admin.runningAccount()) {
        ShowMessage(msg(4), Msg::Information, QStringLiteral("Information"));
        return;
    }
    if (name == m_admin.openingProfile()) {
        ShowMessage(msg(6), Msg::Information, QStringLiteral("Information"));
        return;
    }
    if (ShowMessage(msg(5).replace(QStringLiteral("%s"), name), int(Msg::YesNo) + int(Msg::Question),
                    QStringLiteral("Frage")) != Msg::Yes)
        return;
    // Failed shows message 8; any other outcome other than Done returns without a message and
    // leaves the rows as they are.
    switch (m_admin.Remove(name)) {
    case ProfileAdmin::Outcome::Done:
        break;
    case ProfileAdmin::Outcome::Failed:
        ShowMessage(msg(8), Msg::Critical, QStringLiteral("Error"));
        return;
    default:
        return;
    }
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toString() == name)
            delete m_list->takeTopLevelItem(i);
    // After the row and the combo entry go, the combo falls back to its first entry if the removed
    // one was selected, and the list to its first row.
    const int at = m_start->findText(name);
    if (at >= 0)
        m_start->removeItem(at);
    if (m_start->currentIndex() < 0 && m_start->count() > 0)
        m_start->setCurrentIndex(0);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

// Without a connected database or without any profile the result stays empty: no switch, no
// reload. reload is passed on even after a cancel, because rules can be saved before it; switchTo
// is set only after OK on a profile that is not current, so choosing the profile already open
// switches nothing.
ProfileDialogResult ChangeProfile(QWidget* owner, const QString& runningAccount) {
    ProfileDialogResult result;
    const std::shared_ptr<clsDatabase> db = CurrentDatabase();
    if (!db || !db->isConnected())
        return result;
    frmProfil dialog(db, runningAccount, owner);
    if (!dialog.Load())
        return result;
    dialog.exec();
    result.reload = dialog.reload();
    if (dialog.success() && dialog.chosenProfile() != CurrentUserName())
        result.switchTo = dialog.chosenProfile();
    return result;
}

} // namespace hf::timesheet
