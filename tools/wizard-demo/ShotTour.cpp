// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShotTour.h"
#include "ShotKit.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "wizard/DatabaseWizardStore.h"
#include "wizard/PageRegistry.h"
#include "wizard/SmallWindows.h"
#include "wizard/WizardPages.h"
#include "services/ui/QtUserInterface.h"
#include "wizard/clsDBAssistent.h"
#include "wizard/frmAssistent.h"
#include "store/ui/ChooseODBCSource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <cstdio>

namespace hf {
namespace {

// Holds the output folder, the language and a running count, so the pictures sort in the order
// they were taken.
class Tour {
public:
    Tour(QString dir, QString lang) : m_dir(std::move(dir)), m_lang(std::move(lang)) {}

    void shot(QWidget* w, const QString& name) {
        w->show();
        w->raise();
        w->activateWindow();
        // The count is raised before use and padded to two digits. The first picture is, for
        // example, "dir/de-01-step0-ucrStartAssistent.png".
        shots::Shoot(w, QStringLiteral("%1/%2-%3-%4.png").arg(m_dir, m_lang).arg(++m_count, 2, 10, QLatin1Char('0')).arg(name));
        // After each picture, the widget's tab order is printed next to its name.
        printTabOrder(w, name);
    }

    // The walk follows the focus chain from `w` and lists only widgets that are visible, enabled
    // and reachable by Tab. It stops on returning to `w` or after 200 steps; unnamed widgets add
    // empty entries.
    static void printTabOrder(QWidget* w, const QString& name) {
        QStringList chain;
        QWidget* start = w;
        QWidget* next = w->nextInFocusChain();
        for (int guard = 0; next && next != start && guard < 200; ++guard, next = next->nextInFocusChain())
            if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
                chain << next->objectName();
        std::printf("%s: %s\n", qPrintable(name), qPrintable(chain.join(QStringLiteral(" > "))));
    }

