// The names the plot gives the flights it draws, and the drawn flights' long-form CSV, which
// carries them. QtCore only (the names are translated), so that both are tested without a window.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

#include "flight_history.h"
#include "launch_inputs.h"

namespace korvella {

// «Текущий полёт» in the user's language.
QString CurrentFlightName();

// The legend's name for an earlier flight: the launch inputs in which it differs from the current
// flight, each with the earlier flight's value ("Потеря газа 0.003"), or its number when none
// differs.
QString EarlierFlightName(const FlightRun& earlier, const LaunchInputs& current);

// The drawn flights as comma-separated values in long form: a line for every second from 1 of
// every flight the plot shows (the newest `earlierShown` earlier ones oldest first, then the
// current one), each beginning with the flight's number and legend name, then the columns of the
// flight's own CSV at full precision. The current flight's lines end exactly as its own CSV's
// lines do.
std::string DrawnFlightsCsv(const FlightHistory& history, std::size_t earlierShown);

}  // namespace korvella
