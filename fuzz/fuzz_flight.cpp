// Fuzz target: a whole flight from six arbitrary field texts. The input is split at '|' into the
// texts of the six launch fields (a '|' can never matter inside a field: it ends any number);
// a seventh piece starting with ',' selects the comma as the log's decimal separator. The
// texts go through ReadNumber and SetUp, then the flight is stepped until the model refuses a
// second or the counter's last second is done, and every row is checked against its state.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flight_log.h"
#include "flight_model.h"
#include "fuzz_check.h"
#include "readers.h"
#include "row_grammar.h"
#include "state_bits.h"

using namespace korvella;
using korvella::fuzz::Printable;

namespace {

std::vector<std::string_view> SplitFields(std::string_view data) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t bar = data.find('|');
        pieces.push_back(data.substr(0, bar));
        if (bar == std::string_view::npos || pieces.size() == 7) break;
        data.remove_prefix(bar + 1);
    }
    pieces.resize(7);
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pieces = SplitFields(text);
    const LaunchInputs inputs{
        .volume = ReadNumber(pieces[0]),
        .gasLoss = ReadNumber(pieces[1]),
        .probeMass = ReadNumber(pieces[2]),
        .envelopeMass = ReadNumber(pieces[3]),
        .speedPerGram = ReadNumber(pieces[4]),
        .horizontalSpeed = ReadNumber(pieces[5]),
    };
    const std::string_view separator = pieces[6].starts_with(',') ? "," : ".";

    FlightState state;
    SetUp(state, inputs);
    FUZZ_CHECK(state.tek == 0 && state.h == 0 && state.s1 == 0 && state.P2 == 101325 &&
                   state.T2 == 288 && state.po == 1.225 && state.result.empty(),
               Printable(text));

    int second = 0;
    FlightState before;  // assigned, not constructed, per step: its texts keep their buffers
    for (;;) {
        before = state;
        const StepResult step = AdvanceOneSecond(state);
        if (!step.advanced()) {
            FUZZ_CHECK(support::SameBits(before, state),
                       "refused step changed the state: " + Printable(text));
            FUZZ_CHECK((second == kLastSecond) == (step.limit() == DomainLimit::kCounter),
                       "counter limit at the wrong second: " + Printable(text));
            break;
        }
        ++second;
        FUZZ_CHECK(second <= kLastSecond, "stepped past the counter's range: " + Printable(text));
        FUZZ_CHECK(state.tek == before.tek + 1, "counter did not rise by one: " + Printable(text));
        const std::string& row = FormatLogRow(state, step.Vh(), separator);
        const std::string problem = support::RowValueProblem(row, state, step.Vh(), separator);
        FUZZ_CHECK(problem.empty(), problem + " from " + Printable(text));
        // No undefined value may reach the next second either.
        FUZZ_CHECK(std::isfinite(state.V2) && std::isfinite(state.P2) && std::isfinite(state.T2) &&
                       std::isfinite(state.po) && std::isfinite(state.h) && state.T2 > 0,
                   "a step left a non-finite or impossible state: " + Printable(text));
    }
    return 0;
}
