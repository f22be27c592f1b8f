#include "flight_record.h"

namespace korvella {

FlightSample SampleAfterStep(const FlightState& state, double Vh) {
    return {
        .time_s = state.tek,
        .altitude_m = state.h,
        .pressure_Pa = state.P2,
        .temperature_C = state.T2 - 273,
        .volume_l = state.V2 * 1000,
        .lift_g = state.FL,
        .vertical_speed_m_s = state.Vv,
        .horizontal_speed_m_s = Vh,
        .distance_m = state.s1,
    };
}

FlightSample LaunchSample(const FlightState& state) {
    return {
        .time_s = state.tek,
        .altitude_m = state.h,
        .pressure_Pa = state.P2,
        .temperature_C = state.T2 - 273,
        .volume_l = state.V2 * 1000,
        .lift_g = 0,
        .vertical_speed_m_s = 0,
        .horizontal_speed_m_s = state.v0,
        .distance_m = state.s1,
    };
}

void FlightRecord::Start(const FlightState& afterSetUp) {
    launch_ = LaunchSample(afterSetUp);
    seconds_.clear();
}

}  // namespace korvella
