// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ProjectBoxes.h"
#include "recording/SessionRecorder.h"
#include "services/Localize.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hf::watcher {

// The question on return from a long screen saver: was the time a pause, work on the
// current project, or work on another one? Not modal: recording goes on while it is open,
// and without an answer the watcher keeps the pause.
class frmAway : public QDialog {
    Q_OBJECT
public:
    explicit frmAway(QWidget* parent = nullptr);
    void Load(const ProjectSource& source, const QString& currentProject, const QDateTime& from, const QDateTime& to);

    SessionRecorder::AwayAnswer Answer() const;
    QString Projekt() const { return m_boxes.choice(); }
    QString WorkDesc() const;

    QRadioButton* optPause;
    QRadioButton* optWork;
    QRadioButton* optOther;
    ProjectBoxes* projects() { return &m_boxes; }
    QLineEdit* objWork;
    QPushButton* cmdOK;

signals:
    void answered();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void updateEnabled();
    ProjectBoxes m_boxes;
    QLabel* m_question;
    clsLocalize m_localize;
};

} // namespace hf::watcher