    template <class W = QWidget>
    static W* find(QWidget* root, const char* name) {
        return root->findChild<W*>(QString::fromLatin1(name));
    }
    // A missing or differently typed child is skipped without notice, as in `type`.
    static void click(QWidget* root, const char* name) {
        if (auto* b = find<QAbstractButton>(root, name))
            b->click();
    }
    static void type(QWidget* root, const char* name, const QString& text) {
        if (auto* e = find<QLineEdit>(root, name))
            e->setText(text);
    }

private:
    QString m_dir;
    QString m_lang;
    int m_count = 0;
};

// Hints and messages become pictures instead of blocking the tour.
class TourUi : public QtUserInterface {
public:
    explicit TourUi(Tour& tour) : m_tour(tour) {}
    // Each message is written to stderr with its title and answered with Msg::Ok, so the tour goes
    // on without a dialog.
    int showMessage(const QString& prompt, int, const QString& title) override {
        std::fprintf(stderr, "message [%s]: %s\n", qPrintable(title), qPrintable(prompt));
        return Msg::Ok;
    }
    // Each tip becomes a numbered picture of an frmTip filled with its name and text.
    void showTip(const QString& name, const QString& text) override {
        frmTip tip;
        tip.Prepare(name, text);
        m_tour.shot(&tip, QStringLiteral("frmTip"));
    }
    // No password is given, and the answer is always false.
    bool askPassword(const QString&, QString&, bool&) override { return false; }

private:
    Tour& m_tour;
};

void walkCreateAndOpen(Tour& tour, const QString& home) {
    // The database goes into a "Daten" folder under the sandbox home.
    const QString file = home + QStringLiteral("/Daten/Horaflux.mdb");
    clsDBAssistent assistant;
    auto frame = MakeWizard(assistant.Store(), Program::TimeSheet, nullptr);
    QWidget* w = frame.get();
    // Step 0 walks the pages for creating a database. Step 1, further down, walks the pages for
    // opening one.
    frame->SetStep(0);
    tour.shot(w, QStringLiteral("step0-ucrStartAssistent"));
    Tour::click(w, "cmdNext");
    tour.shot(w, QStringLiteral("step1-ucrDBCreateOpen"));
    Tour::click(w, "cmdNext");
    // The manual option is chosen and both password fields get the same text before the picture.
    Tour::click(w, "optManual");
    Tour::type(w, "txtPwd1", QStringLiteral("geheim"));
    Tour::type(w, "txtPwd2", QStringLiteral("geheim"));
    tour.shot(w, QStringLiteral("step2-ucrDatabaseProtection"));
    Tour::click(w, "cmdNext");
    // The database path is set on the settings page before its picture, so the page shows this
    // file.
    w->findChild<ucrSettings*>(QStringLiteral("ucrSettings"))->SetDatabase(file);
    tour.shot(w, QStringLiteral("step3-ucrSettings"));
    Tour::click(w, "cmdNext");
    tour.shot(w, QStringLiteral("step4-ucrRegeln"));
    if (auto* land = Tour::find<QComboBox>(w, "objLand"); land && land->count() > 1) {
        land->setCurrentIndex(1);
        // setCurrentIndex does not emit `activated`, which Qt sends only for user choices. The
        // signal is emitted by hand so the state list follows the country.
        emit land->activated(1);
        if (auto* state = Tour::find<QComboBox>(w, "objBundesland"); state && state->count() > 2)
            state->setCurrentIndex(2);
    }
    Tour::click(w, "chkOvertimeRestricted");
    tour.shot(w, QStringLiteral("step4-ucrRegeln-land"));
    // The self-employed page gets its own picture. The employee option is chosen again before
    // "next", so the following steps run as an employee.
    Tour::click(w, "optSelbststaendig");
    tour.shot(w, QStringLiteral("step4-ucrRegeln-selbststaendig"));
    Tour::click(w, "optAngestellter");
    Tour::click(w, "cmdNext");
    tour.shot(w, QStringLiteral("step5-ucrVorgaben"));
    Tour::click(w, "cmdNext");
    tour.shot(w, QStringLiteral("step6-ucrEnd"));
    frame->SetStep(1);
    // The second pass chooses "open" instead of "create".
    Tour::click(w, "optOpen");
    Tour::click(w, "cmdNext");
    tour.shot(w, QStringLiteral("step7-ucrDBSettingsOpen"));
    Tour::click(w, "cmdNext");
    tour.shot(w, QStringLiteral("step8-ucrEnd"));
    frame->hide();
    // The database the assistant used is closed before the next windows.
    assistant.GetDatabase()->CloseDatabase();
}

void walkProfiles(Tour& tour) {
    // The program is set to Profiles and the pages are registered again, so MakeWizard builds the
    // Profiles wizard. The end of the function restores TimeSheet and its pages.
    SetProgram(Program::Profiles);
    RegisterWizardPages();
    clsDBAssistent assistant;
    auto frame = MakeWizard(assistant.Store(), Program::Profiles, nullptr);
    frame->SetStep(0);
    tour.shot(frame.get(), QStringLiteral("profiles-step0-ucrDBSettingsOpen"));
    frame->hide();
    profiles::ucrSettings page;
    // The settings page is shown alone, with margins, outside any wizard.
    page.Initialize(nullptr, nullptr);
    page.setContentsMargins(12, 12, 12, 12);
    tour.shot(&page, QStringLiteral("profiles-ucrSettings"));
    SetProgram(Program::TimeSheet);
    RegisterWizardPages();
}

void smallWindows(Tour& tour, const QString& home) {
    frmPassword password;
    // The password window shows the tour's database path.
    password.SetDatabaseText(home + QStringLiteral("/Daten/Horaflux.mdb"));
    tour.shot(&password, QStringLiteral("frmPassword"));
    frmSplash splash;
    tour.shot(&splash, QStringLiteral("frmSplash"));
    frmODBCSource odbc;
    tour.shot(&odbc, QStringLiteral("frmODBCSource"));
}

} // namespace

int RunShotTour(const QString& dir, const QString& lang) {
    // The output folder is made before the sandbox. Sandbox(false) leaves the platform unchanged.
    QDir().mkpath(dir);
    // The tour writes settings and a database of its own, never the user's.
    shots::Sandbox home(false);
    // "en" gives 9 and every other tag gives 7, the same numbers as shots::Languages. The setting
    // is written in both sections.
    SaveSetting(kApplication, kSharedSection, QStringLiteral("language"), lang == QLatin1String("en") ? QStringLiteral("9") : QStringLiteral("7"));
    SaveSetting(kApplication, QStringLiteral("ZU-Vuvaduza"), QStringLiteral("language"), lang == QLatin1String("en") ? QStringLiteral("9") : QStringLiteral("7"));
    // The locale follows the same choice: the United Kingdom for "en", Germany otherwise.
    QLocale::setDefault(lang == QLatin1String("en") ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                                    : QLocale(QLocale::German, QLocale::Germany));
    Tour tour(dir, lang);
    // Created after the Tour it refers to, so messages and tips become pictures of this tour.
    TourUi ui(tour);
    walkCreateAndOpen(tour, home.path());
    walkProfiles(tour);
    smallWindows(tour, home.path());
    ReleaseGlobals();
    // The store goes before the application does.
    SetProgram(Program::Watcher);
    SetCurrentDatabase(nullptr);
    return 0;
}

} // namespace hf
