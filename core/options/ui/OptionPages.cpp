// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionPages.h"

#include "options/WatcherSettings.h"
#include "services/modConst.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace hf::watcher {
namespace {

// Zero-pads hours and minutes into "hh:mm:00": 5 gives "00:05:00" and 75 gives "01:15:00". The
// pickers that use it stop at 59, so MinutePart reads the same minutes back.
QString minutesText(int minutes) {
    return QStringLiteral("%1:%2:00").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The range 0–59 is exactly the minute values MinutePart accepts, so whatever Initialize reads
// fits the picker unchanged.
QSpinBox* minutesPicker(const char* name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 59);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(64);
    return box;
}

// The Window colour is painted only because autoFillBackground is switched on; without it the
// palette change would have no visible effect.
void colour(QWidget* w, const QColor& color) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

} // namespace

// ---- ucrScreenSaverControl -------------------------------------------------------------

ucrScreenSaverControl::ucrScreenSaverControl(QWidget* parent) : OptionPage(QStringLiteral("ucrScreenSaverControl"), parent) {
    m_frame = new QGroupBox(QStringLiteral("Bildschirmschoner"), this);
    m_frame->setObjectName(QStringLiteral("fraScreenSaver"));
    chkScreenSaverAsPause = new QCheckBox(QStringLiteral("Eingeschalteter Bildschirmschoner als Pausenzeit eintragen."), m_frame);
    chkScreenSaverAsPause->setObjectName(QStringLiteral("chkScreenSaverAsPause"));
    m_note = new QLabel(QStringLiteral("Dies funktioniert nur mit Arbeitsumgebungen, deren Bildschirmschoner den "
                                       "freedesktop.org-Dienst anbietet (z. B. KDE Plasma, Xfce)."), m_frame);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setWordWrap(true);
    auto* inner = new QVBoxLayout(m_frame);
    inner->addWidget(chkScreenSaverAsPause);
    inner->addWidget(m_note);

    // Away time: what the time behind a long screen saver was, and when it is no pause.
    m_away = new QGroupBox(QStringLiteral("Abwesenheit"), this);
    m_away->setObjectName(QStringLiteral("fraAway"));
    chkAwayQuestion = new QCheckBox(QStringLiteral("Nach dem Bildschirmschoner fragen, was die Zeit war, ab"), m_away);
    chkAwayQuestion->setObjectName(QStringLiteral("chkAwayQuestion"));
    objAwayQuestion = new QSpinBox(m_away);
    objAwayQuestion->setObjectName(QStringLiteral("objAwayQuestion"));
    // The question threshold is between 1 and 240 minutes. Zero is excluded, which matches
    // Initialize treating a stored 0 as "use the default".
    objAwayQuestion->setRange(1, 240);
    objAwayQuestion->setAlignment(Qt::AlignRight);
    auto* lblAwayMinutes = new QLabel(QStringLiteral("Minuten"), m_away);
    lblAwayMinutes->setObjectName(QStringLiteral("lblAwayMinuten"));
    auto* lblLongAbsence = new QLabel(QStringLiteral("Eine Pause ist keine Pause mehr, sondern Arbeitsende, ab"), m_away);
    lblLongAbsence->setObjectName(QStringLiteral("lblLongAbsence"));
    lblLongAbsence->setWordWrap(true);
    objLongAbsence = new QSpinBox(m_away);
    objLongAbsence->setObjectName(QStringLiteral("objLongAbsence"));
    // Whole hours from 0 to 24, where 0 stores "0:00" and LongAbsenceSeconds reads that as off.
    objLongAbsence->setRange(0, 24);
    objLongAbsence->setAlignment(Qt::AlignRight);
    auto* lblHours = new QLabel(QStringLiteral("Stunden (0: nie)"), m_away);
    lblHours->setObjectName(QStringLiteral("lblStunden"));
    auto* awayGrid = new QGridLayout(m_away);
    awayGrid->addWidget(chkAwayQuestion, 0, 0);
    awayGrid->addWidget(objAwayQuestion, 0, 1);
    awayGrid->addWidget(lblAwayMinutes, 0, 2);
    awayGrid->addWidget(lblLongAbsence, 1, 0);
    awayGrid->addWidget(objLongAbsence, 1, 1);
    awayGrid->addWidget(lblHours, 1, 2);
    awayGrid->setColumnStretch(0, 1);
    // Keeps the minutes box enabled only while the question is ticked. Initialize still sets the
    // state itself, because setChecked emits toggled only when the check state really changes.
    connect(chkAwayQuestion, &QCheckBox::toggled, objAwayQuestion, &QWidget::setEnabled);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_frame);
    outer->addWidget(m_away);
    outer->addStretch();
    // Called last, after every control exists and has its object name.
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
}

