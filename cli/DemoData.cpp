// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoData.h"

#include "accounting/clsCurUser.h"
#include "holidays/clsHolidays.h"
#include "holidays/modHolidays.h"
#include "services/Identity.h"
#include "store/clsDatabase.h"

#include <random>

namespace hf::cli {
namespace {

// The four tables are indexed with uniform draws from the one seeded generator, so the names
// picked depend only on the seed and the order of earlier draws; a login is built below as
// first.last in lower case.
const char* const kFirst[] = {"Anna", "Jonas", "Lea", "Felix", "Marie", "Lukas", "Sophie", "Paul", "Emma", "Noah",
                              "Mia", "Elias", "Hannah", "Finn", "Clara", "Moritz"};
const char* const kLast[] = {"Berger", "Keller", "Hofmann", "Schmid", "Wagner", "Brandt", "Vogel", "Koch",
                             "Lorenz", "Sommer", "Krause", "Winter", "Roth", "O'Neil"};
const char* const kProjects[] = {"INTERN", "P-1001", "P-1002", "P-1017", "P-2040", "SUPPORT", "KUNDE-A", "KUNDE-B"};
// Three of the eight remarks are empty, so about three intervals in eight carry no remark unless
// the travel chance below replaces it.
const char* const kRemarks[] = {"", "", "", "Besprechung", "Review", "Doku", "Kundentermin", "Planung"};

using Rng = std::mt19937;

// Rights of the demo's profiles: view, add and change their own entries.
constexpr int kDemoLevel = 1;

// Both bounds are inclusive, which is why every table index is drawn from 0 to size - 1; chance is
// true with probability p.
int uniform(Rng& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }
bool chance(Rng& r, double p) { return std::uniform_real_distribution<double>(0, 1)(r) < p; }

// Seconds are rendered as a time of day: the largest pause drawn here, 1800 + 3 * 300 = 2700 s,
// becomes "00:45:00".
QString hms(int seconds) {
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
}

// A working day of three to five intervals with a lunch pause inside one of them.
void planWorkday(Rng& r, const DemoUser& u, const QDate& day, QList<DemoEntry>& out) {
    // The hours are a double, so the division is not truncated: 38.5 / 5 = 7.7 h, which is 27720
    // s.
    const double dayHours = u.hoursInWeek / u.daysInWeek;
    int t = 7 * 3600 + 30 * 60 + uniform(r, 0, 6) * 300;          // 07:30 .. 08:00
    // For an 8-hour day this is 28800 s plus between -1800 and +2700 s, so the day's work varies
    // from 7.5 to 8.75 hours.
    int remaining = int(dayHours * 3600) + uniform(r, -6, 9) * 300; // a little over or under
    const int pieces = uniform(r, 3, 5);
    // With 3 pieces the lunch falls in piece 1; with 4 or 5 pieces it falls in piece 2, so it is
    // never the first interval.
    const int lunchPiece = pieces / 2;
    for (int i = 0; i < pieces && remaining > 0; ++i) {
        // The last piece takes whatever work remains; each earlier one takes an even share of the
        // rest, give or take up to 15 minutes. For example, 28800 s in 4 pieces gives the first
        // piece 7200 s ± 900 s.
        int len = i == pieces - 1 ? remaining : remaining / (pieces - i) + uniform(r, -3, 3) * 300;
        // Every piece lasts at least 15 minutes, so remaining may drop below zero, and that ends
        // the loop early.
        len = std::max(len, 900);
        const int pause = i == lunchPiece ? 1800 + uniform(r, 0, 3) * 300 : 0;
        DemoEntry e;
        e.user = u.login;
        e.start = QDateTime(day, QTime(0, 0)).addSecs(t);
        // The pause lies inside the interval: the end is the start plus the work plus the pause.
        e.end = e.start.addSecs(len + pause);
        e.project = QString::fromLatin1(kProjects[uniform(r, 0, std::size(kProjects) - 1)]);
        e.remark = QString::fromLatin1(kRemarks[uniform(r, 0, std::size(kRemarks) - 1)]);
        e.pause = hms(pause);
        // About one interval in 25 becomes a "F" entry with a fixed remark, which overrides the
        // remark drawn above.
        if (chance(r, 0.04)) {
            e.kind = QStringLiteral("F");
            e.remark = QStringLiteral("Fahrt zum Kunden");
        }
        // An interval that would end after midnight ends the day without being stored, and the
        // pieces after it are dropped.
        if (e.end.date() != day)
            break;
        out << e;
        remaining -= len;
        // The next piece starts after a gap of 0 to 10 minutes.
        t += len + pause + uniform(r, 0, 2) * 300;
    }
}

// An absence is one entry per day, starting at 08:00 and lasting the working day with no pause: at
// 7.7 h it runs from 08:00 to 15:42.
void planAbsence(const DemoUser& u, const QDate& day, const QString& kind, QList<DemoEntry>& out) {
    const double dayHours = u.hoursInWeek / u.daysInWeek;
    DemoEntry e;
    e.user = u.login;
    e.start = QDateTime(day, QTime(8, 0));
    e.end = e.start.addSecs(int(dayHours * 3600));
    e.project = QStringLiteral("NN");
    e.pause = QStringLiteral("00:00:00");
    e.kind = kind;
    out << e;
}

} // namespace

// Every random value comes from one generator seeded with o.seed and used in a fixed order, all
// users first and then each user year by year. The same inputs therefore give the same plan, while
// a different user count shifts every later draw.
DemoPlan PlanDemoData(const DemoOptions& o, const QDate& lastDay, const QList<int>& stateIds,
                      bool (*isHoliday)(int, const QDate&, void*), void* ctx) {
    Rng r(std::uint32_t(o.seed));
    DemoPlan plan;
    plan.to = lastDay;
    // With years = 2 and lastDay in year Y, the plan starts on 1 January of year Y - 1.
    plan.from = QDate(lastDay.year() - o.years + 1, 1, 1);
    for (int i = 0; i < o.users; ++i) {
        DemoUser u;
        const QString first = QString::fromLatin1(kFirst[uniform(r, 0, std::size(kFirst) - 1)]);
        const QString last = QString::fromLatin1(kLast[uniform(r, 0, std::size(kLast) - 1)]);
        u.name = first + QLatin1Char(' ') + last;
        u.login = (first + QLatin1Char('.') + last).toLower();
        // A login that an earlier user already drew gets this user's one-based position appended;
        // the third user, for instance, gets "3".
        for (const DemoUser& other : plan.users)
            if (other.login == u.login)
                u.login += QString::number(i + 1);
        u.hoursInWeek = chance(r, 0.3) ? 38.5 : 40;
        u.vacationDays = chance(r, 0.5) ? 30 : 28;
        u.drivePercent = chance(r, 0.5) ? 50 : 100;
        // With no state ids every user gets 0, which the holiday callback in FillDemoData treats
        // as a state without holidays.
        u.stateId = stateIds.isEmpty() ? 0 : stateIds[uniform(r, 0, int(stateIds.size()) - 1)];
        u.restVacation = uniform(r, 0, 6);
        u.restOvertime = uniform(r, -4, 12);
        plan.users << u;
    }
    for (const DemoUser& u : plan.users) {
        for (int year = plan.from.year(); year <= plan.to.year(); ++year) {
            // Vacation in two or three blocks, a few sick days, a day of overtime off.
            QList<QPair<QDate, QString>> absences;
            // Blocks last 3 to 10 days, capped by the days left, and start on day 1 to 28 of a
            // random month, so the start is always a valid date. Block days that fall on weekends,
            // holidays or outside the year are used up without becoming entries, because the day
            // loop below skips them.
            int vacationLeft = u.vacationDays;
            while (vacationLeft > 0) {
                const int len = std::min(vacationLeft, uniform(r, 3, 10));
                const QDate s(year, uniform(r, 1, 12), uniform(r, 1, 28));
                for (int d = 0; d < len; ++d)
                    absences.append({s.addDays(d), QStringLiteral("U")});
                vacationLeft -= len;
            }
            // There are one to three sick spells per year, each lasting one to four days.
            for (int k = uniform(r, 1, 3); k > 0; --k) {
                const QDate s(year, uniform(r, 1, 12), uniform(r, 1, 28));
                for (int d = 0, n = uniform(r, 1, 4); d < n; ++d)
                    absences.append({s.addDays(d), QStringLiteral("K")});
            }
            absences.append({QDate(year, uniform(r, 1, 12), uniform(r, 1, 28)), QStringLiteral("\u00DC")});

            for (QDate day(year, 1, 1); day.year() == year && day <= plan.to; day = day.addDays(1)) {
                if (day < plan.from || day.dayOfWeek() > 5 || (isHoliday && isHoliday(u.stateId, day, ctx)))
                    continue;
                QString kind;
                // When several absences fall on the same day, the one appended last wins: overtime
                // off over sick days over vacation.
                for (const auto& a : absences)
                    if (a.first == day)
                        kind = a.second;
                if (kind.isEmpty())
                    planWorkday(r, u, day, plan.entries);
                else
                    planAbsence(u, day, kind, plan.entries);
            }
        }
    }
    return plan;
}

// lastDay is the day before the first of today's month, so the current month gets no entries.
DemoReport FillDemoData(clsDatabase& db, const DemoOptions& o, const QDate& today) {
    DemoReport report;
    const QDate lastDay = QDate(today.year(), today.month(), 1).addDays(-1);
    QList<int> states;
    // Only the states the store finds by name are used; if it finds none, every user gets state 0
    // and no holidays.
    for (const QString& name : {QStringLiteral("Bayern"), QStringLiteral("Nordrhein-Westfalen"), QStringLiteral("Berlin"),
                                QStringLiteral("Baden-W\u00FCrttemberg")}) {
        const LaenderRecord rec = FindLaenderByName(db, QStringLiteral("Deutschland"), name);
        if (!rec.isEmpty())
            states << rec.ID;
    }
    // The lambda captures nothing, so it converts to the plain function pointer PlanDemoData
    // takes; it reaches the store through the void* context.
    struct HolidayCtx { clsDatabase* db; };
    HolidayCtx hctx{&db};
    const DemoPlan plan = PlanDemoData(o, lastDay, states, [](int id, const QDate& day, void* c) {
        if (id == 0)
            return false;
        return GetHolidayCalendar(*static_cast<HolidayCtx*>(c)->db, id, day.year())->IsHoliday(day);
    }, &hctx);

    // The demo's people edit their own entries and administer nothing: the database keeps
    // the one administrator who created it. Profiles that exist keep their rights.
    const QStringList existing = db.GetUsers();
    // The account running the command is never given the demo level, and profiles that already
    // exist keep their rights.
    const QString running = GetWinBenutzer();
    Transaction tx(db);
    // ok is chained with &&, so after the first failed write no further write is attempted.
    bool ok = tx.active();
    for (const DemoUser& u : plan.users) {
        if (!existing.contains(u.login) && u.login != running)
            ok = ok && db.SetUserRights(u.login, kDemoLevel);
        ok = ok && db.SetRegeln(u.login, u.hoursInWeek, u.daysInWeek, u.vacationDays, u.drivePercent, u.stateId);
        ok = ok && db.SetVorgaben(u.login, u.restVacation, u.restOvertime, 0);
        if (ok) {
            clsCurUser profile;   // a failed write dooms the transaction: tx.commit() tells
            profile.Init(db, u.login);
            profile.setUserName(u.name);
        }
    }
    for (const DemoEntry& e : plan.entries) {
        if (!ok)
            break;
        QString pause = e.pause;
        // Any result other than Stored counts as a failure and stops the entry loop at the next
        // pass.
        ok = db.AddNewEntry(e.user, e.start, e.end, e.project, e.remark, pause, e.kind, false, false)
             == clsDatabase::EntryResult::Stored;
    }
    // On a failed write or commit the default report is returned, with ok false, no users and zero
    // entries.
    if (!ok || !tx.commit())
        return report;
    // The summaries are cleared and the report is filled only after the commit succeeds.
    db.ClearSummary();
    report.ok = true;
    for (const DemoUser& u : plan.users)
        report.users << u.login;
    report.entries = int(plan.entries.size());
    report.from = plan.from;
    report.to = plan.to;
    return report;
}

} // namespace hf::cli
