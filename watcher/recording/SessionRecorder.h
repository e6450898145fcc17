// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Backend.h"
#include "Journal.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

namespace hf::watcher {

// The watcher's recording state and its transitions: one running work interval, cut at
// every change of project or description and, when pauses are entries of their own,
// around every pause. Every time stamp passes through RoundNow. Each interval goes first
// into the journal's queue and leaves it only when the store has committed it, so an
// unreachable database or a killed process loses nothing. The intervals one operation
// ends (an answer to the away question may end two) are queued and written as one batch.
class SessionRecorder {
public:
    // How long a queued interval waits before the store is tried again.
    static constexpr int kRetrySeconds = 10;
    // An interval over typed entries waits for the time sheet, not for the store. For the
    // first minute after the user was told it is tried as often as any; from then on each
    // wait is twice the one before, at most kOverlapRetryMaxSeconds.
    static constexpr int kOverlapQuickSeconds = 60;
    static constexpr int kOverlapRetryMaxSeconds = 600;
    // The running interval is written to the journal at least this often.
    static constexpr int kCheckpointSeconds = 30;

    SessionRecorder(EntrySink& sink, Journal& journal, QString user, QString databaseKey);

    // Called after every change of state (icon, menu, tip).
    std::function<void()> changed;
    // Shows a notice without waiting for the user (a window left open); unset: a message box.
    std::function<void(const QString&)> notice;

    // ---- state --------------------------------------------------------------------
    bool isRecording() const { return m_run.start.isValid(); }
    bool isPaused() const { return m_run.paused; }
    const RunningInterval& interval() const { return m_run; }
    QDateTime intervalEnd() const { return m_intervalEnd; }
    QString currentProject() const { return m_run.project; }
    QString workDesc() const { return m_run.description; }
    // Intervals of this database waiting for the store.
    int queuedCount() const;
    // The interval written at start from the journal of an unclean end (invalid: none).
    QDateTime recoveredStart() const { return m_recoveredStart; }
    QDateTime recoveredEnd() const { return m_recoveredEnd; }
    // A problem with the journal the user was told about (set aside at start, or it cannot
    // be written); empty when there is none. For the tip.
    QString journalNotice() const { return m_journalNotice; }

    // ---- operations -------------------------------------------------------------------
    // The project and description of the next interval, before recording starts.
    void setProject(const QString& project, const QString& description);
    void BeginLogging();
    // Writes the running interval (queued until the store has it); the interval stays set.
    void EndLogging(const QString& description);
    // The pause toggle of the menu.
    void TogglePause();
    // The screen-saver check of every timer tick.
    void ScreenSaverCheck(bool asPause, bool enabled, bool running);
    // The project dialog's answer: a new project or description cuts the interval (a
    // running pause is ended first, so it stays a pause); then the pause follows wantPause.
    void ApplyProjectChoice(const QString& project, const QString& description, bool wantPause);
    // "Arbeit beenden": the interval is written and recording stops.
    void EndWork();
    // The entry editor's changes of the running interval.
    void EditRunning(const QDateTime& start, qint64 pauseSeconds, const QString& description,
                     const QString& project);
    // The end of the session: a running pause ended, the interval written, the journal
    // closed cleanly. Returns IntervalEnd for the logoff stamp.
    QDateTime Shutdown();

    // At start: writes what an unclean end left in the journal (the running interval up to
    // its last checkpoint) and takes over the waiting queue. True when an interval was
    // recovered.
    bool Recover();
    // Timer tick: checkpoint and retrying the queue when due.
    void Tick();
    // Writes the waiting intervals of this database in order until one fails.
    void FlushQueue();

    // ---- sleep and clock changes ---------------------------------------------------------
    // The machine sleeps from `at`: with asPause (ScreenSaverAsPause) the sleep is a pause,
    // else the interval ends there. None of the sleep is work.
    void SleepAt(const QDateTime& at, bool asPause);
    // Awake again at `at`. A sleep taken as a pause ends as after the screen saver (a screen
    // saver still running keeps it; the away question and the forgotten-watcher rule apply);
    // otherwise a new interval begins.
    void WakeAt(const QDateTime& at);
    bool isAsleep() const { return m_sleepStart.isValid(); }
    // The wall clock was set: the work ends at `before` (old clock) and goes on from `after`
    // (new clock); the jump between is nobody's time.
    void ClockChanged(const QDateTime& before, const QDateTime& after);

