// The envelope in parts, for the package's executors (korvella/_parallel.py): a part's text made
// here is the one `flightlog --envelope --part N --every K --first-line L` prints for the same
// lines, and the parts join by the same PartJoin as `flightlog --envelope --from-parts`, so an
// envelope flown on any number of workers is the one flown in one go, byte for byte. The text
// form is kept (rather than the store's doubles) so that parts made by flightlog on other
// machines and by Python join alike, and so that the join reads only what it can check.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "envelope.h"
#include "envelope_parts.h"
#include "flight_csv.h"
#include "flight_record.h"
#include "fly_flight.h"
#include "korvella_about.h"
#include "module_common.h"

namespace korvella::binding {

namespace {

namespace sp = korvella::spread;

// One flight's rows at the reported seconds, launch first, each after its line number, up to its
// landing if the part's flights end there: what flightlog's part writer hands on for it.
void AppendPartRows(std::string& out, long long line, const fl::FlightRequest& request,
                    const sp::Envelope& reported) {
    std::string prefix;
    AppendWhole(prefix, line);
    prefix += ',';
    const auto put = [&](const FlightSample& sample) {
        if (reported.Reports(sample.time_s)) {
            out += prefix;
            AppendCsvRow(out, sample);
        }
        return true;
    };
    std::optional<sp::LandingCut> cut;
    FlyFlight(
        request.inputs, request.steps,
        [&](const FlightState& state, double vh) {
            const FlightSample sample = SampleAfterStep(state, vh);
            if (cut) {
                cut->Add(sample, put);
            } else {
                put(sample);
            }
        },
        [&](const FlightState& state) {
            const FlightSample launch = LaunchSample(state);
            put(launch);
            if (reported.toLanding()) cut.emplace(reported, launch);
        });
}

// The part of flights numbered from `firstLine` among `of` in all, reported every `every` s.
// Within the part, `threads` threads fly runs of neighbouring lines, each into its own text,
// joined in line order.
py::bytes EnvelopePart(InputTable inputs, SecondsColumn seconds, long long firstLine,
                       unsigned long long of, int every, bool toLanding, int threads) {
    const auto [n, last] = CheckTable(inputs, seconds);
    if (threads < 1 || threads > fl::kMaxWorkers) throw py::value_error(fl::WorkersProblem());
    if (firstLine < 1 || firstLine > fl::kMaxLineCount)
        throw py::value_error(fl::LineCountProblem("--first-line", 1));
    if (of < n || of > sp::kEnvelopeMaxFlights) {
        throw py::value_error("a part's flights must be among the " + std::to_string(of) +
                              " of the whole envelope, at most " +
                              std::to_string(sp::kEnvelopeMaxFlights));
    }
    EnvelopeEvery(of, last, every);
    const sp::PartHeader header{
        .flights = static_cast<long long>(n),
        .of = static_cast<long long>(of),
        .firstLine = n == 0 ? 0 : firstLine,
        .lastLine = n == 0 ? 0 : firstLine + static_cast<long long>(n) - 1,
        .steps = last,
        .every = every,
        .toLanding = toLanding,
    };
    const std::int32_t* steps = seconds.data();
    const double* in = inputs.data();
    std::atomic<bool> cancel{false};
    const std::string text = RunInterruptibly(cancel, [&] {
        const sp::Envelope reported(last, every, toLanding);
        const std::size_t runs =
            std::min<std::size_t>(static_cast<std::size_t>(threads), std::max<std::size_t>(n, 1));
        std::vector<std::string> pieces(runs);
        const auto fly = [&](std::size_t run) {
            const std::size_t from = n * run / runs, to = n * (run + 1) / runs;
            for (std::size_t i = from; i < to && !cancel.load(std::memory_order_relaxed); ++i) {
                std::array<double, kInputs> values;
                std::copy_n(in + i * kInputs, kInputs, values.begin());
                AppendPartRows(pieces[run], firstLine + static_cast<long long>(i),
                               {.steps = steps[i], .inputs = InputsOf(values)}, reported);
            }
        };
        {
            std::vector<std::jthread> running;
            for (std::size_t run = 1; run < runs; ++run) running.emplace_back(fly, run);
            fly(0);
        }
        std::string all = sp::PartHeaderText(header);
        all += "line,";
        all += kCsvHeader;
        std::size_t size = all.size() + sp::kPartEnd.size() + 1;
        for (const std::string& piece : pieces) size += piece.size();
        all.reserve(size);
        for (std::string& piece : pieces) {
            all += piece;
            piece = std::string();
        }
        all += sp::kPartEnd;
        all += '\n';
        return all;
    });
    return py::bytes(text);
}

// Parts taken one at a time as they come back from the workers, in any order, each line read
// as `flightlog --from-parts` reads its input; a part's text can go as soon as it is taken.
class EnvelopeJoin {
  public:
    void Take(const py::bytes& part) {
        const std::string_view text = part;
        std::string problem;
        bool ok = true;
        {
            const py::gil_scoped_release unlocked;
            for (std::size_t start = 0; ok && start < text.size();) {
                std::size_t end = text.find('\n', start);
                if (end == std::string_view::npos) end = text.size();
                ++lines_;
                ok = join_.Take(text.substr(start, end - start), problem);
                start = end + 1;
            }
        }
        if (!ok) throw py::value_error("line " + std::to_string(lines_) + ": " + problem);
    }

