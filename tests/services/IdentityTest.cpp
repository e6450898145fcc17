// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Identity.h"
#include "services/modConst.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace hf;

TEST(Identity, RecordedUserNameFromLogonData) {
    const QString longName(60, QLatin1Char('n'));
    // A server equal to the computer name (compared without case) or an empty one gives the plain
    // login, and the domain is then ignored. Any other server gives DOMAIN\login. An empty login
    // gives "PC " plus the computer name.
    const struct { const char* login; const char* comp; const char* server; const char* domain; QString expected; } cases[] = {
        {"anna", "ws1", "ws1", "", "anna"},                          // local logon
        {"anna", "ws1", "WS1", "FIRMA", "anna"},                     // names compare without case
        {"anna", "ws1", "dc.firma.de", "FIRMA", "FIRMA\\anna"},      // directory logon
        {"", "ws1", "ws1", "", "PC ws1"},                            // nobody logged on
        {"anna", "", "", "", "anna"},                                // no workstation data at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeWinBenutzer(QString::fromLatin1(c.login), QString::fromLatin1(c.comp),
                                     QString::fromLatin1(c.server), QString::fromLatin1(c.domain)), c.expected)
            << c.login << "/" << c.server;
    const QString cut = ComposeWinBenutzer(longName, QStringLiteral("ws1"), QStringLiteral("dc"), QStringLiteral("FIRMA"));
    // Sixty n's plus "FIRMA\" make 66 characters, cut to 50, so the limit applies after the domain
    // prefix is added.
    EXPECT_EQ(cut, (QStringLiteral("FIRMA\\") + longName).left(50));
    EXPECT_EQ(cut.size(), 50);
}

TEST(Identity, LocalUserAndActingUser) {
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    clsHorafluxUserInfo info;
    // The current account's name comes from the password database and is cut to 50 characters, as
    // composed names are.
    EXPECT_EQ(info.GetWinBenutzer(), QString::fromLocal8Bit(pw->pw_name).left(50));
    char host[256] = {};
    // Passing sizeof host - 1 keeps the last byte zero, since gethostname need not terminate a
    // truncated name.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(info.GetCompName(), QString::fromLocal8Bit(host));
    info.ForceDifferentUser(QStringLiteral("FIRMA\\bert"));
    EXPECT_EQ(info.GetWinBenutzer(), QStringLiteral("FIRMA\\bert"));
}

TEST(Identity, LoginDefsRange) {
    // An empty text gives the defaults 1000 to 60000. The second text shows that a commented line
    // is ignored, tabs and leading spaces are accepted, and other keys are skipped.
    const UidRange defaults = ParseLoginDefs(QString());
    EXPECT_EQ(defaults.min, 1000u);
    EXPECT_EQ(defaults.max, 60000u);
    const UidRange r = ParseLoginDefs(QStringLiteral("# UID_MIN 7\nUID_MIN\t\t 500\nMAIL_DIR /var/mail\n  UID_MAX 30000\n"));
    EXPECT_EQ(r.min, 500u);
    EXPECT_EQ(r.max, 30000u);
}

TEST(Identity, OnlyLoginAccountsWithoutComputerAccounts) {
    const QList<Account> accounts = {{"root", 0}, {"daemon", 1}, {"anna", 1000}, {"WS1$", 1001},
                                     {"bert", 1500}, {"nobody", 65534}, {"carl", 999}};
    // A uid of 1000 itself is kept. The names excluded are carl at 999, nobody at 65534, the
    // system uids, and WS1$ for its trailing $ despite its uid of 1001.
    EXPECT_EQ(FilterLoginAccounts(accounts, {1000, 60000}), (QStringList{"anna", "bert"}));
    const QStringList local = clsLocalUserInfo().EnumUsers();
    for (const QString& n : local)
        EXPECT_FALSE(n.endsWith(QLatin1Char('$'))) << n.toStdString();
    EXPECT_EQ(clsLocalUserInfo().EnumUsers(QStringLiteral("\\\\") + GetCompName()), local);
}

TEST(Identity, ServerNames) {
    EXPECT_EQ(NormalizeServerName(QString()), QString());
    EXPECT_EQ(NormalizeServerName(QStringLiteral("dc1")), QStringLiteral("\\\\dc1"));
    EXPECT_EQ(NormalizeServerName(QStringLiteral("\\\\dc1")), QStringLiteral("\\\\dc1"));
}

