// SPDX-License-Identifier: GPL-3.0-or-later
#include "ucrRightViewGroup.h"
#include "Seams.h"
#include "frmUserContextMenu.h"

#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"

#include <QLocale>

namespace hf::profiles {

// An invalid value or the database's no-date marker shows "---". Anything else uses the current
// locale's short date-and-time format.
QString GroupDateText(const QDateTime& value) {
    if (!value.isValid() || clsDatabase::IsNoDate(value))
        return QStringLiteral("---");
    return QLocale().toString(value, QLocale::ShortFormat);
}

ucrRightViewGroup::ucrRightViewGroup(QWidget* parent)
    : ProfileListPanel(QStringLiteral("ucrRightViewGroup"),
                       {QStringLiteral("Profil"), QStringLiteral("Name"), QStringLiteral("Computer"),
                        QStringLiteral("Angemeldet"), QStringLiteral("Abgemeldet"), QStringLiteral("Bundesland"),
                        QStringLiteral("Selbststaendig"), QStringLiteral("Erster Eintrag"), QStringLiteral("Letzter Eintrag")},
                       Qt::MoveAction, QStringLiteral("ViewGroup_"), parent) {}

void ucrRightViewGroup::ShowGroupMembers(int level) {
    FuncTrace trace("ucrRightViewGroup.ShowGroupMembers", QString::number(level));
    // m_level is set first, so refill, ChangeLanguage and CollectSelection all act on the group
    // shown. Without a database the list is simply emptied.
    m_level = level;
    setCaption(text(level));
    ShowStatus(text(10) + QLatin1Char(' ') + Caption());
    std::shared_ptr<clsDatabase> db = CurrentDatabase();
    if (!db) {
        clearRows();
        return;
    }
    // The yes and no texts are fetched once, before the loop, rather than once per row.
    const QString yes = text(12);
    const QString no = text(13);
    QList<QStringList> rows;
    for (const clsDatabase::UserRecord& r : db->GetUsersByRight(level)) {
        // Builds one row per user of the level, in the column order given to the constructor.
        // Country and state share one column, joined by " / ".
        rows.append({r.Anwender, r.Name, r.Computer, GroupDateText(r.Anmeldung), GroupDateText(r.Abmeldung),
                r.Land + QStringLiteral(" / ") + r.Bundesland, r.Selbststaendig ? yes : no,
                GroupDateText(r.ErsteAnmeldung), GroupDateText(r.LetzteAbmeldung)});
    }
    setRows(rows);
}

void ucrRightViewGroup::ChangeLanguage() { ShowGroupMembers(m_level); }

// Rows of the group without rights never reach the commands.
void ucrRightViewGroup::CollectSelection() {
    frmUserContextMenu* menu = contextMenu();
    if (!menu)
        return;
    menu->ClearProfils();
    // The level -1 group passes no profiles to the menu, so every selection there reaches the
    // commands as an empty one.
    if (m_level != -1)
        for (const QString& name : SelectedNames())
            menu->AddUserProfil(name);
    menu->EnableMenus();
}

void ucrRightViewGroup::doubleClicked(const QString& name) {
    // This check comes before the name check, so a double click in the level -1 group always shows
    // text 11, even when it lands on no row.
    if (m_level == -1) {
        ShowMessage(text(11),
                    Msg::Information, QStringLiteral("Information"));
        return;
    }
    if (name.isEmpty())
        return;
    // The group is reread only when the rules dialog returns true.
    if (RunRulesDialog(name, this))
        ShowGroupMembers(m_level);
}

} // namespace hf::profiles