    py::dict Result() {
        if (joined_) throw py::value_error("the parts were joined already");
        std::string problem;
        if (!join_.Finish(problem)) throw py::value_error(problem);
        std::string text;
        EnvelopePoints points;
        int every = 0;
        std::atomic<bool> cancel{false};
        joined_ = true;
        RunInterruptibly(cancel, [&] {
            const sp::Envelope joined = join_.Joined();
            joined.WriteWithHeader(text);
            points = joined.Points();
            every = joined.every();
        });
        return EnvelopeDict(text, points, every);
    }

  private:
    sp::PartJoin join_;
    long long lines_ = 0;
    bool joined_ = false;
};

}  // namespace

void BindParallel(py::module_& m) {
    m.attr("VERSION") = py::str(korvella::kAbout.version.data(), korvella::kAbout.version.size());
    m.attr("ENVELOPE_MAX_FLIGHTS") = sp::kEnvelopeMaxFlights;
    m.def(
        "envelope_every",
        [](std::uint64_t flights, int last, std::optional<int> every) {
            return EnvelopeEvery(flights, last, every);
        },
        py::arg("flights"), py::arg("last"), py::arg("every"),
        "The envelope's K for this many flights up to this second: as given, or the smallest "
        "within the store's budget; ValueError in flightlog's words when it does not fit.");
    m.def("envelope_part", &EnvelopePart, py::arg("inputs"), py::arg("seconds"),
          py::arg("first_line"), py::arg("of"), py::arg("every"), py::arg("to_landing"),
          py::arg("threads"),
          "flightlog --envelope --part OF --every K --first-line L of a table of flights: the "
          "part's text, flown on this many threads without the interpreter's lock.");
    py::class_<EnvelopeJoin>(m, "EnvelopeJoin",
                             "Envelope parts joined as flightlog --envelope --from-parts joins\n"
                             "them: take() each part's text as it comes, in any order, then\n"
                             "result() once, the envelope of all their flights.")
        .def(py::init<>())
        .def("take", &EnvelopeJoin::Take, py::arg("part"),
             "One part's text; ValueError at a line that keeps the parts from joining.")
        .def("result", &EnvelopeJoin::Result,
             "The envelope of all the parts taken, as korvella.envelope's core gives it; "
             "ValueError when they are not the whole envelope.");
}

}  // namespace korvella::binding
