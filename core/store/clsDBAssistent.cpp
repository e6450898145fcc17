/*
 * Hands this handle's connection to a wizard runner shared by the whole process. SetRunner
 * replaces the runner, and Show calls it with this handle's connection, the page names for the
 * running program and the window state, then stores its answer in m_ok. With no runner set, Show
 * only logs that and sets m_ok to false.
 */
#include "clsDBAssistent.h"
#include "clsDatabase.h"
#include "services/Trace.h"

namespace hf {
namespace {
// A function-local static, so SetRunner and every handle share one runner, which exists from its
// first use.
clsDBAssistent::Runner& runner() {
    static clsDBAssistent::Runner r;
    return r;
}
} // namespace

void clsDBAssistent::SetRunner(Runner r) { runner() = std::move(r); }

clsDBAssistent::clsDBAssistent() : m_db(std::make_shared<clsDatabase>()) {}

void clsDBAssistent::Show(int windowState, QObject* parent) {
    FuncTrace t("clsDBAssistent.Show");
    if (!runner()) {
        LogFunc(2, QStringLiteral("clsDBAssistent.Show"), QStringLiteral("Information: no wizard available"));
        m_ok = false;
        return;
    }
    m_ok = runner()(*m_db, PageTypes(CurrentProgram()), windowState, parent);
}

// Profiles gets two pages; every other program gets nine, with ucrEnd appearing twice.
QStringList clsDBAssistent::PageTypes(Program program) {
    if (program == Program::Profiles)
        return {QStringLiteral("ucrDBSettingsOpen"), QStringLiteral("ucrEnd")};
    return {QStringLiteral("ucrStartAssistent"), QStringLiteral("ucrDBCreateOpen"), QStringLiteral("ucrDatabaseProtection"),
            QStringLiteral("ucrSettings"),       QStringLiteral("ucrRegeln"),       QStringLiteral("ucrVorgaben"),
            QStringLiteral("ucrEnd"),            QStringLiteral("ucrDBSettingsOpen"), QStringLiteral("ucrEnd")};
}

} // namespace hf
