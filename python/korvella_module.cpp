// korvella._core: the toolkit-free core as a Python extension. It only carries values across:
// every flight is flown by the same FlyFlight, every summary built by the same SummaryBuilder,
// every text written by the same log and CSV writers, every solve, sample and dispersion made by
// the same design code as in flightlog, so the notebook and the command line cannot disagree.
// The Python face (argument handling, records, Flight) is the korvella package over this
// (korvella/__init__.py and its parts _flights.py, _design.py, _files.py).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dispersion_table.h"
#include "envelope.h"
#include "fixed_text.h"
#include "flight_batch.h"
#include "flight_csv.h"
#include "flight_design.h"
#include "flight_file.h"
#include "flight_log.h"
#include "flight_record.h"
#include "flight_summary.h"
#include "fly_flight.h"
#include "launch_inputs.h"
#include "module_common.h"
#include "readers.h"
#include "spread_run.h"
#include "spread_table.h"

namespace py = pybind11;
namespace fl = korvella::design;

namespace {

using namespace korvella::binding;

// The columns of one flight in one block of memory that the arrays share and the last of them
// frees. A whole flight's columns take 2.4 MB; touched a page at a time, their fresh pages cost
// several times the flight itself, so a block that large asks for huge pages where the system
// gives them on request, and is faulted in a few pages.
class ColumnBlock {
  public:
    ColumnBlock(std::size_t rows, std::size_t columns) : rows_(rows) {
        const std::size_t bytes = std::max<std::size_t>(rows * columns * 8, 1);
        void* memory = nullptr;
        if (bytes >= kHuge / 2) {
            const std::size_t length = (bytes + kHuge - 1) / kHuge * kHuge;
            memory = std::aligned_alloc(kHuge, length);
            if (memory != nullptr) madvise(memory, length, MADV_HUGEPAGE);
        } else {
            memory = std::malloc(bytes);
        }
        if (memory == nullptr) throw std::bad_alloc();
        data_ = static_cast<std::byte*>(memory);
        owner_ = py::capsule(memory, [](void* p) { std::free(p); });
    }

    template <typename T>
    py::array_t<T> Column(std::size_t index) const {
        static_assert(sizeof(T) == 8);
        return py::array_t<T>(static_cast<py::ssize_t>(rows_),
                              reinterpret_cast<T*>(data_ + index * rows_ * 8), owner_);
    }

