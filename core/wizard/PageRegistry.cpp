// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageRegistry.h"
#include "PageProtocol.h"
#include "WizardPages.h"
#include "services/modConst.h"

namespace hf {

// A function-local static: it is built on the first call and shared by every caller after that.
PageRegistry& PageRegistry::instance() {
    static PageRegistry registry;
    return registry;
}

// Checks the name before appending, so a second Register of a name keeps the first factory.
// Entries keep their insertion order, which TypeNames() returns.
bool PageRegistry::Register(const QString& typeName, Factory factory) {
    if (Contains(typeName))
        return false;
    m_factories.append({typeName, std::move(factory)});
    return true;
}

// An existing entry keeps its position in the list and only gets the new factory; an unknown name
// is appended at the end.
void PageRegistry::Replace(const QString& typeName, Factory factory) {
    for (auto& entry : m_factories)
        if (entry.first == typeName) {
            entry.second = std::move(factory);
            return;
        }
    m_factories.append({typeName, std::move(factory)});
}

bool PageRegistry::Contains(const QString& typeName) const {
    for (const auto& entry : m_factories)
        if (entry.first == typeName)
            return true;
    return false;
}

// A linear search that uses the first matching name and hands it the caller's parent. It returns
// null when no entry matches.
WizardPage* PageRegistry::Create(const QString& typeName, QWidget* parent) const {
    for (const auto& entry : m_factories)
        if (entry.first == typeName)
            return entry.second(parent);
    return nullptr;
}

QStringList PageRegistry::TypeNames() const {
    QStringList names;
    for (const auto& entry : m_factories)
        names << entry.first;
    return names;
}

namespace {
template <class Page>
PageRegistry::Factory make() {
    // Each registered page type needs a constructor that takes the parent QWidget* alone.
    return [](QWidget* parent) -> WizardPage* { return new Page(parent); };
}
} // namespace

// Replace is used throughout, so a repeated call overwrites these eight names in place instead of
// failing or adding duplicates.
void RegisterWizardPages() {
    PageRegistry& r = PageRegistry::instance();
    r.Replace(QStringLiteral("ucrStartAssistent"), make<ucrStartAssistent>());
    r.Replace(QStringLiteral("ucrDBCreateOpen"), make<ucrDBCreateOpen>());
    r.Replace(QStringLiteral("ucrDatabaseProtection"), make<ucrDatabaseProtection>());
    r.Replace(QStringLiteral("ucrDBSettingsOpen"), make<ucrDBSettingsOpen>());
    r.Replace(QStringLiteral("ucrRegeln"), make<ucrRegeln>());
    r.Replace(QStringLiteral("ucrVorgaben"), make<ucrVorgaben>());
    r.Replace(QStringLiteral("ucrEnd"), make<ucrEnd>());
    // The same "ucrSettings" name gets a different page type depending on the running program, so
    // the step lists need no change.
    if (CurrentProgram() == Program::Profiles)
        r.Replace(QStringLiteral("ucrSettings"), make<profiles::ucrSettings>());
    else
        r.Replace(QStringLiteral("ucrSettings"), make<ucrSettings>());
}

} // namespace hf
