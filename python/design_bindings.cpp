// The extension's half for flightlog's design tools: --solve, --sample, --dispersion and
// --envelope, each made by the command line's own code so that their answers are the same.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dispersion_table.h"
#include "envelope.h"
#include "flight_batch.h"
#include "flight_design.h"
#include "flight_record.h"
#include "module_common.h"
#include "spread_run.h"
#include "spread_table.h"

namespace korvella::binding {

namespace {

// Each argument is checked and refused with the command line's wording before the solve runs under
// RunInterruptibly. The result dict holds the flight count. With kNoBracket it holds only kind
// "none" and the message. Otherwise it holds the CSV text, kNumbers numbers per point, a stop
// index per point and each point's side of the goal.
py::dict Solve(int seconds, const std::array<double, kInputs>& values, const std::string& input,
               const std::string& target, std::optional<std::pair<double, double>> within) {
    const fl::FlightRequest flight = Request(seconds, values);
    const std::optional<int> index = fl::InputIndex(input);
    if (!index) throw py::value_error(fl::SolveInputProblem());
    // The target takes the form COLUMN=VALUE. Without '=', the column stays empty and the target
    // is refused; "X=300" gives the column name X and the goal 300.
    const std::size_t equals = target.find('=');
    const std::optional<int> column =
        equals == std::string::npos
            ? std::nullopt
            : fl::TargetColumnIndex(std::string_view(target).substr(0, equals));
    if (!column) throw py::value_error(fl::SolveTargetProblem());
    const std::string_view wanted = std::string_view(target).substr(equals + 1);
    double goal = 0;
    // from_chars must consume the whole remainder and give a finite number. So "300m", an empty
    // value, "inf" and "nan" are all refused.
    const auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), goal);
    if (ec != std::errc{} || end != wanted.data() + wanted.size() || !std::isfinite(goal)) {
        throw py::value_error(std::string(fl::kTargetValueProblem));
    }
    // When within is given, both of its ends must be finite; their order is not checked here.
    if (within && !(std::isfinite(within->first) && std::isfinite(within->second))) {
        throw py::value_error(std::string(fl::kWithinProblem));
    }
    const fl::SolveRequest request{
        .flight = flight, .input = *index, .column = *column, .target = goal, .within = within};
    std::atomic<bool> cancel{false};
    const fl::SolveResult result =
        RunInterruptibly(cancel, [&] { return fl::Solve(request, &cancel); });
    py::dict out;
    out["flights"] = result.flights;
    if (result.kind == fl::SolveResult::Kind::kNoBracket) {
        out["kind"] = "none";
        out["message"] = fl::SolveNoBracketMessage(request, result);
        return out;
    }
    std::string text = "solved,";
    text += fl::kSummaryHeader;
    auto numbers = NumbersArray(result.points.size());
    auto stops = Column<std::uint8_t>(result.points.size());
    py::list sides;
    for (std::size_t i = 0; i < result.points.size(); ++i) {
        const fl::SolvePoint& point = result.points[i];
        // An exact solve marks every point "exact". Otherwise a point is "below" when its value is
        // under the goal and "above" otherwise, equality included.
        const char* side = result.kind == fl::SolveResult::Kind::kExact ? "exact"
                           : point.value < goal                         ? "below"
                                                                        : "above";
        sides.append(side);
        text += side;
        text += ',';
        fl::FlightRequest solved = flight;
        // Each row describes the launch with the solved input put in place of the requested one,
        // so the summary shows the value actually flown.
        fl::InputOf(solved.inputs, *index) = point.input;
        fl::AppendSummaryRow(text, solved.inputs, point.flight);
        const SummaryNumbers row = NumbersOf(solved.inputs, point.flight);
        // Row i of the numbers array starts at i * kNumbers; stops and sides keep the same order.
        std::copy(row.begin(), row.end(), numbers.mutable_data() + i * kNumbers);
        stops.mutable_data()[i] = StopIndex(point.flight.end);
    }
    out["kind"] = result.kind == fl::SolveResult::Kind::kExact ? "exact" : "jump";
    out["text"] = text;
    out["numbers"] = numbers;
    out["stops"] = stops;
    out["sides"] = sides;
    if (result.kind == fl::SolveResult::Kind::kJump) {
        out["message"] = fl::SolveJumpMessage(request, result);
    } else {
        out["message"] = py::none();
    }
    return out;
}

