#include "ucrRightViewRessource.h"
#include "Seams.h"
#include "frmUserContextMenu.h"

#include "services/Identity.h"
#include "services/LdapDirectory.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "store/clsDatabase.h"

#include <QPointer>
#include <QThread>

namespace hf::profiles {

ucrRightViewRessource::ucrRightViewRessource(QWidget* parent)
    : ProfileListPanel(QStringLiteral("ucrRightViewRessource"),
                       {QStringLiteral("Profil"), QStringLiteral("Name"), QStringLiteral("Rechte")}, Qt::CopyAction,
                       QStringLiteral("ViewRes_"), parent) {}

void ucrRightViewRessource::ShowLocalRessources() {
    FuncTrace trace("ucrRightViewRessource.ShowLocalRessources");
    ++m_generation;   // a directory answer still under way no longer counts
    m_pending = 0;
    setCaption(text(10, "Lokale Benutzerkonten"));
    QStringList accounts;
    try {
        accounts = LocalAccounts();
    } catch (const IdentityError& e) {
        clearRows();
        m_server.clear();
        ShowMessage(QStringLiteral("Information %1: %2").arg(e.number).arg(e.description), Msg::Information, QString());
        emit filled();
        return;
    }
    FillFromServer(QString(), accounts);
    ShowStatus(text(10, "Lokale Benutzerkonten"));
}

void ucrRightViewRessource::ShowNetworkRessources() {
    FuncTrace trace("ucrRightViewRessource.ShowNetworkRessources");
    setCaption(text(11, "Benutzerkonten der Domäne"));
    clearRows();
    m_server.clear();
    m_rights.clear();
    const quint64 generation = ++m_generation;
    const DirectorySettings settings = ReadDirectorySettings();
    if (!settings.configured() || PDCFailed()) {
        if (settings.configured())
            RememberPDCFailure();
        m_pending = 0;
        ShowStatus(text(12, "Keine Domäne erreichbar."));
        emit filled();
        return;
    }
    m_pending = generation;
    ShowStatus(text(13, "Domänencontroller") + QStringLiteral(" \\\\") + settings.host() + QStringLiteral(" ..."));
    // The answer lives in a shared slot, so neither side waits for the other to end.
    auto answer = std::make_shared<DirectoryAnswer>();
    const QString domain = settings.logonDomain();
    QThread* worker = QThread::create([settings, answer] { *answer = DirectoryAccounts(settings); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    QPointer<ucrRightViewRessource> self(this);
    connect(worker, &QThread::finished, this, [self, generation, answer, domain] {
        if (self)
            self->directoryAnswered(generation, *answer, domain);
    });
    worker->start();
}

void ucrRightViewRessource::directoryAnswered(quint64 generation, const DirectoryAnswer& answer, const QString& domain) {
    if (generation != m_generation)
        return;
    m_pending = 0;
    if (!answer.ok) {
        // The controller did not answer: remembered for the process, as a failed lookup is.
        LogInfo(QStringLiteral("Directory: ") + answer.error);
        RememberPDCFailure();
        ShowStatus(text(12, "Keine Domäne erreichbar."));
        emit filled();
        return;
    }
    ShowStatus(text(13, "Domänencontroller") + QLatin1Char(' ') + answer.server);
    FillFromServer(answer.server, answer.accounts, domain);
}

void ucrRightViewRessource::FillFromServer(const QString& server, const QStringList& accounts, const QString& domain) {
    FuncTrace trace("ucrRightViewRessource.FillFromServer", server);
    clearRows();
    m_server = server;
    m_rights.clear();
    std::shared_ptr<clsDatabase> db = CurrentDatabase();
    if (!db) {
        emit filled();
        return;
    }
    QStringList names;
    names.reserve(accounts.size());
    for (const QString& a : accounts)
        if (!a.endsWith(QLatin1Char('$')))
            names << (server.isEmpty() ? a.left(50) : DirectoryProfileName(domain, a));
    QList<AccountRow> rows;
    if (!SyncAccounts(*db, names, GetWinBenutzer(), rows))
        ShowMessage(text(14, "Die fehlenden Profile konnten nicht angelegt werden; es wurde nichts geändert."),
                    Msg::Information, QStringLiteral("Information"));
    static const char* const levels[] = {"Keine Rechte", "Nur ansehen", "Bearbeiten", "Volle Rechte", "Administrator"};
    QStringList levelTexts;
    for (int l = -1; l <= 3; ++l)
        levelTexts << text(l, levels[l + 1]);
    QList<QStringList> shown;
    shown.reserve(rows.size());
    m_rights.reserve(rows.size());
    for (const AccountRow& r : rows) {
        m_rights.insert(r.profile, r.rights);
        shown.append({r.profile, r.displayName,
                      r.hasProfile && r.rights >= -1 && r.rights <= 3 ? levelTexts.at(r.rights + 1) : QString()});
    }
    setRows(shown);
    emit filled();
}

void ucrRightViewRessource::refill() {
    if (m_server.isEmpty())
        ShowLocalRessources();
    else
        ShowNetworkRessources();
}

void ucrRightViewRessource::ChangeLanguage() {
    setCaption(m_server.isEmpty() ? text(10, "Lokale Benutzerkonten") : text(11, "Benutzerkonten der Domäne"));
    refill();
}

// One account without rights in the selection disables every command.
void ucrRightViewRessource::CollectSelection() {
    frmUserContextMenu* menu = contextMenu();
    if (!menu)
        return;
    menu->ClearProfils();
    for (const QString& name : SelectedNames()) {
        if (m_rights.value(name, -1) == -1) {
            menu->ClearProfils();
            break;
        }
        menu->AddUserProfil(name);
    }
    menu->EnableMenus();
}

void ucrRightViewRessource::doubleClicked(const QString& name) {
    if (name.isEmpty() || m_rights.value(name, -1) == -1)
        return;
    if (RunRulesDialog(name, this))
        refill();
}

} // namespace hf::profiles
