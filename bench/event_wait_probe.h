// How long a posted event, such as a click, waits for the event loop: every 20 ms a call is
// queued on the loop, and the time from its posting to its running is the wait. The window's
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
    EventWaitProbe() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            QElapsedTimer posted;
            posted.start();
            QMetaObject::invokeMethod(
                &timer_,
                [this, posted] {
                    if (!measuring_) return;
                    worstWaitMs_ =
                        std::max(worstWaitMs_, static_cast<double>(posted.nsecsElapsed()) / 1e6);
                },
                Qt::QueuedConnection);
        });
    }
    EventWaitProbe(const EventWaitProbe&) = delete;
    EventWaitProbe& operator=(const EventWaitProbe&) = delete;

    // Posting every 20 ms, or no more; a call already posted is still answered.
    void Start() { timer_.start(); }
    void Stop() { timer_.stop(); }
    // While off, the calls answered count for nothing: a wait that is the program's own, such as
    // its teardown, is not the window's.
    void SetMeasuring(bool on) { measuring_ = on; }
    double worstWaitMs() const { return worstWaitMs_; }

  private:
    QTimer timer_;
    double worstWaitMs_ = 0;
    bool measuring_ = true;
};

}  // namespace korvella::bench
