// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QDialog>
#include <QWidget>

class QListWidget;
class QGroupBox;

namespace hf {

// Fills list with the offered languages and selects the current one (else English,
// unless English is the first entry). Returns the ids in list order.
QList<int> FillLanguageList(QListWidget* list);

// Shows the language dialog (modal) when no language has been chosen yet, as the
// watcher and Profiles do while their main window initialises.
void AskLanguageIfNotChosen(QWidget* parent = nullptr);

// The language dialog "Spracheinstellungen": modal, one use; OK() tells whether a
// language was chosen.
class frmLocalize : public QDialog {
    Q_OBJECT
public:
    explicit frmLocalize(QWidget* parent = nullptr);
    bool OK() const { return m_ok; }
    QListWidget* languages() const { return m_list; }

public slots:
    void cmdOK_Click();

private:
    QListWidget* m_list;
    QList<int> m_ids;
    bool m_ok = false;
    clsLocalize m_localize;
};

// Options page of the time-sheet program: the language list in a frame. Follows the
// page protocol (StepName, Initialize, Validate, SetBackColor, Save).
class ucrHFLanguage : public QWidget {
    Q_OBJECT
public:
    explicit ucrHFLanguage(QWidget* parent = nullptr);
    QString StepName() const { return QStringLiteral("Template"); }
    void Initialize();
    bool Validate() { return true; }
    void SetBackColor(const QColor&) {}
    void Save();
    void Load() { Initialize(); }
    QListWidget* languages() const { return m_list; }

private:
    QGroupBox* m_frame;
    QListWidget* m_list;
    QList<int> m_ids;
    clsLocalize m_localize;
};

} // namespace hf
