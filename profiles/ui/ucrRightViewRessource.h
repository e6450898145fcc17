// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ProfileListPanel.h"

#include "services/LdapDirectory.h"
#include "store/AccountProfiles.h"

#include <QHash>

namespace hf::profiles {

// The accounts of this computer or of the directory, each with its profile's display
// name and level. Listing a source gives every account without profile one (the default
// level of new profiles; the account running Profiles level 3), in one transaction. The
// directory is asked on a thread of its own, so a slow or absent one never blocks the
// window; it gives up after the directory's timeout.
class ucrRightViewRessource : public ProfileListPanel {
    Q_OBJECT
public:
    explicit ucrRightViewRessource(QWidget* parent = nullptr);
    void ShowLocalRessources();
    void ShowNetworkRessources();
    // Fills the list from account names: server empty for this computer, else the
    // directory server ("\\host") whose accounts carry the logon domain.
    void FillFromServer(const QString& server, const QStringList& accounts, const QString& domain = {},
                        const QStringList& displayNames = {});
    // Why the last visit to the directory failed; empty after an answer.
    QString Failure() const { return m_failure; }
    QString Server() const { return m_server; }
    // True while the directory is being asked.
    bool Busy() const { return m_pending != 0; }

public slots:
    void ChangeLanguage();

signals:
    // After each fill (or failed directory visit).
    void filled();

protected:
    void CollectSelection() override;
    void doubleClicked(const QString& name) override;
    void refill() override;

private:
    void directoryAnswered(quint64 generation, const DirectoryAnswer& answer, const QString& domain);
    QString FailureText(const DirectoryAnswer& answer) const;
    QString m_server;
    QString m_failure;
    QHash<QString, int> m_rights;
    quint64 m_generation = 0;
    quint64 m_pending = 0;
};

} // namespace hf::profiles
