// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryInput.h"

#include "accounting/clsCurUser.h"
#include "services/Clock.h"
#include "store/EntryRules.h"
#include "store/clsDatabase.h"

#include <QTime>
#include <cmath>

namespace hf::cli {

// An invalid value, or the store's marker for no date, gives an empty string.
QString DateText(const QDateTime& d) {
    return d.isValid() && !clsDatabase::IsNoDate(d) ? d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

clsCurUser LoadUser(clsDatabase& db, const QString& user) {
    clsCurUser u;
    // Failure ends the command, so the caller only ever receives an initialised profile.
    if (!u.Init(db, user))
        Failure(QStringLiteral("unknown user '%1' (create it with: hfctl user set %1)").arg(user));
    return u;
}

QString KindOf(const QString& k) {
    static const QStringList kinds = {QStringLiteral("K"), QStringLiteral("U"), QStringLiteral("F"),
                                      QStringLiteral("\u00DC"), QStringLiteral("B")};
    // Matching ignores case: "ue" becomes "Ü", and "b" becomes "B".
    const QString up = k.toUpper();
    if (up == QLatin1String("UE"))
        return QStringLiteral("\u00DC");
    if (!kinds.contains(up))
        UsageError(QStringLiteral("--kind takes K, U, F, \u00DC (or UE) or B"));
    return up;
}

QString PauseOf(const QString& text) {
    // The format is chosen by counting colons: "1:30" is read as H:mm and stored as "01:30:00".
    // Because a QTime is used, durations of 24 hours or more are refused.
    const QTime t = QTime::fromString(text, text.count(QLatin1Char(':')) == 2 ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
    if (!t.isValid())
        UsageError(QStringLiteral("--pause '%1' is not a duration (HH:MM[:SS])").arg(text));
    return t.toString(QStringLiteral("HH:mm:ss"));
}

int EntryIdOf(const QString& text) {
    bool ok = false;
    const int id = text.toInt(&ok);
    // Text that is not a number is refused, and so are zero and negative IDs.
    if (!ok || id <= 0)
        UsageError(QStringLiteral("ID must be a positive whole number"));
    return id;
}

QString ProjectOf(const QString& text) {
    const QString project = text.trimmed();
    // The length is checked after trimming, so surrounding spaces do not count against the limit.
    if (project.size() > entryrules::kProjectMaxLength)
        UsageError(QStringLiteral("--project takes at most %1 characters (this one has %2)")
                       .arg(entryrules::kProjectMaxLength)
                       .arg(project.size()));
    return project.isEmpty() ? QStringLiteral("NN") : project;
}

QString RemarkOf(const QString& text) {
    if (text.size() > entryrules::kRemarkMaxLength)
        UsageError(QStringLiteral("--remark takes at most %1 characters (this one has %2)")
                       .arg(entryrules::kRemarkMaxLength)
                       .arg(text.size()));
    return text;
}

namespace {
// Any kind other than U or K is named overtime-off; this is used only in the message about an
// absence that is too long.
QString kindName(const QString& kind) {
    if (kind == QLatin1String("U"))
        return QStringLiteral("vacation");
    if (kind == QLatin1String("K"))
        return QStringLiteral("sick-leave");
    return QStringLiteral("overtime-off");
}

QString hoursText(double hours) {
    // The hours are rounded to whole minutes first: 7.7 h is 462 minutes, shown as "7:42 h".
    const qint64 minutes = std::llround(hours * 60.0);
    return QStringLiteral("%1:%2 h").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

void CheckEntryRules(clsDatabase& db, const QString& user, const QDateTime& start, const QDateTime& end,
                     const QString& kind, bool force) {
    const clsDatabase::EntryCheck check = db.CheckEntry(user, start, end, kind);
    switch (check.rule) {
    case clsDatabase::EntryRule::OutOfRange:
        UsageError(QStringLiteral("entries must lie in the years %1 to %2")
                       .arg(entryrules::kFirstYear)
                       .arg(entryrules::kLastYear));
    case clsDatabase::EntryRule::AbsenceTooLong:
        Failure(QStringLiteral("a %1 entry lasts at most one working day, %2 for %3; nothing was changed "
                               "(for several days use: hfctl entry series)")
                    .arg(kindName(kind), hoursText(check.workdayHours), user));
    case clsDatabase::EntryRule::Ok:
        break;
    }
    // The distance from today is checked only after the store's own rules have passed, and force
    // skips only this check.
    if (!force && entryrules::FarFromToday(start, end, Clock::today()))
        Failure(QStringLiteral("%1 lies more than a year away from today (%2); nothing was changed "
                               "(repeat with --force if it is meant)")
                    .arg(start.date().toString(Qt::ISODate), Clock::today().toString(Qt::ISODate)));
}

// Hours are rounded to whole seconds, so 7.70000001 h becomes 27720 s and then exactly 7.7 h
// again.
double RoundHours(double hours) { return std::round(hours * 3600.0) / 3600.0; }

} // namespace hf::cli
