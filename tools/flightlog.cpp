// flightlog: the window's flight without the window, for reproducible logs and batch use.
// It reads the six launch texts exactly as the window's fields are read, steps the model, and
// prints either the log as the window would show it (header, then newest row first, CR LF after
// every line), or, with --csv, the same flight oldest first with every value in full, or, with
// --summary, one line of what the flight came to. --batch takes many flights from standard input
// and hands them to the batch's ordered worker pool; every byte read goes through CheckedInput and
// every byte written through CheckedOutput.
#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "checked_output.h"
#include "flight_batch.h"
#include "flight_csv.h"
#include "flight_design.h"
#include "flight_log.h"
#include "flight_model.h"
#include "fly_flight.h"
#include "korvella_version.h"
#include "launch_inputs.h"
#include "number_format.h"
#include "readers.h"
#include "summary_columns.h"

namespace {

using korvella::FlightState;
namespace fl = korvella::flightlog;

// The help's first lines, one form per mode; UsageText puts the STEPS line and one line per launch
// input straight after them, then kUsageBatch.
constexpr std::string_view kUsageForms =
    "usage: flightlog [--csv | --summary] STEPS VOLUME GASLOSS PROBEMASS ENVELOPEMASS K VH0\n"
    "       flightlog --batch (--summary | --csv) [-j N] [--first-line N] < FLIGHTS\n"
    "       flightlog --solve INPUT --target COLUMN=VALUE [--within LOW HIGH] STEPS VOLUME ...\n"
    "       flightlog --sample N --seed S --vary INPUT=DIST [--vary ...] [--skip K] STEPS VOLUME "
    "...\n"
    "       flightlog --dispersion < SUMMARIES\n"
    "       flightlog --help | --version\n";

// The ranges it states for -j (1 to 1024) and --first-line (1 to 10^18) are the ones main checks
// with ParseCount.
constexpr std::string_view kUsageBatch =
    "The six values are read like the window's fields: blanks are skipped and reading stops\n"
    "at the first character that cannot continue a number, '.' being the decimal point.\n"
    "Without --csv the output is the window's log: the header, then the newest row first,\n"
    "with the decimal separator of the user's locale. --csv prints the flight oldest first\n"
    "with '.' as decimal point and every value in full precision. --summary prints a header\n"
    "and one line: the six values as read, seconds flown, why the flight stopped, the peak\n"
    "altitude and its second, the first second back at launch height after the peak and the\n"
    "distance there (empty if none), and the final altitude, distance and volume.\n"
    "--batch reads one flight a line, STEPS and the six values separated by commas; empty\n"
    "lines and lines starting with '#' are skipped. The output has the header once, then each\n"
    "flight's summary line or CSV rows in input order, each after its input line number.\n"
    "  -j N            N flights at a time, 1 to 1024 (default: one per core; more than 4\n"
    "                  per core draws a warning). However many, the output held back\n"
    "                  for its turn stays within 32 MB\n"
    "  --first-line N  number the first input line N, from 1 to 10^18 (for an input split\n"
    "                  into parts)\n";

// After the solve's first sentence, which names the columns from their tables.
constexpr std::string_view kUsageRest =
    "It searches LOW to HIGH, or outwards from the input's given value to 8 times its size on\n"
    "either side, then halves the range down to neighbouring doubles: 79 flights at most. A\n"
    "flight that never lands lands at +infinity. It prints the summary header after a column\n"
    "`solved`, then the flight found (`exact`), or, where the column jumps over VALUE, the two\n"
    "neighbouring inputs (`below`, `above`: their column's side of VALUE).\n"
    "--sample prints N batch lines, STEPS and the six values, each --vary input drawn anew:\n"
    "normal:SD, normal:P% (SD as per cent of the given value), uniform:LOW:HIGH or uniform:P%\n"
    "(the given value plus or minus P per cent). Line i is the same for a seed on any machine;\n"
    "--skip K starts at line K (from 0) for a part made alone.\n"
    "--dispersion reads summary lines (batch output, parts joined with their headers) and\n"
    "prints every numeric column's count, mean, standard deviation, min, 5th, 25th, 50th, 75th\n"
    "and 95th percentile (nearest rank) and max, then the flights by stop and by landing.\n"
    "Options may stand before or after the values; \"--\" ends them (a value never starts\n"
    "with \"--\"). A UTF-8 byte order mark in front of the batch input is skipped.\n"
    "Exit status: 0 success, also when a limit of the model ended a flight early (standard\n"
    "error names it) and when a solve ends at a jump; 1 output error, unreadable input, bad\n"
    "batch or summary lines (each named on standard error, the other lines still count), or a\n"
    "solve with no value in reach; 2 usage.\n";

// "a, b or c".
template <typename Names>
std::string JoinedOr(const Names& names) {
    // Joins with ", " and puts " or " before the last name: {"a", "b", "c"} gives "a, b or c" (at
    // i = 2, i + 1 equals the size), one name gives that name alone, and no names give an empty
    // text.
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// Used both in the help and in the --solve usage error, so the two always list the same column
// names in the table's order.
std::string LaunchColumns() {
    std::array<std::string_view, korvella::kLaunchInputs.size()> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = korvella::kLaunchInputs[i].column;
    return JoinedOr(names);
}

// Words filled into lines of at most `width` characters, each ending in LF.
std::string Wrapped(std::string_view text, std::size_t width) {
    // lineStart is where the current output line begins. A word joins that line if its length so
    // far, one space and the word fit in width; otherwise an LF starts a new line. With width 10,
    // "aaaa bbbb cc" gives "aaaa bbbb" (4 + 1 + 4 = 9), then "cc" on its own line (9 + 1 + 2 =
    // 12). A word longer than width gets a line to itself.
    std::string out;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        // find gives npos for the last word; clamping it to the size ends the word at the text's
        // end, and at = end + 1 then runs past the size and stops the loop.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // Only a line that already holds a word takes a space first, so no line starts with a
        // blank.
        if (out.size() > lineStart) {
            if (out.size() - lineStart + 1 + word.size() > width) {
                out += '\n';
                lineStart = out.size();
            } else {
                out += ' ';
            }
        }
        out += word;
        at = end + 1;
    }
    // The closing LF is always added, so an empty text gives just "\n".
    out += '\n';
    return out;
}

// Pads with spaces up to width; a text already that long or longer is appended whole, with no
// space after it.
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// The help's lines are filled to this width where a table's names run through them.
constexpr std::size_t kHelpWidth = 92;

// The usage text: the values' lines come from the launch inputs' table and the model's last
// second, so the help always names the window's own defaults.
const std::string& UsageText() {
    // Built once, on the first call (a function-local static is initialised once, even across
    // threads); later calls return the same string.
    static const std::string text = [] {
        std::string out(kUsageForms);
        out += "  STEPS         simulated seconds, a whole number from 0 to ";
        out += korvella::kLastSecondText;
        out += '\n';
        // One line per launch input, in table order: the argument padded to 14 characters, the
        // description to 30, then the window's default.
        for (const korvella::LaunchInput& input : korvella::kLaunchInputs) {
            out += "  ";
            AppendPadded(out, input.argument, 14);
            AppendPadded(out, input.description, 30);
            out += "(window default ";
            out += korvella::DefaultText(input);
            out += ")\n";
        }
        out += kUsageBatch;
        // kTargetColumns holds indices into kSummaryColumns; only those columns are named as solve
        // targets.
        std::array<std::string_view, fl::kTargetColumns.size()> columns;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns[i] = korvella::kSummaryColumns[fl::kTargetColumns[i]].name;
        }
        // Only this sentence is wrapped, because its length depends on the names in the two
        // tables; kUsageRest continues right after it.
        out += Wrapped("--solve finds the value of one launch input (" + LaunchColumns() +
                           ") at which a summary column (" + JoinedOr(columns) +
                           ") equals VALUE, the other inputs as given.",
                       kHelpWidth);
        out += kUsageRest;
        return out;
    }();
    return text;
}

