// SPDX-License-Identifier: GPL-3.0-or-later
// The LDAP client against the throwaway slapd of scripts/ldap-test-server.sh (its
// environment names it; scripts/test.sh always starts it) and against servers that are
// not there or never answer.
#include "services/Identity.h"
#include "services/LdapDirectory.h"
#include "services/SettingKeys.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace hf;

namespace {

// The test directory's settings; nullopt (and the test skips) without its environment.
std::optional<DirectorySettings> testDirectory() {
    // Only the URI decides whether a test directory exists; the base, bind DN and password are
    // passed on as read, even when empty.
    const QString uri = qEnvironmentVariable("HORAFLUX_TEST_LDAP_URI");
    if (uri.isEmpty())
        return std::nullopt;
    DirectorySettings s;
    s.uri = uri;
    s.baseDn = qEnvironmentVariable("HORAFLUX_TEST_LDAP_BASE");
    s.bindDn = qEnvironmentVariable("HORAFLUX_TEST_LDAP_BINDDN");
    s.bindPassword = qEnvironmentVariable("HORAFLUX_TEST_LDAP_PASSWORD");
    s.timeoutSeconds = 3;
    return s;
}

// Declares a settings variable with the given name, plus a hidden optional named by appending Opt.
// GTEST_SKIP returns from the test body, so the dereference on the last line runs only when the
// optional holds a value. Use it as a statement inside a test body, and only once per scope for a
// given name.
#define REQUIRE_DIRECTORY(s)                                                                      \
    const auto s##Opt = testDirectory();                                                          \
    if (!s##Opt)                                                                                  \
        GTEST_SKIP() << "HORAFLUX_TEST_LDAP_URI is not set: start scripts/ldap-test-server.sh"; \
    DirectorySettings s = *s##Opt

// The destructor puts back the shared state these tests change: empty settings saved, no installed
// service, and the remembered controller lookup cleared. A test that stops early on an ASSERT
// still leaves the next test a clean start.
struct SettingsReset {
    ~SettingsReset() {
        SaveDirectorySettings(DirectorySettings{});
        SetDirectoryService(nullptr);
        ResetPDCStatus();
    }
};

} // namespace

TEST(DirectoryText, DomainAndPersonAccounts) {
    // The domain is the first dc component, upper-cased. "DC=Firma, DC=de" shows that keys match
    // without case and that a space after a comma is tolerated; a DN without any dc gives an empty
    // string.
    EXPECT_EQ(DomainFromBaseDn(QStringLiteral("ou=people,dc=example,dc=com")), QStringLiteral("EXAMPLE"));
    EXPECT_EQ(DomainFromBaseDn(QStringLiteral("DC=Firma, DC=de")), QStringLiteral("FIRMA"));
    EXPECT_EQ(DomainFromBaseDn(QStringLiteral("o=nothing")), QString());
    // Only the inetOrgPerson account counts as a person. A name ending in $, a Computer class
    // beside person, and a device are all rejected.
    const struct { const char* name; QStringList classes; bool person; } cases[] = {
        {"anna", {"inetOrgPerson", "posixAccount"}, true},
        {"ws01$", {"account", "posixAccount"}, false},        // Samba machine account
        {"PC17", {"top", "person", "user", "Computer"}, false},  // Active Directory computer
        {"printer", {"device"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPersonAccount(QString::fromLatin1(c.name), c.classes), c.person) << c.name;
}

TEST(DirectorySettingsStore, PasswordStoredEnciphered) {
    SettingsReset reset;
    DirectorySettings s;
    s.uri = QStringLiteral("ldap://dc.firma.de/");
    s.baseDn = QStringLiteral("dc=firma,dc=de");
    s.bindDn = QStringLiteral("cn=reader,dc=firma,dc=de");
    s.bindPassword = QStringLiteral("geheim'Wort");
    s.startTls = true;
    s.timeoutSeconds = 4;
    SaveDirectorySettings(s);
    // The raw stored value is read to prove the password is saved, but never in its typed form.
    const QString stored = ReadKey(QString::fromLatin1(Key::DirectoryBindPwd));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("geheim")));
    const DirectorySettings back = ReadDirectorySettings();
    EXPECT_EQ(back.bindPassword, s.bindPassword);
    EXPECT_TRUE(back.startTls);
    EXPECT_EQ(back.timeoutSeconds, 4);
    // Both values are derived on read: FIRMA comes from dc=firma in the base DN, and dc.firma.de
    // from the URI with its scheme and trailing slash dropped.
    EXPECT_EQ(back.logonDomain(), QStringLiteral("FIRMA"));
    EXPECT_EQ(back.host(), QStringLiteral("dc.firma.de"));
}

TEST(DirectoryClient, OutsideADomainNothingIsAsked) {
    SettingsReset reset;
    // These three calls set the empty state before the test runs; SettingsReset repeats them only
    // when the test ends.
    SaveDirectorySettings(DirectorySettings{});
    SetDirectoryService(nullptr);
    ResetPDCStatus();
    EXPECT_EQ(GetPDCName(), QString());
    EXPECT_FALSE(Directory().configured());
}

TEST(DirectoryClient, ReadsEveryPersonPastTheSizeLimit) {
    REQUIRE_DIRECTORY(s);
    // Both numbers come from the test server's environment. Having more people than the per-search
    // limit forces the client to fetch more than one page.
    const int people = qEnvironmentVariableIntValue("HORAFLUX_TEST_LDAP_PEOPLE");
    const int limit = qEnvironmentVariableIntValue("HORAFLUX_TEST_LDAP_SIZELIMIT");
    ASSERT_GT(people, limit) << "the directory must be larger than one page of results";
    const DirectoryAnswer a = AskDirectory(s, true, 500);
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    EXPECT_EQ(a.accounts.size(), people);
    EXPECT_GT(a.pages, 1);
    // Counting distinct names catches overlapping or repeated pages, which the size check alone
    // would miss.
    const QSet<QString> unique(a.accounts.begin(), a.accounts.end());
    EXPECT_EQ(unique.size(), people);
    EXPECT_TRUE(unique.contains(QStringLiteral("person0001")));
    // Names are zero-padded to four digits, so with 1200 people the last one is person1200.
    // Finding both it and person0001 shows that both ends were read.
    EXPECT_TRUE(unique.contains(QStringLiteral("person%1").arg(people, 4, 10, QLatin1Char('0'))));
    for (const QString& n : a.accounts) {
        EXPECT_FALSE(n.endsWith(QLatin1Char('$'))) << n.toStdString();
        EXPECT_FALSE(n.startsWith(QLatin1String("printer"))) << n.toStdString();
    }
    // The answering server is reported in the \\host form, matching the host of the test URI.
    EXPECT_EQ(a.server, QStringLiteral("\\\\127.0.0.1"));
}

TEST(DirectoryClient, WrongPasswordAndAnonymousReadNothing) {
    REQUIRE_DIRECTORY(s);
    DirectorySettings wrong = s;
    wrong.bindPassword = QStringLiteral("not it");
    const DirectoryAnswer a = AskDirectory(wrong, true);
    EXPECT_FALSE(a.ok);
    EXPECT_FALSE(a.error.isEmpty());
    EXPECT_TRUE(a.accounts.isEmpty());
    // The test directory lets only logged-on readers see accounts.
    DirectorySettings anonymous = s;
    anonymous.bindDn.clear();
    anonymous.bindPassword.clear();
    const DirectoryAnswer b = AskDirectory(anonymous, true);
    // Only the account list is checked here. An anonymous bind need not fail; it only has to
    // return no one.
    EXPECT_TRUE(b.accounts.isEmpty());
}

TEST(DirectoryClient, IdentityListsTheDirectoryThroughTheSettings) {
    REQUIRE_DIRECTORY(s);
    SettingsReset reset;
    SaveDirectorySettings(s);
    // With the service dropped and the cached lookup cleared, the calls below must work from the
    // saved settings alone.
    SetDirectoryService(nullptr);
    ResetPDCStatus();
    EXPECT_EQ(GetPDCName(), QStringLiteral("\\\\127.0.0.1"));
    EXPECT_EQ(Directory().domainName(), QStringLiteral("HORAFLUX"));
    // Listing users through the controller name reaches the same directory, so the count must
    // equal the number of people.
    const QStringList names = clsLocalUserInfo().EnumUsers(GetPDCName());
    EXPECT_EQ(names.size(), qEnvironmentVariableIntValue("HORAFLUX_TEST_LDAP_PEOPLE"));
}

// A directory that is not there, and one that takes the connection but never answers,
// both give up within the timeout; the failed lookup is remembered.
TEST(DirectoryClient, UnreachableAndSilentServersGiveUpQuickly) {
    SettingsReset reset;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port is read before closing, which leaves a port with very likely no listener, so
    // connecting is refused. The silent server accepts the connection but never answers.
    const quint16 closedPort = closed.serverPort();
    closed.close();
    for (const quint16 port : {silent.serverPort(), closedPort}) {
        DirectorySettings s;
        s.uri = QStringLiteral("ldap://127.0.0.1:%1/").arg(port);
        s.baseDn = QStringLiteral("dc=horaflux,dc=test");
        s.timeoutSeconds = 2;
        QElapsedTimer t;
        t.start();
        const DirectoryAnswer a = AskDirectory(s, true);
        EXPECT_FALSE(a.ok) << port;
        // The timeout is 2 s; 5000 ms leaves room for connecting and cleanup.
        EXPECT_LT(t.elapsed(), 5000) << port;
        // The same failure is then reached through the settings. The first GetPDCName waits, fails
        // and sets PDCFailed.
        SaveDirectorySettings(s);
        SetDirectoryService(nullptr);
        ResetPDCStatus();
        EXPECT_EQ(GetPDCName(), QString());
        EXPECT_TRUE(PDCFailed());
        t.restart();
        EXPECT_EQ(GetPDCName(), QString());   // remembered: no second wait
        // Under 200 ms shows that the second call made no new connection attempt.
        EXPECT_LT(t.elapsed(), 200);
    }
}
