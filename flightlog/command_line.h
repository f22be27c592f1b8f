// flightlog's command line as the modes read it: the options given, each with its values, and
// the rest, read against the options table (modes.h); the checks several modes share; and the
// usage error, which every mode reports the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flight_batch.h"
#include "flight_file.h"
#include "readers.h"

namespace korvella::flightlog {

// The program speaks in the design core's terms throughout: its requests, lines and limits.
using namespace korvella::design;

// Each mode one bit, so that an option can name the modes that take it.
enum Mode : unsigned {
    kLog = 1,
    kBatch = 2,
    kSolve = 4,
    kSample = 8,
    kDispersion = 16,
    kEnvelope = 32,
    kSweep = 64,
    kTornado = 128,
    kSensitivity = 256,
    kIndices = 512,
    kAnyMode = kLog | kBatch | kSolve | kSample | kDispersion | kEnvelope | kSweep | kTornado |
               kSensitivity | kIndices,
};

struct CommandLine;

struct Option {
    std::string_view name;
    std::string_view key;    // the name it is known by: "-h" is "--help"
    int values;              // how many arguments after it belong to it
    std::string_view needs;  // the usage error when they are missing
    unsigned modes;          // the modes that take it
    bool repeats;            // may be given more than once
    std::string_view help;   // "VALUE\ntext", its lines in the help; empty where prose says it
    // Checks its values before anything else is looked at: false with `problem` for a usage
    // error. None for an option checked by its mode, or with nothing to check.
    bool (*check)(const CommandLine& line, std::string& problem) = nullptr;
};

// What the command line gave: each option's values in order, and the rest.
struct CommandLine {
    std::vector<const Option*> given;
    std::vector<std::pair<std::string_view, std::string_view>> optionValues;  // key, value
    std::vector<std::string_view> values;

    // Given, with or without values.
    bool has(std::string_view key) const;
    // The option's first value (the only one of an option that does not repeat).
    std::optional<std::string_view> value(std::string_view key) const;
    std::vector<std::string_view> all(std::string_view key) const;
};

// Options stand anywhere among the values, until "--"; after it everything is a value, but
// still never a text starting with "--", which can only be a misplaced option. On a usage
// error, `problem` says why.
std::optional<CommandLine> ReadCommandLine(const std::vector<std::string_view>& all,
                                           std::string& problem);

// A usage error: its one-line reason on standard error, the help one option away; status 2.
int Usage(std::string_view problem);

// The option's value as a whole number from low to high: nothing when it is not given or not one.
template <typename Number>
std::optional<Number> Count(const CommandLine& line, std::string_view key, Number low,
                            Number high) {
    const std::optional<std::string_view> text = line.value(key);
    if (!text) return std::nullopt;
    return ReadStrictWhole(*text, low, high);
}

// More workers than this many per core only take turns on the same cores, and are warned of.
inline constexpr unsigned kWorkersPerCoreWarned = 4;

// -j as given, or one flight a core; a number far above the cores is warned about.
int WorkersUsed(const CommandLine& line);

// The single flight that the log, the solve and the sample start from: STEPS and six values
// typed, or STEPS and a flight file, which then stands in for all six.
struct SingleFlight {
    FlightRequest request;
    std::optional<FlightFile> file;
};
// The flight, or the exit status to end with (a usage error or an unreadable file, named).
std::optional<SingleFlight> ReadSingleFlight(const CommandLine& line, int& status);

}  // namespace korvella::flightlog
