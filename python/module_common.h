// What the extension's two units share: the launch values as an array, the summary's numbers,
// the stops as small indices, and the module's own refusals of a table of flights.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "envelope.h"
#include "fixed_text.h"
#include "flight_batch.h"
#include "flight_design.h"
#include "flight_summary.h"
#include "launch_inputs.h"
#include "summary_columns.h"

namespace korvella::binding {

namespace py = pybind11;
namespace fl = korvella::design;

using korvella::kLaunchInputs;
using korvella::LaunchInputs;

constexpr std::size_t kInputs = kLaunchInputs.size();
constexpr std::size_t kNumbers = fl::kNumericColumns.size();
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

// The module's own refusals of a table of flights, which korvella/_flights.py gives too.
constexpr auto kWriteInputsProblem = [](auto put) {
    put("inputs must have one row of ");
    put(korvella::CountWord(kInputs));
    put(" launch values a flight");
};
inline constexpr auto kInputsProblemText =
    korvella::FixedText<korvella::FixedTextLength(kWriteInputsProblem)>(kWriteInputsProblem);
constexpr std::string_view kInputsProblem = korvella::ViewOf(kInputsProblemText);
constexpr std::string_view kSecondsProblem = "seconds must be one number, or one a flight";

// The summary's numbers in kNumericColumns' order, NaN wherever the summary line has an empty
// field (no landing, or a value beyond a double).
using SummaryNumbers = std::array<double, kNumbers>;

inline double Field(std::optional<double> value) {
    return value && std::isfinite(*value) ? *value : kEmpty;
}

// The launch inputs, then every summary column but the stop, each as the table reads it.
inline SummaryNumbers NumbersOf(const LaunchInputs& inputs, const fl::SummarizedFlight& flight) {
    SummaryNumbers row;
    std::size_t at = 0;
    for (const korvella::LaunchInput& input : kLaunchInputs)
        row[at++] = Field(inputs.*input.member);
    for (const korvella::SummaryColumn& column : korvella::kSummaryColumns) {
        if (column.form != korvella::SummaryColumn::Form::kStop)
            row[at++] = Field(column.value(flight.summary));
    }
    return row;
}

// "steps", then the limits' tokens: a flight's stop as a small index.
inline std::uint8_t StopIndex(const korvella::FlightEnd& end) {
    if (!end.refusedBy) return 0;
    for (std::size_t i = 0; i < korvella::kDomainLimits.size(); ++i) {
        if (korvella::kDomainLimits[i].limit == *end.refusedBy) {
            return static_cast<std::uint8_t>(i + 1);
        }
    }
    return 0;
}

inline LaunchInputs InputsOf(const std::array<double, kInputs>& values) {
    LaunchInputs inputs;
    for (std::size_t i = 0; i < kInputs; ++i) inputs.*kLaunchInputs[i].member = values[i];
    return inputs;
}

inline std::array<double, kInputs> ValuesOf(const LaunchInputs& inputs) {
    std::array<double, kInputs> values;
    for (std::size_t i = 0; i < kInputs; ++i) values[i] = inputs.*kLaunchInputs[i].member;
    return values;
}

inline fl::FlightRequest Request(int seconds, const std::array<double, kInputs>& inputs) {
    if (seconds < 0 || seconds > fl::kMaxSteps) throw py::value_error(fl::StepsRangeProblem());
    return {.steps = seconds, .inputs = InputsOf(inputs)};
}

template <typename T>
py::array_t<T> Column(std::size_t n) {
    return py::array_t<T>(static_cast<py::ssize_t>(n));
}

inline py::array_t<double> NumbersArray(std::size_t rows) {
    return py::array_t<double>(
        {static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(kNumbers)});
}

using InputTable = py::array_t<double, py::array::c_style | py::array::forcecast>;
using SecondsColumn = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;

// A table of flights as the module takes it: its rows and the largest of their seconds, or
// ValueError in the module's and the command line's words.
struct CheckedTable {
    std::size_t rows = 0;
    int last = 0;
};

inline CheckedTable CheckTable(const InputTable& inputs, const SecondsColumn& seconds) {
    if (inputs.ndim() != 2 || inputs.shape(1) != static_cast<py::ssize_t>(kInputs)) {
        throw py::value_error(std::string(kInputsProblem));
    }
    CheckedTable table{.rows = static_cast<std::size_t>(inputs.shape(0))};
    if (seconds.ndim() != 1 || static_cast<std::size_t>(seconds.shape(0)) != table.rows) {
        throw py::value_error(std::string(kSecondsProblem));
    }
    const std::int32_t* steps = seconds.data();
    for (std::size_t i = 0; i < table.rows; ++i) {
        if (steps[i] < 0 || steps[i] > fl::kMaxSteps)
            throw py::value_error(fl::StepsRangeProblem());
        table.last = std::max(table.last, static_cast<int>(steps[i]));
    }
    return table;
}

// A table's names as a tuple of str.
py::tuple Names(auto&& range, auto&& name) {
    py::list names;
    for (const auto& item : range) {
        const std::string_view text = name(item);
        names.append(py::str(text.data(), text.size()));
    }
    return py::tuple(names);
}

// How often a long call looks for a signal while its work runs.
inline constexpr std::chrono::milliseconds kSignalLook{20};

// Runs `work` on a thread of its own, without the interpreter's lock, and returns what it
// returns. Python runs a signal's handler (Ctrl+C's KeyboardInterrupt) only when asked, and
// only on its main thread, so the calling thread asks every kSignalLook while it waits. When a
// handler raises, `cancel` tells the work to stop (its loops look at it between flights or
// lines), and the exception is raised once the work has stopped, so that nothing runs on
// behind the interpreter's back. `work` touches no Python object.
template <typename Work>
auto RunInterruptibly(std::atomic<bool>& cancel, Work&& work) {
    auto running = std::async(std::launch::async, std::forward<Work>(work));
    while (true) {
        bool done = false;
        {
            const py::gil_scoped_release unlocked;
            done = running.wait_for(kSignalLook) == std::future_status::ready;
        }
        if (done) return running.get();
        if (PyErr_CheckSignals() != 0) {
            cancel.store(true, std::memory_order_relaxed);
            {
                const py::gil_scoped_release unlocked;
                running.wait();
            }
            throw py::error_already_set();
        }
    }
}

// The envelope's K for `flights` flights up to second `last`: `every` if given, else the smallest
// within the store's budget; ValueError, in the command line's words, when it does not fit.
inline int EnvelopeEvery(std::uint64_t flights, int last, std::optional<int> every) {
    namespace sp = korvella::spread;
    if (every && (*every < 1 || *every > sp::kMaxEvery)) throw py::value_error(sp::EveryProblem());
    if (!every) every = sp::SmallestEvery(flights, last);
    if (!every || sp::EnvelopeStoreBytes(flights, last, *every) > sp::kEnvelopeStoreBytes) {
        throw py::value_error(sp::EnvelopeFitProblem(flights, last, every));
    }
    return *every;
}

// Each quantity's envelope, one point per reported second.
using EnvelopePoints =
    std::array<std::vector<korvella::spread::EnvelopePoint>, korvella::kFlightQuantities.size()>;
// An envelope's text and points as the package's Envelope takes them: the arrays by quantity,
// the seconds, the flights flying at each, the percents, K and the text.
py::dict EnvelopeDict(const std::string& text, const EnvelopePoints& everyQuantity, int every);

// flightlog's design tools, --solve, --sample, --dispersion and --envelope, into the module.
void BindDesign(py::module_& m);
// --sweep, --tornado, --sensitivity and --indices (sensitivity_bindings.cpp).
void BindSensitivity(py::module_& m);
// Flights split into parts for an executor's workers, and their parts joined, as
// `flightlog --envelope --part` makes them and --from-parts joins them; the about-record.
void BindParallel(py::module_& m);

}  // namespace korvella::binding
