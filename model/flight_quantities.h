// The eight quantities a flight has every second, written once: the member of FlightSample that
// holds each, its column in the CSV text and its title with unit as the plot shows it. The CSV
// header and rows, the plot's quantity selector and its read-out walk this table.
#pragma once

#include <array>
#include <string_view>

#include "flight_record.h"
#include "translatable.h"

namespace korvella {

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

}  // namespace korvella
