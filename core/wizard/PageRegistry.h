// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace hf {

class WizardPage;

// Makes pages from their type names (the wizard's step lists and the options dialogs).
class PageRegistry {
public:
    using Factory = std::function<WizardPage*(QWidget* parent)>;

    static PageRegistry& instance();
    // False when the name is taken already (the first registration stays).
    bool Register(const QString& typeName, Factory factory);
    // Replaces a registration (a program's own page of a shared name).
    void Replace(const QString& typeName, Factory factory);
    bool Contains(const QString& typeName) const;
    // Null when the type is unknown.
    WizardPage* Create(const QString& typeName, QWidget* parent) const;
    QStringList TypeNames() const;

private:
    PageRegistry() = default;
    QList<QPair<QString, Factory>> m_factories;
};

// Registers the pages of the set-up wizard; the Profiles program gets its own
// "ucrSettings" page. Safe to call more than once.
void RegisterWizardPages();

} // namespace hf
