// Keeps the flight's pace when timer events arrive late: it counts how many simulated seconds
// have fallen due since the timer was (re)armed, so one late event can make up for the seconds
// it missed. A burst is capped, and debt beyond the cap is forgotten, so a long stall (a dragged
// window, a suspended laptop) never turns into a long freeze afterwards.
#pragma once

#include <chrono>

namespace korvella {

class TickPacer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxBurst = 64;

    // Forget the schedule; the next event starts a new one. Called whenever the timer starts or
    // its period changes.
    void Rearm() { armed_ = false; }

    // How many seconds are due at `now`, between 0 and kMaxBurst. The first event after Rearm
    // is one second.
    int Due(Clock::time_point now, std::chrono::milliseconds period);

  private:
    bool armed_ = false;
    Clock::time_point epoch_{};
    long long done_ = 0;
};

}  // namespace korvella