// A usage error is its one-line reason; the help is one option away.
int Usage(std::string_view problem) {
    // The precision argument bounds the output, since a string_view need not end in a NUL.
    // Returning 2 lets every caller in main return it straight as the usage exit status.
    std::fprintf(stderr, "flightlog: %.*s\nTry 'flightlog --help'.\n",
                 static_cast<int>(problem.size()), problem.data());
    return 2;
}

// Also the upper bound of --sample and --skip, so skip + i in RunSample stays below 2 * 10^18,
// well under the 9.2 * 10^18 a long long holds.
constexpr long long kMaxFirstLine = 1'000'000'000'000'000'000LL;

// The whole text must be the number: no blanks, no '+' and no trailing characters ("12x" stops at
// 'x' and fails). A value too large for Number makes from_chars report out of range, which also
// gives nullopt.
template <typename Number>
std::optional<Number> ParseCount(std::string_view text, Number low, Number high) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Nothing is printed for a flight that flew all its seconds; a model limit is only reported here
// and never changes the exit status.
void PrintStop(const korvella::FlightEnd& end) {
    if (!end.refusedBy) return;
    const std::string message = fl::StopMessage(end);
    std::fprintf(stderr, "flightlog: %s\n", message.c_str());
}

// The decimal separator comes from the system locale, so this log, unlike --csv, differs from
// machine to machine. Rows are collected as the seconds are flown and LogText arranges them under
// the header.
std::string TextLog(const fl::FlightRequest& request) {
    const std::string separator = korvella::NumberFormatOf(QLocale::system()).decimalSeparator;
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(request.steps));
    const korvella::FlightEnd end =
        korvella::FlyFlight(request.inputs, request.steps, [&](FlightState& state, double vh) {
            rows.push_back(korvella::FormatLogRow(state, vh, separator));
        });
    PrintStop(end);
    return korvella::LogText(rows, korvella::kLogHeader);
}