void ucrScreenSaverControl::Initialize() {
    chkScreenSaverAsPause->setChecked(IsTrue(ReadWatcherSetting(Key::ScreenSaverAsPause)));
    chkAwayQuestion->setChecked(AwayQuestion());
    // Only a stored time above zero is used. "0:00" or an unreadable text falls back to the table
    // default "0:10", which is 10 minutes. A value above 240 is clamped by the spin box.
    objAwayQuestion->setValue(AwayQuestionMinutes() > 0 ? AwayQuestionMinutes() : HourMinutes(DefaultOf(Key::AwayQuestionTime)));
    objAwayQuestion->setEnabled(chkAwayQuestion->isChecked());
    // Integer division drops partial hours: "4:30" gives 16200 s / 3600 = 4. Saving then writes
    // "4:00", so the extra minutes are lost.
    objLongAbsence->setValue(int(LongAbsenceSeconds() / 3600));
}

bool ucrScreenSaverControl::Save() {
    SaveWatcherSetting(Key::ScreenSaverAsPause, chkScreenSaverAsPause->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    SaveWatcherSetting(Key::AwayQuestion, chkAwayQuestion->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    const int minutes = objAwayQuestion->value();
    // Written as h:mm with the minutes zero-padded, so 75 gives "1:15" and 10 gives "0:10";
    // HourMinutes reads these back to the same number of minutes.
    SaveWatcherSetting(Key::AwayQuestionTime, QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')));
    // The hours are written as "N:00", for example 4 gives "4:00" and 0 gives "0:00".
    SaveWatcherSetting(Key::LongAbsenceTime, QStringLiteral("%1:00").arg(objLongAbsence->value()));
    return true;
}

// Only the two group boxes and the two check boxes get the colour; the labels and spin boxes keep
// their palette.
void ucrScreenSaverControl::SetBackColor(const QColor& color) {
    colour(m_frame, color);
    colour(chkScreenSaverAsPause, color);
    colour(m_away, color);
    colour(chkAwayQuestion, color);
}

// ---- ucrLoggingControl -----------------------------------------------------------------

ucrLoggingControl::ucrLoggingControl(QWidget* parent) : OptionPage(QStringLiteral("ucrLoggingControl"), parent) {
    m_frame = new QGroupBox(QStringLiteral("Logging"), this);
    m_frame->setObjectName(QStringLiteral("fraLogging"));
    chkAfterStart = new QCheckBox(QStringLiteral("Nach Systemstart, sofort Projektauswahl anzeigen."), m_frame);
    chkAfterStart->setObjectName(QStringLiteral("chkAfterStart"));
    chkAfterStart->setToolTip(QStringLiteral("Nach dem Systemstart wird ein Dialog angezeigt, in dem Sie Ihr aktuelles "
                                             "Projekt auswählen können."));
    chkExternPauseLogging = new QCheckBox(QStringLiteral("Pausenzeiten als eigene Einträge protokollieren."), m_frame);
    chkExternPauseLogging->setObjectName(QStringLiteral("chkExternPauseLogging"));
    chkProjectReminder = new QCheckBox(QStringLiteral("Automatische Erinnerung an Projektaktualisierung"), m_frame);
    chkProjectReminder->setObjectName(QStringLiteral("chkProjectReminder"));
    objProjectReminder = minutesPicker("objProjectReminder", m_frame);
    auto* minutes = new QLabel(QStringLiteral("Minuten"), m_frame);
    minutes->setObjectName(QStringLiteral("lblMinuten"));
    auto* reminderRow = new QHBoxLayout;
    reminderRow->setContentsMargins(24, 0, 0, 0);
    reminderRow->addWidget(objProjectReminder);
    reminderRow->addWidget(minutes);
    reminderRow->addStretch();
    auto* inner = new QVBoxLayout(m_frame);
    inner->addWidget(chkAfterStart);
    inner->addWidget(chkExternPauseLogging);
    inner->addWidget(chkProjectReminder);
    inner->addLayout(reminderRow);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_frame);
    outer->addStretch();
    connect(chkProjectReminder, &QCheckBox::toggled, objProjectReminder, &QWidget::setEnabled);
    // The picker starts disabled until the reminder box is ticked, either by Initialize or by the
    // user.
    objProjectReminder->setEnabled(false);
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
}

void ucrLoggingControl::Initialize() {
    // With nothing stored, the default "1" makes IsTrue tick this box.
    chkAfterStart->setChecked(IsTrue(ReadWatcherSetting(Key::AfterStartDialog)));
    chkExternPauseLogging->setChecked(IsTrue(ReadWatcherSetting(Key::ExternPauseLogging)));
    chkProjectReminder->setChecked(IsTrue(ReadWatcherSetting(Key::ProjectReminder)));
    // Only the minute part counts, so a stored "1:30" shows 30 in the picker.
    const int minutes = MinutePart(ReadWatcherSetting(Key::ProjectReminderTime));
    if (minutes >= 0)   // a text that is no time leaves the picker as designed
        objProjectReminder->setValue(minutes);
    objProjectReminder->setEnabled(chkProjectReminder->isChecked());
}

// All four options are written on every save and the method always reports success.
bool ucrLoggingControl::Save() {
    auto flag = [](QCheckBox* b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    SaveWatcherSetting(Key::AfterStartDialog, flag(chkAfterStart));
    SaveWatcherSetting(Key::ExternPauseLogging, flag(chkExternPauseLogging));
    SaveWatcherSetting(Key::ProjectReminder, flag(chkProjectReminder));
    // The picker's minutes are stored as "00:MM:00", for example 30 gives "00:30:00".
    SaveWatcherSetting(Key::ProjectReminderTime, minutesText(objProjectReminder->value()));
    return true;
}

void ucrLoggingControl::SetBackColor(const QColor& color) {
    colour(m_frame, color);
    for (QCheckBox* b : {chkAfterStart, chkExternPauseLogging, chkProjectReminder})
        colour(b, color);
}

// ---- ucrVarianzControl -----------------------------------------------------------------

ucrVarianzControl::ucrVarianzControl(QWidget* parent) : OptionPage(QStringLiteral("ucrVarianzControl"), parent) {
    auto* frame = new QGroupBox(QStringLiteral("Genauigkeit"), this);
    frame->setObjectName(QStringLiteral("fraVarianz"));
    // The index of each caption is the CheckVarianz value it stands for, and the first three match
    // the steps table in Save.
    const char* captions[4] = {"Sekundengenau protokollieren", "Minutengenau protokollieren", "Auf 15 Minuten runden",
                               "Benutzerdefiniert runden"};
    // Each button gets its index as its id, and the group lets only one button be checked at a
    // time.
    auto* group = new QButtonGroup(this);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < 4; ++i) {
        chkVarianz[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        chkVarianz[i]->setObjectName(QStringLiteral("chkVarianz_%1").arg(i));
        group->addButton(chkVarianz[i], i);
        grid->addWidget(chkVarianz[i], i, 0);
    }
    objUserVarianz = minutesPicker("objUserVarianz", frame);
    auto* minutes = new QLabel(QStringLiteral("Minuten"), frame);
    minutes->setObjectName(QStringLiteral("lblMinuten"));
    grid->addWidget(objUserVarianz, 3, 1);
    grid->addWidget(minutes, 3, 2);
    grid->setColumnStretch(3, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addStretch();
    // idToggled fires for both the button that is unchecked and the one that is checked.
    // updateEnabled ignores its arguments and simply reads the current state of button 3.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool) { updateEnabled(); });
    // Before Initialize runs, the picker shows 5, the same value as the UserVarianz default
    // "00:05:00".
    objUserVarianz->setValue(5);
    updateEnabled();
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
}

void ucrVarianzControl::updateEnabled() { objUserVarianz->setEnabled(chkVarianz[3]->isChecked()); }

void ucrVarianzControl::Initialize() {
    bool ok = false;
    const int option = ReadWatcherSetting(Key::CheckVarianz).trimmed().toInt(&ok);
    // A non-number or a value outside 0–3 checks nothing, so the radio buttons stay as they were,
    // which after construction means none is checked.
    if (ok && option >= 0 && option < 4)
        chkVarianz[option]->setChecked(true);
    const int minutes = MinutePart(ReadWatcherSetting(Key::UserVarianz));
    if (minutes >= 0)
        objUserVarianz->setValue(minutes);
    updateEnabled();
}

// Save picks the highest index that is checked; with exclusive buttons that is the only one
// checked.
bool ucrVarianzControl::Save() {
    int option = -1;
    for (int i = 0; i < 4; ++i)
        if (chkVarianz[i]->isChecked())
            option = i;
    // UserVarianz is saved even when no option is chosen. In that case CheckVarianz and
    // RealVarianz keep their stored values.
    SaveWatcherSetting(Key::UserVarianz, minutesText(objUserVarianz->value()));
    if (option < 0)
        return true;
    // Option 0 gives step 0, option 1 gives 1 and option 2 gives 15. Option 3 takes the picker
    // instead, so a picker value of 10 saves RealVarianz "10".
    static const int steps[3] = {0, 1, 15};
    const int step = option < 3 ? steps[option] : objUserVarianz->value();
    SaveWatcherSetting(Key::CheckVarianz, QString::number(option));
    SaveWatcherSetting(Key::RealVarianz, QString::number(step));
    return true;
}

} // namespace hf::watcher
