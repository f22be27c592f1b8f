// The flightlog command line that reproduces a flight the window has flown: `flightlog --csv
// SECONDS VOLUME GASLOSS PROBEMASS ENVELOPEMASS K VH0`, quoted for a POSIX shell, so that a flight
// can be handed from the window to a script or a colleague's terminal as one line.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "launch_inputs.h"

namespace korvella {

// `text` as one word of a POSIX shell: as it is when it holds only characters no shell treats
// specially, else in single quotes, each ' written as '\''.
std::string ShellQuoted(std::string_view text);

// The command for `seconds` seconds of a flight launched with `flown`. Each value is the text
// the user typed (`typed`, in kLaunchInputs' order) while that text still reads as the value the
// flight was launched with, and otherwise the value itself, exactly; "--" stands before the
// values when one of them begins with '-', so that none is taken for an option.
std::string FlightlogCsvCommand(int seconds, const LaunchInputs& flown,
                                const std::array<std::string, kLaunchInputs.size()>& typed);

}  // namespace korvella
