#include "tick_pacer.h"

namespace korvella {

int TickPacer::Due(Clock::time_point now, std::chrono::milliseconds period) {
    if (period <= std::chrono::milliseconds::zero()) return 0;
    if (!armed_ || now < epoch_) {
        // The timer fires one period after it starts, so this event is the first second.
        armed_ = true;
        epoch_ = now;
        done_ = 1;
        return 1;
    }
    // Rounded to the nearest period, so that jitter of less than half a period either way
    // neither skips an event nor doubles one.
    const auto elapsed = now - epoch_;
    const long long due = (elapsed + period / 2) / period + 1 - done_;
    if (due <= 0) return 0;
    if (due > kMaxBurst) {
        done_ += due;  // the excess is dropped, not carried
        return kMaxBurst;
    }
    done_ += due;
    return static_cast<int>(due);
}

}  // namespace korvella
