// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmUserContextMenu.h"
#include "Seams.h"

#include "logic/ProfilesLogic.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/modSPrintF.h"
#include "store/clsDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace hf::profiles {
namespace {

// A template the translator broke still says what it means.
QString fill(const QString& templ, const QVariant& value) {
    // Formats the one value into the localized template; if FormatText throws FormatTextError, the
    // raw template comes back with a space and the value appended, so a broken template fed the
    // count 3 still ends in " 3".
    try {
        return FormatText(templ, QVariantList{value});
    } catch (const FormatTextError&) {
        return templ + QLatin1Char(' ') + value.toString();
    }
}

} // namespace

frmUserContextMenu::frmUserContextMenu(QWidget* owner) : QObject(owner), m_owner(owner) {
    setObjectName(QStringLiteral("frmUserContextMenu"));
    // Both menus take the owner widget as parent, not this object, so they live in the owner's
    // widget tree and the defaulted destructor has nothing to free.
    m_menu = new QMenu(owner);
    m_menu->setObjectName(QStringLiteral("menuContext"));
    m_properties = m_menu->addAction(QStringLiteral("&Eigenschaften"));
    m_properties->setObjectName(QStringLiteral("menuUserProperties"));
    m_delete = m_menu->addAction(QStringLiteral("&Profil löschen"));
    m_delete->setObjectName(QStringLiteral("menuDeleteProfil"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("menuLine01"));
    m_start = m_menu->addAction(QStringLiteral("&Horaflux mit Profil-Account starten"));
    m_start->setObjectName(QStringLiteral("menuStartHoraflux"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("menuLine02"));
    m_rightsMenu = new QMenu(owner);
    m_rightsMenu->setObjectName(QStringLiteral("menuRights"));
    m_menu->addMenu(m_rightsMenu);
    // The table is indexed by level + 1: level -1 takes "Ctrl+-", level 0 "Ctrl+0" and level 3
    // "Ctrl+3". The loop appends the five actions in that order, so m_rights.at(level + 1) is the
    // action of a level everywhere else.
    static const char* const keys[] = {"Ctrl+-", "Ctrl+0", "Ctrl+1", "Ctrl+2", "Ctrl+3"};
    for (int level = -1; level <= 3; ++level) {
        QAction* a = m_rightsMenu->addAction(QString());
        a->setObjectName(QStringLiteral("menuRights_") + NodeKeyOfLevel(level));
        a->setShortcut(QKeySequence(QString::fromLatin1(keys[level + 1])));
        // The level is captured by value, so each action passes its own level to SetRights.
        connect(a, &QAction::triggered, this, [this, level] { SetRights(level); });
        m_rights << a;
    }
    connect(m_properties, &QAction::triggered, this, &frmUserContextMenu::Properties);
    connect(m_delete, &QAction::triggered, this, &frmUserContextMenu::DeleteProfil);
    connect(m_start, &QAction::triggered, this, &frmUserContextMenu::StartHoraflux);
    // Localization must be set up before ChangeLanguage reads the texts. EnableMenus runs last, so
    // the new menu starts in the state of an empty selection, with the rights submenu disabled
    // because no names are set yet.
    m_localize.Init(ProgramName(), QStringLiteral("frmUserContextMenu"));
    ChangeLanguage();
    EnableMenus();
}

frmUserContextMenu::~frmUserContextMenu() = default;

// Looks up message n through the localizer, together with the designed text. Callers that have no
// designed text pass null.
QString frmUserContextMenu::text(int n, const char* designed) const {
    return m_localize.getRegisteredString(n, designed);
}

void frmUserContextMenu::ChangeLanguage() {
    m_properties->setText(text(10));
    m_delete->setText(text(11));
    m_start->setText(text(12));
    m_rightsMenu->setTitle(text(13));
    // Texts 20 to 24 name levels -1 to 3. For example, level 2 reads text 23 with "&Volle Rechte"
    // as its designed text.
    static const char* const designed[] = {"&Keine Rechte", "&Nur ansehen", "&Bearbeiten", "&Volle Rechte", "&Administrator"};
    for (int level = -1; level <= 3; ++level)
        m_rights.at(level + 1)->setText(text(20 + level + 1, designed[level + 1]));
}

// QList::value gives a null pointer for an index out of range, so a level outside -1 to 3 yields
// nullptr.
QAction* frmUserContextMenu::rightsAction(int level) const { return m_rights.value(level + 1); }

void frmUserContextMenu::SetRights(int level) {
    FuncTrace trace("frmUserContextMenu.SetRights", QString::number(level));
    // Rights commands act on m_names, which holds every selected row, not on m_profiles. Rows
    // without a profile can therefore take a level too, and with no row selected the shortcut does
    // nothing.
    if (m_names.isEmpty())
        return;
    // The tree's drop does the rest (rules first for an account without profile, never
    // one's own level, never the last administrator) and refreshes the list.
    emit rightsRequested(m_names, level);
}

void frmUserContextMenu::BindActions(const QList<QAction*>& properties, const QList<QAction*>& remove,
                                     const QList<QAction*>& start) {
    // The actions are kept as QPointer, so a bound item deleted elsewhere becomes null and
    // EnableMenus skips it. A second call replaces the earlier lists.
    m_boundProperties = {properties.begin(), properties.end()};
    m_boundDelete = {remove.begin(), remove.end()};
    m_boundStart = {start.begin(), start.end()};
    EnableMenus();
}

void frmUserContextMenu::ClearProfils() {
    m_profiles.clear();
    // The update flag is reset along with the list, so HasToUpdate only reports changes made since
    // the selection was last collected.
    m_hasToUpdate = false;
}

void frmUserContextMenu::AddUserProfil(const QString& user) { m_profiles << user; }

void frmUserContextMenu::EnableMenus() {
    // The popup and every bound main-window action follow one rule: CommandStateFor looks only at
    // the number of selected profiles. The rights entries depend solely on whether any name is
    // selected.
    const CommandState s = CommandStateFor(m_profiles.size());
    const auto apply = [](QAction* own, const QList<QPointer<QAction>>& bound, bool on) {
        own->setEnabled(on);
        for (const QPointer<QAction>& a : bound)
            if (a)
                a->setEnabled(on);
    };
    apply(m_properties, m_boundProperties, s.properties);
    apply(m_delete, m_boundDelete, s.remove);
    apply(m_start, m_boundStart, s.start);
    m_rightsMenu->setEnabled(!m_names.isEmpty());
    for (QAction* a : m_rights)
        a->setEnabled(!m_names.isEmpty());
}

void frmUserContextMenu::Properties() {
    FuncTrace trace("frmUserContextMenu.Properties");
    if (m_profiles.isEmpty())
        return;
    // Only the first selected profile is opened. The list is marked for refresh only when the
    // rules dialog returns true.
    if (RunRulesDialog(m_profiles.first(), m_owner))
        m_hasToUpdate = true;
}

void frmUserContextMenu::DeleteProfil() {
    FuncTrace trace("frmUserContextMenu.DeleteProfil");
    if (m_profiles.isEmpty())
        return;
    // A single profile is named in text 1. Several profiles give their count to text 2, so three
    // selected fill text 2 with 3.
    const QString question = m_profiles.size() == 1 ? fill(text(1), m_profiles.first())
                                                    : fill(text(2), int(m_profiles.size()));
    // Deleting is for good: Enter answers "No".
    if (ShowMessage(question, int(Msg::YesNoCancel) + int(Msg::Question) + int(Msg::DefaultButton2),
                    text(3))
        != Msg::Yes)
        return;
    const QStringList users = m_profiles;
    std::shared_ptr<clsDatabase> db = CurrentDatabase();
    // Without a database nothing is deleted and nothing is reported, even though the user already
    // answered Yes.
    if (!db)
        return;
    // Each result is reported on its own. If five are deleted and one is refused, the user sees
    // one message, and the list is still marked for refresh because others were deleted.
    for (const DeleteResult& r : DeleteProfiles(*db, users, GetWinBenutzer())) {
        switch (r.outcome) {
        case DeleteOutcome::Deleted:
            m_hasToUpdate = true;
            break;
        case DeleteOutcome::Own:
            ShowMessage(text(4), Msg::Information, text(5));
            break;
        case DeleteOutcome::LastAdministrator:
            ShowMessage(fill(text(7), r.user),
                        Msg::Information, text(5));
            break;
        case DeleteOutcome::Failed:
            ShowMessage(fill(text(8), r.user),
                        Msg::Information, QStringLiteral("Information"));
            break;
        }
    }
}

void frmUserContextMenu::StartHoraflux() {
    FuncTrace trace("frmUserContextMenu.StartHoraflux");
    if (m_profiles.isEmpty())
        return;
    // The program and arguments come from the stored start setting, the program folder and the
    // first selected profile. When c.start is false nothing is launched and nothing is shown.
    const StartCommand c = StartCommandFor(ReadKey(QString::fromLatin1(Key::HFStartWith)),
                                           ProgramFolder(), m_profiles.first());
    if (!c.start)
        return;
    // A missing or non-executable program gets localized text 6. An existing program that fails to
    // launch gets the fixed "Information 53" message with its path.
    if (!QFileInfo(c.program).isExecutable()) {
        ShowMessage(text(6), Msg::Information, QStringLiteral("Information"));
        return;
    }
    if (!StartProcess(c.program, c.arguments))
        ShowMessage(QStringLiteral("Information 53: ") + c.program, Msg::Information, QString());
}

} // namespace hf::profiles
