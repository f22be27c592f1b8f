// Reading the command line against the options table, and the checks the modes share.
#include "command_line.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "korvella_about.h"
#include "launch_inputs.h"
#include "modes.h"

namespace korvella::flightlog {

namespace {

// Scans kOptions in table order for an entry whose name matches exactly, so an alias such as "-h"
// is found by its own row. Nothing found is nullptr, which ReadCommandLine takes as either a value
// or an unknown option.
const Option* FindOption(std::string_view name) {
    for (const Option& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

}  // namespace

// Compares keys rather than names, so an option counts as given under whichever of its names was
// typed.
bool CommandLine::has(std::string_view key) const {
    return std::any_of(given.begin(), given.end(),
                       [key](const Option* option) { return option->key == key; });
}

// optionValues keeps one pair per value in command-line order, so an option that takes two values
// yields only the first of them here.
std::optional<std::string_view> CommandLine::value(std::string_view key) const {
    for (const auto& [name, text] : optionValues) {
        if (name == key) return text;
    }
    return std::nullopt;
}

// For "--within 3 9" this gives {"3", "9"}. For a repeating option it gives the values of each
// occurrence, in the order they were typed.
std::vector<std::string_view> CommandLine::all(std::string_view key) const {
    std::vector<std::string_view> texts;
    for (const auto& [name, text] : optionValues) {
        if (name == key) texts.push_back(text);
    }
    return texts;
}

std::optional<CommandLine> ReadCommandLine(const std::vector<std::string_view>& all,
                                           std::string& problem) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t next = 0; next < all.size(); ++next) {
        const std::string_view arg = all[next];
        // After "--" no text is looked up in the table, so a text equal to an option's name
        // becomes a value. The exception is a text starting with "--", which is refused below.
        const Option* option = optionsEnded ? nullptr : FindOption(arg);
        if (option == nullptr) {
            // Only the first "--" ends the options. A second one fails the test below as "-- is
            // not a value".
            if (arg == "--" && !optionsEnded) {
                optionsEnded = true;
                continue;
            }
            // A text with a single dash that is not in the table, such as "-5", falls through and
            // is kept as a value.
            if (arg.starts_with("--")) {
                problem = optionsEnded ? std::string(arg) + " is not a value"
                                       : "unknown option " + std::string(arg);
                return std::nullopt;
            }
            line.values.push_back(arg);
            continue;
        }
        // The test runs before this occurrence is pushed, so only an earlier one is found. Since
        // has() matches keys, "-h --help" counts as the same option given twice.
        if (!option->repeats && line.has(option->key)) {
            problem = std::string(arg) + " is given twice";
            return std::nullopt;
        }
        line.given.push_back(option);
        // The option at index `next` needs indices next+1 to next+values inside `all`. For
        // example, all = {"--flight"}: 0 + 1 >= 1, so the error is "--flight" followed by its
        // needs text. A flag with 0 values can never fail this test.
        if (next + static_cast<std::size_t>(option->values) >= all.size()) {
            problem = std::string(arg) + " " + std::string(option->needs);
            return std::nullopt;
        }
        // The following texts are taken whole, whatever they look like. In "--seed --help", the
        // text "--help" becomes the seed's value and is never read as an option.
        for (int i = 0; i < option->values; ++i)
            line.optionValues.emplace_back(option->key, all[++next]);
    }
    return line;
}

int Usage(std::string_view problem) {
    std::fputs(UsageErrorText("flightlog", problem).c_str(), stderr);
    // 2 is the exit status for a usage error.
    return 2;
}

int WorkersUsed(const CommandLine& line) {
    // hardware_concurrency() returns 0 when the core count is unknown. In that case there is no
    // warning, and the default is one worker.
    const unsigned cores = std::thread::hardware_concurrency();
    // Count gives nothing both when -j is absent and when its value is outside 1 to kMaxWorkers.
    // Either way the default is one worker per core.
    const std::optional<int> workers = Count(line, "-j", 1, kMaxWorkers);
    // The warning starts just above kWorkersPerCoreWarned times the cores. With 8 cores, -j 32
    // passes quietly and -j 33 is warned about.
    if (workers && cores != 0 && static_cast<unsigned>(*workers) > kWorkersPerCoreWarned * cores) {
        std::fprintf(stderr,
                     "flightlog: -j %d is more than %u times the %u cores here: the flights "
                     "beyond the cores only take turns with the others\n",
                     *workers, kWorkersPerCoreWarned, cores);
    }
    return workers.value_or(cores == 0 ? 1 : static_cast<int>(cores));
}

std::optional<SingleFlight> ReadSingleFlight(const CommandLine& line, int& status) {
    const std::optional<std::string_view> path = line.value("--flight");
    // Every usage error here sets status to 2 and yields an empty optional.
    const auto usage = [&status](std::string_view problem) {
        status = Usage(problem);
        return std::nullopt;
    };
    // With --flight, only STEPS may be typed. Without it, STEPS is followed by one value for each
    // entry of kLaunchInputs.
    if (path && line.values.size() != 1) return usage("expected STEPS alone with --flight");
    if (!path && line.values.size() != 1 + kLaunchInputs.size()) {
        return usage("expected STEPS and " + std::string(CountWord(kLaunchInputs.size())) +
                     " launch values");
    }
    // STEPS is read before any file is opened, so a bad STEPS is a usage error even when the file
    // is also unreadable.
    const std::optional<int> steps = ParseSteps(line.values[0]);
    if (!steps) return usage(StepsRangeProblem());
    SingleFlight flight{.request = {.steps = *steps, .inputs = {}}, .file = {}};
    if (path) {
        FlightFileRead file = LoadFlightFile(std::filesystem::path(std::string(*path)));
        if (!file.flight) {
            Complain(file.problem);
            // An unreadable flight file ends with status 1, not with the usage status 2.
            status = 1;
            return std::nullopt;
        }
        flight.file = std::move(file.flight);
        flight.request.inputs = InputsOf(*flight.file);
    } else {
        for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
            // The typed values fill the members in kLaunchInputs order: values[1] goes to
            // kLaunchInputs[0], and so on.
            flight.request.inputs.*kLaunchInputs[i].member = ReadNumber(line.values[i + 1]);
        }
    }
    return flight;
}

