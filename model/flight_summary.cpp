/*
 * Folds a flight's samples into its summary one second at a time: the builder starts from the
 * launch point, and each Add updates the count, the peak, the first landing after that peak and
 * the final figures, so seconds can be fed as they are flown or all at once through Summarize.
 */
#include "flight_summary.h"

namespace korvella {

SummaryBuilder::SummaryBuilder(const FlightSample& launch) {
    summary_.peak_altitude_m = launch.altitude_m;
    summary_.peak_time_s = launch.time_s;
    summary_.final_altitude_m = launch.altitude_m;
    summary_.final_distance_m = launch.distance_m;
    summary_.final_volume_l = launch.volume_l;
}

void SummaryBuilder::Add(const FlightSample& second) {
    ++summary_.seconds;
    // Only a strictly higher second moves the peak, so a plateau keeps its first second: 120 m at
    // seconds 5 and 6 gives peak_time_s 5.
    if (second.altitude_m > summary_.peak_altitude_m) {
        summary_.peak_altitude_m = second.altitude_m;
        summary_.peak_time_s = second.time_s;
        // A landing counts only after the highest point: a new peak voids an earlier one.
        summary_.landing_time_s.reset();
        summary_.landing_distance_m.reset();
    } else if (!summary_.landing_time_s && second.altitude_m <= 0) {
        summary_.landing_time_s = second.time_s;
        summary_.landing_distance_m = second.distance_m;
    }
    summary_.final_altitude_m = second.altitude_m;
    summary_.final_distance_m = second.distance_m;
    summary_.final_volume_l = second.volume_l;
}

FlightSummary Summarize(const FlightSample& launch, std::span<const FlightSample> seconds) {
    SummaryBuilder builder(launch);
    for (const FlightSample& second : seconds) builder.Add(second);
    return builder.summary();
}

std::string_view StopName(std::optional<DomainLimit> refusedBy) {
    return refusedBy ? TextOf(*refusedBy).token : kStopTexts[0].token;
}

}  // namespace korvella
