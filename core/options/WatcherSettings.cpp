// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatcherSettings.h"

#include "services/modConst.h"

#include <QRegularExpression>

namespace hf::watcher {

// Scans the table in order and compares by value; a key not in the table gives an empty QString,
// and that empty text is then what the settings store gets as its default.
QString DefaultOf(const QString& key) {
    static const SettingDefault table[] = {
        {Key::ScreenSaverAsPause, "1"}, {Key::AfterStartDialog, "1"},   {Key::ExternPauseLogging, "1"},
        {Key::ProjectReminder, "0"},    {Key::ProjectReminderTime, "0:30"}, {Key::CheckVarianz, "0"},
        {Key::UserVarianz, "00:05:00"}, {Key::RealVarianz, "0"},       {Key::Zeiteinheiten, "60"},
        // The away question is new: users who never chose it keep today's pause.
        {Key::AwayQuestion, "0"},       {Key::AwayQuestionTime, "0:10"}, {Key::LongAbsenceTime, "4:00"},
    };
    for (const SettingDefault& d : table)
        if (d.key == key)
            return QString::fromLatin1(d.value);
    return {};
}

// The default passed on is the key's table entry, so an option never saved reads as its default:
// for example ProjectReminderTime reads "0:30" and AwayQuestion reads "0".
QString ReadWatcherSetting(const QString& key) {
    return ReadSetting(kApplication, ProgramName(), key, DefaultOf(key));
}

void SaveWatcherSetting(const QString& key, const QString& value) {
    SaveSetting(kApplication, ProgramName(), key, value);
}

// The text is trimmed and lowercased first, so "TRUE" and " Wahr " count as true. Otherwise any
// integer other than zero is true, so "1", "2" and "-1" are true, while "0", "", "yes" and "false"
// are false.
bool IsTrue(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("wahr"))
        return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n != 0;
}

// Hours take one or two digits and seconds are optional. Only the minute group is returned and the
// hours are dropped: "00:05:00" gives 5, "1:30" gives 30, and "1:75" or "abc" give -1.
int MinutePart(const QString& timeText) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(timeText);
    if (!m.hasMatch())
        return -1;
    const int minutes = m.captured(2).toInt();
    return minutes < 60 ? minutes : -1;
}

bool ScreenSaverAsPause() { return IsTrue(ReadWatcherSetting(Key::ScreenSaverAsPause)); }
// This option is off only when its text is a number other than 1. An empty or non-numeric text
// counts as on, and "2" counts as off, which is not how IsTrue reads it.
bool AfterStartDialog() {
    bool ok = false;
    const int n = ReadWatcherSetting(Key::AfterStartDialog).trimmed().toInt(&ok);
    return !ok || n == 1;
}
// Only the exact trimmed text "1" turns this on; "true" or "2" leave it off.
bool ExternPauseLogging() { return ReadWatcherSetting(Key::ExternPauseLogging).trimmed() == QLatin1String("1"); }
bool ProjectReminder() { return IsTrue(ReadWatcherSetting(Key::ProjectReminder)); }
int ProjectReminderMinutes() { return MinutePart(ReadWatcherSetting(Key::ProjectReminderTime)); }

// Unlike MinutePart, hours may have up to three digits and are kept. "4:00" and "04:00:00" both
// give 240, "0:10" gives 10, seconds are ignored, and minutes of 60 or more give -1.
int HourMinutes(const QString& timeText) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,3}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(timeText);
    if (!m.hasMatch() || m.captured(2).toInt() >= 60)
        return -1;
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

bool AwayQuestion() { return IsTrue(ReadWatcherSetting(Key::AwayQuestion)); }
int AwayQuestionMinutes() { return HourMinutes(ReadWatcherSetting(Key::AwayQuestionTime)); }
// qMax turns the -1 of an unreadable text into 0, which means off. For example "4:00" gives 240 *
// 60 = 14400 seconds, and the qint64 factor makes the product 64-bit.
qint64 LongAbsenceSeconds() { return qMax(0, HourMinutes(ReadWatcherSetting(Key::LongAbsenceTime))) * qint64(60); }

// A non-numeric text yields step 0 and sets *ok to false. ok may be null, in which case only the
// step is returned.
int RealVarianz(bool* ok) {
    bool isNumber = false;
    const int step = ReadWatcherSetting(Key::RealVarianz).trimmed().toInt(&isNumber);
    if (ok)
        *ok = isNumber;
    return isNumber ? step : 0;
}

} // namespace hf::watcher
