// A flight kept as values: one sample a simulated second, at full precision and in the units the
// log shows (temperature in degrees Celsius with 273 as offset, volume in litres). The run
// control appends a sample after every step it logs; the plot, the CSV text and the flight
// summary all read the same samples, so they cannot disagree with one another.
//
// Beside the sample stands the table of the eight quantities it holds every second, written once:
// the member of FlightSample that holds each, its column in the CSV text and its title with unit
// as the plot shows it. The CSV header and rows, the plot's quantity selector and its read-out
// walk this table, so a new quantity is its member here, its row below and how it is filled.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "flight_model.h"
#include "translatable.h"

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

struct FlightQuantity {
    double FlightSample::*member;
    std::string_view column;  // the CSV column, e.g. "altitude_m"
    std::string_view title;   // the plot's axis title with its unit, UTF-8
};

// The second itself comes before the quantities in every row.
inline constexpr std::string_view kTimeColumn = "time_s";

// In the CSV's column order.
inline constexpr std::array<FlightQuantity, 8> kFlightQuantities{{
    {&FlightSample::altitude_m, "altitude_m", KORVELLA_TRANSLATE_NOOP("PlotWindow", "Высота, м")},
    {&FlightSample::pressure_Pa, "pressure_Pa",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Давление, Па")},
    {&FlightSample::temperature_C, "temperature_C",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Температура, °C")},
    {&FlightSample::volume_l, "volume_l", KORVELLA_TRANSLATE_NOOP("PlotWindow", "Объём, л")},
    {&FlightSample::lift_g, "lift_g", KORVELLA_TRANSLATE_NOOP("PlotWindow", "Подъёмная сила, г")},
    {&FlightSample::vertical_speed_m_s, "vertical_speed_m_s",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Вертикальная скорость, м/с")},
    {&FlightSample::horizontal_speed_m_s, "horizontal_speed_m_s",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Горизонтальная скорость, м/с")},
    {&FlightSample::distance_m, "distance_m",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Расстояние, м")},
}};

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
