/*
 * Turns the clock settings into a per-move allotment and runs a watch thread that polls the clock
 * and raises stopFlag once that allotment is spent or cancel is set. A watch is ended by setting
 * cancel and waiting for the thread. StartClock, MoveDone and Assign each end a running watch
 * before they touch its state. Settings are read and written under the Timer's mutex, and the
 * watch copies what it needs under that lock when it starts.
 */
#include "search/timer.h"

#include <algorithm>
#include <cmath>

#include "search/stop_flag.h"
#include "support/clock.h"
#include "support/sleep.h"

namespace vardo {

Timer::Timer(int movesPerControl_)
    : movesPerControl(std::max(0, movesPerControl_)),
      movesToGo(movesPerControl),
      clock(&ClockSeconds) {}

Timer::~Timer() {
    // Run uses this Timer's members, so it must end before they do.
    cancel = true;
    Wait();
}

bool Timer::StartClock(float spentSeconds) {
    // Ending the earlier watch raises stopFlag, as every end of a watch does.
    if (IsRunning()) {
        cancel = true;
        Wait();
    }
    {
        MutexLock lock(*this);
        spent = spentSeconds;
    }
    // Lowered only after the old watch has been joined, so the old thread cannot be kept running
    // by it.
    cancel = false;
    return Start();
}

void Timer::MoveDone() {
    cancel = true;
    Wait();
    MutexLock lock(*this);
    // With 40 moves per control, movesToGo goes from 1 to 0 and is reset to 40. A control without
    // a move count keeps movesToGo at 0.
    if (movesPerControl > 0 && --movesToGo <= 0) movesToGo = movesPerControl;
}

void Timer::Assign(const Timer& other) {
    cancel = true;
    Wait();
    // Read the other Timer under its own lock, then write under ours: never both at once.
    float otherTimeLeft;
    float otherIncrement;
    int otherMovesPerControl;
    int otherMovesToGo;
    {
        MutexLock lock(other);
        otherTimeLeft = other.timeLeft;
        otherIncrement = other.increment;
        otherMovesPerControl = other.movesPerControl;
        otherMovesToGo = other.movesToGo;
    }
    MutexLock lock(*this);
    timeLeft = otherTimeLeft;
    increment = otherIncrement;
    movesPerControl = otherMovesPerControl;
    movesToGo = otherMovesToGo;
    cancel = other.cancel.load();
}

void Timer::SetTimeLeft(float seconds) {
    MutexLock lock(*this);
    timeLeft = seconds;
}

void Timer::SetIncrement(float seconds) {
    MutexLock lock(*this);
    increment = seconds;
}

void Timer::SetMovesPlayed(int movesPlayed) {
    MutexLock lock(*this);
    if (movesPerControl > 0)
        movesToGo = movesPerControl - std::max(0, movesPlayed) % movesPerControl;
}

float Timer::Allotment() const {
    MutexLock lock(*this);
    return AllotmentLocked();
}

float Timer::TimeLeft() const {
    MutexLock lock(*this);
    return timeLeft;
}

int Timer::MovesPerControl() const {
    MutexLock lock(*this);
    return movesPerControl;
}

int Timer::MovesToGo() const {
    MutexLock lock(*this);
    return movesToGo;
}

void Timer::SetClock(ClockSource clockSource, int pollMs_) {
    MutexLock lock(*this);
    clock = clockSource;
    pollMs = std::max(1, pollMs_);
}

void Timer::SetMarginShare(float share) {
    MutexLock lock(*this);
    marginShare = std::max(0.0f, share);
}

float Timer::AllotmentLocked() const {
    float share;
    if (movesPerControl <= 0) {
        share = timeLeft * SHARE_WITHOUT_MOVE_COUNT;
    } else {
        float margin = std::min(MARGIN_PER_MOVE * static_cast<float>(movesToGo), MARGIN_CAP);
        // For 4 s, 40 moves to go and share 0.1, the margin is min(3.5, max(0.4, 0.8, 0.05)) =
        // 0.8. Each move then gets 0.08 s instead of 0.0125 s.
        if (marginShare > 0.0f && movesPerControl > 1)
            margin = std::min(
                margin, std::max({marginShare * timeLeft, SPREAD_MARGIN_PER_MOVE * float(movesToGo),
                                  SPREAD_MARGIN_FLOOR}));
        share = (timeLeft - margin) / static_cast<float>(movesToGo);
    }
    if (increment <= 0.0f) return share;
    return std::min(share + increment, timeLeft * INCREMENT_SHARE_CAP);
}

void Timer::Run() {
    float allotted;
    ClockSource now;
    int poll;
    {
        MutexLock lock(*this);
        // When the time already spent covers the allotment, the loop never runs and the flag is
        // raised at once.
        allotted = AllotmentLocked() - spent;
        // Copied here, so a SetClock during this watch only affects later ones.
        now = clock;
        poll = pollMs;
    }
    const float start = now();
    float elapsed = now() - start;
    while (elapsed < allotted) {
        if (cancel) break;
        // Sleep a full poll, or only until the allotment ends if that comes sooner.
        const float remainingMs = std::ceil((allotted - elapsed) * 1000.0f);
        SleepMs(static_cast<int>(std::min(static_cast<float>(poll), remainingMs)));
        elapsed = now() - start;
    }
    stopFlag = true;
}

}  // namespace vardo
