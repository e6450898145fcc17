// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "OptionPage.h"
#include "services/Localize.h"

// Forward declarations are enough because the classes below only keep pointers to these types.
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace hf::watcher {

// Screen saver as pause.
class ucrScreenSaverControl : public OptionPage {
    Q_OBJECT
public:
    explicit ucrScreenSaverControl(QWidget* parent = nullptr);
    QString StepName() const override { return QStringLiteral("Bildschirmschoner"); }
    void Initialize() override;
    bool Save() override;
    void SetBackColor(const QColor& color) override;
    // Public pointers to controls the constructor creates; their parents own them, and they are
    // non-null once construction is done.
    QCheckBox* chkScreenSaverAsPause;
    QCheckBox* chkAwayQuestion;
    QSpinBox* objAwayQuestion;   // minutes
    QSpinBox* objLongAbsence;    // hours, 0: off

private:
    // m_frame and m_away are the two group boxes, and SetBackColor colours both of them.
    QGroupBox* m_frame;
    QGroupBox* m_away;
    QLabel* m_note;
    clsLocalize m_localize;
};

// The project dialog after start, pauses as entries, the project reminder.
class ucrLoggingControl : public OptionPage {
    Q_OBJECT
public:
    explicit ucrLoggingControl(QWidget* parent = nullptr);
    // Both this page and ucrVarianzControl report "Template" as their step name.
    QString StepName() const override { return QStringLiteral("Template"); }
    void Initialize() override;
    bool Save() override;
    void SetBackColor(const QColor& color) override;
    QCheckBox* chkAfterStart;
    QCheckBox* chkExternPauseLogging;
    QCheckBox* chkProjectReminder;
    QSpinBox* objProjectReminder;   // minutes

private:
    QGroupBox* m_frame;
    clsLocalize m_localize;
};

// Accuracy of the recorded times.
class ucrVarianzControl : public OptionPage {
    Q_OBJECT
public:
    explicit ucrVarianzControl(QWidget* parent = nullptr);
    QString StepName() const override { return QStringLiteral("Template"); }
    void Initialize() override;
    bool Save() override;
    // Does nothing, so this page keeps its default palette whatever colour the host passes.
    void SetBackColor(const QColor&) override {}
    // Index i is the CheckVarianz value i, and only index 3 enables objUserVarianz.
    QRadioButton* chkVarianz[4];
    QSpinBox* objUserVarianz;       // minutes

private:
    // Enables objUserVarianz exactly when chkVarianz[3] is checked; the constructor, Initialize
    // and every toggle call it.
    void updateEnabled();
    clsLocalize m_localize;
};

} // namespace hf::watcher
