// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Time arithmetic of the time entries: plain values in, plain values out. The store only
// orchestrates what these functions decide.
namespace hf::slices {

struct Interval {
    QDateTime start;
    QDateTime end;
    bool operator==(const Interval&) const = default;
};

// One calendar day per piece. A multi-day interval loses the two minutes around each
// midnight (pieces end at 23:59 and start at 00:01) and its seconds; a piece whose end is
// not after its start is left out. A same-day interval comes back unchanged.
QList<Interval> SplitAtMidnight(const QDateTime& start, const QDateTime& end);

// Pause text as typed or stored: "" and "00:00:00" mean none; "H:mm" and "H:mm:ss" and
// the locale's time forms are read. nullopt for text that is no time of day.
std::optional<int> ParsePause(const QString& text);
// A pause length as the text written back to callers ("HH:mm:ss").
QString PauseText(int seconds);

// A pause never exceeds the interval it lies in.
inline int CapPause(int pauseSeconds, qint64 intervalSeconds) {
    return pauseSeconds > intervalSeconds ? int(intervalSeconds) : pauseSeconds;
}

// What a new interval is stored as: its day pieces, each with its share of the pause (the
// first piece as much as fits, the next the rest); finalPause is the pause stored in all,
// less than the caller's only when the pieces are too short for it.
struct PlannedPiece {
    Interval interval;
    int pauseSeconds = 0;
};
struct EntryPlan {
    QList<PlannedPiece> pieces;
    int finalPauseSeconds = 0;
    bool pauseCapped = false;
};
EntryPlan PlanEntry(const QDateTime& start, const QDateTime& end, int pauseSeconds);

// What an entry says besides its interval, as the store keeps it: texts trimmed, no project
// "NN", no remark or kind empty. Two entries with equal fields and interval are one entry.
struct EntryFields {
    QString project;
    QString remark;
    QString kind;
    int pauseSeconds = 0;
    bool operator==(const EntryFields&) const = default;
};
EntryFields StoredFields(const QString& project, const QString& remark, const QString& kind, int pauseSeconds);

// Whether storing `added` deletes, cuts or trims the existing entry, so the user must be
// asked first: every entry sharing time with it does, an identical interval too (its
// project, remark or kind would be lost). Entries that only touch it stay as they are.
bool Replaces(const Interval& existing, const Interval& added);

// A pause lies once in an entry: cut in two, the first part keeps as much of it as fits,
// the next part the rest (each capped at its length), so the work of the day changes only
// by what is cut out.
std::pair<int, int> SplitPause(int pauseSeconds, qint64 firstSeconds, qint64 secondSeconds);

// What happens to one existing entry of the same user when an interval is stored over it,
// in the order the checks are made: wholly covered ones go, the first that strictly
// contains the interval is cut in two around it, the rest are trimmed to its edges.
enum class Fate { Keep, Delete, Split, TrimEnd, TrimStart };
struct Existing {
    int id = 0;
    Interval interval;
};
struct Overlap {
    int id = 0;
    Fate fate = Fate::Keep;
    Interval kept;        // TrimEnd/TrimStart: what remains; Split: the part before
    Interval keptAfter;   // Split: the part after
};
// `entries` in the order the store lists them; the first strict container is split.
QList<Overlap> PlanOverlaps(const QList<Existing>& entries, const Interval& added);

} // namespace hf::slices