// The line cap in the unsigned type that n and skip arrive in, so the comparisons below compare
// like with like.
constexpr auto kMaxLines = static_cast<unsigned long long>(fl::kMaxLineCount);

std::vector<fl::Spread> SpreadsOf(const std::vector<std::string>& vary) {
    const std::vector<std::string_view> texts(vary.begin(), vary.end());
    std::string problem;
    std::optional<std::vector<fl::Spread>> spreads = fl::ParseSpreads(texts, problem);
    // The ValueError carries ParseSpreads' own problem text.
    if (!spreads) throw py::value_error(problem);
    return std::move(*spreads);
}

// n and skip are each checked against the cap, but the request keeps neither. The callers pass
// skip + i to each AppendSampleLine.
fl::SampleRequest SampleRequestOf(int seconds, const std::array<double, kInputs>& values,
                                  unsigned long long n, unsigned long long skip, std::uint64_t seed,
                                  const std::vector<std::string>& vary) {
    if (n > kMaxLines) throw py::value_error(fl::LineCountProblem("--sample", 0));
    if (skip > kMaxLines) throw py::value_error(fl::LineCountProblem("--skip", 0));
    return {.flight = Request(seconds, values), .seed = seed, .spreads = SpreadsOf(vary)};
}

// The sample's lines as launch values, each line made by AppendSampleLine and read back by the
// batch's own line reader, exactly as `flightlog --sample | flightlog --batch` would.
py::array_t<double> Sample(int seconds, const std::array<double, kInputs>& values,
                           unsigned long long n, unsigned long long skip, std::uint64_t seed,
                           const std::vector<std::string>& vary) {
    const fl::SampleRequest request = SampleRequestOf(seconds, values, n, skip, seed, vary);
    // One row of kInputs launch values per line, with row i at i * kInputs.
    py::array_t<double> out({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(kInputs)});
    double* to = out.mutable_data();
    std::atomic<bool> cancel{false};
    RunInterruptibly(cancel, [&] {
        std::string line;
        // cancel is checked before each line. Line i is requested by its number skip + i, not by
        // its place in this call.
        for (unsigned long long i = 0; i < n && !cancel.load(std::memory_order_relaxed); ++i) {
            line.clear();
            fl::AppendSampleLine(line, request, skip + i);
            // Drops the last character AppendSampleLine appended, the line's end, before the batch
            // reader parses the line.
            line.pop_back();
            const fl::BatchLine read = fl::ParseBatchLine(line);
            const std::array<double, kInputs> drawn = ValuesOf(read.request.inputs);
            std::copy(drawn.begin(), drawn.end(), to + i * kInputs);
        }
    });
    return out;
}

std::string SampleText(int seconds, const std::array<double, kInputs>& values, unsigned long long n,
                       unsigned long long skip, std::uint64_t seed,
                       const std::vector<std::string>& vary) {
    const fl::SampleRequest request = SampleRequestOf(seconds, values, n, skip, seed, vary);
    std::atomic<bool> cancel{false};
    return RunInterruptibly(cancel, [&] {
        std::string text;
        for (unsigned long long i = 0; i < n && !cancel.load(std::memory_order_relaxed); ++i)
            fl::AppendSampleLine(text, request, skip + i);
        return text;
    });
}

// --dispersion's --ci LEVEL and --prob QUERY ..., read as the command line reads them and
// refused with its words.
korvella::spread::DispersionRequest DispersionRequestOf(const std::optional<std::string>& ci,
                                                        const std::vector<std::string>& prob) {
    korvella::spread::DispersionRequest request;
    if (ci) {
        // An unreadable level raises at once; queries are then read in order, and the first
        // unreadable one raises with ReadProbQuery's problem.
        request.ci = korvella::spread::ReadLevel(*ci);
        if (!request.ci) throw py::value_error(std::string(korvella::spread::kLevelProblem));
    }
    std::string problem;
    for (const std::string& query : prob) {
        std::optional<korvella::spread::ProbQuery> read =
            korvella::spread::ReadProbQuery(query, problem);
        if (!read) throw py::value_error(problem);
        request.queries.push_back(std::move(*read));
    }
    return request;
}

