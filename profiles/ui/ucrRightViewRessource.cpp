// SPDX-License-Identifier: GPL-3.0-or-later
#include "ucrRightViewRessource.h"
#include "Seams.h"
#include "frmUserContextMenu.h"
#include "BulkCreation.h"

#include "services/Identity.h"
#include "services/LdapDirectory.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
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
    // Busy() turns false at once, even if an earlier directory thread is still running.
    m_pending = 0;
    setCaption(text(10));
    QStringList accounts;
    try {
        // If listing local accounts throws, the list and server are cleared and the error number
        // and description are shown. filled is still emitted, so listeners waiting for a fill are
        // not left waiting.
        accounts = LocalAccounts();
    } catch (const IdentityError& e) {
        clearRows();
        m_server.clear();
        ShowMessage(QStringLiteral("Information %1: %2").arg(e.number).arg(e.description), Msg::Information, QString());
        emit filled();
        return;
    }
    // An empty server marks the local source; refill and ChangeLanguage test m_server the same
    // way.
    FillFromServer(QString(), accounts);
    ShowStatus(text(10));
}

void ucrRightViewRessource::ShowNetworkRessources() {
    FuncTrace trace("ucrRightViewRessource.ShowNetworkRessources");
    setCaption(text(11));
    clearRows();
    m_server.clear();
    m_rights.clear();
    // The generation is bumped before the configuration is checked, so even the not-configured
    // path invalidates an answer still pending.
    const quint64 generation = ++m_generation;
    const DirectorySettings settings = ReadDirectorySettings();
    // Asked again at every click: a directory that timed out once may answer now.
    if (!settings.configured()) {
        m_pending = 0;
        ShowStatus(text(12));
        emit filled();
        return;
    }
    // m_pending holds the generation being waited for. Busy() reads it as non-zero, and
    // directoryAnswered or a local listing clears it.
    m_pending = generation;
    ShowStatus(text(13) + QStringLiteral(" \\\\") + settings.host() + QStringLiteral(" ..."));
    // The answer lives in a shared slot, so neither side waits for the other to end.
    auto answer = std::make_shared<DirectoryAnswer>();
    // The domain is read from the same settings the thread uses, so the answer is combined with
    // the domain it was asked under.
    const QString domain = settings.logonDomain();
    // The worker lambda owns copies of the settings and of the shared answer pointer. It only
    // writes the answer, which the finished handler reads after the thread has ended.
    QThread* worker = QThread::create([settings, answer] { *answer = DirectoryAccounts(settings); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    QPointer<ucrRightViewRessource> self(this);
    // finished is emitted in the worker thread, while this panel lives in the GUI thread, so the
    // handler runs queued in the GUI thread. If the panel is already gone, self is null and the
    // answer is dropped.
    connect(worker, &QThread::finished, this, [self, generation, answer, domain] {
        if (self)
            self->directoryAnswered(generation, *answer, domain);
    });
    worker->start();
}

void ucrRightViewRessource::directoryAnswered(quint64 generation, const DirectoryAnswer& answer, const QString& domain) {
    // Suppose two clicks give generations 5 and 6. When the first thread ends, its answer carries
    // 5 while m_generation is 6, so it is ignored and only the second answer fills the list.
    if (generation != m_generation)
        return;
    m_pending = 0;
    if (!answer.ok) {
        // Said why, and not remembered: the next click asks again.
        LogInfo(QStringLiteral("Directory: ") + DirectoryFailureText(answer));
        // The failure text is kept for Failure() and shown in both the status line and a message
        // box. The rows stay as ShowNetworkRessources left them, which is cleared.
        m_failure = FailureText(answer);
        ShowStatus(m_failure);
        ShowMessage(m_failure, Msg::Information, text(11));
        emit filled();
        return;
    }
    m_failure.clear();
    ShowStatus(text(13) + QLatin1Char(' ') + answer.server);
    FillFromServer(answer.server, answer.accounts, domain, answer.displayNames);
}

QString ucrRightViewRessource::FailureText(const DirectoryAnswer& answer) const {
    QString why;
    // Each failure kind maps to a localized reason (texts 20 to 26) followed by the raw error in
    // parentheses, so a timeout with error "x" gives text 20 + " (x)". None gives an empty string,
    // and NotConfigured gives text 12 without the error.
    switch (DirectoryFailureOf(answer)) {
    case DirectoryFailure::None: return {};
    case DirectoryFailure::NotConfigured: return text(12);
    case DirectoryFailure::TimedOut: why = text(20); break;
    case DirectoryFailure::Unreachable: why = text(21); break;
    case DirectoryFailure::Credentials: why = text(22); break;
    case DirectoryFailure::NoSuchBase: why = text(23); break;
    case DirectoryFailure::Encryption: why = text(24); break;
    case DirectoryFailure::ClientMissing: why = text(25); break;
    case DirectoryFailure::Other: why = text(26); break;
    }
    return why + QStringLiteral(" (") + answer.error + QLatin1Char(')');
}

void ucrRightViewRessource::FillFromServer(const QString& server, const QStringList& accounts, const QString& domain,
                                           const QStringList& displayNames) {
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
    QStringList shownNames;
    names.reserve(accounts.size());
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const QString& a = accounts.at(i);
        // Names ending in '$' are skipped. displayNames is read with value(i), so a shorter or
        // empty list gives empty display names, and names and shownNames stay index-aligned.
        if (a.endsWith(QLatin1Char('$')))
            continue;
        // Local accounts keep their bare name; directory accounts are combined with the logon
        // domain.
        names << (server.isEmpty() ? a : DirectoryAccountName(domain, a));
        shownNames << displayNames.value(i);
    }
    QList<AccountRow> rows = MatchAccounts(*db, names, shownNames);
    ReportRefusedAccounts(rows);
    const qsizetype missing = MissingProfiles(rows);
    // SyncAccounts runs only when some names lack a profile. It gets the level BulkCreationLevel
    // chooses for that many new profiles. A failed sync only shows text 14, and the list is still
    // built from rows.
    if (missing > 0
        && !SyncAccounts(*db, names, GetWinBenutzer(), BulkCreationLevel(*db, missing), rows, shownNames).ok)
        ShowMessage(text(14),
                    Msg::Information, QStringLiteral("Information"));
    static const char* const levels[] = {"Keine Rechte", "Nur ansehen", "Bearbeiten", "Volle Rechte", "Administrator"};
    QStringList levelTexts;
    // levelTexts holds the texts of levels -1 to 3, so level l is at index l + 1.
    for (int l = -1; l <= 3; ++l)
        levelTexts << text(l, levels[l + 1]);
    QList<QStringList> shown;
    shown.reserve(rows.size());
    m_rights.reserve(rows.size());
    for (const AccountRow& r : rows) {
        if (r.refused()) {
            // Listed under its full name, without profile: it takes no commands and no drop.
            shown.append({r.account, r.displayName, text(15).arg(r.collidesWith)});
            continue;
        }
        // Refused rows never enter m_rights, so CollectSelection and doubleClicked treat them like
        // level -1.
        m_rights.insert(r.profile, r.rights);
        // A row without a profile, or with a level outside -1 to 3, gets an empty rights column. A
        // row with level 2, for example, shows levelTexts.at(3).
        shown.append({r.profile, r.displayName,
                      r.hasProfile && r.rights >= -1 && r.rights <= 3 ? levelTexts.at(r.rights + 1) : QString()});
    }
    setRows(shown);
    emit filled();
}

void ucrRightViewRessource::refill() {
    // Repeats the last source. m_server is set only by a fill, so after a failed or still pending
    // directory visit it is empty and the local accounts are listed.
    if (m_server.isEmpty())
        ShowLocalRessources();
    else
        ShowNetworkRessources();
}

void ucrRightViewRessource::ChangeLanguage() {
    setCaption(m_server.isEmpty() ? text(10) : text(11));
    refill();
}

// One account without rights in the selection disables every command.
void ucrRightViewRessource::CollectSelection() {
    frmUserContextMenu* menu = contextMenu();
    if (!menu)
        return;
    menu->ClearProfils();
    for (const QString& name : SelectedNames()) {
        // A name missing from m_rights also counts as -1. The first such name clears what was
        // already added and stops, so a selection with levels 2, -1 and 1 leaves the menu with no
        // profiles.
        if (m_rights.value(name, -1) == -1) {
            menu->ClearProfils();
            break;
        }
        menu->AddUserProfil(name);
    }
    menu->EnableMenus();
}

void ucrRightViewRessource::doubleClicked(const QString& name) {
    // Accounts at level -1 and refused rows ignore a double click without any message.
    if (name.isEmpty() || m_rights.value(name, -1) == -1)
        return;
    if (RunRulesDialog(name, this))
        refill();
}

} // namespace hf::profiles
