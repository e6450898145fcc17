// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "PageProtocol.h"
#include "services/Localize.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace hf {

class WizardStore;

// The frame of the set-up wizard: black banner, the current page, and the buttons
// "Abbrechen", "< Zurück", "Weiter >" and "Fertigstellen".
class frmAssistent : public QDialog, public PageHost {
    Q_OBJECT
public:
    explicit frmAssistent(QWidget* parent = nullptr);
    ~frmAssistent() override;

    void SetTagObject(WizardStore* tag) { m_tag = tag; }
    WizardStore* TagObject() const { return m_tag; }

    // Makes a page of that registered type and appends it; false when it cannot be made.
    bool AddStep(const QString& typeName);
    // Moves to the step if the current page lets it go (see Validate in PageProtocol).
    void SetStep(int index) override;
    // The page at that position, or null beyond the end.
    WizardPage* GetStep(int index) const;
    int CurrentStep() const { return m_current; }
    int StepCount() const { return int(m_pages.size()); }
    QString StepType(int index) const { return m_types.value(index); }
    void SetCaption(const QString& text);
    bool IsOK() const { return m_ok; }

    void SetNextEnabled(bool on) override;
    void SetFinishEnabled(bool on) override;

signals:
    void stepChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool validateCurrent(bool forward);
    void finish();

    clsLocalize m_loc;
    WizardStore* m_tag = nullptr;
    QList<WizardPage*> m_pages;
    QStringList m_types;
    int m_current = -1;
    bool m_ok = false;
    bool m_guard = false;

    QLabel* m_txtName;
    QLabel* m_txtStep;
    QStackedWidget* m_stack;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdBack;
    QPushButton* m_cmdNext;
    QPushButton* m_cmdFertig;
};

} // namespace hf