// out.Finish() is evaluated first, so standard output is flushed and closed even when ok is
// already false; either failure gives exit status 1.
int Finish(fl::CheckedOutput& out, bool ok) {
    return out.Finish() && ok ? 0 : 1;
}

int RunBatch(const fl::BatchOptions& options) {
    // Standard input that cannot be read at all (a folder, a closed descriptor) is an error
    // before the header is written; one that fails later ends the batch after the lines read.
    fl::CheckedInput in;
    if (!in.Start()) return 1;
    fl::CheckedOutput out;
    // The three lambdas capture in and out by reference; that holds because fl::RunBatch only
    // returns once its threads have been joined. writeErr is called from the writer thread, so
    // messages come out in input order.
    const fl::BatchIo io{
        .readLine = [&in](std::string& line) { return in.ReadLine(line); },
        .writeOut = [&out](std::string_view text) { return out.Write(text); },
        .writeErr =
            [](std::string_view message) {
                std::fprintf(stderr, "flightlog: %.*s\n", static_cast<int>(message.size()),
                             message.data());
            },
    };
    const fl::BatchResult result = fl::RunBatch(options, io);
    // A lost output has already been reported once by CheckedOutput, so it ends the run with 1
    // without a flush or close.
    if (result.outputLost) return 1;
    // Bad lines and a read that fails after Start give exit status 1 even though every good flight
    // was written; a flight ended by a model limit does not.
    return Finish(out, result.badLines == 0 && !in.failed());
}

