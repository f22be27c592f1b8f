// The flight file, `.korvella`: a flight kept, reopened and handed on as a small versioned JSON
// document. It holds the six launch inputs as the texts the user typed (read later exactly as
// the window reads its fields), the tick duration's text, a title and a note, and a spread of
// the inputs in `flightlog --sample`'s terms. Toolkit-free, so that the window, flightlog and
// the Python module read and write it with the same code.
//
//   bytes (at most kMaxFlightFileBytes) -> ParseFlightFile -> FlightFile or the fault, named
//   FlightFile -> FlightFileBytes -> bytes, keys in a fixed order: the caller writes them through
//   its atomic write (the window's WriteAtomically)
//
// Reading is strict: anything but a regular file holding a JSON object of this format and of a
// version this program knows, with each of the six inputs present once and nothing but them under
// "inputs", is refused with its reason (flight_file_reasons.h). Keys this version does not know
// are passed over, so that a later version's additions do not make a file unreadable; they are
// checked as JSON and for keys given twice, but not kept, so that reading takes time in
// proportion to the file's size however many keys it holds. A "lesson" and a student's "work"
// are kept whole (their keys of later versions passed over when they are read for their meaning):
// earlier versions of this program pass them over as any unknown key, and open the flight.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight_design.h"
#include "flight_file_reasons.h"
#include "launch_inputs.h"
#include "lesson.h"
#include "reason.h"

namespace korvella {

inline constexpr std::string_view kFlightFileFormat = "korvella-flight";
inline constexpr int kFlightFileVersion = 1;
inline constexpr std::string_view kFlightFileExtension = ".korvella";
// A flight is a few hundred bytes; anything near this bound is not one.
inline constexpr std::size_t kMaxFlightFileBytes = 1024 * 1024;
// The document nests three deep ("spread", "vary"); keys of later versions get room to spare.
inline constexpr int kMaxFlightFileDepth = 64;
// The spread's "n": the flights the spread window flies at once, which it holds in memory; a file
// asking for more (or none) is refused rather than shown as something else.
inline constexpr std::uint64_t kMinSpreadFlights = 1;
inline constexpr std::uint64_t kMaxSpreadFlights = 1'000'000;

// One input drawn anew in each sampled flight: its index in kLaunchInputs, the distribution as
// written ("normal:5%") and as --vary reads it.
struct SpreadInput {
    std::size_t input = 0;
    std::string dist;
    design::Spread spread;
};

// `flightlog --sample N --seed S --vary INPUT=DIST ...`: the inputs are drawn in this order.
struct FlightSpread {
    std::uint64_t n = 0;
    std::uint64_t seed = 0;
    std::vector<SpreadInput> vary;
};

struct FlightFile {
    // The six launch inputs in kLaunchInputs' order, as typed.
    std::array<std::string, kLaunchInputs.size()> inputs;
    std::optional<std::string> tickMs;  // the tick-duration field's text
    std::optional<std::string> title;
    std::optional<std::string> note;
    std::optional<FlightSpread> spread;
    // A lesson (lesson.h), and a student's work on it: a file with "work" is a work file.
    std::optional<Lesson> lesson;
    std::optional<LessonWork> work;
};

// A flight file as the window's fields hold them now: the defaults of a new window.
FlightFile DefaultFlightFile();

// The launch inputs the texts read as, each as the window reads its field.
LaunchInputs InputsOf(const FlightFile& flight);

// --sample's --vary list from the spread, in its order; empty without a spread.
std::vector<design::Spread> SampleSpreads(const FlightFile& flight);

// A file read, or why not: `reason`, for a window to word in its language, and `problem`, the
// same in English as one line, "NAME: fault", NAME being how the caller called the file.
struct FlightFileRead {
    std::optional<FlightFile> flight;
    Reason reason;
    std::string problem;
};

// Reads a flight file's bytes.
FlightFileRead ParseFlightFile(std::string_view bytes, std::string_view name);

// Reads the file at `path`, refusing one above kMaxFlightFileBytes before reading it, and
// anything but a regular file (a FIFO, a device, a folder) without waiting on it: the one call
// behind `flightlog --flight FILE`, the Python module's load_flight and the window's open.
// Messages name the file `name`, or by `path` as given when `name` is empty.
FlightFileRead LoadFlightFile(const std::filesystem::path& path, std::string_view name = {});

// The file's bytes: UTF-8 JSON, two-space indents, keys in a fixed order ("format", "version",
// "title", "note", "inputs", "tick_ms", "spread", "lesson", "work"), absent optional parts left
// out, LF at the end. Parsing these bytes and writing them again gives the same bytes.
std::string FlightFileBytes(const FlightFile& flight);

}  // namespace korvella
