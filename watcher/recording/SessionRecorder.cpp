// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: the recorder is one state machine (session, pauses, queue, journal),
// and its transitions read best together.
#include "SessionRecorder.h"
#include "ClosedMonthNote.h"
#include "RoundNow.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QLocale>

namespace hf::watcher {

SessionRecorder::SessionRecorder(EntrySink& sink, Journal& journal, QString user, QString databaseKey)
    : m_sink(sink), m_journal(journal), m_run(m_data.interval) {
    m_data.user = std::move(user);
    m_data.database = std::move(databaseKey);
}

int SessionRecorder::queuedCount() const {
    int n = 0;
    for (const Entry& e : m_data.queue)
        n += e.database == m_data.database ? 1 : 0;
    return n;
}

void SessionRecorder::setProject(const QString& project, const QString& description) {
    Action action(*this);
    m_run.project = project;
    m_run.description = description;
    if (isRecording())
        persist(Clock::now());
}

void SessionRecorder::BeginLogging() {
    Action action(*this);
    beginLoggingAt(Clock::now());
    notify();
}

void SessionRecorder::EndLogging(const QString& description) {
    Action action(*this);
    endLoggingAt(description, Clock::now());
    notify();
}

void SessionRecorder::TogglePause() {
    FuncTrace trace("menuPause_Click");
    if (!isRecording())
        return;
    Action action(*this);
    settleAway();
    const QDateTime now = Clock::now();
    if (m_run.paused)
        endPauseAt(now);
    else
        beginPauseAt(now);
    notify();
}

void SessionRecorder::ScreenSaverCheck(bool asPause, bool enabled, bool running) {
    // Asleep, the sleep holds the pause; the wake decides.
    if (!isRecording() || !asPause || !enabled || isAsleep())
        return;
    Action action(*this);
    const QDateTime now = Clock::now();
    if (running && awayPending())
        settleAway();   // gone again before answering
    if (running) {
        if (m_run.screenSaverSeen)
            return;
        m_run.screenSaverSeen = true;
        if (!m_run.paused)
            beginPauseAt(now);
        else
            persist(now);
    } else if (m_run.screenSaverSeen) {
        m_run.screenSaverSeen = false;
        // Ends the user's own pause too: whoever comes back from the screen saver works.
        if (m_run.paused && awayQuestionDue(now)) {
            m_awayReturn = now;   // the question decides what the time was
            persist(now);
        } else if (m_run.paused) {
            endPauseAt(now);
        } else {
            persist(now);
        }
    } else {
        return;
    }
    notify();
}

void SessionRecorder::SleepAt(const QDateTime& at, bool asPause) {
    FuncTrace trace("SleepAt", at.toString(Qt::ISODate));
    if (!isRecording() || isAsleep())
        return;
    Action action(*this);
    settleAway();
    m_sleepStart = at;
    m_sleepAsPause = asPause;
    if (asPause) {
        if (!m_run.paused)
            beginPauseAt(at);
        else
            persist(at);
    } else {
        if (m_run.paused)
            endPauseAt(at);
        endLoggingAt(m_run.description, at);
        // Of no length until the wake moves its start: should the machine never wake,
        // nothing after the sleep's start is recovered.
        beginLoggingAt(at);
    }
    notify();
}

void SessionRecorder::WakeAt(const QDateTime& at) {
    FuncTrace trace("WakeAt", at.toString(Qt::ISODate));
    if (!isAsleep())
        return;
    Action action(*this);
    const QDateTime from = m_sleepStart;
    m_sleepStart = QDateTime();
    if (!isRecording()) {
        notify();
        return;
    }
    if (m_sleepAsPause) {
        if (m_run.paused && !m_run.screenSaverSeen && awayQuestionDue(at)) {
            m_awayReturn = at;
            persist(at);
        } else if (m_run.paused && !m_run.screenSaverSeen) {
            endPauseAt(at);
        } else {
            persist(at);   // locked before the sleep: the pause ends with the lock screen
        }
    } else {
        const qint64 limit = LongAbsenceSeconds();
        if (limit > 0 && from.secsTo(at) > limit) {
            m_longAbsenceStart = from;
            m_longAbsenceEnd = RoundNow(at);
        }
        beginLoggingAt(at);
    }
    notify();
}

void SessionRecorder::ClockChanged(const QDateTime& before, const QDateTime& after) {
    FuncTrace trace("ClockChanged", before.toString(Qt::ISODate) + QStringLiteral(" -> ") + after.toString(Qt::ISODate));
    if (!isRecording())
        return;
    Action action(*this);
    settleAway();
    if (isAsleep()) {
        m_sleepStart = after;   // the wake measures from the new clock
        persist(after);
        return;
    }
    const bool wasPaused = m_run.paused;
    const bool seen = m_run.screenSaverSeen;
    if (wasPaused)
        endPauseAt(before);
    endLoggingAt(m_run.description, before);
    beginLoggingAt(after);
    if (wasPaused)
        beginPauseAt(after);
    m_run.screenSaverSeen = seen;
    persist(after);
    notify();
}

void SessionRecorder::ApplyProjectChoice(const QString& project, const QString& description, bool wantPause) {
    Action action(*this);
    const QDateTime now = Clock::now();
    if (!isRecording()) {
        setProject(project, description);
        return;
    }
    settleAway();
    if (project != m_run.project || description != m_run.description) {
        if (m_run.paused)
            endPauseAt(now);
        endLoggingAt(m_run.description, now);
        m_run.project = project;
        m_run.description = description;
        beginLoggingAt(now);
    }
    if (wantPause != m_run.paused) {
        if (m_run.paused)
            endPauseAt(now);
        else
            beginPauseAt(now);
    }
    notify();
}

void SessionRecorder::EndWork() {
    if (!isRecording())
        return;
    Action action(*this);
    settleAway();
    const QDateTime now = Clock::now();
    if (m_run.paused)
        endPauseAt(now);
    endLoggingAt(m_run.description, now);
    m_run.start = QDateTime();
    m_run.pauseTotalSeconds = 0;
    m_run.screenSaverSeen = false;
    m_sleepStart = QDateTime();
    persist(now);
    notify();
}

void SessionRecorder::EditRunning(const QDateTime& start, qint64 pauseSeconds, const QString& description,
                                  const QString& project) {
    if (!isRecording())
        return;
    Action action(*this);
    settleAway();
    m_run.start = start;
    m_run.pauseTotalSeconds = qMax<qint64>(0, pauseSeconds);
    m_run.description = description;
    m_run.project = project;
    persist(Clock::now());
    notify();
}

QDateTime SessionRecorder::Shutdown() {
    // The session ends now: nothing may wait on the user any more.
    m_ending = true;
    Action action(*this);
    const QDateTime now = Clock::now();
    settleAway();
    if (isRecording()) {
        if (m_run.paused)
            endPauseAt(now);
        endLoggingAt(m_run.description, now);
    }
    m_data.running = false;
    m_run.start = QDateTime();
    m_run.paused = false;
    m_run.screenSaverSeen = false;
    m_sleepStart = QDateTime();
    saveSoon();
    notify();
    return m_intervalEnd;
}

bool SessionRecorder::Recover() {
    FuncTrace trace("Recover");
    // The recovered interval and the queue taken over are written once all is in place.
    Action action(*this);
    JournalData old = m_journal.load();
    if (!m_journal.lastError().isEmpty())
        trace.error(m_journal.lastError());
    // Another account's file, or another profile's journal under the same name, is never
    // touched: this user's journal moves to a file of its own beside it.
    if (m_journal.foreign() || (!old.user.isEmpty() && old.user != m_data.user && !m_journal.salvaged())) {
        m_journal.relocateFor(m_data.user);
        old = m_journal.load();
        if (m_journal.foreign() || (!old.user.isEmpty() && old.user != m_data.user))
            old = JournalData();
    }
    const bool setAside = m_journal.salvaged() || !m_journal.asidePath().isEmpty();
    // What could be read of an unreadable journal is written like any other.
    if (setAside) {
        if (!old.user.isEmpty() && old.user != m_data.user)
            old = JournalData();
        old.queue.removeIf([&](const Entry& e) { return !e.user.isEmpty() && e.user != m_data.user; });
        for (Entry& e : old.queue) {
            if (e.user.isEmpty())
                e.user = m_data.user;
            if (e.database.isEmpty())
                e.database = old.database.isEmpty() ? m_data.database : old.database;
        }
        if (old.database.isEmpty())
            old.database = m_data.database;
    }
    m_data.queue = old.queue;
    m_batch = nextBatch();   // the recovered interval joins none of the taken-over batches
    QList<Entry> taken = old.queue;
    bool recovered = false;
    if (old.running && old.interval.start.isValid() && old.interval.checkpoint.isValid()) {
        const QString currentDb = m_data.database;
        m_data.database = old.database;
        m_run = old.interval;
        const QDateTime at = old.interval.checkpoint;
        if (m_run.paused)
            endPauseAt(at);
        endLoggingAt(m_run.description, at);
        m_recoveredStart = old.interval.start;
        m_recoveredEnd = m_intervalEnd;
        recovered = WorthWriting(m_recoveredStart, m_recoveredEnd);
        m_data.database = currentDb;
    }
    if (setAside) {
        if (recovered)
            taken.append(Entry{m_data.user, m_recoveredStart, m_recoveredEnd, {}, {}, 0, old.database});
        tellSetAside(taken);
    }
    const QString project = m_run.project, description = m_run.description;
    m_run = RunningInterval();
    m_run.project = project;
    m_run.description = description;
    m_data.running = false;
    saveSoon();
    m_actionQueued = true;
    notify();
    return recovered;
}

// Once, when the journal could not be read: where it is now and what was taken from it.
void SessionRecorder::tellSetAside(const QList<Entry>& taken) {
    clsLocalize strings;
    strings.Init(ProgramName(), QStringLiteral("Journal"));
    QString text = strings.getRegisteredString(1) + QLatin1Char('\n')
                   + (m_journal.asidePath().isEmpty() ? m_journal.path() : m_journal.asidePath());
    qint64 seconds = 0;
    for (const Entry& e : taken)
        seconds += e.start.secsTo(e.end);
    if (taken.isEmpty())
        text += QLatin1Char('\n') + strings.getRegisteredString(3);
    else
        text += QLatin1Char('\n') + strings.getRegisteredString(2) + QLatin1Char(' ') + QString::number(taken.size())
                + QLatin1Char(' ') + strings.getRegisteredString(5) + QStringLiteral(", ")
                + QString::number(seconds / 3600) + QLatin1Char(':')
                + QString::number(seconds / 60 % 60).rightJustified(2, QLatin1Char('0')) + QStringLiteral(" h");
    m_journalNotice = text;
    ShowMessage(text, Msg::Exclamation, QStringLiteral("Information"));
}

QString SessionRecorder::keyOf(const Entry& e) {
    return e.user + QLatin1Char('|') + e.start.toString(Qt::ISODate) + QLatin1Char('|') + e.end.toString(Qt::ISODate);
}

// An interval over entries of the user is not written over them: it waits in the queue, and
// the user hears of it once, with its times, so it can be sorted out in the time sheet.
void SessionRecorder::tellOverlap(const QList<Entry>& batch) {
    QStringList times;
    for (const Entry& e : batch) {
        const QString key = keyOf(e);
        if (m_overlapsTold.contains(key))
            continue;
        m_overlapsTold.insert(key);
        times << QLocale().toString(e.start, QLocale::ShortFormat) + QStringLiteral(" - ")
                     + QLocale().toString(e.end, QLocale::ShortFormat);
    }
    if (times.isEmpty())
        return;
    clsLocalize strings;
    strings.Init(ProgramName(), QStringLiteral("Journal"));
    tellLater(strings.getRegisteredString(6) + QLatin1Char('\n') + times.join(QLatin1Char('\n')));
}

// The month will not open, nor the right come, by waiting, so the batch is not retried:
// it goes to a note the user can read and hand on, and leaves the queue. Should the note
// fail, it stays in the journal (nothing is lost) but is tried only at the next start.
void SessionRecorder::setAsideRefused(const QList<Entry>& batch, bool kept, bool noRight) {
    QStringList times;
    for (const Entry& e : batch) {
        if (!kept)
            m_closedHeld.insert(keyOf(e));
        times << QLocale().toString(e.start, QLocale::ShortFormat) + QStringLiteral(" - ")
                     + QLocale().toString(e.end, QLocale::ShortFormat);
    }
    clsLocalize strings;
    strings.Init(ProgramName(), QStringLiteral("ClosedMonth"));
    const int first = noRight ? 4 : 1;
    const QString where = kept ? strings.getRegisteredString(first) + QLatin1Char('\n') + ClosedMonthNote::PathFor(m_journal.path())
                               : strings.getRegisteredString(first + 1);
    tellLater(where + QStringLiteral("\n\n") + times.join(QLatin1Char('\n')));
}

void SessionRecorder::tellLater(const QString& text) {
    if (!text.isEmpty())
        m_toTell << text;
    if (m_flushing)
        return;
    const QStringList texts = std::exchange(m_toTell, {});
    for (const QString& t : texts) {
        if (notice)
            notice(t);
        else
            ShowMessage(t, Msg::Exclamation, QStringLiteral("Information"));
    }
}

// A journal that cannot be written leaves the running time without crash protection: the
// user hears of it once, and every checkpoint tries again.
void SessionRecorder::saveJournal() {
    if (m_journal.save(m_data)) {
        if (m_journalFailing) {
            m_journalFailing = false;
            m_journalNotice.clear();
        }
        return;
    }
    LogInfo(QStringLiteral("Journal: ") + m_journal.lastError());
    if (m_journalFailing)
        return;
    m_journalFailing = true;
    clsLocalize strings;
    strings.Init(ProgramName(), QStringLiteral("Journal"));
    m_journalNotice = strings.getRegisteredString(4) + QLatin1Char('\n') + m_journal.path() + QStringLiteral(" (")
                      + m_journal.lastError() + QLatin1Char(')');
    if (!m_ending)
        ShowMessage(m_journalNotice, Msg::Exclamation, QStringLiteral("Information"));
}

void SessionRecorder::Tick() {
    const QDateTime now = Clock::now();
    {
        Action action(*this);
        if (awayPending() && m_awayReturn.secsTo(now) >= kAwayAnswerSeconds) {
            settleAway();   // no answer: today's rule
            notify();
        }
        if (isRecording() && (!m_run.checkpoint.isValid() || m_run.checkpoint.secsTo(now) >= kCheckpointSeconds))
            persist(now);
    }
    if (queuedCount() > 0 && (!m_nextRetry.isValid() || now >= m_nextRetry)) {
        FlushQueue();
        notify();
    }
}

void SessionRecorder::FlushQueue() {
    // A write may ask the user about an overlap; the timers keep ticking meanwhile.
    if (m_flushing)
        return;
    m_flushing = true;
    for (int i = 0; i < m_data.queue.size();) {
        if (m_data.queue[i].database != m_data.database || m_closedHeld.contains(keyOf(m_data.queue[i]))) {
            ++i;
            continue;
        }
        // The intervals of one action go together: half of them would record half an answer.
        qsizetype n = 1;
        const Entry& first = m_data.queue[i];
        while (first.batch != 0 && i + n < m_data.queue.size() && m_data.queue[i + n].batch == first.batch
               && m_data.queue[i + n].database == first.database)
            ++n;
        const QList<Entry> batch = m_data.queue.mid(i, n);
        const QString batchKey = keyOf(first);
        const QDateTime now = Clock::now();
        if (const auto wait = m_overlapWait.constFind(batchKey); wait != m_overlapWait.cend() && now < wait->next) {
            i += n;   // still over typed entries, most likely: the store is spared the try
            continue;
        }
        const EntrySink::Result result = m_sink.writeAll(batch);
        if (result == EntrySink::Result::Overlaps) {
            // Kept for later (the overlap may be cleared in the time sheet) and said once;
            // the intervals after it are written meanwhile.
            tellOverlap(batch);
            OverlapWait& wait = m_overlapWait[batchKey];
            if (!wait.since.isValid())
                wait.since = now;
            wait.seconds = wait.since.secsTo(now) < kOverlapQuickSeconds ? kRetrySeconds
                                                                         : qMin(2 * wait.seconds, kOverlapRetryMaxSeconds);
            wait.next = now.addSecs(wait.seconds);
            m_nextRetry = now.addSecs(kRetrySeconds);
            i += n;
            continue;
        }
        m_overlapWait.remove(batchKey);
        if (result == EntrySink::Result::MonthClosed || result == EntrySink::Result::NoRight) {
            const bool kept = ClosedMonthNote(ClosedMonthNote::PathFor(m_journal.path())).append(batch);
            setAsideRefused(batch, kept, result == EntrySink::Result::NoRight);
            if (!kept) {
                i += n;
                continue;
            }
            m_data.queue.remove(i, n);
            saveJournal();
            continue;
        }
        if (result != EntrySink::Result::Written) {
            m_nextRetry = Clock::now().addSecs(kRetrySeconds);
            break;
        }
        // Removed only after the commit; should the process die before this save, the
        // same intervals are written again, and the store replaces an identical entry.
        m_data.queue.remove(i, n);
        saveJournal();
    }
    m_flushing = false;
    tellLater({});
}

// ---- the transitions -----------------------------------------------------------------

void SessionRecorder::beginLoggingAt(const QDateTime& now) {
    m_run.start = RoundNow(now);
    m_run.pauseTotalSeconds = 0;
    m_run.paused = false;
    m_run.pauseOwnEntry = false;
    persist(now);
}

void SessionRecorder::endLoggingAt(const QString& description, const QDateTime& now) {
    FuncTrace trace("EndLogging");
    if (!isRecording())
        return;
    m_intervalEnd = RoundNow(now);
    if (m_run.project.isEmpty())
        m_run.project = QStringLiteral("NN");
    if (!WorthWriting(m_run.start, m_intervalEnd))
        return;
    Entry e;
    e.user = m_data.user;
    e.start = m_run.start;
    e.end = m_intervalEnd;
    e.project = m_run.project;
    e.description = description;
    e.pauseSeconds = m_run.pauseTotalSeconds;
    e.database = m_data.database;
    e.batch = m_batch;
    // Into the journal first (when the action is complete): from there on the interval
    // survives whatever happens. Written after that, with the action's other intervals.
    m_data.queue.append(e);
    persist(now);
    m_actionQueued = true;
}

void SessionRecorder::beginPauseAt(const QDateTime& now) {
    const bool ownEntry = ExternPauseLogging();
    if (ownEntry) {
        endLoggingAt(m_run.description, now);
        beginLoggingAt(now);
    }
    m_run.pauseStart = RoundNow(now);
    m_run.paused = true;
    // Remembered, so a pause begun as an entry of its own also ends as one.
    m_run.pauseOwnEntry = ownEntry;
    persist(now);
}

void SessionRecorder::endPauseAt(const QDateTime& now) {
    const QDateTime pauseEnd = RoundNow(now);
    const qint64 limit = LongAbsenceSeconds();
    if (limit > 0 && m_run.pauseStart.secsTo(pauseEnd) > limit) {
        // Nobody pauses that long: the watcher was left running. The work ended where the
        // pause began; a new interval starts now, and no pause of many hours is written.
        m_run.paused = false;
        if (!m_run.pauseOwnEntry)
            endLoggingAt(m_run.description, m_run.pauseStart);
        m_run.pauseOwnEntry = false;
        m_longAbsenceStart = m_run.pauseStart;
        m_longAbsenceEnd = pauseEnd;
        beginLoggingAt(now);
        return;
    }
    m_run.pauseTotalSeconds += qMax<qint64>(0, m_run.pauseStart.secsTo(pauseEnd));
    m_run.paused = false;
    if (m_run.pauseOwnEntry) {
        endLoggingAt(QStringLiteral("Pause"), now);
        beginLoggingAt(now);
    }
    m_run.pauseOwnEntry = false;
    persist(now);
}

bool SessionRecorder::awayQuestionDue(const QDateTime& now) const {
    if (!AwayQuestion())
        return false;
    const int minutes = AwayQuestionMinutes();
    const qint64 away = m_run.pauseStart.secsTo(RoundNow(now));
    const qint64 limit = LongAbsenceSeconds();
    // A forgotten watcher is no question: the long-absence rule applies.
    return minutes > 0 && away >= qint64(minutes) * 60 && (limit <= 0 || away <= limit);
}

void SessionRecorder::settleAway() {
    if (awayPending())
        AnswerAway(AwayAnswer::Pause);
}

void SessionRecorder::AnswerAway(AwayAnswer answer, const QString& project, const QString& description) {
    FuncTrace trace("AnswerAway", QString::number(int(answer)));
    // "Another project" with pauses folded in ends two intervals: the work before leaving
    // and the time away; one action, so both are written or neither.
    Action action(*this);
    if (!awayPending() || !isRecording() || !m_run.paused) {
        m_awayReturn = QDateTime();
        return;
    }
    const QDateTime back = m_awayReturn;
    m_awayReturn = QDateTime();
    switch (answer) {
    case AwayAnswer::Pause:
        endPauseAt(back);
        break;
    case AwayAnswer::CurrentProject:
        // The interval goes on as if there had been no pause: with pauses as entries it
        // runs since the pause began, else no pause time is added.
        m_run.paused = false;
        m_run.pauseOwnEntry = false;
        persist(Clock::now());
        break;
    case AwayAnswer::OtherProject: {
        if (!m_run.pauseOwnEntry)
            endLoggingAt(m_run.description, m_run.pauseStart);   // the work before leaving
        const QString keptProject = m_run.project, keptDescription = m_run.description;
        m_run.start = m_run.pauseStart;
        m_run.pauseTotalSeconds = 0;
        m_run.paused = false;
        m_run.pauseOwnEntry = false;
        m_run.project = project.trimmed().isEmpty() ? QStringLiteral("NN") : project.trimmed();
        m_run.description = description;
        endLoggingAt(description, back);
        m_run.project = keptProject;
        m_run.description = keptDescription;
        beginLoggingAt(back);
        break;
    }
    }
    notify();
}

void SessionRecorder::persist(const QDateTime& checkpoint) {
    m_data.running = isRecording();
    m_run.checkpoint = checkpoint;
    saveSoon();
}

void SessionRecorder::saveSoon() {
    if (m_actionDepth > 0)
        m_actionDirty = true;
    else
        saveJournal();
}

void SessionRecorder::notify() {
    if (m_actionDepth > 0) {
        m_actionNotify = true;
        return;
    }
    if (changed)
        changed();
}

// ---- actions ------------------------------------------------------------------------------

SessionRecorder::Action::Action(SessionRecorder& r) : m_r(r) {
    if (m_r.m_actionDepth++ > 0)
        return;   // a step of an action already running joins it
    m_r.m_batch = m_r.nextBatch();
    m_r.m_actionDirty = m_r.m_actionQueued = m_r.m_actionNotify = false;
}

SessionRecorder::Action::~Action() {
    if (--m_r.m_actionDepth == 0)
        m_r.completeAction();
}

// A number no interval in the queue carries, so a new batch never joins an old one.
qint64 SessionRecorder::nextBatch() const {
    qint64 last = 0;
    for (const Entry& e : m_data.queue)
        last = qMax(last, e.batch);
    return last + 1;
}

void SessionRecorder::completeAction() {
    const bool dirty = m_actionDirty, queued = m_actionQueued, tell = m_actionNotify;
    m_actionDirty = m_actionQueued = m_actionNotify = false;
    m_batch = 0;
    if (dirty)
        saveJournal();
    // The store may ask about an overlap meanwhile; an action begun then is one of its own.
    if (queued)
        FlushQueue();
    if (tell)
        notify();
}

} // namespace hf::watcher
