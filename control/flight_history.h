// The flights of one window session, kept as values: the current flight since its Enter data and
// a few earlier ones, each with the inputs it was launched with and why it stopped. The run
// control writes it on every set-up and every logged second; the plot, the saved CSV and the
// summaries read it. Nothing here knows a toolkit.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "flight_model.h"
#include "flight_record.h"

namespace korvella {

struct FlightRun {
    int number = 0;  // 1 for the first flight since the window opened
    LaunchInputs inputs;
    FlightRecord record;
    std::optional<DomainLimit> refusedBy;  // the limit that refused a second, if one did
};

class FlightHistory {
  public:
    // Earlier flights kept besides the current one: as many as the plot draws, since nothing
    // else reads them. Each holds at most 32,767 samples (2.6 MB).
    static constexpr std::size_t kEarlierKept = 5;

    // The current flight, if any, becomes the newest earlier one; the oldest beyond the limit
    // is forgotten.
    void StartFlight(const LaunchInputs& inputs, const FlightState& afterSetUp);
    void AddSecond(const FlightSample& second) {
        current_.record.Add(second);
        ++revision_;
    }
    // Every refusal counts as a change, the same limit again included: a view that missed the
    // first one still learns of the flight's end.
    void SetRefused(DomainLimit limit) {
        current_.refusedBy = limit;
        ++revision_;
    }

    bool hasFlight() const { return current_.number > 0; }
    const FlightRun& current() const { return current_; }
    // Oldest first.
    const std::deque<FlightRun>& earlier() const { return earlier_; }
    // Grows with every set-up, second and refusal: a view that shows the flight compares it with
    // what it last showed, so that a refused step, which adds no second, is not missed.
    unsigned long long revision() const { return revision_; }

  private:
    FlightRun current_;
    std::deque<FlightRun> earlier_;
    unsigned long long revision_ = 0;
};

}  // namespace korvella
