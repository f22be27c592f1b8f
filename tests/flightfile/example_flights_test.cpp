// The example flights shipped with the program show what their titles promise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "flight_batch.h"
#include "flight_file.h"
#include "readers.h"

namespace korvella {
namespace {

struct Example {
    const char* file;
    // What the flight comes to over the longest flight the model allows.
    bool lands;
    std::optional<DomainLimit> stoppedBy;
    bool rises;
};

void PrintTo(const Example& example, std::ostream* out) {
    *out << example.file;
}

FlightFile Load(const std::string& name) {
    const FlightFileRead read = LoadFlightFile(std::filesystem::path(KORVELLA_EXAMPLES_DIR) / name);
    EXPECT_TRUE(read.flight) << read.problem;
    return read.flight.value_or(FlightFile{});
}

class ExampleFlight : public testing::TestWithParam<Example> {};

TEST_P(ExampleFlight, IsWrittenAsTheProgramWritesAndFliesAsItsNoteSays) {
    const std::filesystem::path path =
        std::filesystem::path(KORVELLA_EXAMPLES_DIR) / GetParam().file;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const FlightFile flight = Load(GetParam().file);
    // Opened and saved unchanged, an example keeps its bytes.
    EXPECT_EQ(FlightFileBytes(flight), bytes);
    EXPECT_TRUE(flight.title && !flight.title->empty());
    EXPECT_TRUE(flight.note && !flight.note->empty());

    const design::SummarizedFlight flown =
        design::FlySummary({.steps = design::kMaxSteps, .inputs = InputsOf(flight)});
    EXPECT_EQ(flown.summary.landing_time_s.has_value(), GetParam().lands);
    EXPECT_EQ(flown.end.refusedBy, GetParam().stoppedBy);
    EXPECT_EQ(flown.summary.peak_altitude_m > 0, GetParam().rises);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ExampleFlight,
    testing::Values(Example{"lands.korvella", true, std::nullopt, true},
                    Example{"top-of-atmosphere.korvella", false, DomainLimit::kPressureBase, true},
                    Example{"never-rises.korvella", true, DomainLimit::kNegativeVolume, false},
                    Example{"gas-loss-slow.korvella", true, std::nullopt, true},
                    Example{"gas-loss-fast.korvella", true, DomainLimit::kNegativeVolume, true}),
    [](const testing::TestParamInfo<Example>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        return name;
    });

TEST(ExampleFlights, ThePairDiffersOnlyInGasLoss) {
    FlightFile slow = Load("gas-loss-slow.korvella");
    const FlightFile fast = Load("gas-loss-fast.korvella");
    const std::size_t gasLoss = *LaunchInputIndex("gas_loss_g_m2_s");
    EXPECT_LT(ReadNumber(slow.inputs[gasLoss]), ReadNumber(fast.inputs[gasLoss]));
    slow.inputs[gasLoss] = fast.inputs[gasLoss];
    EXPECT_EQ(slow.inputs, fast.inputs);
    EXPECT_EQ(slow.tickMs, fast.tickMs);
}

}  // namespace
}  // namespace korvella
