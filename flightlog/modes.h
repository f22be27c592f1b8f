// flightlog's two tables: its options (name, values, the modes that take them, help, and the
// check of their values), and its modes (how they are named and chosen, their usage lines and
// help, and what runs them), from which main() reads the command line, refuses an option a mode
// does not take, writes the help and dispatches. Each mode runs in a unit of its own: the single
// flight (mode_log.cpp), --batch (mode_batch.cpp), --solve (mode_solve.cpp), --sample
// (mode_sample.cpp), --dispersion (mode_dispersion.cpp), --envelope (mode_envelope.cpp), --sweep
// (mode_sweep.cpp), --tornado (mode_tornado.cpp), --sensitivity (mode_sensitivity.cpp) and
// --indices (mode_indices.cpp); its
// Command function checks what is its own on the command line and calls its Run function.
// What the modes share to report and finish is here too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checked_output.h"
#include "command_line.h"
#include "flight_batch.h"
#include "flight_design.h"
#include "sensitivity.h"
#include "spread_table.h"

namespace korvella::flightlog {

// ---- The modes' runs, once their options are read and checked ---------------------------------

enum class LogForm { kText, kCsv, kSummary };

// The log as the window shows it, the flight's CSV or its summary.
int RunLog(const FlightRequest& flight, LogForm form);

int RunBatchMode(const BatchOptions& options);

struct SolveOptions {
    int input = 0;   // in kLaunchInputs
    int column = 0;  // in kSummaryColumns
    double target = 0;
    std::optional<std::pair<double, double>> within;
};
int RunSolveMode(const FlightRequest& flight, const SolveOptions& options);

struct SampleOptions {
    long long lines = 0;
    long long skip = 0;
    std::uint64_t seed = 0;
    std::vector<Spread> spreads;
    bool qmc = false;
};
int RunSampleMode(const FlightRequest& flight, const SampleOptions& options);

// The tables, with the intervals and the queries the request asks for (spread_table.h).
int RunDispersionMode(spread::DispersionRequest request);

struct EnvelopeOptions {
    int workers = 1;
    long long firstLine = 1;
    std::optional<int> every;           // K as given; else the smallest whose store fits
    std::optional<std::uint64_t> part;  // print a part of a spread of this many flights
    bool fromParts = false;             // join parts instead of flying lines
    bool toLanding = false;             // each flight up to its landing (spread::LandingCut)
};
int RunEnvelopeMode(const EnvelopeOptions& options);

int RunSweepMode(const SweepRequest& request);
int RunTornadoMode(const TornadoRequest& request, int column);
int RunSensitivityMode(const SensitivityRequest& request, long long samples);
int RunIndicesMode(const IndicesOptions& options);

// ---- The options ------------------------------------------------------------------------------

// The checks made of options' values before anything else, in the table's order.
bool CheckWorkers(const CommandLine& line, std::string& problem);
bool CheckFirstLine(const CommandLine& line, std::string& problem);
bool CheckSampleLines(const CommandLine& line, std::string& problem);
bool CheckSkip(const CommandLine& line, std::string& problem);
bool CheckSeed(const CommandLine& line, std::string& problem);
bool CheckWithin(const CommandLine& line, std::string& problem);
bool CheckVary(const CommandLine& line, std::string& problem);
bool CheckSweep(const CommandLine& line, std::string& problem);
bool CheckSensitivitySamples(const CommandLine& line, std::string& problem);
bool CheckBootstrap(const CommandLine& line, std::string& problem);

inline constexpr std::string_view kNeedsNumber = "needs a number";
inline constexpr std::string_view kNeedsValue = "needs a value";

// Each mode one bit, so that an option can name the modes that take it; the help, --version and
// the like go with every mode, a new one too.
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
    kAnyMode = ~0U,
};

