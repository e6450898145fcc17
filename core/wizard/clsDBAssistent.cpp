// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsDBAssistent.h"
#include "PageRegistry.h"
#include "WizardStore.h"
#include "frmAssistent.h"
#include "DatabaseWizardStore.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/Trace.h"

#include <QEventLoop>

namespace hf {

// Indexes 6 and 8 are both ucrEnd, so each path ends on its own end page.
// ucrDBSettingsOpen::kChoiceStep (1) and ucrDBCreateOpen::kOpenStep (7) name positions in this
// list, so the list order must match them.
QStringList WizardSteps(Program program) {
    if (program == Program::Profiles)
        return {QStringLiteral("ucrDBSettingsOpen"), QStringLiteral("ucrEnd")};
    // 2..6 create a database, 7..8 open one; step 1 chooses the path.
    return {QStringLiteral("ucrStartAssistent"), QStringLiteral("ucrDBCreateOpen"),
            QStringLiteral("ucrDatabaseProtection"), QStringLiteral("ucrSettings"),
            QStringLiteral("ucrRegeln"), QStringLiteral("ucrVorgaben"), QStringLiteral("ucrEnd"),
            QStringLiteral("ucrDBSettingsOpen"), QStringLiteral("ucrEnd")};
}

std::unique_ptr<frmAssistent> MakeWizard(WizardStore* store, Program program, QWidget* owner) {
    // Registration comes before the first AddStep, which creates pages by type name through the
    // registry.
    RegisterWizardPages();
    auto frame = std::make_unique<frmAssistent>(owner);
    frame->SetTagObject(store);
    for (const QString& type : WizardSteps(program))
        frame->AddStep(type);
    return frame;
}

namespace {
// The runner starts out empty, which means the real frame runs.
clsDBAssistent::Runner& runner() {
    static clsDBAssistent::Runner r;
    return r;
}
} // namespace

void clsDBAssistent::SetRunner(Runner r) { runner() = std::move(r); }

clsDBAssistent::clsDBAssistent(std::shared_ptr<WizardStore> store) : m_store(std::move(store)) {}
clsDBAssistent::~clsDBAssistent() = default;

namespace {

// What a cancelled wizard must leave as it found: the remembered location and the
// program's store.
class SetUpUndo {
public:
    // Taken before the wizard runs: the remembered database location and the program's current
    // store.
    SetUpUndo()
        : m_section(SettingWriteSection(QString::fromLatin1(Key::Datenbank))),
          m_location(ReadSetting(kApplication, m_section, QString::fromLatin1(Key::Datenbank))),
          m_store(CurrentDatabase()) {}

    // An empty remembered location means there was none, so the key is deleted rather than written
    // empty. The old store comes back only if the wizard's own database became current; a store
    // made current by other code is kept.
    void run(const std::shared_ptr<clsDatabase>& database, DatabaseWizardStore* store) {
        if (m_location.isEmpty())
            DeleteSetting(kApplication, m_section, QString::fromLatin1(Key::Datenbank));
        else
            SaveSetting(kApplication, m_section, QString::fromLatin1(Key::Datenbank), m_location);
        if (database && CurrentDatabase() == database)
            SetCurrentDatabase(m_store);   // a program that keeps its store ignores null
        if (store)
            store->DiscardCreated();
    }

private:
    QString m_section;
    QString m_location;
    std::shared_ptr<clsDatabase> m_store;
};

} // namespace

void clsDBAssistent::Show(int modal, QObject* owner) {
    FuncTrace t("clsDBAssistent.Show");
    SetUpUndo undo;
    // Cancelled is cancelled at any step: no remembered location, no half-made file.
    struct OnCancel {
        clsDBAssistent& self;
        SetUpUndo& undo;
        // The destructor runs on every exit from Show, the runner branch and exceptions included.
        // So anything short of a finished wizard is undone.
        ~OnCancel() {
            if (!self.m_ok)
                undo.run(self.m_database, dynamic_cast<DatabaseWizardStore*>(self.m_store.get()));
        }
    } onCancel{*this, undo};
    m_ok = false;
    // The runner is used only with m_database set. The constructor that takes a WizardStore leaves
    // m_database null, so the real frame runs.
    if (runner() && m_database) {
        m_ok = runner()(*m_database, PageTypes(CurrentProgram()), modal, owner);
        return;
    }
    // An owner that is not a widget gives a frame without a parent.
    std::unique_ptr<frmAssistent> frame = MakeWizard(m_store.get(), CurrentProgram(), qobject_cast<QWidget*>(owner));
    frame->SetStep(0);
    if (modal == 1) {
        frame->exec();
    } else {
        // Not modal to the application, but the caller still waits for the result.
        frame->setModal(false);
        // A local loop blocks Show until the frame emits finished, which accept and reject both
        // cause.
        QEventLoop loop;
        QObject::connect(frame.get(), &QDialog::finished, &loop, &QEventLoop::quit);
        frame->show();
        frame->raise();
        loop.exec();
    }
    // IsOK is true only after Fertigstellen passed the last page's Validate.
    m_ok = frame->IsOK();
}

} // namespace hf
