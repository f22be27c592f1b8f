// What one flight comes to: how high and when, where it came back to launch height, and where it
// ended. Built second by second from the flight's samples, so the command-line tool can summarise
// a flight it never stores and the window can summarise the record it keeps; both give the same
// figures for the same flight.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "flight_model.h"
#include "flight_record.h"

namespace korvella {

struct FlightSummary {
    int seconds = 0;                           // seconds flown
    double peak_altitude_m = 0;                // highest of the launch point and every second flown
    int peak_time_s = 0;                       // first second at that height (0: the launch point)
    std::optional<int> landing_time_s;         // first second after the peak at or below 0 m
    std::optional<double> landing_distance_m;  // the distance at that second
    double final_altitude_m = 0;               // after the last second flown, or at launch
    double final_distance_m = 0;
    double final_volume_l = 0;
};

class SummaryBuilder {
  public:
    explicit SummaryBuilder(const FlightSample& launch);
    void Add(const FlightSample& second);
    const FlightSummary& summary() const { return summary_; }

  private:
    FlightSummary summary_;
};

FlightSummary Summarize(const FlightSample& launch, std::span<const FlightSample> seconds);

// Why a flight stopped, as the summary's `stop` column writes it: "steps" when it flew what was
// asked, otherwise the limit that refused the next second.
std::string_view StopName(std::optional<DomainLimit> refusedBy);

}  // namespace korvella
