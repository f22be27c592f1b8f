// The names the plot gives its flights and the drawn flights' long-form CSV, without a window:
// an earlier flight named by the inputs in which it differs, at full precision, or by its number;
// the CSV's lines for the flights drawn, the current one last, a name with a comma quoted.
#include "plot_legend.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "flight_csv.h"
#include "plot_values.h"

namespace {

using korvella::FlightHistory;
using korvella::LaunchInputs;

struct NameCase {
    const char* name;
    void (*change)(LaunchInputs& inputs);
    const char* legend;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class EarlierFlightName : public ::testing::TestWithParam<NameCase> {};

TEST_P(EarlierFlightName, SaysWhatDiffers) {
    const NameCase& c = GetParam();
    korvella::FlightRun run;
    run.number = 4;
    run.inputs = korvella::kDefaultInputs;
    c.change(run.inputs);
    EXPECT_EQ(korvella::EarlierFlightName(run, korvella::kDefaultInputs).toStdString(), c.legend);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierFlightName,
    ::testing::Values(
        NameCase{"gasLoss", [](LaunchInputs& i) { i.gasLoss = 0.003; }, "Потеря газа 0.003"},
        NameCase{"volumeAndK",
                 [](LaunchInputs& i) {
                     i.volume = 0.03;
                     i.speedPerGram = 0.5;
                 },
                 "Объём шара 0.03, k 0.5"},
        NameCase{"envelopeAndVh0",
                 [](LaunchInputs& i) {
                     i.envelopeMass = 7.5;
                     i.horizontalSpeed = -1;
                 },
                 "Масса оболочки 7.5, Vh0 -1"},
        NameCase{"fullPrecision", [](LaunchInputs& i) { i.probeMass = 20.000000000000004; },
                 "Масса зонда 20.000000000000004"},
        NameCase{"huge", [](LaunchInputs& i) { i.volume = 1e308; }, "Объём шара 1e+308"},
        NameCase{"sameInputs", [](LaunchInputs&) {}, "Полёт 4, те же данные"}),
    [](const auto& info) { return std::string(info.param.name); });

// Flies `seconds` seconds into the history's current flight, each second's altitude its number.
void Fly(FlightHistory& history, int seconds) {
    for (int s = 1; s <= seconds; ++s) {
        korvella::FlightSample second;
        second.time_s = s;
        second.altitude_m = s * 1.5;
        history.AddSecond(second);
    }
}

// What the CSV's lines of a flight are: its number and label, then its own CSV's row.
std::string LinesOf(const korvella::FlightRun& run, const std::string& label) {
    std::string out;
    for (const korvella::FlightSample& second : run.record.seconds()) {
        out += std::to_string(run.number) + ',' + label + ',';
        korvella::AppendCsvRow(out, second);
    }
    return out;
}

std::string Header() {
    return "flight,label," + std::string(korvella::kCsvHeader);
}

TEST(DrawnFlightsCsv, WithoutAFlightIsItsHeader) {
    EXPECT_EQ(korvella::DrawnFlightsCsv(FlightHistory{}, korvella::kEarlierShown), Header());
}

TEST(DrawnFlightsCsv, TheEarlierFlightsOldestFirstThenTheCurrentOne) {
    FlightHistory history;
    LaunchInputs first = korvella::kDefaultInputs;
    first.gasLoss = 0.003;
    first.probeMass = 30;
    history.StartFlight(first, korvella::FlightState{});
    Fly(history, 3);
    history.StartFlight(korvella::kDefaultInputs, korvella::FlightState{});
    Fly(history, 2);
    history.StartFlight(korvella::kDefaultInputs, korvella::FlightState{});
    Fly(history, 4);
    const auto& earlier = history.earlier();
    ASSERT_EQ(earlier.size(), 2u);
    // A name holding a comma is quoted.
    const std::string expected = Header() +
                                 LinesOf(earlier[0], "\"Потеря газа 0.003, Масса зонда 30\"") +
                                 LinesOf(earlier[1], "\"Полёт 2, те же данные\"") +
                                 LinesOf(history.current(), "Текущий полёт");
    EXPECT_EQ(korvella::DrawnFlightsCsv(history, korvella::kEarlierShown), expected);
    // Only the newest earlier flights asked for.
    EXPECT_EQ(korvella::DrawnFlightsCsv(history, 1),
              Header() + LinesOf(earlier[1], "\"Полёт 2, те же данные\"") +
                  LinesOf(history.current(), "Текущий полёт"));
}

}  // namespace
