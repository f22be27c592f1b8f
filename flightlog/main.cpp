// flightlog: the window's flight without the window, for reproducible logs and batch use.
// Its options are one table (name, values, the modes that take them, help), from which the
// command line is read, an option the mode does not take is refused, and the help names them;
// each mode then runs in a unit of its own (modes.h).
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "envelope.h"
#include "flight_batch.h"
#include "flight_design.h"
#include "flight_file.h"
#include "flight_model.h"
#include "korvella_about.h"
#include "launch_inputs.h"
#include "modes.h"
#include "readers.h"
#include "summary_columns.h"

namespace {

namespace fl = korvella::flightlog;

// ---- The options ------------------------------------------------------------------------------

enum Mode : unsigned {
    kLog = 1,
    kBatch = 2,
    kSolve = 4,
    kSample = 8,
    kDispersion = 16,
    kEnvelope = 32,
    kAnyMode = kLog | kBatch | kSolve | kSample | kDispersion | kEnvelope,
};

// How a refusal names each mode.
constexpr std::array<std::pair<Mode, std::string_view>, 6> kModeNames{{
    {kLog, "a single flight"},
    {kBatch, "--batch"},
    {kSolve, "--solve"},
    {kSample, "--sample"},
    {kDispersion, "--dispersion"},
    {kEnvelope, "--envelope"},
}};

enum class Id {
    kHelp,
    kVersion,
    kCsv,
    kSummary,
    kBatch,
    kWorkers,
    kFirstLine,
    kSolve,
    kTarget,
    kWithin,
    kSample,
    kSeed,
    kVary,
    kSkip,
    kDispersion,
    kFlight,
    kCi,
    kProb,
    kEnvelope,
    kEvery,
    kPart,
    kFromParts,
    kCount
};

struct Option {
    std::string_view name;
    Id id;
    int values;              // how many arguments after it belong to it
    std::string_view needs;  // the usage error when they are missing
    unsigned modes;          // the modes that take it
    bool repeats;            // may be given more than once
    std::string_view help;   // "VALUE  text", its lines in the help; empty where prose says it
};

constexpr std::string_view kNeedsNumber = "needs a number";
constexpr std::string_view kNeedsValue = "needs a value";

// An argument is an option only if it is named here or starts with "--"; any other text,
// "-2", "-inf" and "-x" alike, is a value, read as the window reads its fields.
constexpr std::array kOptions{
    Option{"--help", Id::kHelp, 0, {}, kAnyMode, true, {}},
    Option{"-h", Id::kHelp, 0, {}, kAnyMode, true, {}},
    Option{"--version", Id::kVersion, 0, {}, kAnyMode, true, {}},
    Option{"--csv", Id::kCsv, 0, {}, kLog | kBatch, true, {}},
    Option{"--summary", Id::kSummary, 0, {}, kLog | kBatch, true, {}},
    Option{"--batch", Id::kBatch, 0, {}, kBatch, true, {}},
    Option{"-j", Id::kWorkers, 1, kNeedsNumber, kBatch | kEnvelope, false,
           "N\nN flights at a time, 1 to 1024 (default: one per core; more than 4\n"
           "per core draws a warning). However many, the output held back\n"
           "for its turn stays within 32 MB"},
    Option{"--first-line", Id::kFirstLine, 1, kNeedsNumber, kBatch | kEnvelope, false,
           "N\nnumber the first input line N, from 1 to 10^18 (for an input split\n"
           "into parts)"},
    Option{"--solve", Id::kSolve, 1, kNeedsValue, kSolve, false, {}},
    Option{"--target", Id::kTarget, 1, kNeedsValue, kSolve, false, {}},
    Option{"--within", Id::kWithin, 2, "needs LOW and HIGH", kSolve, false, {}},
    Option{"--sample", Id::kSample, 1, kNeedsNumber, kSample, false, {}},
    Option{"--seed", Id::kSeed, 1, kNeedsNumber, kSample, false, {}},
    Option{"--vary", Id::kVary, 1, kNeedsValue, kSample, true, {}},
    Option{"--skip", Id::kSkip, 1, kNeedsNumber, kSample, false, {}},
    Option{"--dispersion", Id::kDispersion, 0, {}, kDispersion, true, {}},
    Option{"--flight", Id::kFlight, 1, "needs a file", kLog | kSolve | kSample, false,
           "FILE\nthe six values from a flight file (.korvella); only STEPS is given\n"
           "then. With --sample, the file's spread gives --seed and the --vary\n"
           "list where none is given"},
    Option{"--ci", Id::kCi, 1, "needs a level", kDispersion, false,
           "LEVEL\nwith --dispersion: after max, the lower and upper end of each\n"
           "percentile's distribution-free confidence interval at LEVEL, a\n"
           "fraction between 0 and 1 such as 0.95 (columns p5_low, p5_high, ...;\n"
           "an end is empty where too few flights give one)"},
    Option{"--prob", Id::kProb, 1, "needs COLUMN>=VALUE or COLUMN<=VALUE", kDispersion, true,
           "QUERY\nwith --dispersion, QUERY being COLUMN>=VALUE or COLUMN<=VALUE;\n"
           "repeatable. After the tables, the share of flights with a value in\n"
           "COLUMN that meet it (query,hits,of,fraction,low,high), with its\n"
           "Wilson interval at --ci's LEVEL or 0.95"},
    Option{"--envelope", Id::kEnvelope, 0, {}, kEnvelope, true, {}},
    Option{"--every", Id::kEvery, 1, kNeedsNumber, kEnvelope, false,
           "K\nwith --envelope: every K-th second, 1 to 32767, instead of the\n"
           "smallest K whose store fits 128 MiB (refused if it does not fit)"},
    Option{"--part", Id::kPart, 1, kNeedsNumber, kEnvelope, false,
           "N\nwith --envelope: this part's flights' rows at the reported seconds,\n"
           "launch included, for an envelope of N flights in all, to be joined\n"
           "with --from-parts"},
    Option{"--from-parts", Id::kFromParts, 0, {}, kEnvelope, true, {}},
};

const Option* FindOption(std::string_view name) {
    for (const Option& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// "-j goes with --batch, not --dispersion".
std::string NotInMode(const Option& option, unsigned mode) {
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

// What the command line gave: each option's values in order, and the rest.
struct CommandLine {
    std::array<std::vector<std::string_view>, static_cast<std::size_t>(Id::kCount)> options;
    std::vector<const Option*> given;
    std::vector<std::string_view> values;

    bool has(Id id) const { return !options[static_cast<std::size_t>(id)].empty() || flag(id); }
    bool flag(Id id) const {
        return std::any_of(given.begin(), given.end(),
                           [id](const Option* option) { return option->id == id; });
    }
    // The option's first value (the only one of an option that does not repeat).
    std::optional<std::string_view> value(Id id) const {
        const auto& list = options[static_cast<std::size_t>(id)];
        if (list.empty()) return std::nullopt;
        return list.front();
    }
    const std::vector<std::string_view>& all(Id id) const {
        return options[static_cast<std::size_t>(id)];
    }
};

// ---- The help ---------------------------------------------------------------------------------

constexpr std::string_view kUsageForms =
    "usage: flightlog [--csv | --summary] STEPS VOLUME GASLOSS PROBEMASS ENVELOPEMASS K VH0\n"
    "       flightlog [--csv | --summary | --solve ... | --sample N ...] --flight FILE STEPS\n"
    "       flightlog --batch (--summary | --csv) [-j N] [--first-line N] < FLIGHTS\n"
    "       flightlog --solve INPUT --target COLUMN=VALUE [--within LOW HIGH] STEPS VOLUME ...\n"
    "       flightlog --sample N --seed S --vary INPUT=DIST [--vary ...] [--skip K] STEPS VOLUME "
    "...\n"
    "       flightlog --dispersion [--ci LEVEL] [--prob QUERY ...] < SUMMARIES\n"
    "       flightlog --envelope [-j N] [--first-line N] [--every K] [--part N] < FLIGHTS\n"
    "       flightlog --envelope --from-parts < PARTS\n"
    "       flightlog --help | --version\n";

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
    "flight's summary line or CSV rows in input order, each after its input line number.\n";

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
    "--ci gives the same table and intervals as the spread window's saved table.\n"
    "--envelope reads batch lines, all of them before it flies one: N is the flights among\n"
    "them (at most 699050) and the last second the largest STEPS. It prints a header line\n"
    "naming N, the seconds and K, then for every K-th second and each quantity the flights\n"
    "still flying and the 5th, 25th, 50th, 75th and 95th percentile (nearest rank) among\n"
    "them, exact. A flight that stopped early leaves the count. K is the smallest that keeps\n"
    "the values within 128 MiB. --from-parts joins --part outputs, in any order, into the\n"
    "envelope of all their flights in one go, byte for byte, or refuses them.\n"
    "Options may stand before or after the values; \"--\" ends them (a value never starts\n"
    "with \"--\"). A UTF-8 byte order mark in front of the batch input is skipped.\n"
    "Exit status: 0 success, also when a limit of the model ended a flight early (standard\n"
    "error names it) and when a solve ends at a jump; 1 output error, unreadable input, bad\n"
    "batch or summary lines (each named on standard error, the other lines still count), or a\n"
    "solve with no value in reach; 2 usage.\n";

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

std::string LaunchColumns() {
    std::array<std::string_view, korvella::kLaunchInputs.size()> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = korvella::kLaunchInputs[i].column;
    return JoinedOr(names);
}

// Words filled into lines of at most `width` characters, each ending in LF.
std::string Wrapped(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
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
    out += '\n';
    return out;
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// The help's lines are filled to this width where a table's names run through them.
constexpr std::size_t kHelpWidth = 92;

// The usage text: the values' lines come from the launch inputs' table and the model's last
// second, so the help always names the window's own defaults.
const std::string& UsageText() {
    static const std::string text = [] {
        std::string out(kUsageForms);
        out += "  STEPS         simulated seconds, a whole number from 0 to ";
        out += korvella::kLastSecondText;
        out += '\n';
        for (const korvella::LaunchInput& input : korvella::kLaunchInputs) {
            out += "  ";
            AppendPadded(out, input.argument, 14);
            AppendPadded(out, input.description, 30);
            out += "(window default ";
            out += korvella::DefaultText(input);
            out += ")\n";
        }
        out += kUsageBatch;
        for (const Option& option : kOptions) {
            if (option.help.empty()) continue;
            // The value's name, then the text's lines under one another.
            const std::size_t newline = option.help.find('\n');
            out += "  ";
            AppendPadded(
                out, std::string(option.name) + " " + std::string(option.help.substr(0, newline)),
                16);
            for (std::size_t at = newline + 1; at <= option.help.size();) {
                const std::size_t end = std::min(option.help.find('\n', at), option.help.size());
                if (at > newline + 1) out.append(18, ' ');
                out += option.help.substr(at, end - at);
                out += '\n';
                at = end + 1;
            }
        }
        std::array<std::string_view, fl::kTargetColumns.size()> columns;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns[i] = korvella::kSummaryColumns[fl::kTargetColumns[i]].name;
        }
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
    std::fputs(korvella::UsageErrorText("flightlog", problem).c_str(), stderr);
    return 2;
}

// ---- Reading the command line -----------------------------------------------------------------

// More workers than this many per core only take turns on the same cores.
constexpr unsigned kWorkersPerCoreWarned = 4;

// Options stand anywhere among the values, until "--"; after it everything is a value, but
// still never a text starting with "--", which can only be a misplaced option. On a usage
// error, `problem` says why.
std::optional<CommandLine> Read(const std::vector<std::string_view>& all, std::string& problem) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t next = 0; next < all.size(); ++next) {
        const std::string_view arg = all[next];
        const Option* option = optionsEnded ? nullptr : FindOption(arg);
        if (option == nullptr) {
            if (arg == "--" && !optionsEnded) {
                optionsEnded = true;
                continue;
            }
            if (arg.starts_with("--")) {
                problem = optionsEnded ? std::string(arg) + " is not a value"
                                       : "unknown option " + std::string(arg);
                return std::nullopt;
            }
            line.values.push_back(arg);
            continue;
        }
        if (!option->repeats && line.flag(option->id)) {
            problem = std::string(arg) + " is given twice";
            return std::nullopt;
        }
        line.given.push_back(option);
        if (next + static_cast<std::size_t>(option->values) >= all.size()) {
            problem = std::string(arg) + " " + std::string(option->needs);
            return std::nullopt;
        }
        for (int i = 0; i < option->values; ++i) {
            line.options[static_cast<std::size_t>(option->id)].push_back(all[++next]);
        }
    }
    return line;
}

template <typename Number>
std::optional<Number> Count(const CommandLine& line, Id id, Number low, Number high) {
    const std::optional<std::string_view> text = line.value(id);
    if (!text) return std::nullopt;
    return korvella::ReadStrictWhole(*text, low, high);
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with EFBIG, reported as "File too large", instead of
    // ending the process with a cut file and no word.
    std::signal(SIGXFSZ, SIG_IGN);

    std::string problem;
    const std::optional<CommandLine> read =
        Read(std::vector<std::string_view>(argv + 1, argv + argc), problem);
    if (!read) return Usage(problem);
    const CommandLine& line = *read;

    // The options' values, each checked as it is taken.
    const std::optional<int> workers = Count(line, Id::kWorkers, 1, fl::kMaxWorkers);
    if (line.has(Id::kWorkers) && !workers) return Usage(fl::WorkersProblem());
    const std::optional<long long> firstLine = Count(line, Id::kFirstLine, 1LL, fl::kMaxLineCount);
    if (line.has(Id::kFirstLine) && !firstLine) {
        return Usage(fl::LineCountProblem("--first-line", 1));
    }
    const std::optional<long long> sampleLines = Count(line, Id::kSample, 0LL, fl::kMaxLineCount);
    if (line.has(Id::kSample) && !sampleLines) return Usage(fl::LineCountProblem("--sample", 0));
    const std::optional<long long> skip = Count(line, Id::kSkip, 0LL, fl::kMaxLineCount);
    if (line.has(Id::kSkip) && !skip) return Usage(fl::LineCountProblem("--skip", 0));
    const std::optional<std::uint64_t> seed =
        Count(line, Id::kSeed, std::uint64_t{0}, ~std::uint64_t{0});
    if (line.has(Id::kSeed) && !seed) return Usage(fl::kSeedProblem);
    std::optional<std::pair<double, double>> within;
    if (line.has(Id::kWithin)) {
        const std::optional<double> low = korvella::ReadStrictNumber(line.all(Id::kWithin)[0]);
        const std::optional<double> high = korvella::ReadStrictNumber(line.all(Id::kWithin)[1]);
        if (!low || !high) return Usage(fl::kWithinProblem);
        within.emplace(*low, *high);
    }
    std::optional<std::vector<fl::Spread>> varied = fl::ParseSpreads(line.all(Id::kVary), problem);
    if (!varied) return Usage(problem);
    std::vector<fl::Spread> spreads = std::move(*varied);

    if (line.flag(Id::kHelp)) {
        fl::CheckedOutput out;
        out.Write(UsageText());
        return fl::Finish(out, true);
    }
    if (line.flag(Id::kVersion)) {
        fl::CheckedOutput out;
        out.Write(korvella::VersionAnswer("flightlog"));
        return fl::Finish(out, true);
    }
    const bool csv = line.flag(Id::kCsv);
    const bool summary = line.flag(Id::kSummary);
    if (csv && summary) return Usage("--csv and --summary exclude each other");

    const bool batch = line.flag(Id::kBatch);
    const bool solve = line.has(Id::kSolve);
    const bool dispersion = line.flag(Id::kDispersion);
    const bool envelope = line.flag(Id::kEnvelope);
    if (int{batch} + int{solve} + int{sampleLines.has_value()} + int{dispersion} + int{envelope} >
        1) {
        return Usage("--batch, --solve, --sample, --dispersion and --envelope exclude each other");
    }
    const unsigned mode = batch         ? kBatch
                          : solve       ? kSolve
                          : sampleLines ? kSample
                          : dispersion  ? kDispersion
                          : envelope    ? kEnvelope
                                        : kLog;
    for (const Option* option : line.given) {
        if ((option->modes & mode) == 0) return Usage(NotInMode(*option, mode));
    }

    if (mode == kDispersion) {
        if (!line.values.empty()) {
            return Usage("--dispersion reads summary lines from standard input");
        }
        korvella::spread::DispersionRequest request;
        if (const std::optional<std::string_view> level = line.value(Id::kCi)) {
            request.ci = korvella::spread::ReadLevel(*level);
            if (!request.ci) return Usage(korvella::spread::kLevelProblem);
        }
        for (const std::string_view query : line.all(Id::kProb)) {
            std::optional<korvella::spread::ProbQuery> read =
                korvella::spread::ReadProbQuery(query, problem);
            if (!read) return Usage(problem);
            request.queries.push_back(std::move(*read));
        }
        return fl::RunDispersionMode(std::move(request));
    }
    // -j: one flight a core by default; far more than the cores is warned about.
    const unsigned cores = std::thread::hardware_concurrency();
    const int workersUsed = workers.value_or(cores == 0 ? 1 : static_cast<int>(cores));
    const auto warnOfWorkers = [&] {
        if (workers && cores != 0 &&
            static_cast<unsigned>(*workers) > kWorkersPerCoreWarned * cores) {
            std::fprintf(stderr,
                         "flightlog: -j %d is more than %u times the %u cores here: the flights "
                         "beyond the cores only take turns with the others\n",
                         *workers, kWorkersPerCoreWarned, cores);
        }
    };
    if (mode == kBatch) {
        if (!csv && !summary) return Usage("--batch goes with --summary or --csv");
        if (!line.values.empty()) return Usage("--batch reads its flights from standard input");
        warnOfWorkers();
        return fl::RunBatchMode({
            .output = csv ? fl::BatchOutput::kCsv : fl::BatchOutput::kSummary,
            .workers = workersUsed,
            .firstLine = firstLine.value_or(1),
        });
    }
    if (mode == kEnvelope) {
        if (!line.values.empty()) return Usage("--envelope reads its flights from standard input");
        const std::optional<int> every = Count(line, Id::kEvery, 1, korvella::spread::kMaxEvery);
        if (line.has(Id::kEvery) && !every) return Usage(korvella::spread::EveryProblem());
        const std::optional<std::uint64_t> part =
            Count(line, Id::kPart, std::uint64_t{1}, korvella::spread::kEnvelopeMaxFlights);
        if (line.has(Id::kPart) && !part) {
            return Usage(
                "--part takes the flights of the whole envelope, a whole number from 1 to " +
                std::to_string(korvella::spread::kEnvelopeMaxFlights));
        }
        const bool fromParts = line.flag(Id::kFromParts);
        if (fromParts && (line.has(Id::kWorkers) || line.has(Id::kFirstLine) ||
                          line.has(Id::kEvery) || line.has(Id::kPart))) {
            return Usage(
                "--from-parts joins the parts as they were made: -j, --first-line, --every and "
                "--part go with flying them");
        }
        warnOfWorkers();
        return fl::RunEnvelopeMode({
            .workers = workersUsed,
            .firstLine = firstLine.value_or(1),
            .every = every,
            .part = part,
            .fromParts = fromParts,
        });
    }

    // The single flight's values, which the solve and the sample start from: typed, or from a
    // flight file, which then stands in for all six.
    const std::optional<std::string_view> flightPath = line.value(Id::kFlight);
    if (flightPath && line.values.size() != 1) return Usage("expected STEPS alone with --flight");
    if (!flightPath && line.values.size() != 1 + korvella::kLaunchInputs.size()) {
        return Usage("expected STEPS and six launch values");
    }
    const std::optional<int> steps = fl::ParseSteps(line.values[0]);
    if (!steps) return Usage(fl::StepsRangeProblem());
    fl::FlightRequest request{.steps = *steps, .inputs = {}};
    std::optional<korvella::FlightFile> flightFile;
    if (flightPath) {
        korvella::FlightFileRead file =
            korvella::LoadFlightFile(std::filesystem::path(std::string(*flightPath)));
        if (!file.flight) {
            fl::Complain(file.problem);
            return 1;
        }
        flightFile = std::move(file.flight);
        request.inputs = korvella::InputsOf(*flightFile);
    } else {
        for (std::size_t i = 0; i < korvella::kLaunchInputs.size(); ++i) {
            request.inputs.*korvella::kLaunchInputs[i].member =
                korvella::ReadNumber(line.values[i + 1]);
        }
    }

    if (mode == kSolve) {
        fl::SolveOptions options{.within = within};
        const std::optional<int> input = fl::InputIndex(*line.value(Id::kSolve));
        if (!input) return Usage(fl::SolveInputProblem());
        options.input = *input;
        const std::optional<std::string_view> target = line.value(Id::kTarget);
        if (!target) return Usage("--solve needs --target COLUMN=VALUE");
        const std::size_t equals = target->find('=');
        const std::optional<int> column = equals == std::string_view::npos
                                              ? std::nullopt
                                              : fl::TargetColumnIndex(target->substr(0, equals));
        if (!column) return Usage(fl::SolveTargetProblem());
        options.column = *column;
        const std::optional<double> value = korvella::ReadStrictNumber(target->substr(equals + 1));
        if (!value) return Usage(fl::kTargetValueProblem);
        options.target = *value;
        return fl::RunSolveMode(request, options);
    }
    if (mode == kSample) {
        // A flight file's spread fills in what the command line leaves out.
        const std::optional<korvella::FlightSpread> fileSpread =
            flightFile ? flightFile->spread : std::nullopt;
        if (!seed && !fileSpread) return Usage("--sample needs --seed S");
        const std::uint64_t seedUsed = seed ? *seed : fileSpread->seed;
        if (spreads.empty() && flightFile) spreads = korvella::SampleSpreads(*flightFile);
        if (spreads.empty()) return Usage(fl::kSampleVaryProblem);
        return fl::RunSampleMode(request, {.lines = *sampleLines,
                                           .skip = skip.value_or(0),
                                           .seed = seedUsed,
                                           .spreads = spreads});
    }
    return fl::RunLog(request, csv       ? fl::LogForm::kCsv
                               : summary ? fl::LogForm::kSummary
                                         : fl::LogForm::kText);
}