// An argument is an option only if it is named here or starts with "--"; any other text,
// "-2", "-inf" and "-x" alike, is a value, read as the window reads its fields.
inline constexpr std::array kOptions{
    Option{"--help", "--help", 0, {}, kAnyMode, true, {}},
    Option{"-h", "--help", 0, {}, kAnyMode, true, {}},
    Option{"--version", "--version", 0, {}, kAnyMode, true, {}},
    Option{"--csv", "--csv", 0, {}, kLog | kBatch, true, {}},
    Option{"--summary", "--summary", 0, {}, kLog | kBatch, true, {}},
    Option{"--batch", "--batch", 0, {}, kBatch, true, {}},
    Option{"-j", "-j", 1, kNeedsNumber, kBatch | kEnvelope, false,
           "N\nN flights at a time, 1 to {max_workers} (default: one per core; more than "
           "{warned_per_core}\n"
           "per core draws a warning). However many, the output held back\n"
           "for its turn stays within {held_mb} MB",
           &CheckWorkers},
    Option{"--first-line", "--first-line", 1, kNeedsNumber, kBatch | kEnvelope, false,
           "N\nnumber the first input line N, from 1 to {max_line_count} (for an input split\n"
           "into parts)",
           &CheckFirstLine},
    Option{"--solve", "--solve", 1, kNeedsValue, kSolve, false, {}},
    Option{"--target", "--target", 1, kNeedsValue, kSolve, false, {}},
    Option{"--sample", "--sample", 1, kNeedsNumber, kSample, false, {}, &CheckSampleLines},
    Option{"--skip", "--skip", 1, kNeedsNumber, kSample, false, {}, &CheckSkip},
    Option{"--seed",
           "--seed",
           1,
           kNeedsNumber,
           kSample | kSensitivity | kIndices,
           false,
           {},
           &CheckSeed},
    Option{"--within", "--within", 2, "needs LOW and HIGH", kSolve, false, {}, &CheckWithin},
    Option{"--vary",
           "--vary",
           1,
           kNeedsValue,
           kSample | kTornado | kSensitivity,
           true,
           {},
           &CheckVary},
    Option{"--dispersion", "--dispersion", 0, {}, kDispersion, true, {}},
    Option{"--flight", "--flight", 1, "needs a file", kLog | kSolve | kSample, false,
           "FILE\nthe {inputs} values from a flight file (.korvella); only STEPS is given\n"
           "then. With --sample, the file's spread gives --seed and the --vary\n"
           "list where none is given"},
    Option{"--ci", "--ci", 1, "needs a level", kDispersion | kIndices, false,
           "LEVEL\nwith --dispersion: after max, the lower and upper end of each\n"
           "percentile's distribution-free confidence interval at LEVEL, a\n"
           "fraction between 0 and 1 such as 0.95 (columns p5_low, p5_high, ...;\n"
           "an end is empty where too few flights give one). With --indices:\n"
           "the level of the bootstrap intervals (default 0.95)"},
    Option{"--prob", "--prob", 1, "needs COLUMN>=VALUE or COLUMN<=VALUE", kDispersion, true,
           "QUERY\nwith --dispersion, QUERY being COLUMN>=VALUE or COLUMN<=VALUE;\n"
           "repeatable. After the tables, the share of flights with a value in\n"
           "COLUMN that meet it (query,hits,of,fraction,low,high), with its\n"
           "Wilson interval at --ci's LEVEL or 0.95"},
    Option{"--envelope", "--envelope", 0, {}, kEnvelope, true, {}},
    Option{"--every", "--every", 1, kNeedsNumber, kEnvelope, false,
           "K\nwith --envelope: every K-th second, 1 to {max_every}, instead of the\n"
           "smallest K whose store fits {store_mib} MiB (refused if it does not fit)"},
    Option{"--part", "--part", 1, kNeedsNumber, kEnvelope, false,
           "N\nwith --envelope: this part's flights' rows at the reported seconds,\n"
           "launch included, for an envelope of N flights in all, to be joined\n"
           "with --from-parts"},
    Option{"--from-parts", "--from-parts", 0, {}, kEnvelope, true, {}},
    Option{"--to-landing",
           "--to-landing",
           0,
           {},
           kEnvelope,
           true,
           "\nwith --envelope: each flight only up to its landing, the summary's\n"
           "landing_time_s (the first second after the peak at or below 0 m), so\n"
           "that a flight that landed leaves the count after that second; the\n"
           "header says so. Parts made with it join only with each other"},
    Option{"--sweep", "--sweep", 1, kNeedsValue, kSweep, true, {}, &CheckSweep},
    Option{"--tornado", "--tornado", 1, "needs a column", kTornado, false, {}},
    Option{"--sensitivity",
           "--sensitivity",
           1,
           kNeedsNumber,
           kSensitivity,
           false,
           {},
           &CheckSensitivitySamples},
    Option{"--qmc",
           "--qmc",
           0,
           {},
           kSample | kSensitivity,
           false,
           "\nwith --sample or --sensitivity: each line a point of a Sobol sequence\n"
           "randomised by --seed, instead of independent draws; a spread's mean and\n"
           "percentiles then settle with far fewer flights. Line i is still the same\n"
           "for a seed, alone or in a part"},
    Option{"--indices", "--indices", 0, {}, kIndices, true, {}},
    Option{"--bootstrap", "--bootstrap", 1, kNeedsNumber, kIndices, false,
           "B\nwith --indices: the intervals from B resamples of the samples, 0 to\n"
           "{max_resamples} (default 1000; 0 leaves the intervals empty)",
           &CheckBootstrap},
};

