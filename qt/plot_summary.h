// The sentences below the plot: what the current flight came to and where it stands, in Russian,
// with figures in the window's number format. Kept apart from the window so that every kind of
// flight can be put into words, and checked, without drawing anything.
#pragma once

#include <QString>
#include <optional>

#include "flight_history.h"
#include "flight_summary.h"
#include "readers.h"
#include "run_control.h"

namespace korvella {

// A figure for reading, with the format's decimal separator and minus sign and no grouping: one
// decimal for ordinary magnitudes, three significant digits below 1 (0,0289 stays 0,0289), the
// exponent form from 10^15 on (1,5E+300, as in the log), and words for the infinities and NaN.
QString ReadableFigure(double value, const NumberFormat& format);

// A quantity with its unit ("12,5 м"); an infinity or NaN in words and without the unit, which
// it would not read with.
QString ReadableMeasure(double value, const QString& unit, const NumberFormat& format);

// Where the flight stands, in words: running, stopped by the user, or stopped at which limit of
// the model.
QString FlightStateText(RunState state, const FlightRun& flight);

// The seconds the plot marks on a flight, decided once for the markers and the sentences alike:
// the peak only when the balloon rose above its launch height, the landing only after such a
// peak (the core summary lands a balloon that never rose at its first second).
struct FlightMarks {
    std::optional<int> peakSecond;
    std::optional<int> landingSecond;
};
FlightMarks MarksOf(const FlightSummary& summary);

// The summary below the plot: how high the balloon rose and when, whether and where it came back
// down to launch height, the latest values, a note when the plot cannot show some of its values
// (`valuesOffPlot`), and the flight's state.
QString SummaryText(const FlightSummary& summary, RunState state, const FlightRun& flight,
                    const NumberFormat& format, bool valuesOffPlot = false);

}  // namespace korvella
