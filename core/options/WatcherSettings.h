// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf::watcher {

// The watcher's options in the program section, each with its one default. Every read
// goes to the settings store, so a change made by the time-sheet program's options takes
// effect at the next read without a restart.
namespace Key {
inline const QString ScreenSaverAsPause = QStringLiteral("ScreenSaverAsPause");
inline const QString AfterStartDialog = QStringLiteral("AfterStartDialog");
inline const QString ExternPauseLogging = QStringLiteral("ExternPauseLogging");
inline const QString ProjectReminder = QStringLiteral("ProjectReminder");
inline const QString ProjectReminderTime = QStringLiteral("ProjectReminderTime");
inline const QString CheckVarianz = QStringLiteral("CheckVarianz");
inline const QString UserVarianz = QStringLiteral("UserVarianz");
inline const QString RealVarianz = QStringLiteral("RealVarianz");
inline const QString Zeiteinheiten = QStringLiteral("Zeiteinheiten");
// Away time: ask on return from a screen saver that ran at least AwayQuestionTime.
inline const QString AwayQuestion = QStringLiteral("AwayQuestion");
inline const QString AwayQuestionTime = QStringLiteral("AwayQuestionTime");
// A forgotten watcher: a pause longer than this (h:mm; 0:00 off) ends the working interval
// where the pause began.
inline const QString LongAbsenceTime = QStringLiteral("LongAbsenceTime");
} // namespace Key

struct SettingDefault {
    const QString& key;
    const char* value;
};
// Defaults of the keys above, in one place.
QString DefaultOf(const QString& key);

QString ReadWatcherSetting(const QString& key);
void SaveWatcherSetting(const QString& key, const QString& value);

// A stored truth value: "1" (and the texts other programs may have written for true).
bool IsTrue(const QString& text);
// The minute part of a time of day such as "0:30" or "00:05:00"; -1 when it is no time.
int MinutePart(const QString& timeText);

bool ScreenSaverAsPause();
bool AfterStartDialog();
bool ExternPauseLogging();
bool ProjectReminder();
int ProjectReminderMinutes();
bool AwayQuestion();
int AwayQuestionMinutes();
// Seconds of LongAbsenceTime; 0 when off or unreadable.
qint64 LongAbsenceSeconds();
// Hours and minutes of a time such as "4:00" or "04:00:00" in minutes; -1 when it is none.
int HourMinutes(const QString& timeText);
// The rounding step in minutes; ok is false when the stored text is not a number.
int RealVarianz(bool* ok = nullptr);

} // namespace hf::watcher
