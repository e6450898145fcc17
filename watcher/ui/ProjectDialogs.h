// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ProjectBoxes.h"
#include "services/Localize.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace hf::watcher {

// The greeting dialog after start: which work the day begins with.
class frmAfterStart : public QDialog {
    Q_OBJECT
public:
    explicit frmAfterStart(QWidget* parent = nullptr);
    // Before showing: the projects, the user's last project of today, the watcher's
    // current project, the profile's name and the hour for the greeting.
    void Load(const ProjectSource& source, const QString& lastProject, const QString& oldProject,
              const QString& userName, int hour);
    // After a night the watcher was left running: says where the day ended and the new
    // one began.
    void ShowLongAbsence(const QDateTime& from, const QDateTime& to);
    QString Note() const;

    bool IsOK() const { return m_ok; }
    QString Projekt() const { return m_projekt; }
    QString WorkDesc() const { return m_workDesc; }

    ProjectBoxes* projects() { return &m_boxes; }
    QLineEdit* objWork;
    QPushButton* cmdOK;

public slots:
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override {}   // no close box: the day begins with a project

private:
    ProjectBoxes m_boxes;
    QLabel* m_greeting;
    QLabel* m_note;
    bool m_ok = false;
    QString m_projekt, m_workDesc;
    clsLocalize m_localize;
};

// The project dialog: go on with another project or description, pause, or end the work.
class frmChangeProject : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeProject(QWidget* parent = nullptr);
    void Load(const ProjectSource& source, const QString& oldProject, const QString& workDesc, bool bolPause);

    bool IsOK() const { return m_ok; }
    QString Projekt() const { return m_projekt; }
    QString WorkDesc() const { return m_workDesc; }
    bool bolPause() const { return m_pause; }
    bool bolEndProject() const { return m_endProject; }

    ProjectBoxes* projects() { return &m_boxes; }
    QLineEdit* objWork;
    QPushButton* cmdEndProject;
    QPushButton* cmdPause;
    QPushButton* cmdOK;

public slots:
    void cmdOK_Click();
    void cmdPause_Click();
    void cmdEndProject_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override {}

private:
    void take();
    ProjectBoxes m_boxes;
    bool m_ok = false, m_pause = false, m_endProject = false;
    QString m_projekt, m_workDesc;
    clsLocalize m_localize;
};

} // namespace hf::watcher
