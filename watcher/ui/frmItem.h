// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ProjectBoxes.h"
#include "services/Localize.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace hf::watcher {

// Decimal hours of a time of day or duration, and back ("8,5" is 08:30:00).
QString DecimalHours(qint64 seconds, const QLocale& locale = QLocale());
bool ParseDecimalHours(const QString& text, qint64& seconds, const QLocale& locale = QLocale());

// The watcher's entry editor "Zeiteintrag" for the running interval: project, date,
// start, end (kept at the rounded current time), pause and description. Always work time.
class frmItem : public QDialog {
    Q_OBJECT
public:
    explicit frmItem(QWidget* parent = nullptr);
    // Starts as a new entry: today, 08:00:00, no pause, the user's last project of today.
    void Load(const ProjectSource& source, const QString& lastProject);
    // Filled for the running interval.
    void FillRunning(const QString& project, const QDateTime& start, qint64 pauseSeconds, const QString& description);

    bool IsOK() const { return m_ok; }
    QString Projekt() const { return m_projekt; }
    QDateTime Start() const;
    QDateTime End() const;
    qint64 PauseSeconds() const;
    QString Beschreibung() const;
    bool decimalUnits() const { return m_decimal; }

    ProjectBoxes* projects() { return &m_boxes; }
    QDateEdit* objDate;
    QTimeEdit* objVon;
    QTimeEdit* objBis;
    QTimeEdit* objPause;
    QLineEdit* txtVon;
    QLineEdit* txtBis;
    QLineEdit* txtPause;
    QLineEdit* objBeschreibung;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void keepEndCurrent();
    void setPause(qint64 seconds);
    qint64 seconds(QTimeEdit* time, QLineEdit* decimal) const;
    ProjectBoxes m_boxes;
    QTimer m_endTimer;
    bool m_decimal = false;
    bool m_ok = false;
    QString m_projekt;
    clsLocalize m_localize;
};

} // namespace hf::watcher