// What --dispersion found, as the values its text is written from: the table's rows by column
// (the count, then a float a field, NaN where the field is empty), the flights by stop and by
// landing, each query's counts and fractions, and the text itself.
py::dict DispersionDict(const korvella::spread::DispersionAnswers& answers,
                        const std::string& text) {
    const fl::DispersionTable& table = answers.table;
    // fields counts every field for the table's interval setting, the count at index 0 included.
    // Each row of values gets the fields after the count.
    const std::size_t fields = fl::TableFields(table.intervals);
    // The count is a whole number of its own; the rest are the floats after it.
    constexpr std::size_t kCount = 0;
    static_assert(fl::kSpreadStatistics[kCount].statistic == fl::Statistic::kCount);
    py::list names;
    // The field names follow the order of the values' columns, from index kCount + 1 on.
    for (std::size_t f = kCount + 1; f < fields; ++f) names.append(fl::TableFieldName(f));
    auto counts = Column<std::int64_t>(table.columns.size());
    py::array_t<double> values({static_cast<py::ssize_t>(table.columns.size()),
                                static_cast<py::ssize_t>(fields - kCount - 1)});
    double* to = values.mutable_data();
    for (const fl::ColumnStats& column : table.columns) {
        // &column - table.columns.data() is the column's index, so counts lines up with the rows
        // of values.
        counts.mutable_data()[&column - table.columns.data()] =
            static_cast<std::int64_t>(column.count);
        for (std::size_t f = kCount + 1; f < fields; ++f)
            *to++ = fl::TableField(column, f).value_or(kEmpty);
    }
    py::dict stops;
    // Each stop's count is keyed by its token, in kStopTexts' order.
    for (std::size_t s = 0; s < korvella::kStopTexts.size(); ++s) {
        const std::string_view token = korvella::kStopTexts[s].token;
        stops[py::str(token.data(), token.size())] = table.stops[s];
    }
    const std::size_t n = answers.queries.size();
    py::list queries;
    auto hits = Column<std::int64_t>(n);
    auto of = Column<std::int64_t>(n);
    // Each query's fraction and its interval's two ends.
    constexpr std::size_t kFractions = 3;
    py::array_t<double> fractions(
        {static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(kFractions)});
    for (std::size_t q = 0; q < n; ++q) {
        queries.append(answers.queries[q].text);
        const std::optional<korvella::spread::Probability>& p = answers.probabilities[q];
        // A query with no probability gets 0 hits out of 0, and kEmpty for its fraction and both
        // interval ends.
        hits.mutable_data()[q] = p ? static_cast<std::int64_t>(p->hits) : 0;
        of.mutable_data()[q] = p ? static_cast<std::int64_t>(p->of) : 0;
        const std::array<double, kFractions> each =
            p ? std::array{p->fraction, p->interval.lower, p->interval.upper}
              : std::array{kEmpty, kEmpty, kEmpty};
        std::copy(each.begin(), each.end(), fractions.mutable_data() + kFractions * q);
    }
    py::dict out;
    out["columns"] = Names(fl::kNumericColumns, [](std::string_view c) { return c; });
    out["counts"] = counts;
    out["fields"] = py::tuple(names);
    out["values"] = values;
    out["stops"] = stops;
    // Flights that landed are all the flights except those that never landed.
    out["landed"] = table.flights - table.neverLanded;
    out["never_landed"] = table.neverLanded;
    out["queries"] = py::tuple(queries);
    out["hits"] = hits;
    out["of"] = of;
    out["fractions"] = fractions;
    out["text"] = text;
    return out;
}

// `flightlog --dispersion [--ci LEVEL] [--prob QUERY ...]` over the summaries that `addAll`
// adds to its report one by one, looking at `cancel` between them and keeping the first refusal
// ("line N: ..."). Its answers, or ValueError with that refusal.
template <typename AddAll>
py::dict DispersionOf(korvella::spread::DispersionRequest request, AddAll addAll) {
    // problem, text and answers are filled inside the interruptible run and read after it. A
    // problem raises a ValueError. Answers and the text are made only when neither cancel nor a
    // problem stopped the adds.
    std::string problem;
    std::string text;
    std::optional<korvella::spread::DispersionAnswers> answers;
    std::atomic<bool> cancel{false};
    RunInterruptibly(cancel, [&] {
        // request is moved into the report, so each DispersionOf call consumes its own request.
        korvella::spread::DispersionReport report(std::move(request));
        addAll(report, cancel, problem);
        if (cancel.load(std::memory_order_relaxed) || !problem.empty()) return;
        answers = report.Answers();
        korvella::spread::WriteDispersion(text, *answers);
    });
    if (!problem.empty()) throw py::value_error(problem);
    return DispersionDict(*answers, text);
}

