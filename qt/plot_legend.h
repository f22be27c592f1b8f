// The names the plot gives the flights it draws, the drawn flights' long-form CSV, which carries
// them, and the words of a file refused as a flight to draw. QtCore only (the names and words are
// translated), so that all three are tested without a window.
#pragma once

#include <QString>
#include <cstddef>
#include <deque>
#include <string>

#include "flight_history.h"
#include "launch_inputs.h"
#include "plot_overlay.h"
#include "reason.h"

namespace korvella {

// «Текущий полёт» in the user's language.
QString CurrentFlightName();

// The legend's name for an earlier flight: the launch inputs in which it differs from the current
// flight, each with the earlier flight's value ("Потеря газа 0.003"), or its number when none
// differs.
QString EarlierFlightName(const FlightRun& earlier, const LaunchInputs& current);

// The drawn flights as comma-separated values in long form, in the order the plot draws them:
// the newest `earlierShown` earlier flights oldest first, the flights from files in the order
// they were added, then the current flight. Each line begins with the flight's key and legend
// name, then the columns of a flight's own CSV at full precision. The session's flights are
// keyed by their numbers and have a line for every second from 1; the current flight's lines end
// exactly as its own CSV's lines do. Flights from files are keyed "file1", "file2", ...: a flight
// file's has a line for every second from 1 as well, a measured flight's a line for each row
// its file has, second 0 included, with an empty field where the file's cell was empty. Before
// the session's first flight the files' flights are the CSV's only lines.
std::string DrawnFlightsCsv(const FlightHistory& history, std::size_t earlierShown,
                            const std::deque<PlotOverlay>& overlays = {});

// A refused file's reason in the window's language (ReasonText), a quantity's column called by
// its label ("Высота, м" for altitude_m).
QString OverlayReasonText(const Reason& reason);

}  // namespace korvella