// ---- The modes --------------------------------------------------------------------------------

// Each mode's command: its own checks of the command line, then its run; the exit status.
int LogCommand(const CommandLine& line);
int BatchCommand(const CommandLine& line);
int SolveCommand(const CommandLine& line);
int SampleCommand(const CommandLine& line);
int DispersionCommand(const CommandLine& line);
int EnvelopeCommand(const CommandLine& line);
int SweepCommand(const CommandLine& line);
int TornadoCommand(const CommandLine& line);
int SensitivityCommand(const CommandLine& line);
int IndicesCommand(const CommandLine& line);

// Each mode's paragraph of the help. The help's texts name counts and limits as {placeholders}
// that main() fills in from the tables and constants they come from.
std::string LogAbout();
std::string BatchAbout();
std::string SolveAbout();
std::string SampleAbout();
std::string DispersionAbout();
std::string EnvelopeAbout();
std::string SweepAbout();
std::string TornadoAbout();
std::string SensitivityAbout();
std::string IndicesAbout();

struct ModeRow {
    Mode mode;
    std::string_view name;      // how a refusal names it
    std::string_view selector;  // the option that chooses it; none for the single flight
    std::string_view usage;     // its usage lines, each after "flightlog "
    bool aboutBeforeOptions;    // its paragraph stands before the options' lines in the help
    std::string (*about)();
    int (*command)(const CommandLine& line);
};

// The single flight first: it runs when no other mode is chosen.
inline constexpr std::array kModes{
    ModeRow{kLog,
            "a single flight",
            {},
            "[--csv | --summary] STEPS {input_arguments}\n"
            "[--csv | --summary | --solve ... | --sample N ...] --flight FILE STEPS\n",
            true,
            &LogAbout,
            &LogCommand},
    ModeRow{kBatch, "--batch", "--batch",
            "--batch (--summary | --csv) [-j N] [--first-line N] < FLIGHTS\n", true, &BatchAbout,
            &BatchCommand},
    ModeRow{kSolve, "--solve", "--solve",
            "--solve INPUT --target COLUMN=VALUE [--within LOW HIGH] STEPS VOLUME ...\n", false,
            &SolveAbout, &SolveCommand},
    ModeRow{kSample, "--sample", "--sample",
            "--sample N --seed S --vary INPUT=DIST [--vary ...] [--skip K] [--qmc]\n"
            "                  STEPS VOLUME ...\n",
            false, &SampleAbout, &SampleCommand},
    ModeRow{kDispersion, "--dispersion", "--dispersion",
            "--dispersion [--ci LEVEL] [--prob QUERY ...] < SUMMARIES\n", false, &DispersionAbout,
            &DispersionCommand},
    ModeRow{kEnvelope, "--envelope", "--envelope",
            "--envelope [-j N] [--first-line N] [--every K] [--part N] [--to-landing]\n"
            "                  < FLIGHTS\n"
            "--envelope --from-parts < PARTS\n",
            false, &EnvelopeAbout, &EnvelopeCommand},
    ModeRow{kSweep, "--sweep", "--sweep",
            "--sweep INPUT=FROM:TO:COUNT [--sweep ...] STEPS VOLUME ...\n", false, &SweepAbout,
            &SweepCommand},
    ModeRow{kTornado, "--tornado", "--tornado",
            "--tornado COLUMN --vary INPUT=DIST [--vary ...] STEPS VOLUME ...\n", false,
            &TornadoAbout, &TornadoCommand},
    ModeRow{kSensitivity, "--sensitivity", "--sensitivity",
            "--sensitivity N [--seed S] [--qmc] --vary INPUT=DIST [--vary ...]\n"
            "                  STEPS VOLUME ...\n",
            false, &SensitivityAbout, &SensitivityCommand},
    ModeRow{kIndices, "--indices", "--indices",
            "--indices [--ci LEVEL] [--bootstrap B] [--seed S] < SUMMARIES\n", false, &IndicesAbout,
            &IndicesCommand},
};

// ---- What the modes share ---------------------------------------------------------------------

// "flightlog: MESSAGE" on standard error.
void Complain(std::string_view message);
// The limit that ended a flight early, if one did.
void ComplainOfStop(const FlightEnd& end);
// 0 if the output was all written and closed and the mode went well, 1 otherwise.
int Finish(CheckedOutput& out, bool ok);

// "a, b or c".
template <typename Names>
std::string JoinedOr(const Names& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// Words filled into lines of at most `width` characters, each ending in LF.
std::string Wrapped(std::string_view text, std::size_t width);

// The help's lines are filled to this width where a table's names run through them.
inline constexpr std::size_t kHelpWidth = 92;

}  // namespace korvella::flightlog