// Over summary lines as flightlog reads them.
py::dict DispersionOfLines(const std::vector<std::string>& lines,
                           const std::optional<std::string>& ci,
                           const std::vector<std::string>& prob) {
    return DispersionOf(DispersionRequestOf(ci, prob), [&](auto& report, const auto& cancel,
                                                           std::string& first) {
        std::string problem;
        // A line that gives no values and no problem is passed over. Otherwise only the first
        // refusal is kept, numbered from 1.
        for (std::size_t i = 0; i < lines.size() && !cancel.load(std::memory_order_relaxed); ++i) {
            const std::optional<fl::SummaryLineValues> values =
                fl::ReadSummaryLine(lines[i], problem);
            if (values) {
                report.Add(*values);
            } else if (!problem.empty() && first.empty()) {
                first = "line " + std::to_string(i + 1) + ": " + problem;
            }
        }
    });
}

// Over summaries as numbers (one row a flight, in kNumericColumns' order) and stops (indices into
// kStopTexts), as the summary lines they write would be read.
py::dict DispersionOfSummaries(
    const py::array_t<double, py::array::c_style | py::array::forcecast>& numbers,
    const py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>& stops,
    const std::optional<std::string>& ci, const std::vector<std::string>& prob) {
    // numbers must be a 2-D array with kNumbers columns, and stops a 1-D array with the same
    // number of rows.
    if (numbers.ndim() != 2 || numbers.shape(1) != static_cast<py::ssize_t>(kNumbers) ||
        stops.ndim() != 1 || stops.shape(0) != numbers.shape(0)) {
        throw py::value_error("summaries take one row of numbers and one stop a flight");
    }
    const auto n = static_cast<std::size_t>(stops.shape(0));
    const double* row = numbers.data();
    const std::int64_t* stop = stops.data();
    return DispersionOf(DispersionRequestOf(ci, prob), [&](auto& report, const auto& cancel,
                                                           std::string& first) {
        std::string problem;
        for (std::size_t i = 0; i < n && !cancel.load(std::memory_order_relaxed); ++i) {
            // A negative stop becomes kStopTexts.size(), the index just past the table, rather
            // than wrapping to a huge unsigned value.
            const auto index =
                stop[i] < 0 ? korvella::kStopTexts.size() : static_cast<std::size_t>(stop[i]);
            const std::optional<fl::SummaryLineValues> values = fl::SummaryLineOf(
                std::span<const double, kNumbers>(row + i * kNumbers, kNumbers), index, problem);
            if (values) {
                report.Add(*values);
            } else if (first.empty()) {
                first = "line " + std::to_string(i + 1) + ": " + problem;
            }
        }
    });
}

// The envelope of a table of flights against time, by the spread window's own store, flown as
// `flightlog --envelope` flies the same lines: N and the largest of the seconds decide K, the
// flights go through the batch's pool into the store in line order, and the text is the
// command line's output.
py::dict EnvelopeOf(InputTable inputs, SecondsColumn seconds, std::optional<int> every, int threads,
                    bool toLanding) {
    // CheckTable gives the flight count and the largest second. EnvelopeEvery turns these and the
    // optional every into the reporting interval, and the Envelope is built with that interval.
    const auto [n, last] = CheckTable(inputs, seconds);
    const std::int32_t* steps = seconds.data();
    // The thread count is checked against the same limit as the batch's workers, and refused with
    // its wording.
    if (threads < 1 || threads > fl::kMaxWorkers) throw py::value_error(fl::WorkersProblem());
    every = EnvelopeEvery(n, last, every);
    korvella::spread::Envelope whole(last, *every, toLanding);
    std::string text;
    EnvelopePoints everyQuantity;
    const double* in = inputs.data();
    std::atomic<bool> cancel{false};
    // The percentiles are found twice, for the text and for the arrays, each a pass over the
    // whole store: both without the interpreter's lock, where a signal is still heard.
    RunInterruptibly(cancel, [&] {
        std::deque<korvella::spread::NumberedFlight> flights;
        for (std::size_t i = 0; i < n; ++i) {
            std::array<double, kInputs> values;
            std::copy_n(in + i * kInputs, kInputs, values.begin());
            // Flights are numbered from 1 in table order, as the same lines would be numbered when
            // read as a batch.
            flights.push_back({.line = static_cast<long long>(i) + 1,
                               .request = {.steps = steps[i], .inputs = InputsOf(values)}});
        }
        korvella::spread::FlyEnvelope(flights, whole, threads, {}, &cancel);
        // A cancelled run writes neither the text nor the points.
        if (cancel.load(std::memory_order_relaxed)) return;
        whole.WriteWithHeader(text);
        everyQuantity = whole.Points();
    });
    return EnvelopeDict(text, everyQuantity, *every);
}

}  // namespace