  private:
    static constexpr std::size_t kHuge = std::size_t{2} << 20;
    std::size_t rows_;
    std::byte* data_ = nullptr;
    py::capsule owner_;
};

// One flight, every second as arrays under the CSV's column names, and its summary. The seconds
// go straight into the arrays handed out, one per column, so that nothing is copied after the
// flight and no scratch memory is touched: fresh pages are what a whole flight costs most here.
py::dict Fly(int seconds, const std::array<double, kInputs>& values) {
    const fl::FlightRequest request = Request(seconds, values);
    const auto steps = static_cast<std::size_t>(request.steps);
    const ColumnBlock block(steps, 1 + korvella::kFlightQuantities.size());
    auto time = block.Column<std::int64_t>(0);
    std::array<py::array_t<double>, korvella::kFlightQuantities.size()> quantities;
    std::array<double*, korvella::kFlightQuantities.size()> into;
    for (std::size_t q = 0; q < quantities.size(); ++q) {
        quantities[q] = block.Column<double>(q + 1);
        into[q] = quantities[q].mutable_data();
    }
    std::int64_t* times = time.mutable_data();
    std::size_t n = 0;
    std::optional<korvella::SummaryBuilder> summary;
    korvella::FlightEnd end;
    {
        py::gil_scoped_release unlocked;
        // The columns' buffers all begin at the same offset in their pages: written a second at
        // a time, ten streams so aligned fight over the same cache sets. A block of seconds is
        // gathered first and then written out one column at a time.
        constexpr std::size_t kBlock = 256;
        std::array<korvella::FlightSample, kBlock> seconds;
        std::size_t held = 0;
        const auto flush = [&] {
            for (std::size_t i = 0; i < held; ++i) times[n + i] = seconds[i].time_s;
            for (std::size_t q = 0; q < into.size(); ++q) {
                const auto member = korvella::kFlightQuantities[q].member;
                double* column = into[q] + n;
                for (std::size_t i = 0; i < held; ++i) column[i] = seconds[i].*member;
            }
            n += held;
            held = 0;
        };
        end = korvella::FlyFlight(
            request.inputs, request.steps,
            [&](const korvella::FlightState& state, double vh) {
                seconds[held] = korvella::SampleAfterStep(state, vh);
                summary->Add(seconds[held]);
                if (++held == kBlock) flush();
            },
            [&](const korvella::FlightState& state) {
                summary.emplace(korvella::LaunchSample(state));
            });
        flush();
    }
    // A flight a limit ended early keeps arrays of its own length, not views into longer ones.
    const auto cut = [n, steps](auto array) {
        using Array = decltype(array);
        return n == steps
                   ? array
                   : Array(array[py::slice(0, static_cast<py::ssize_t>(n), 1)].attr("copy")());
    };
    py::dict columns;
    columns[py::str(korvella::kTimeColumn.data(), korvella::kTimeColumn.size())] = cut(time);
    for (std::size_t q = 0; q < quantities.size(); ++q) {
        const std::string_view name = korvella::kFlightQuantities[q].column;
        columns[py::str(name.data(), name.size())] = cut(quantities[q]);
    }
    const fl::SummarizedFlight summarized{summary->summary(), end};
    auto numbers = NumbersArray(1);
    const SummaryNumbers row = NumbersOf(request.inputs, summarized);
    std::copy(row.begin(), row.end(), numbers.mutable_data());
    py::dict flight;
    flight["columns"] = columns;
    flight["numbers"] = numbers;
    flight["stop"] = StopIndex(end);
    flight["last_second"] = end.lastSecond;
    flight["stop_message"] = end.refusedBy ? py::object(py::str(fl::StopMessage(end))) : py::none();
    return flight;
}

std::string LogText(int seconds, const std::array<double, kInputs>& values,
                    const std::string& separator) {
    const fl::FlightRequest request = Request(seconds, values);
    py::gil_scoped_release unlocked;
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(request.steps));
    korvella::FlyFlight(request.inputs, request.steps,
                        [&](korvella::FlightState& state, double vh) {
                            rows.push_back(korvella::FormatLogRow(state, vh, separator));
                        });
    return korvella::LogText(rows, korvella::kLogHeader);
}

std::string CsvText(int seconds, const std::array<double, kInputs>& values) {
    const fl::FlightRequest request = Request(seconds, values);
    py::gil_scoped_release unlocked;
    std::string text(korvella::kCsvHeader);
    fl::FlyCsv(request, text, {});
    return text;
}

std::string SummaryText(int seconds, const std::array<double, kInputs>& values) {
    const fl::FlightRequest request = Request(seconds, values);
    py::gil_scoped_release unlocked;
    std::string text(fl::kSummaryHeader);
    fl::AppendSummaryRow(text, request.inputs, fl::FlySummary(request));
    return text;
}

// The flights of a table, each flown whole by FlySummary, on `threads` threads that take the
// next row as they finish one; every row has its own place, so the order of the rows is kept
// without holding anything back. The interpreter runs on meanwhile, and a signal stops the
// threads before their next row.
py::tuple Batch(InputTable inputs, SecondsColumn seconds, int threads) {
    const std::size_t n = CheckTable(inputs, seconds).rows;
    const std::int32_t* steps = seconds.data();
    if (threads < 1 || threads > fl::kMaxWorkers) throw py::value_error(fl::WorkersProblem());
    auto numbers = NumbersArray(n);
    auto stops = Column<std::uint8_t>(n);
    const double* in = inputs.data();
    double* out = numbers.mutable_data();
    std::uint8_t* stop = stops.mutable_data();
    std::atomic<bool> cancel{false};
    RunInterruptibly(cancel, [&] {
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i; !cancel.load(std::memory_order_relaxed) &&
                                (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) {
                std::array<double, kInputs> values;
                std::copy_n(in + i * kInputs, kInputs, values.begin());
                const fl::FlightRequest request{.steps = steps[i], .inputs = InputsOf(values)};
                const fl::SummarizedFlight flight = fl::FlySummary(request);
                const SummaryNumbers row = NumbersOf(request.inputs, flight);
                std::copy(row.begin(), row.end(), out + i * kNumbers);
                stop[i] = StopIndex(flight.end);
            }
        };
        const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(threads), n);
        std::vector<std::jthread> pool;
        for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work);
        work();
    });
    return py::make_tuple(numbers, stops);
}