    // ---- away time ------------------------------------------------------------------------
    // With AwayQuestion on, a return from a screen saver that ran at least
    // AwayQuestionTime leaves the pause open until the user says what the time was; the
    // time since the return counts as work whatever the answer. Without an answer within
    // kAwayAnswerSeconds, or when anything else happens first, it was a pause.
    static constexpr int kAwayAnswerSeconds = 60;
    enum class AwayAnswer { Pause, CurrentProject, OtherProject };
    bool awayPending() const { return m_awayReturn.isValid(); }
    QDateTime awayStart() const { return awayPending() ? m_run.pauseStart : QDateTime(); }
    QDateTime awayReturn() const { return m_awayReturn; }
    void AnswerAway(AwayAnswer answer, const QString& project = {}, const QString& description = {});
    // The last pause longer than LongAbsenceTime (a watcher left running overnight): the
    // interval ended where it began and a new one started at its end. Invalid: none.
    QDateTime longAbsenceStart() const { return m_longAbsenceStart; }
    QDateTime longAbsenceEnd() const { return m_longAbsenceEnd; }

private:
    // One operation, however deeply its steps call each other: what it ends forms one
    // batch, the journal is saved once when it is complete (a crash leaves the state before
    // or after it, never half of it), then the queue is written and the change reported.
    class Action {
    public:
        explicit Action(SessionRecorder& r);
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

    private:
        SessionRecorder& m_r;
    };
    qint64 nextBatch() const;
    void completeAction();
    // The journal now, or when the running operation is complete.
    void saveSoon();
    bool awayQuestionDue(const QDateTime& now) const;
    // An open away question is answered "pause" before anything else changes the state.
    void settleAway();
    void beginLoggingAt(const QDateTime& now);
    void endLoggingAt(const QString& description, const QDateTime& now);
    void beginPauseAt(const QDateTime& now);
    void endPauseAt(const QDateTime& now);
    void persist(const QDateTime& checkpoint);
    void saveJournal();
    void tellSetAside(const QList<Entry>& taken);
    void tellOverlap(const QList<Entry>& batch);
    // A batch the store refuses for good (a closed month, no right) leaves the queue for a
    // note beside the journal.
    void setAsideRefused(const QList<Entry>& batch, bool kept, bool noRight);
    // Told after the queue was written, so no message holds up the writing.
    void tellLater(const QString& text);
    static QString keyOf(const Entry& e);
    void notify();

    EntrySink& m_sink;
    Journal& m_journal;
    JournalData m_data;       // the journal as last written; m_run is its interval
    RunningInterval& m_run;
    QDateTime m_intervalEnd;
    QDateTime m_nextRetry;
    QDateTime m_recoveredStart, m_recoveredEnd;
    QDateTime m_awayReturn;
    QDateTime m_longAbsenceStart, m_longAbsenceEnd;
    QDateTime m_sleepStart;       // invalid: awake
    bool m_sleepAsPause = false;
    bool m_flushing = false;
    int m_actionDepth = 0;
    qint64 m_batch = 0;
    bool m_actionDirty = false, m_actionQueued = false, m_actionNotify = false;
    bool m_ending = false;
    bool m_journalFailing = false;
    QString m_journalNotice;
    QSet<QString> m_overlapsTold;   // queued intervals the user has been told about
    QSet<QString> m_closedHeld;     // in a closed month, and no note could take them: not tried again
    QStringList m_toTell;           // messages waiting for the end of the flush
    struct OverlapWait {
        QDateTime since, next;
        int seconds = 0;
    };
    QHash<QString, OverlapWait> m_overlapWait;   // by the batch's first interval
};

} // namespace hf::watcher
