// SPDX-License-Identifier: GPL-3.0-or-later
// The resource view of Profiles on a large directory: from the click on "Net" to the
// filled list, once with no account holding a profile (every profile is created) and
// once with all of them holding one. Runs offscreen against a throwaway slapd
// (scripts/ldap-test-server.sh with HORAFLUX_LDAP_PEOPLE=10000) on the file or on a
// database server.
#include "services/LdapDirectory.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/QtUserInterface.h"
#include "store/AccountProfiles.h"
#include "store/clsDatabase.h"
#include "ui/ucrRightViewRessource.h"
#include "services/LocalTimeZone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace hf;

namespace {

// Takes the samples by value, sorts them and returns the element at index size/2. For an even
// count this is the upper of the two middle values: {3,1,2,5} sorts to {1,2,3,5}, and index 2
// gives 3. An empty vector gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times one click from start to filled list. Between Busy() checks it processes events, waiting at
// most 50 ms each pass, so work delivered through the event loop can finish. The result is in
// milliseconds.
double clickToList(profiles::ucrRightViewRessource& view) {
    QElapsedTimer t;
    t.start();
    view.ShowNetworkRessources();
    while (view.Busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // This must be set before QApplication is constructed, because the platform plugin is chosen
    // during construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    hf::PinLocalTimeZone();  // as the programs do
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    // Settings now go to test locations, so SaveDirectorySettings below writes there.
    QStandardPaths::setTestModeEnabled(true);   // never the real settings
    SetProgram(Program::Profiles);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    int runs = 5;
    QString location;
    // A flag with no value after it is ignored. The --runs value is raised to at least 1, so
    // "--runs 0" or a non-number gives 1.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--odbc") && i + 1 < args.size())
            location = args[++i];
    }
    DirectorySettings s;
    s.uri = qEnvironmentVariable("HORAFLUX_TEST_LDAP_URI");
    s.baseDn = qEnvironmentVariable("HORAFLUX_TEST_LDAP_BASE");
    s.bindDn = qEnvironmentVariable("HORAFLUX_TEST_LDAP_BINDDN");
    s.bindPassword = qEnvironmentVariable("HORAFLUX_TEST_LDAP_PASSWORD");
    s.timeoutSeconds = 30;
    // If the directory settings are not configured, the program exits with code 2 before touching
    // any database.
    if (!s.configured()) {
        std::fprintf(stderr, "start scripts/ldap-test-server.sh first (HORAFLUX_TEST_LDAP_URI)\n");
        return 2;
    }
    SaveDirectorySettings(s);
    QtUserInterface ui;
    QTemporaryDir dir;
    // With no --odbc location, the file lives in the temporary directory and is removed when dir
    // goes out of scope at the end of main.
    if (location.isEmpty())
        location = dir.filePath(QStringLiteral("bench.mdb"));
    auto db = std::make_shared<clsDatabase>();
    db->SetDatabasePath(location);
    if (!db->isConnected()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 3;
    }
    SetCurrentDatabase(db);
    // Deletes every rule and rights row whose Anwender starts with HORAFLUX, which returns the
    // store to the state with no profiles.
    const auto clear = [&db] {
        db->ExecSQL(QStringLiteral("DELETE FROM Regeln WHERE Anwender LIKE 'HORAFLUX%'"));
        db->ExecSQL(QStringLiteral("DELETE FROM AnwenderRechte WHERE Anwender LIKE 'HORAFLUX%'"));
    };
    clear();

    std::vector<double> directory;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // Each run reads the whole directory once, and only the first run prints the account and
        // page counts.
        const DirectoryAnswer a = AskDirectory(s, true);
        directory.push_back(double(t.nsecsElapsed()) / 1e6);
        if (r == 0)
            out << "directory: " << a.accounts.size() << " person accounts in " << a.pages << " pages\n";
    }
    {
        // The store's part alone: matching the accounts to the profiles (all known now).
        const DirectoryAnswer a = AskDirectory(s, true);
        QStringList names;
        for (const QString& n : a.accounts)
            names << DirectoryProfileName(s.logonDomain(), n);
        QList<AccountRow> rows;
        // Creating profiles for all names first means MatchAccounts is timed against existing
        // profiles. clear() removes them afterwards.
        SyncAccounts(*db, names, QString(), db->NewProfilesRights(), rows);
        std::vector<double> match;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            MatchAccounts(*db, names);
            match.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        out << QStringLiteral("  matching to profiles alone  %1 ms\n").arg(median(match), 8, 'f', 1);
        clear();
    }
    profiles::ucrRightViewRessource view;
    view.Initialize(nullptr, nullptr);
    view.resize(800, 600);
    view.show();
    std::vector<double> none, all;
    // Because clear() runs before each pair, the first click finds no profiles. The second click
    // then finds the ones the first click left behind.
    for (int r = 0; r < runs; ++r) {
        clear();
        none.push_back(clickToList(view));
        all.push_back(clickToList(view));
    }
    // A location containing "ODBC;" in any letter case is reported as PostgreSQL, anything else as
    // file. The row count comes from the last click.
    out << "back end: " << (location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive) ? "PostgreSQL" : "file")
        << ", rows shown: " << view.model()->rowCount() << ", median of " << runs << " runs\n";
    out << QStringLiteral("  directory read alone        %1 ms\n").arg(median(directory), 8, 'f', 1);
    out << QStringLiteral("  click to list, no profiles  %1 ms\n").arg(median(none), 8, 'f', 1);
    out << QStringLiteral("  click to list, all profiles %1 ms\n").arg(median(all), 8, 'f', 1);
    out.flush();
    // Removes the bench's profiles, stores empty directory settings and drops the current database
    // before exiting.
    clear();
    SaveDirectorySettings(DirectorySettings{});
    SetCurrentDatabase(nullptr);
    return 0;
}
