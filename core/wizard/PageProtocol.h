// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

namespace hf {

class WizardStore;

// The window a page runs in: the wizard frame, or an options dialog (which may ignore
// step changes). Pages redirect the wizard and switch its buttons through it.
class PageHost {
public:
    virtual ~PageHost() = default;
    virtual void SetStep(int index) = 0;
    virtual void SetNextEnabled(bool on) = 0;
    virtual void SetFinishEnabled(bool on) = 0;
};

// The host of pages outside the wizard (options and single-page dialogs): they have no
// steps, so a page's wish to move or switch buttons has no meaning there.
class FixedPageHost : public PageHost {
public:
    void SetStep(int) override {}
    void SetNextEnabled(bool) override {}
    void SetFinishEnabled(bool) override {}
};

// The protocol of every wizard step and options page.
class PageProtocol {
public:
    virtual ~PageProtocol() = default;

    // Banner text while the page is current.
    virtual QString StepName() const = 0;
    // Called each time the page becomes current; the first call takes the tag object
    // (the store; may be null outside the wizard) and loads the page's values.
    virtual void Initialize(WizardStore* tag, PageHost* frame) = 0;
    // Whether the page may be left in that direction. A page may move the wizard itself
    // (PageHost::SetStep) and then returns false.
    virtual bool Validate(bool bolForward) = 0;
    virtual void SetBackColor(const QColor& color) = 0;
    // Options pages only.
    virtual bool Save() { return true; }
    virtual void Load(WizardStore* store) { (void)store; }
};

// Base of the pages made of Qt widgets. The object name is the page's type name: it is
// the section of its texts in the language files.
class WizardPage : public QWidget, public PageProtocol {
    Q_OBJECT
public:
    explicit WizardPage(const QString& typeName, QWidget* parent = nullptr);
    QString TypeName() const { return objectName(); }
    // Frames, labels and option buttons take the colour; the default does just that.
    void SetBackColor(const QColor& color) override;
};

} // namespace hf
