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
// The rounding step in minutes; ok is false when the stored text is not a number.
int RealVarianz(bool* ok = nullptr);

} // namespace hf::watcher