// ---- The checks of options' values, made before anything else ----------------------------------

bool CheckWorkers(const CommandLine& line, std::string& problem) {
    if (Count(line, "-j", 1, kMaxWorkers)) return true;
    problem = WorkersProblem();
    return false;
}

bool CheckFirstLine(const CommandLine& line, std::string& problem) {
    if (Count(line, "--first-line", 1LL, kMaxLineCount)) return true;
    problem = LineCountProblem("--first-line", 1);
    return false;
}

bool CheckSampleLines(const CommandLine& line, std::string& problem) {
    if (Count(line, "--sample", 0LL, kMaxLineCount)) return true;
    problem = LineCountProblem("--sample", 0);
    return false;
}

bool CheckSkip(const CommandLine& line, std::string& problem) {
    if (Count(line, "--skip", 0LL, kMaxLineCount)) return true;
    problem = LineCountProblem("--skip", 0);
    return false;
}

bool CheckSeed(const CommandLine& line, std::string& problem) {
    if (Count(line, "--seed", std::uint64_t{0}, ~std::uint64_t{0})) return true;
    problem = kSeedProblem;
    return false;
}

bool CheckWithin(const CommandLine& line, std::string& problem) {
    const std::vector<std::string_view> ends = line.all("--within");
    // all() collects every value under the key, so this passes only when exactly two values are
    // present and both are strict numbers.
    if (ends.size() == 2 && ReadStrictNumber(ends[0]) && ReadStrictNumber(ends[1])) return true;
    problem = kWithinProblem;
    return false;
}

bool CheckVary(const CommandLine& line, std::string& problem) {
    // The parsed spreads are dropped here; only whether parsing succeeded and its problem text are
    // kept.
    return ParseSpreads(line.all("--vary"), problem).has_value();
}

bool CheckSweep(const CommandLine& line, std::string& problem) {
    return ParseSweeps(line.all("--sweep"), problem).has_value();
}

bool CheckSensitivitySamples(const CommandLine& line, std::string& problem) {
    // The mode checks the lines, N times the block, against the same bound.
    if (Count(line, "--sensitivity", 1LL, kMaxLineCount)) return true;
    problem = LineCountProblem("--sensitivity", 1);
    return false;
}

bool CheckBootstrap(const CommandLine& line, std::string& problem) {
    if (Count(line, "--bootstrap", 0, kMaxResamples)) return true;
    problem = kResamplesProblem;
    return false;
}

// ---- The help's wording -------------------------------------------------------------------------

std::string Wrapped(std::string_view text, std::size_t width) {
    // Greedy word wrap. A word longer than the width still gets a line of its own, unbroken. Empty
    // text gives just "\n".
    std::string out;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        // When no blank is left, find returns npos, and min clamps it to the end of the text.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (out.size() > lineStart) {
            // The count includes the joining blank. With width 10, "aaaa bbbbb c" becomes "aaaa
            // bbbbb\nc\n": 4+1+5 = 10 stays on the line, but 10+1+1 = 12 breaks.
            if (out.size() - lineStart + 1 + word.size() > width) {
                out += '\n';
                lineStart = out.size();
            } else {
                out += ' ';
            }
        }
        out += word;
        // Stepping over the blank can leave `at` one past the end after the last word, which ends
        // the loop.
        at = end + 1;
    }
    out += '\n';
    return out;
}

}  // namespace korvella::flightlog