// A flight file read by the library, as plain values: the inputs' texts in kLaunchInputs'
// order, and the spread's lines as (column, distribution) pairs.
py::dict FlightDict(const korvella::FlightFile& flight) {
    py::dict out;
    py::list inputs;
    for (const std::string& text : flight.inputs) inputs.append(text);
    out["inputs"] = py::tuple(inputs);
    const auto optional = [](const std::optional<std::string>& text) {
        return text ? py::object(py::str(*text)) : py::none();
    };
    out["tick_ms"] = optional(flight.tickMs);
    out["title"] = optional(flight.title);
    out["note"] = optional(flight.note);
    if (flight.spread) {
        py::list vary;
        for (const korvella::SpreadInput& input : flight.spread->vary) {
            const std::string_view column = kLaunchInputs[input.input].column;
            vary.append(py::make_tuple(py::str(column.data(), column.size()), input.dist));
        }
        py::dict spread;
        spread["n"] = flight.spread->n;
        spread["seed"] = flight.spread->seed;
        spread["vary"] = vary;
        out["spread"] = spread;
    } else {
        out["spread"] = py::none();
    }
    return out;
}

py::dict LoadFlight(const std::string& path) {
    korvella::FlightFileRead read;
    {
        py::gil_scoped_release unlocked;
        read = korvella::LoadFlightFile(path);
    }
    if (!read.flight) throw py::value_error(read.problem);
    return FlightDict(*read.flight);
}