// Stricter than the window's reading: the whole text must be a number, so "inf", "nan", "1e400"
// (out of range), "+1" and " 1" are all refused.
std::optional<double> ParseFinite(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void Complain(const std::string& message) {
    std::fprintf(stderr, "flightlog: %s\n", message.c_str());
}

std::string Number(double value) {
    std::string text;
    korvella::AppendExactNumber(text, value);
    return text;
}

// How the solve's messages name a column's value: +infinity is a landing that never came, or,
// for any other column, a value the summary leaves empty.
std::string ColumnValue(int column, double value) {
    // Both infinities are treated as absent: the column's own absent text if it has one, else
    // "beyond a double".
    if (!std::isinf(value)) return Number(value);
    const std::string_view absent =
        korvella::kSummaryColumns[static_cast<std::size_t>(column)].absent;
    return absent.empty() ? "beyond a double" : std::string(absent);
}

// input indexes kLaunchInputs and column indexes kSummaryColumns; an unset within searches
// outwards from the given value.
struct SolveOptions {
    int input = 0;
    int column = 0;
    double target = 0;
    std::optional<std::pair<double, double>> within;
};

// The count of flights flown always goes to standard error first. With no bracket the reason
// follows there too and nothing is written to standard output, exit status 1.
int RunSolve(const fl::FlightRequest& flight, const SolveOptions& options) {
    const fl::SolveResult result = fl::Solve({
        .flight = flight,
        .input = options.input,
        .column = options.column,
        .target = options.target,
        .within = options.within,
    });
    const std::string input(
        korvella::kLaunchInputs[static_cast<std::size_t>(options.input)].column);
    const std::string column(
        korvella::kSummaryColumns[static_cast<std::size_t>(options.column)].name);
    Complain(std::to_string(result.flights) +
             (result.flights == 1 ? " flight flown" : " flights flown"));
    if (result.kind == fl::SolveResult::Kind::kNoBracket) {
        Complain(column + " stays from " + ColumnValue(options.column, result.lowest) + " to " +
                 ColumnValue(options.column, result.highest) + " for " + input + " from " +
                 Number(result.searchedFrom) + " to " + Number(result.searchedTo) +
                 ": no value searched gives " + Number(options.target));
        return 1;
    }
    std::string text = "solved,";
    text += fl::kSummaryHeader;
    for (const fl::SolvePoint& point : result.points) {
        // In an exact result every row is "exact"; otherwise each point is named by its column's
        // side of the target, a value equal to the target counting as "above".
        text += result.kind == fl::SolveResult::Kind::kExact ? "exact,"
                : point.value < options.target               ? "below,"
                                                             : "above,";
        // A copy of the request with the solved input replaced, so the row shows the input that
        // produced this point rather than the given one.
        fl::FlightRequest solved = flight;
        fl::InputOf(solved.inputs, options.input) = point.input;
        fl::AppendSummaryRow(text, solved.inputs, point.flight);
    }
    // Only a jump reads the two neighbouring points; its explanation goes to standard error while
    // the exit status stays 0.
    if (result.kind == fl::SolveResult::Kind::kJump) {
        const fl::SolvePoint& low = result.points[0];
        const fl::SolvePoint& high = result.points[1];
        Complain("no " + input + " gives " + column + " = " + Number(options.target) +
                 " exactly: between the neighbouring values " + Number(low.input) + " and " +
                 Number(high.input) + " it goes from " + ColumnValue(options.column, low.value) +
                 " to " + ColumnValue(options.column, high.value));
    }
    // Standard output is written once, after all the messages on standard error.
    fl::CheckedOutput out;
    out.Write(text);
    return Finish(out, true);
}

struct SampleOptions {
    long long lines = 0;
    long long skip = 0;
    std::uint64_t seed = 0;
    std::vector<fl::Spread> spreads;
};

// Line numbers passed on are skip + i, so a run with --skip K writes the same lines as lines K
// onwards of a run without it. Output goes out in chunks of at least 64 KiB (65536 bytes), and the
// loop stops at the first failed write.
int RunSample(const fl::FlightRequest& flight, const SampleOptions& options) {
    const fl::SampleRequest request{
        .flight = flight, .seed = options.seed, .spreads = options.spreads};
    fl::CheckedOutput out;
    std::string text;
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    for (long long i = 0; i < options.lines; ++i) {
        fl::AppendSampleLine(text, request, static_cast<std::uint64_t>(options.skip + i));
        if (text.size() >= kChunk) {
            if (!out.Write(text)) break;
            text.clear();
        }
    }
    // The rest below a chunk; after a failed write this call returns false at once and Finish
    // gives 1.
    out.Write(text);
    return Finish(out, true);
}

// All input is read and every line checked before any output: the statistics are built in full and
// written with a single Write.
int RunDispersion() {
    fl::CheckedInput in;
    if (!in.Start()) return 1;
    fl::Dispersion dispersion;
    std::string line;
    std::string problem;
    long long number = 0;
    long long bad = 0;
    // number counts every line read, accepted or not, so each message names the line's position in
    // the input.
    for (fl::LineRead read; (read = in.ReadLine(line)) != fl::LineRead::kEnd;) {
        ++number;
        if (read == fl::LineRead::kTooLong) {
            ++bad;
            Complain("line " + std::to_string(number) + ": " + fl::LineTooLongProblem());
        } else if (!dispersion.Add(line, problem)) {
            ++bad;
            Complain("line " + std::to_string(number) + ": " + problem);
        }
    }
    std::string text;
    dispersion.Write(text);
    fl::CheckedOutput out;
    out.Write(text);
    // The statistics of the accepted lines are still written, but any bad line or a read that
    // failed gives exit status 1.
    return Finish(out, bad == 0 && !in.failed());
}

// Every option, with how many values follow it and the modes that take it. An argument is an
// option only if it is named here or starts with "--"; any other text, "-2", "-inf" and "-x"
// alike, is a value, read as the window reads its fields.
enum Mode : unsigned {
    // One bit per mode, so an Option's modes can hold several of them and a test against the
    // chosen mode is a single AND.
    kLog = 1,
    kBatch = 2,
    kSolve = 4,
    kSample = 8,
    kDispersion = 16,
    kAnyMode = kLog | kBatch | kSolve | kSample | kDispersion,
};

struct Option {
    std::string_view name;
    int values;      // how many arguments after it belong to it
    unsigned modes;  // the modes that take it
    bool repeats;    // may be given more than once, each time adding to the others
};

// Searched by exact name only. Entries with repeats set may appear again without effect, except
// --vary, whose entries add up and are checked in main for an input named twice.
constexpr std::array kOptions{
    Option{"--help", 0, kAnyMode, true},
    Option{"-h", 0, kAnyMode, true},
    Option{"--version", 0, kAnyMode, true},
    Option{"--csv", 0, kLog | kBatch, true},
    Option{"--summary", 0, kLog | kBatch, true},
    Option{"--batch", 0, kBatch, true},
    Option{"-j", 1, kBatch, false},
    Option{"--first-line", 1, kBatch, false},
    Option{"--solve", 1, kSolve, false},
    Option{"--target", 1, kSolve, false},
    Option{"--within", 2, kSolve, false},
    Option{"--sample", 1, kSample, false},
    Option{"--seed", 1, kSample, false},
    Option{"--vary", 1, kSample, true},
    Option{"--skip", 1, kSample, false},
    Option{"--dispersion", 0, kDispersion, true},
};

// The option a mode is chosen by, and how a refusal names the mode.
constexpr std::array<std::pair<Mode, std::string_view>, 5> kModeNames{{
    {kLog, "a single flight"},
    {kBatch, "--batch"},
    {kSolve, "--solve"},
    {kSample, "--sample"},
    {kDispersion, "--dispersion"},
}};

// A linear search; an argument such as "--csv=1" is no name here, so main refuses it as an unknown
// option.
const Option* FindOption(std::string_view name) {
    for (const Option& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// "-j goes with --batch, not --dispersion".
std::string NotInMode(const Option& option, unsigned mode) {
    // Walks kModeNames in order, joining with " or " the modes the option belongs to and picking
    // the chosen mode's name: --target in log mode gives "--target goes with --solve, not a single
    // flight".
    std::string text(option.name);
    text += " goes with ";
    std::string_view modeName;
    bool first = true;
    for (const auto& [each, name] : kModeNames) {
        if (each == mode) modeName = name;
        if ((option.modes & each) == 0) continue;
        if (!first) text += " or ";
        text += name;
        first = false;
    }
    text += ", not ";
    text += modeName;
    return text;
}

// More workers than this many per core only take turns on the same cores.
constexpr unsigned kWorkersPerCoreWarned = 4;

}  // namespace

// Every argument is parsed first; then help, version, option conflicts and option-to-mode checks
// follow in that order, and only then does exactly one mode run. A parse error returns before
// --help is looked at.
int main(int argc, char** argv) {
    // A file-size limit makes a write fail with EFBIG, reported as "File too large", instead of
    // ending the process with a cut file and no word.
    std::signal(SIGXFSZ, SIG_IGN);
    // argv[0], the program's own name, is left out.
    const std::vector<std::string_view> all(argv + 1, argv + argc);

    bool help = false;
    bool version = false;
    bool csv = false;
    bool summary = false;
    bool batchMode = false;
    std::optional<int> workers;
    std::optional<long long> firstLine;
    std::optional<std::string_view> solveInput;
    std::optional<std::string_view> target;
    std::optional<std::pair<double, double>> within;
    std::optional<long long> sampleLines;
    std::optional<long long> skip;
    std::optional<std::uint64_t> seed;
    std::vector<fl::Spread> spreads;
    bool dispersion = false;
    // Every option met, in order and with repeats, for the duplicate check now and the mode check
    // once the mode is known.
    std::vector<const Option*> given;
    // Options stand anywhere among the values, until "--"; after it everything is a value, but
    // still never a text starting with "--", which can only be a misplaced option.
    std::vector<std::string_view> args;
    bool optionsEnded = false;
    for (std::size_t next = 0; next < all.size(); ++next) {
        const std::string_view arg = all[next];
        // After "--" nothing is looked up, so "-j" or "-h" there is a value.
        const Option* option = optionsEnded ? nullptr : FindOption(arg);
        if (option == nullptr) {
            // Only the first "--" ends the options; a second one starts with "--" and is refused
            // as not a value.
            if (arg == "--" && !optionsEnded) {
                optionsEnded = true;
                continue;
            }
            if (arg.starts_with("--")) {
                return Usage(optionsEnded ? std::string(arg) + " is not a value"
                                          : "unknown option " + std::string(arg));
            }
            args.push_back(arg);
            continue;
        }
        // Duplicates are found by the entry's address in kOptions.
        if (!option->repeats && std::find(given.begin(), given.end(), option) != given.end()) {
            return Usage(std::string(arg) + " is given twice");
        }
        given.push_back(option);
        // Too few arguments follow: with three arguments, --within at index 1 needs indices 2 and
        // 3, and 1 + 2 >= 3 refuses it. Arguments that do follow are taken as values as they are,
        // even when they look like options.
        if (next + static_cast<std::size_t>(option->values) >= all.size()) {
            if (arg == "--within") return Usage("--within needs LOW and HIGH");
            const bool number = arg == "--sample" || arg == "--skip" || arg == "--seed" ||
                                arg == "-j" || arg == "--first-line";
            return Usage(std::string(arg) + (number ? " needs a number" : " needs a value"));
        }
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--summary") {
            summary = true;
        } else if (arg == "--batch") {
            batchMode = true;
        } else if (arg == "--dispersion") {
            dispersion = true;
        } else if (arg == "--solve" || arg == "--target" || arg == "--vary") {
            ++next;
            if (arg == "--solve") {
                solveInput = all[next];
            } else if (arg == "--target") {
                target = all[next];
            } else {
                std::string problem;
                const std::optional<fl::Spread> spread = fl::ParseSpread(all[next], problem);
                if (!spread) return Usage(problem);
                // Each launch input may be varied once; the message names the text before '='.
                for (const fl::Spread& earlier : spreads) {
                    if (earlier.input == spread->input) {
                        return Usage("--vary names " +
                                     std::string(all[next].substr(0, all[next].find('='))) +
                                     " twice");
                    }
                }
                spreads.push_back(*spread);
            }
        } else if (arg == "--within") {
            const std::optional<double> low = ParseFinite(all[next + 1]);
            const std::optional<double> high = ParseFinite(all[next + 2]);
            if (!low || !high) return Usage("--within takes two finite numbers, LOW and HIGH");
            within.emplace(*low, *high);
            next += 2;
        } else if (arg == "--sample" || arg == "--skip" || arg == "--seed") {
            ++next;
            if (arg == "--seed") {
                // ~0 as a uint64_t is 2^64 - 1, so every seed of that width is accepted.
                seed = ParseCount(all[next], std::uint64_t{0}, ~std::uint64_t{0});
                if (!seed) return Usage("--seed takes a whole number from 0 to 2^64 - 1");
            } else {
                // A reference to whichever optional this option fills, so both share one range and
                // one message.
                auto& count = arg == "--sample" ? sampleLines : skip;
                count = ParseCount(all[next], 0LL, kMaxFirstLine);
                if (!count) {
                    return Usage(std::string(arg) +
                                 " takes a whole number from 0 to 1000000000000000000 (10^18)");
                }
            }
        } else if (arg == "-j" || arg == "--first-line") {
            ++next;
            if (arg == "-j") {
                workers = ParseCount(all[next], 1, 1024);
                if (!workers) return Usage("-j takes a whole number from 1 to 1024");
            } else {
                firstLine = ParseCount(all[next], 1LL, kMaxFirstLine);
                if (!firstLine) {
                    return Usage(
                        "--first-line takes a whole number from 1 to 1000000000000000000 (10^18)");
                }
            }
        }
    }
    // Help and version win over every check made after parsing, even conflicting modes.
    if (help) {
        fl::CheckedOutput out;
        out.Write(UsageText());
        return Finish(out, true);
    }
    if (version) {
        fl::CheckedOutput out;
        out.Write(std::string("flightlog ") + korvella::kVersion + "\n");
        return Finish(out, true);
    }
    if (csv && summary) return Usage("--csv and --summary exclude each other");

    // --solve and --sample count as modes by their own option; --seed or --target alone leaves log
    // mode, and the mode check below then names them.
    const int modes = int{batchMode} + int{solveInput.has_value()} + int{sampleLines.has_value()} +
                      int{dispersion};
    if (modes > 1) return Usage("--batch, --solve, --sample and --dispersion exclude each other");
    // With at most one mode flag set this picks that mode, or log mode when none is.
    const unsigned mode = batchMode     ? kBatch
                          : solveInput  ? kSolve
                          : sampleLines ? kSample
                          : dispersion  ? kDispersion
                                        : kLog;
    // The first option the chosen mode does not take ends the run: "-j 4" alone is log mode and
    // gives "-j goes with --batch, not a single flight".
    for (const Option* option : given) {
        if ((option->modes & mode) == 0) return Usage(NotInMode(*option, mode));
    }
    if (dispersion) {
        if (!args.empty()) return Usage("--dispersion reads summary lines from standard input");
        return RunDispersion();
    }

    if (batchMode) {
        if (!csv && !summary) return Usage("--batch goes with --summary or --csv");
        if (!args.empty()) return Usage("--batch reads its flights from standard input");
        // hardware_concurrency may return 0 when the count is unknown; then no warning is given
        // and the default is one worker.
        const unsigned cores = std::thread::hardware_concurrency();
        // Only an explicit -j can warn: with 8 cores, -j 33 warns and -j 32 does not.
        if (workers && cores != 0 &&
            static_cast<unsigned>(*workers) > kWorkersPerCoreWarned * cores) {
            std::fprintf(stderr,
                         "flightlog: -j %d is more than %u times the %u cores here: the flights "
                         "beyond the cores only take turns with the others\n",
                         *workers, kWorkersPerCoreWarned, cores);
        }
        return RunBatch({
            .output = csv ? fl::BatchOutput::kCsv : fl::BatchOutput::kSummary,
            .workers = workers.value_or(cores == 0 ? 1 : static_cast<int>(cores)),
            .firstLine = firstLine.value_or(1),
        });
    }

    // Log, solve and sample modes all need STEPS and exactly six launch values.
    if (args.size() != 1 + korvella::kLaunchInputs.size())
        return Usage("expected STEPS and six launch values");
    const std::optional<int> steps = fl::ParseSteps(args[0]);
    if (!steps) return Usage(fl::StepsRangeProblem());
    fl::FlightRequest request{.steps = *steps, .inputs = {}};
    for (std::size_t i = 0; i < korvella::kLaunchInputs.size(); ++i) {
        // No launch value is refused here: whatever ReadNumber makes of the text is flown.
        request.inputs.*korvella::kLaunchInputs[i].member = korvella::ReadNumber(args[i + 1]);
    }

    if (solveInput) {
        SolveOptions options{.within = within};
        // The launch values are read before the --solve and --target texts, so a bad STEPS is
        // reported first.
        const std::optional<int> input = fl::InputIndex(*solveInput);
        if (!input) return Usage("--solve takes a launch column: " + LaunchColumns());
        options.input = *input;
        if (!target) return Usage("--solve needs --target COLUMN=VALUE");
        // The text splits at its first '='; without one, the column is nullopt, and substr(equals
        // + 1) is only reached once the column was found.
        const std::size_t equals = target->find('=');
        const std::optional<int> column = equals == std::string_view::npos
                                              ? std::nullopt
                                              : fl::TargetColumnIndex(target->substr(0, equals));
        if (!column) {
            std::string problem = "--target takes COLUMN=VALUE, COLUMN one of ";
            // Unlike the help's JoinedOr, these names are joined by commas only.
            for (const std::size_t each : fl::kTargetColumns) {
                if (each != fl::kTargetColumns.front()) problem += ", ";
                problem += korvella::kSummaryColumns[each].name;
            }
            return Usage(problem);
        }
        options.column = *column;
        const std::optional<double> value = ParseFinite(target->substr(equals + 1));
        if (!value) return Usage("--target's VALUE must be a finite number");
        options.target = *value;
        return RunSolve(request, options);
    }
    if (sampleLines) {
        // A seed and at least one --vary are required; --skip defaults to 0.
        if (!seed) return Usage("--sample needs --seed S");
        if (spreads.empty()) return Usage("--sample needs --vary INPUT=DIST");
        return RunSample(
            request,
            {.lines = *sampleLines, .skip = skip.value_or(0), .seed = *seed, .spreads = spreads});
    }

    fl::CheckedOutput out;
    std::string text;
    // The stop message goes to standard error before the summary is written, and the exit status
    // stays 0.
    if (summary) {
        const fl::SummarizedFlight flight = fl::FlySummary(request);
        PrintStop(flight.end);
        text = fl::kSummaryHeader;
        fl::AppendSummaryRow(text, request.inputs, flight);
    } else if (csv) {
        text = korvella::kCsvHeader;
        // An empty prefix appends the CSV rows straight after the header, with no line-number
        // column as in batch output.
        PrintStop(fl::FlyCsv(request, text, {}));
    } else {
        text = TextLog(request);
    }
    // The whole text goes out in one write, and Finish turns any failure into exit status 1.
    out.Write(text);
    return Finish(out, true);
}
