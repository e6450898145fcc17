// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Journal.h"

#include <QDateTime>
#include <QString>

namespace hf::watcher {

// The texts the tip is made of (messages of section Main).
struct TipTexts {
    QString paused;       // message 3: "... macht Pause seit"
    QString notRecording; // message 4
    QString waiting;      // message 5: intervals waiting for the database
    QString recovered;    // message 6: interval written after an unclean end
    QString longAbsence;  // message 11: a pause too long to be one, not written as a pause
};

struct TipInput {
    RunningInterval run;
    QDateTime now;
    QString userName;
    int queued = 0;
    QDateTime recoveredStart, recoveredEnd;   // invalid: nothing recovered
    QDateTime longAbsenceStart, longAbsenceEnd; // invalid: none to tell
    QString journalNotice;                    // a problem with the journal; empty: none
};

// The icon's tip: the state of the running interval, then what waits or was recovered.
QString TipText(const TipInput& in, const TipTexts& texts);

// The project reminder's minute counter: counts the minutes while the reminder is on and
// says when the project dialog is due (every m-th counted minute; m of 0 or less: never).
class ReminderCounter {
public:
    bool tick(bool reminderOn, int minutes);
    int ticks() const { return m_ticks; }

private:
    int m_ticks = 0;
};

} // namespace hf::watcher
