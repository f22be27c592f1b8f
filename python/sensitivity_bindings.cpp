// The extension's half for which input matters: --sweep, --tornado, --sensitivity and --indices,
// each made by the command line's own code, and the whole pipeline
// `flightlog --sensitivity ... | flightlog --batch --summary | flightlog --indices` in one call,
// so that their answers are the same to the byte.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight_batch.h"
#include "module_common.h"
#include "sensitivity.h"
#include "spread_table.h"

namespace korvella::binding {

namespace {

// Parses each --vary text with the command line's own ParseSpreads and raises its refusal as
// ValueError. The views borrow from `vary`, which outlives the parse, and the spreads are moved
// out rather than copied.
std::vector<fl::Spread> VaryOf(const std::vector<std::string>& vary) {
    const std::vector<std::string_view> texts(vary.begin(), vary.end());
    std::string problem;
    std::optional<std::vector<fl::Spread>> spreads = fl::ParseSpreads(texts, problem);
    if (!spreads) throw py::value_error(problem);
    return std::move(*spreads);
}

// Gives --sweep's lines as one text. Request refuses seconds outside 0..kMaxSteps before any
// parsing of the grid matters, and each line is made by AppendSweepLine from its index alone, so
// line i is the same whichever lines come before it.
std::string SweepText(int seconds, const std::array<double, kInputs>& values,
                      const std::vector<std::string>& sweeps) {
    const std::vector<std::string_view> texts(sweeps.begin(), sweeps.end());
    std::string problem;
    std::optional<std::vector<fl::Sweep>> read = fl::ParseSweeps(texts, problem);
    if (!read) throw py::value_error(problem);
    const fl::SweepRequest request{.flight = Request(seconds, values), .sweeps = std::move(*read)};
    // The grid's size is counted before anything is flown, so a grid of more than kMaxLineCount
    // lines is refused at once instead of after minutes of work.
    const std::optional<long long> lines = fl::SweepLineCount(request);
    if (!lines) {
        throw py::value_error("--sweep's grid has more lines than " +
                              std::to_string(fl::kMaxLineCount));
    }
    // RunInterruptibly sets `cancel` when a signal's handler raises; the loop then stops at the
    // next line, and the exception replaces the half-made text, which is never returned.
    std::atomic<bool> cancel{false};
    return RunInterruptibly(cancel, [&] {
        std::string text;
        for (long long i = 0; i < *lines && !cancel.load(std::memory_order_relaxed); ++i)
            fl::AppendSweepLine(text, request, static_cast<std::uint64_t>(i));
        return text;
    });
}

// The column is checked before the inputs and spreads, so a bad column is the refusal reported
// even when other arguments are also wrong. `messages` is filled only from the work thread, and is
// read only after RunInterruptibly has returned.
py::dict Tornado(int seconds, const std::array<double, kInputs>& values, const std::string& column,
                 const std::vector<std::string>& vary) {
    const std::optional<int> index = fl::TargetColumnIndex(column);
    if (!index) throw py::value_error(fl::TornadoColumnProblem());
    const fl::TornadoRequest request{.flight = Request(seconds, values), .spreads = VaryOf(vary)};
    // With no spread there is nothing to vary, so this is refused in the command line's own words
    // rather than giving an empty table.
    if (request.spreads.empty()) throw py::value_error("--tornado needs --vary INPUT=DIST");
    std::atomic<bool> cancel{false};
    std::vector<std::string> messages;
    const fl::TornadoFlights flights = RunInterruptibly(cancel, [&] {
        return fl::FlyTornado(
            request, [&](std::string_view message) { messages.emplace_back(message); }, &cancel);
    });
    std::string text;
    // The table is written after the flights have returned, with the interpreter's lock held
    // again, using the column's index found at the start.
    fl::AppendTornadoTable(text, request, flights, *index);
    py::dict out;
    out["text"] = text;
    out["messages"] = messages;
    return out;
}

// Shared by SensitivityText and Sensitivity, so both refuse in the same order. That order is the
// seconds, the --vary texts, an empty --vary, the spreads' own problem, N outside
// 1..kMaxLineCount, and then N whose block of lines would pass kMaxLineCount.
fl::SensitivityRequest SensitivityRequestOf(int seconds, const std::array<double, kInputs>& values,
                                            long long n, std::uint64_t seed,
                                            const std::vector<std::string>& vary, bool qmc) {
    fl::SensitivityRequest request{
        .flight = Request(seconds, values), .seed = seed, .spreads = VaryOf(vary), .qmc = qmc};
    if (request.spreads.empty()) throw py::value_error("--sensitivity needs --vary INPUT=DIST");
    const std::string problem = fl::SensitivitySpreadProblem(request);
    if (!problem.empty()) throw py::value_error(problem);
    if (n < 1 || n > fl::kMaxLineCount)
        throw py::value_error(fl::LineCountProblem("--sensitivity", 1));
    // MaxSensitivitySamples bounds N by the number of spreads. The message gives the block size so
    // that the user can see why N times it is too many.
    if (n > fl::MaxSensitivitySamples(request.spreads.size())) {
        throw py::value_error("--sensitivity N makes N times " +
                              std::to_string(fl::SensitivityBlock(request)) + " lines, at most " +
                              std::to_string(fl::kMaxLineCount));
    }
    return request;
}

std::string SensitivityText(int seconds, const std::array<double, kInputs>& values, long long n,
                            std::uint64_t seed, const std::vector<std::string>& vary, bool qmc) {
    const fl::SensitivityRequest request =
        SensitivityRequestOf(seconds, values, n, seed, vary, qmc);
    // The earlier check keeps N times the block within kMaxLineCount, so this product neither
    // overflows nor makes more lines than --sensitivity allows.
    const std::uint64_t lines = static_cast<std::uint64_t>(n) * fl::SensitivityBlock(request);
    std::atomic<bool> cancel{false};
    return RunInterruptibly(cancel, [&] {
        std::string text;
        for (std::uint64_t i = 0; i < lines && !cancel.load(std::memory_order_relaxed); ++i)
            fl::AppendSensitivityLine(text, request, i);
        return text;
    });
}

// Without `ci`, options.level keeps the default of IndicesOptions. `bootstrap` may be 0, and
// `threads` is passed on here as given.
fl::IndicesOptions IndicesOptionsOf(const std::optional<std::string>& ci, int bootstrap,
                                    std::uint64_t seed, int threads) {
    fl::IndicesOptions options;
    if (ci) {
        const std::optional<korvella::spread::Level> level = korvella::spread::ReadLevel(*ci);
        if (!level) throw py::value_error(std::string(korvella::spread::kLevelProblem));
        options.level = level->value;
    }
    if (bootstrap < 0 || bootstrap > fl::kMaxResamples)
        throw py::value_error(std::string(fl::kResamplesProblem));
    options.resamples = bootstrap;
    options.seed = seed;
    options.workers = threads;
    return options;
}

// What --indices prints for the summary lines, and its words on standard error (the refused
// lines', then, for a design it could read, the flights stopped early and the samples left
// out); `problem` is why there is no table, or empty.
struct IndicesAnswer {
    std::string text;
    std::vector<std::string> messages;
    std::string problem;
};

// Reads summary lines from `next` until it returns nullopt. A refused line does not stop the
// reading: every refusal becomes a message, and only the first becomes `problem`. If the design
// cannot be read at all, its reason is added last and replaces `problem`, and no table is made.
template <typename NextLine>
IndicesAnswer Indices(NextLine next, const fl::IndicesOptions& options,
                      const std::atomic<bool>& cancel) {
    IndicesAnswer answer;
    fl::DesignSummaries summaries;
    std::string problem;
    long long number = 0;
    // Lines are numbered from 1, as --indices numbers its input.
    for (std::optional<std::string_view> line; (line = next());) {
        ++number;
        if (!summaries.Add(*line, problem)) {
            answer.messages.push_back("line " + std::to_string(number) + ": " + problem);
            if (answer.problem.empty()) answer.problem = answer.messages.back();
        }
    }
    const std::optional<fl::DesignSummaries::Read> design = summaries.Finish(problem);
    if (!design) {
        answer.messages.push_back(problem);
        answer.problem = problem;
        return answer;
    }
    for (const std::string& stopped : design->stopped) answer.messages.push_back(stopped);
    for (std::size_t o = 0; o < design->outputs.size(); ++o) {
        if (design->leftOut[o] == 0) continue;
        // The outputs are named from kNumericColumns past its first kInputs entries, which are the
        // launch inputs, so output o is the column at kInputs + o.
        answer.messages.push_back(std::string(fl::kNumericColumns[kInputs + o]) + ": " +
                                  std::to_string(design->leftOut[o]) + " of " +
                                  std::to_string(design->samples) +
                                  " samples left out, a flight of theirs without a value there");
    }
    const fl::IndicesResult result =
        fl::EstimateIndices(design->outputs, design->inputs.size(), options, &cancel);
    // A cancelled estimate leaves `text` empty. The caller's RunInterruptibly then raises, so that
    // empty text is never taken for a table.
    if (!result.cancelled) fl::AppendIndicesTable(answer.text, *design, result);
    return answer;
}

// Called with the interpreter's lock held, after the work has returned. It moves the answer's
// strings into Python objects.
py::dict AnswerDict(IndicesAnswer answer) {
    py::dict out;
    out["text"] = std::move(answer.text);
    out["messages"] = std::move(answer.messages);
    out["problem"] = std::move(answer.problem);
    return out;
}

// The lambda hands out views into `lines`, which holds the converted Python list for the whole
// call, so no line is copied before it is read.
py::dict IndicesText(const std::vector<std::string>& lines, const std::optional<std::string>& ci,
                     int bootstrap, std::uint64_t seed, int threads) {
    const fl::IndicesOptions options = IndicesOptionsOf(ci, bootstrap, seed, threads);
    std::atomic<bool> cancel{false};
    return AnswerDict(RunInterruptibly(cancel, [&] {
        std::size_t at = 0;
        return Indices(
            [&]() -> std::optional<std::string_view> {
                if (at == lines.size()) return std::nullopt;
                return lines[at++];
            },
            options, cancel);
    }));
}

// The design flown by the batch itself, its summary lines as `--batch --summary` writes them,
// and those read back as --indices reads them.
py::dict Sensitivity(int seconds, const std::array<double, kInputs>& values, long long n,
                     std::uint64_t seed, const std::vector<std::string>& vary, bool qmc,
                     const std::optional<std::string>& ci, int bootstrap,
                     std::uint64_t bootstrapSeed, int threads) {
    // The design is checked before the bootstrap options and the thread count, so a bad design is
    // reported first, as on the command line.
    const fl::SensitivityRequest request =
        SensitivityRequestOf(seconds, values, n, seed, vary, qmc);
    const fl::IndicesOptions options = IndicesOptionsOf(ci, bootstrap, bootstrapSeed, threads);
    if (threads < 1 || threads > fl::kMaxWorkers) throw py::value_error(fl::WorkersProblem());
    std::atomic<bool> cancel{false};
    std::vector<std::string> flown;
    // The summaries are made in memory by the batch, and the flights' messages collected in
    // `flown` come from the work thread. If cancelled, an empty answer is returned and
    // RunInterruptibly raises instead.
    IndicesAnswer answer = RunInterruptibly(cancel, [&] {
        const std::string summaries = fl::FlySensitivityDesign(
            request, n, threads, [&](std::string_view message) { flown.emplace_back(message); },
            &cancel);
        if (cancel.load(std::memory_order_relaxed)) return IndicesAnswer{};
        std::size_t at = 0;
        return Indices(
            [&]() -> std::optional<std::string_view> {
                if (at >= summaries.size()) return std::nullopt;
                // Each line is cut at its '\n', and `at` moves past that newline, as --indices
                // would read the piped text.
                const std::size_t end = summaries.find('\n', at);
                const std::string_view line = std::string_view(summaries).substr(at, end - at);
                at = end + 1;
                return line;
            },
            options, cancel);
    });
    py::dict out = AnswerDict(std::move(answer));
    // `flown` gives the batch's words on standard error, kept apart from the words of --indices in
    // `messages`.
    out["flown"] = flown;
    return out;
}

}  // namespace

void BindSensitivity(py::module_& m) {
    m.def("sweep_text", &SweepText, py::arg("seconds"), py::arg("inputs"), py::arg("sweeps"),
          "flightlog --sweep's lines.");
    m.def("tornado", &Tornado, py::arg("seconds"), py::arg("inputs"), py::arg("column"),
          py::arg("vary"), "flightlog --tornado's table and its words on standard error.");
    m.def("sensitivity_text", &SensitivityText, py::arg("seconds"), py::arg("inputs"), py::arg("n"),
          py::arg("seed"), py::arg("vary"), py::arg("qmc"), "flightlog --sensitivity's lines.");
    m.def("indices_text", &IndicesText, py::arg("lines"), py::arg("ci"), py::arg("bootstrap"),
          py::arg("seed"), py::arg("threads"),
          "flightlog --indices over summary lines: its table, its words on standard error and "
          "the first problem, if any.");
    m.def("sensitivity", &Sensitivity, py::arg("seconds"), py::arg("inputs"), py::arg("n"),
          py::arg("seed"), py::arg("vary"), py::arg("qmc"), py::arg("ci"), py::arg("bootstrap"),
          py::arg("bootstrap_seed"), py::arg("threads"),
          "flightlog --sensitivity's lines flown as --batch --summary and read by --indices.");
    // The resample limit is exposed so that the package can check `bootstrap` before it calls in.
    m.attr("MAX_RESAMPLES") = fl::kMaxResamples;
}

}  // namespace korvella::binding