// An envelope's text and points as the package's Envelope takes them.
py::dict EnvelopeDict(const std::string& text, const EnvelopePoints& everyQuantity, int every) {
    // Each quantity gets a (points × kPercents) array, keyed by its column name.
    py::dict quantities;
    py::array_t<std::int64_t> times;
    py::array_t<std::uint64_t> flights;
    for (std::size_t q = 0; q < korvella::kFlightQuantities.size(); ++q) {
        const std::vector<korvella::spread::EnvelopePoint>& points = everyQuantity[q];
        constexpr std::size_t kPercents = korvella::design::kPercents.size();
        py::array_t<double> values(
            {static_cast<py::ssize_t>(points.size()), static_cast<py::ssize_t>(kPercents)});
        double* to = values.mutable_data();
        // times and flights are taken from the first quantity's points only.
        if (q == 0) {
            times = Column<std::int64_t>(points.size());
            flights = Column<std::uint64_t>(points.size());
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (q == 0) {
                times.mutable_data()[i] = points[i].time_s;
                flights.mutable_data()[i] = points[i].flights;
            }
            for (std::size_t p = 0; p < kPercents; ++p)
                to[i * kPercents + p] = points[i].flights > 0 ? points[i].values[p] : kEmpty;
        }
        const std::string_view name = korvella::kFlightQuantities[q].column;
        quantities[py::str(name.data(), name.size())] = values;
    }
    py::list percents;
    for (const int percent : korvella::design::kPercents) percents.append(percent);
    py::dict out;
    out["time_s"] = times;
    out["flights"] = flights;
    out["values"] = quantities;
    out["percents"] = py::tuple(percents);
    out["every"] = every;
    out["text"] = text;
    return out;
}

void BindDesign(py::module_& m) {
    // The docstrings that state a table's size or contents, written from the table.
    std::string percents;
    // Joins the percents with '/'; a table of 5, 50 and 95 gives "5/50/95".
    for (const int percent : fl::kPercents) {
        if (!percents.empty()) percents += '/';
        percents += std::to_string(percent);
    }
    // The docstring is built from the table, so it stays in step with kPercents.
    m.def("envelope", &EnvelopeOf, py::arg("inputs"), py::arg("seconds"), py::arg("every"),
          py::arg("threads"), py::arg("to_landing") = false,
          ("The spread window's envelope of a table of flights: per reported second the flights "
           "still flying (up to their landing with to_landing) and each quantity's exact " +
           percents + " % values, and flightlog --envelope's text for the same lines.")
              .c_str());
    m.def("flights_flown", &fl::SolveFlightsMessage, py::arg("flights"),
          "How flightlog --solve counts the flights it flew.");
    m.def("solve", &Solve, py::arg("seconds"), py::arg("inputs"), py::arg("input"),
          py::arg("target"), py::arg("within"),
          "flightlog --solve: the flights found, or why none was, in the command line's words.");
    m.def("sample", &Sample, py::arg("seconds"), py::arg("inputs"), py::arg("n"), py::arg("skip"),
          py::arg("seed"), py::arg("vary"),
          ("flightlog --sample's launches as an (n, " + std::to_string(kInputs) + ") array.")
              .c_str());
    m.def("sample_text", &SampleText, py::arg("seconds"), py::arg("inputs"), py::arg("n"),
          py::arg("skip"), py::arg("seed"), py::arg("vary"), "flightlog --sample's lines.");
    m.def("dispersion", &DispersionOfLines, py::arg("lines"), py::arg("ci"), py::arg("prob"),
          "flightlog --dispersion [--ci LEVEL] [--prob QUERY ...] over summary lines: its table,\n"
          "counts and answers as values, and its text; ValueError for the first line refused.");
    m.def("dispersion_of", &DispersionOfSummaries, py::arg("numbers"), py::arg("stops"),
          py::arg("ci"), py::arg("prob"),
          "The same over summaries as numbers in NUMERIC_COLUMNS' order and indices into STOPS,\n"
          "read as the summary lines they write would be.");
}

}  // namespace korvella::binding
