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
    // SetUp leaves the lift and vertical speed of an earlier flight in the state.
    FlightSample launch = SampleAfterStep(state, state.v0);
    launch.lift_g = 0;
    launch.vertical_speed_m_s = 0;
    return launch;
}

void FlightRecord::Start(const FlightState& afterSetUp) {
    launch_ = LaunchSample(afterSetUp);
    seconds_.clear();
}

}  // namespace korvella
