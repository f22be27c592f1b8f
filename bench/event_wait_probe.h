// How long an event, such as a click, waits for the event loop: a precise timer ticks every
// 20 ms, and both how late each tick comes (the loop held by something else since the last) and
// how long a call it posts then waits to run are waits. A posted call alone would miss a long
// block: the tick due during it fires only after it, and its call runs at once. The window's
// benchmarks report the worst.
#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace korvella::bench {

class EventWaitProbe {
  public:
    static constexpr int kIntervalMs = 20;

    EventWaitProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            const double sinceLast = static_cast<double>(lastTick_.nsecsElapsed()) / 1e6;
            lastTick_.start();
            Count(sinceLast - kIntervalMs);
            QElapsedTimer posted;
            posted.start();
            QMetaObject::invokeMethod(
                &timer_,
                [this, posted] { Count(static_cast<double>(posted.nsecsElapsed()) / 1e6); },
                Qt::QueuedConnection);
        });
    }
    EventWaitProbe(const EventWaitProbe&) = delete;
    EventWaitProbe& operator=(const EventWaitProbe&) = delete;

    // Ticking every 20 ms, or no more; a call already posted is still answered.
    void Start() {
        lastTick_.start();
        timer_.start();
    }
    void Stop() { timer_.stop(); }
    // While off, the waits count for nothing: a wait that is the program's own, such as its
    // teardown, is not the window's.
    void SetMeasuring(bool on) { measuring_ = on; }
    double worstWaitMs() const { return worstWaitMs_; }

  private:
    void Count(double waitMs) {
        if (measuring_) worstWaitMs_ = std::max(worstWaitMs_, waitMs);
    }

    QTimer timer_;
    QElapsedTimer lastTick_;
    double worstWaitMs_ = 0;
    bool measuring_ = true;
};

}  // namespace korvella::bench