// The bytes the window saves for these values, once the library has read them back: whatever
// it would refuse to open is refused here, with its own message, before a file is written.
py::bytes FlightBytes(
    const std::vector<std::string>& inputs, const std::optional<std::string>& tickMs,
    const std::optional<std::string>& title, const std::optional<std::string>& note,
    const std::optional<std::tuple<std::uint64_t, std::uint64_t,
                                   std::vector<std::pair<std::string, std::string>>>>& spread,
    const std::string& name) {
    if (inputs.size() != kInputs) {
        throw py::value_error("a flight has " + std::string(korvella::CountWord(kInputs)) +
                              " launch inputs");
    }
    korvella::FlightFile flight;
    std::copy(inputs.begin(), inputs.end(), flight.inputs.begin());
    flight.tickMs = tickMs;
    flight.title = title;
    flight.note = note;
    if (spread) {
        korvella::FlightSpread made{
            .n = std::get<0>(*spread), .seed = std::get<1>(*spread), .vary = {}};
        // Read as --vary's list, so that an input varied twice is refused as flightlog refuses
        // it: the file keeps one distribution an input and would keep the last silently.
        const auto& pairs = std::get<2>(*spread);
        std::vector<std::string> texts;
        for (const auto& [column, dist] : pairs) texts.push_back(column + "=" + dist);
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        std::string problem;
        const std::optional<std::vector<fl::Spread>> parsed = fl::ParseSpreads(views, problem);
        if (!parsed) throw py::value_error(problem);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            made.vary.push_back({.input = static_cast<std::size_t>((*parsed)[i].input),
                                 .dist = pairs[i].second,
                                 .spread = (*parsed)[i]});
        }
        flight.spread = std::move(made);
    }
    const std::string bytes = korvella::FlightFileBytes(flight);
    const korvella::FlightFileRead read = korvella::ParseFlightFile(bytes, name);
    if (!read.flight) throw py::value_error(read.problem);
    return py::bytes(bytes);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The Korvella core, flown in C++; use the korvella package, which wraps it.";

    m.attr("INPUT_COLUMNS") =
        Names(kLaunchInputs, [](const korvella::LaunchInput& in) { return in.column; });
    py::list defaults;
    for (const korvella::LaunchInput& input : kLaunchInputs) defaults.append(input.defaultValue);
    m.attr("INPUT_DEFAULTS") = py::tuple(defaults);
    m.attr("INPUT_DESCRIPTIONS") =
        Names(kLaunchInputs, [](const korvella::LaunchInput& in) { return in.description; });
    m.attr("TIME_COLUMN") = py::str(korvella::kTimeColumn.data(), korvella::kTimeColumn.size());
    m.attr("QUANTITY_COLUMNS") = Names(korvella::kFlightQuantities,
                                       [](const korvella::FlightQuantity& q) { return q.column; });
    const std::string_view header = fl::kSummaryHeader.substr(0, fl::kSummaryHeader.size() - 1);
    py::list summary;
    for (std::size_t start = 0;;) {
        const std::size_t comma = header.find(',', start);
        const std::string_view name = header.substr(start, comma - start);
        summary.append(py::str(name.data(), name.size()));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    m.attr("SUMMARY_COLUMNS") = py::tuple(summary);
    m.attr("NUMERIC_COLUMNS") = Names(fl::kNumericColumns, [](std::string_view c) { return c; });
    py::list stops;
    stops.append("steps");
    for (const korvella::DomainLimitText& limit : korvella::kDomainLimits)
        stops.append(limit.token);
    m.attr("STOPS") = py::tuple(stops);
    m.attr("TARGET_COLUMNS") =
        Names(fl::kTargetColumns, [](std::size_t c) { return korvella::kSummaryColumns[c].name; });
    m.attr("LAST_SECOND") = fl::kMaxSteps;
    m.attr("STEPS_PROBLEM") = fl::StepsRangeProblem();
    // The command line's limits and their words, so that the package refuses as flightlog does.
    m.attr("MAX_WORKERS") = fl::kMaxWorkers;
    m.attr("WORKERS_PROBLEM") = fl::WorkersProblem();
    m.attr("MAX_LINE_COUNT") = fl::kMaxLineCount;
    m.attr("INPUTS_PROBLEM") = py::str(kInputsProblem.data(), kInputsProblem.size());
    m.attr("SEED_PROBLEM") = py::str(fl::kSeedProblem.data(), fl::kSeedProblem.size());
    m.attr("SAMPLE_VARY_PROBLEM") =
        py::str(fl::kSampleVaryProblem.data(), fl::kSampleVaryProblem.size());
    m.def("line_count_problem", &fl::LineCountProblem, py::arg("option"), py::arg("low"),
          "How flightlog refuses a count of lines beyond its range, for the option named:\n"
          "'--skip takes a whole number from 0 to ...'.");
    // The tables and limits the package's help states, so that it states them as they are.
    m.attr("PERCENTS") =
        py::tuple(py::cast(std::vector<int>(fl::kPercents.begin(), fl::kPercents.end())));
    m.attr("STATISTICS") =
        Names(fl::kSpreadStatistics, [](const fl::SpreadStatistic& s) { return s.name; });
    m.attr("DEFAULT_LEVEL") = korvella::spread::Level{}.value;
    m.attr("ENVELOPE_STORE_BYTES") = korvella::spread::kEnvelopeStoreBytes;
    m.def(
        "count_word", [](std::size_t count) { return std::string(korvella::CountWord(count)); },
        py::arg("count"), "A small count as flightlog's messages word it:\n'six' for 6.");
    m.attr("LOG_HEADER") = py::str(korvella::kLogHeader.data(), korvella::kLogHeader.size());

    m.def(
        "read_number", [](std::string_view text) { return korvella::ReadNumber(text); },
        py::arg("text"), "A launch value's text read as the window reads its fields.");
    m.def("fly", &Fly, py::arg("seconds"), py::arg("inputs"),
          "One flight: its columns as arrays, its summary's numbers and how it stopped.");
    m.def("log_text", &LogText, py::arg("seconds"), py::arg("inputs"), py::arg("separator"),
          "flightlog's log of the flight, with this decimal separator.");
    m.def("csv_text", &CsvText, py::arg("seconds"), py::arg("inputs"),
          "flightlog --csv of the flight.");
    m.def("summary_text", &SummaryText, py::arg("seconds"), py::arg("inputs"),
          "flightlog --summary of the flight.");
    m.def("batch", &Batch, py::arg("inputs"), py::arg("seconds"), py::arg("threads"),
          "The summaries' numbers and stops of a table of flights, flown on this many threads "
          "without the interpreter's lock.");
    m.def("load_flight", &LoadFlight, py::arg("path"),
          "A flight file read as the window opens it, or ValueError with the reason.");
    m.def("flight_bytes", &FlightBytes, py::arg("inputs"), py::arg("tick_ms"), py::arg("title"),
          py::arg("note"), py::arg("spread"), py::arg("name"),
          "The flight file's bytes as the window saves them, refused as the window would open "
          "them.");
    m.def(
        "number_text",
        [](double value) {
            std::string text;
            korvella::AppendExactNumber(text, value);
            return text;
        },
        py::arg("value"), "The shortest text that reads back as exactly this number.");
    korvella::binding::BindDesign(m);
    korvella::binding::BindSensitivity(m);
    korvella::binding::BindParallel(m);
}
