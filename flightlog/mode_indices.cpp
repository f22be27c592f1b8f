// --indices: the summaries of --sensitivity's flights from standard input, each bad line named by
// its number, and the Sobol indices of every summary column with their bootstrap intervals.
#include <string>
#include <thread>

#include "modes.h"

namespace korvella::flightlog {

// Reads one summary per line from standard input into a DesignSummaries, names each bad line by
// its number and keeps reading, then prints the indices table. It returns 1 without a table if the
// input fails or the design cannot be finished; otherwise the exit status comes from Finish.
int RunIndicesMode(const IndicesOptions& options) {
    CheckedInput in;
    if (!in.Start()) return 1;
    DesignSummaries summaries;
    std::string line;
    std::string problem;
    long long number = 0;
    long long bad = 0;
    // Only kEnd stops the loop, so a failed or too-long line never ends the reading early.
    for (LineRead read; (read = in.ReadLine(line)) != LineRead::kEnd;) {
        ++number;
        if (read == LineRead::kTooLong) {
            ++bad;
            Complain("line " + std::to_string(number) + ": " + LineTooLongProblem());
            continue;
        }
        if (!summaries.Add(line, problem)) {
            ++bad;
            Complain("line " + std::to_string(number) + ": " + problem);
        }
    }
    // The bad lines named so far stay on standard error, but nothing goes to standard output.
    if (in.failed()) return 1;
    // A design with a line missing has no indices: its bad lines are named above, and then why.
    const std::optional<DesignSummaries::Read> design = summaries.Finish(problem);
    if (!design) {
        Complain(problem);
        return 1;
    }
    for (const std::string& stopped : design->stopped) Complain(stopped);
    // Output o is the numeric column right after the launch inputs: with 3 launch inputs, output 0
    // is kNumericColumns[3].
    for (std::size_t o = 0; o < design->outputs.size(); ++o) {
        if (design->leftOut[o] == 0) continue;
        Complain(std::string(kNumericColumns[kLaunchInputs.size() + o]) + ": " +
                 std::to_string(design->leftOut[o]) + " of " + std::to_string(design->samples) +
                 " samples left out, a flight of theirs without a value there");
    }
    // The input count is passed alongside the outputs; the samples left out above are reported
    // here but still go into the estimate.
    const IndicesResult result = EstimateIndices(design->outputs, design->inputs.size(), options);
    std::string text;
    AppendIndicesTable(text, *design, result);
    CheckedOutput out;
    out.Write(text);
    // The table is written even when some lines were bad, but the status is then 1.
    return Finish(out, bad == 0);
}

std::string IndicesAbout() {
    return "--indices takes the lines' numbers from the batch's line column; a flight a limit "
           "ended\n"
           "early counts with its summary's values and is named on standard error.\n";
}

int IndicesCommand(const CommandLine& line) {
    // The summaries come only from standard input, so any positional value is refused.
    if (!line.values.empty()) return Usage("--indices reads summary lines from standard input");
    IndicesOptions options;
    // Without --ci, the level stays at IndicesOptions' default.
    if (const std::optional<std::string_view> level = line.value("--ci")) {
        const std::optional<spread::Level> read = spread::ReadLevel(*level);
        if (!read) return Usage(spread::kLevelProblem);
        options.level = read->value;
    }
    // Absent, --bootstrap keeps the default resample count; when given it lies between 0 and
    // kMaxResamples.
    options.resamples = Count(line, "--bootstrap", 0, kMaxResamples).value_or(options.resamples);
    options.seed = Count(line, "--seed", std::uint64_t{0}, ~std::uint64_t{0}).value_or(0);
    // hardware_concurrency() returns 0 when the core count is unknown, and then one worker is
    // used.
    const unsigned cores = std::thread::hardware_concurrency();
    options.workers = cores == 0 ? 1 : static_cast<int>(cores);
    return RunIndicesMode(options);
}

}  // namespace korvella::flightlog
