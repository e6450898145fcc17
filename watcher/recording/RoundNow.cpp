// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoundNow.h"

#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "services/UserInterface.h"

namespace hf::watcher {

QDateTime RoundTime(const QDateTime& t, int stepMinutes) {
    // Milliseconds are dropped, so with no rounding the stamp is whole seconds.
    const QDateTime toSecond(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
    if (stepMinutes <= 0)
        return toSecond;
    const qint64 step = qint64(stepMinutes) * 60;
    const qint64 s = t.time().msecsSinceStartOfDay() / 1000;
    // Example: a 15-minute step is 900 s. 10:07:30 is 36450 s, remainder 450, and 900 ≥ 900 rounds
    // up to 36900 (10:15). 10:07:29 leaves 449, and 898 < 900 rounds down to 10:00.
    const qint64 rounded = (s % step) * 2 >= step ? (s / step + 1) * step : (s / step) * step;
    // Built from the wall-clock time of day, so a daylight-saving change cannot shift it.
    if (rounded >= 24 * 3600)
        return QDateTime(t.date().addDays(1), QTime(0, 0));
    return QDateTime(t.date(), QTime::fromMSecsSinceStartOfDay(int(rounded * 1000)));
}

QDateTime RoundNow(const QDateTime& t) {
    bool ok = false;
    const int step = RealVarianz(&ok);
    if (!ok) {
        // The last reported bad text is kept for the whole process, so the message appears again
        // only when the setting changes to another bad value.
        static QString reported;
        const QString bad = ReadWatcherSetting(Key::RealVarianz);
        if (bad != reported) {
            reported = bad;
            clsLocalize texts;
            texts.Init(ProgramName(), QStringLiteral("Main"));
            QString text = texts.getRegisteredString(10);
            if (text.isEmpty())
                text = QStringLiteral("Die Einstellung RealVarianz (%1) ist keine Zahl von Minuten.");
            ShowMessage(text.arg(bad), Msg::Information, QStringLiteral("Information"));
        }
        // A bad setting does not round, keeping t to the second.
        return RoundTime(t, 0);
    }
    return RoundTime(t, step);
}

QDateTime RoundNow() { return RoundNow(Clock::now()); }

} // namespace hf::watcher
