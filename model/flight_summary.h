// What one flight comes to: how high and when, where it came back to launch height, and where it
// ended. Built second by second from the flight's samples, so the command-line tool can summarise
// a flight it never stores and the window can summarise the record it keeps; both give the same
// figures for the same flight.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "flight_model.h"
#include "flight_record.h"
#include "translatable.h"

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

// Each way a flight can stop, in the summary's order: "steps" when it flew what was asked, then
// each limit of kDomainLimits, whose row gives its token and word. The token is what the summary's
// `stop` column writes; the word (Russian, translated in the spread window's context) names it
// where the windows count flights by their stop.
struct StopText {
    std::string_view token;
    std::string_view word;
};
inline constexpr std::array<StopText, kDomainLimits.size() + 1> kStopTexts = [] {
    std::array<StopText, kDomainLimits.size() + 1> stops{
        {{"steps", KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "все шаги")}}};
    for (std::size_t i = 0; i < kDomainLimits.size(); ++i) {
        stops[i + 1] = {kDomainLimits[i].token, kDomainLimits[i].word};
    }
    return stops;
}();

// Why a flight stopped, as the summary's `stop` column writes it: "steps" when it flew what was
// asked, otherwise the limit that refused the next second.
std::string_view StopName(std::optional<DomainLimit> refusedBy);

}  // namespace korvella
