// SPDX-License-Identifier: GPL-3.0-or-later
#include "TipText.h"

#include <QTime>

namespace hf::watcher {
namespace {
QString hhnnss(const QDateTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }
} // namespace

// The first part is one of three: not recording (no valid start), paused with the user and pause
// start, or the project with start to now. Optional lines follow, joined by newlines.
QString TipText(const TipInput& in, const TipTexts& texts) {
    QStringList lines;
    if (!in.run.start.isValid()) {
        lines << texts.notRecording;
    } else if (in.run.paused) {
        lines << in.userName + QLatin1Char(' ') + texts.paused + QLatin1Char(' ') + hhnnss(in.run.pauseStart);
    } else {
        lines << QStringLiteral("Prj: ") + in.run.project;
        lines << hhnnss(in.run.start) + QStringLiteral(" - ") + hhnnss(in.now);
        // The pause total is wrapped to one day. For example, 5400 s shows "01:30", and 90000 s
        // shows "01:00".
        if (in.run.pauseTotalSeconds > 0)
            lines << QStringLiteral("Pause ") +
                         QTime(0, 0).addSecs(int(in.run.pauseTotalSeconds % 86400)).toString(QStringLiteral("HH:mm"));
    }
    if (in.queued > 0)
        lines << texts.waiting + QLatin1Char(' ') + QString::number(in.queued);
    if (in.recoveredStart.isValid() && in.recoveredEnd.isValid())
        lines << texts.recovered + QLatin1Char(' ') + in.recoveredStart.toString(QStringLiteral("dd.MM. HH:mm:ss")) +
                     QStringLiteral(" - ") + hhnnss(in.recoveredEnd);
    if (in.longAbsenceStart.isValid() && in.longAbsenceEnd.isValid())
        lines << texts.longAbsence + QLatin1Char(' ') + in.longAbsenceStart.toString(QStringLiteral("dd.MM. HH:mm")) +
                     QStringLiteral(" - ") + in.longAbsenceEnd.toString(QStringLiteral("dd.MM. HH:mm"));
    if (!in.journalNotice.isEmpty())
        lines << in.journalNotice;
    return lines.join(QLatin1Char('\n'));
}

// The count runs only while the reminder is on and is never reset. With minutes 15 it returns true
// on the 15th, 30th and so on counted tick.
bool ReminderCounter::tick(bool reminderOn, int minutes) {
    if (!reminderOn)
        return false;
    ++m_ticks;
    return minutes > 0 && m_ticks % minutes == 0;
}

} // namespace hf::watcher
