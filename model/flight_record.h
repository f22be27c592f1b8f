// A flight kept as values: one sample a simulated second, at full precision and in the units the
// log shows (temperature in degrees Celsius with 273 as offset, volume in litres). The run
// control appends a sample after every step it logs; the plot, the CSV text and the flight
// summary all read the same samples, so they cannot disagree with one another.
#pragma once

#include <span>
#include <vector>

#include "flight_model.h"

namespace korvella {

struct FlightSample {
    int time_s = 0;
    double altitude_m = 0;
    double pressure_Pa = 0;
    double temperature_C = 0;  // T2 - 273
    double volume_l = 0;       // V2 * 1000
    double lift_g = 0;
    double vertical_speed_m_s = 0;
    double horizontal_speed_m_s = 0;
    double distance_m = 0;
};

// The second just taken: the state after AdvanceOneSecond and the Vh it returned.
FlightSample SampleAfterStep(const FlightState& state, double Vh);

// The launch point, second 0, from the state as SetUp left it. No step has computed lift or
// vertical speed yet: both are 0, and the horizontal speed is the launch speed.
FlightSample LaunchSample(const FlightState& state);

// Every second of one flight since its set-up, oldest first.
class FlightRecord {
  public:
    // Forgets the previous flight and keeps the launch point of the new one.
    void Start(const FlightState& afterSetUp);
    // Forgets the previous flight and keeps `launch` as its launch point: a flight read back
    // from a file, whose state is not known.
    void StartFrom(const FlightSample& launch) {
        launch_ = launch;
        seconds_.clear();
    }
    void Add(const FlightSample& second) { seconds_.push_back(second); }

    const FlightSample& launch() const { return launch_; }
    std::span<const FlightSample> seconds() const { return seconds_; }

  private:
    FlightSample launch_;
    std::vector<FlightSample> seconds_;
};

}  // namespace korvella