namespace {
// A directory that counts how often it is asked.
class FakeDirectory : public DirectoryService {
public:
    // m_asked points at the test's own counter, so counts carry over when one fake replaces
    // another; that int must outlive the fake. configured() is true exactly when a controller
    // answer was given.
    FakeDirectory(int* asked, std::optional<QString> pdc, bool directoryUser = false)
        : m_asked(asked), m_pdc(std::move(pdc)), m_directoryUser(directoryUser) {}
    bool configured() const override { return m_pdc.has_value(); }
    QString domainName() const override { return QStringLiteral("FIRMA"); }
    QString logonServer() const override { return QStringLiteral("dc1"); }
    bool isDirectoryUser(const QString&) const override { return m_directoryUser; }
    std::optional<QString> primaryController(const QString&, const QString&) override {
        ++*m_asked;
        return m_pdc;
    }
    // A machine account is included so the tests can see that callers drop names ending in $.
    std::optional<QStringList> enumUsers(const QString&) override {
        return QStringList{QStringLiteral("anna"), QStringLiteral("WS7$")};
    }

private:
    int* m_asked;
    std::optional<QString> m_pdc;
    bool m_directoryUser;
};
} // namespace

TEST(Identity, NoDirectoryGivesNoControllerAndTheFailureIsRemembered) {
    ResetPDCStatus();
    SetDirectoryService(nullptr);  // the default: nothing configured in a fresh account
    EXPECT_FALSE(Directory().configured());
    EXPECT_EQ(GetPDCName(), QString());

    int asked = 0;
    ResetPDCStatus();
    SetDirectoryService(std::make_unique<FakeDirectory>(&asked, std::nullopt));
    EXPECT_EQ(GetPDCName(QStringLiteral("FIRMA")), QString());
    EXPECT_EQ(GetPDCName(QStringLiteral("FIRMA")), QString());
    // The nullopt answer is cached until ResetPDCStatus, so the second lookup asks nobody.
    EXPECT_EQ(asked, 1) << "a failed lookup is not repeated";

    ResetPDCStatus();
    SetDirectoryService(std::make_unique<FakeDirectory>(&asked, QStringLiteral("\\\\dc1")));
    EXPECT_EQ(GetPDCName(), QStringLiteral("\\\\dc1"));
    // dc1 without backslashes still matches the controller, and WS7$ is filtered out.
    EXPECT_EQ(clsLocalUserInfo().EnumUsers(QStringLiteral("dc1")), QStringList{QStringLiteral("anna")});
    SetDirectoryService(nullptr);
    ResetPDCStatus();
}

TEST(Identity, UnreachableServerRaisesEnumUsersError) {
    SetDirectoryService(nullptr);
    try {
        // With no service installed and a server other than this computer, EnumUsers throws
        // IdentityError instead of returning an empty list.
        clsLocalUserInfo().EnumUsers(QStringLiteral("elsewhere"));
        FAIL() << "no error";
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.source, QStringLiteral("EnumUsers"));
        EXPECT_TRUE(e.description.startsWith(QStringLiteral("Error enumerating user ")));
    }
}

TEST(Identity, DirectoryLogonGivesTheDomainForm) {
    int asked = 0;
    SetDirectoryService(std::make_unique<FakeDirectory>(&asked, QStringLiteral("\\\\dc1"), true));
    const clsLocalUserInfo info;
    EXPECT_EQ(info.LogonServer(), QStringLiteral("dc1"));
    EXPECT_EQ(info.LogonDomain(), QStringLiteral("FIRMA"));
    EXPECT_EQ(clsHorafluxUserInfo().GetWinBenutzer(), (QStringLiteral("FIRMA\\") + info.UserName()).left(50));
    clsHorafluxUserInfo acting;
    acting.ForceDifferentUser(QStringLiteral("bert"));
    // ForceDifferentUser overrides the directory form: the forced name is used exactly as given.
    EXPECT_EQ(acting.GetWinBenutzer(), QStringLiteral("bert"));
    SetDirectoryService(nullptr);
    // Once the service is removed, the logon server falls back to the computer's own name.
    EXPECT_EQ(clsLocalUserInfo().LogonServer(), clsLocalUserInfo().ComputerName());
}
