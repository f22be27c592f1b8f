// The flight's spread as the main window shows it, seen from the flight files: a file saved takes
// the spread shown, a file opened hands its spread on. Form1 answers for the spread window it
// opens and links, so that the flight files need not know that window nor find it.
//
//   FlightFileActions::Save -> Shown() -> the file's "spread"
//   FlightFileActions::Open -> ShowFileSpread(the file's spread, or none)
#pragma once

#include <optional>

#include "flight_file.h"

namespace korvella {

class ShownSpread {
  public:
    // The spread shown, as a flight file's "spread" (none when it varies no input), or nothing
    // at all while no spread is shown yet: the flight file's own then stands.
    virtual std::optional<std::optional<FlightSpread>> Shown() const = 0;
    // Shows a flight file's spread, or none, where a spread is shown already; otherwise nothing
    // changes, and the spread window opens later with the file's spread (FlightFileActions'
    // document).
    virtual void ShowFileSpread(const std::optional<FlightSpread>& spread) = 0;

  protected:
    ~ShownSpread() = default;
};

}  // namespace korvella
