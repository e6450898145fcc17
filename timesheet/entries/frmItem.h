// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"
#include "timesheet/entries/EditorContext.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace hf::timesheet {

// The days the store takes, and so the editor's pickers.
QDate FirstStoreDay();
QDate LastStoreDay();

// The time-sheet program's entry editor "Zeiteintrag": a new entry, a series of entries
// over a date range, or a change of an existing entry with its kind. Made for one use:
// the caller loads it, fills it, shows it modally and reads the values when IsOK().
class frmItem : public QDialog {
    Q_OBJECT
public:
    explicit frmItem(QWidget* parent = nullptr);

    // Everything the load needs of store and profile; must come first.
    void Load(const EditorContext& context);

    void SetFreeEntry(const QDate& date);
    // Series mode: "Bis zum" with its picker, the series caption.
    void NewTimeSerie();
    // Filled from a work-list row. pauseText: " " keeps the pause, "<hours>h" decimal
    // hours, else a time of day. kind: "K", "U", "Ü", "F", "B"; anything else keeps the choice.
    void SetEntry(const QString& project, const QDate& date, const QTime& start, const QTime& end,
                  const QString& pauseText, const QString& description, const QString& kind);

    // Only the time of day of the value is used.
    void setVon(const QDateTime& value);
    void setBis(const QDateTime& value);
    // The entry date with the start or end time; invalid when the typed time is no time.
    QDateTime Von() const;
    QDateTime Bis() const;
    // The pause in seconds (-1 when the typed text is no time) and as the store's text.
    qint64 pauseSeconds() const;
    QString pause() const;
    QString projekt() const { return m_projekt; }
    QString Beschreibung() const;
    QString Spezial() const;
    QDate DatumBis() const;
    bool IsOK() const { return m_ok; }
    // Runs at OK once the values passed the dialog's own checks: writes them and returns
    // true, or tells the user why not and returns false, which keeps the dialog open.
    using Commit = std::function<bool(frmItem&)>;
    void setCommit(Commit commit) { m_commit = std::move(commit); }
    bool isNew() const { return m_new; }
    bool isSerie() const { return m_serie; }
    bool decimalUnits() const { return m_context.decimalUnits; }

    // Controls, named as the language file knows them.
    QComboBox* objProject0;
    QComboBox* objProject1;
    QDateEdit* objDate;
    QDateEdit* objDateTo;
    QTimeEdit* objVon;
    QTimeEdit* objBis;
    QTimeEdit* objPause;
    QLineEdit* objVon100;
    QLineEdit* objBis100;
    QLineEdit* objPause100;
    QPlainTextEdit* objBeschreibung;
    QRadioButton* objNoSpecial;
    QRadioButton* objKrank;
    QRadioButton* objFahrtzeit;
    QRadioButton* objUrlaub;
    QRadioButton* objUeberstunden;
    QRadioButton* objBetriebsurlaub;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* lblBisZum;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString message(int n, const char* designed) const;
    QComboBox* visibleProjectBox() const;
    void setTimes(const QTime& start, const QTime& end);
    void setPauseSeconds(qint64 seconds);
    void setKind(const QString& kind);
    void applyLevelLock();
    // Seconds of a time box or its decimal box; -1 when the text is no time.
    qint64 seconds(QTimeEdit* time, QLineEdit* decimal) const;
    void onStartChanged();
    void onEndChanged();
    void onPauseChanged();
    void onDateChanged(const QDate& date);

    EditorContext m_context;
    bool m_ok = false;
    bool m_new = true;
    bool m_serie = false;
    QString m_projekt;
    QDate m_lastDate;
    QButtonGroup* m_kinds;
    Commit m_commit;
    clsLocalize m_localize;
};

} // namespace hf::timesheet
