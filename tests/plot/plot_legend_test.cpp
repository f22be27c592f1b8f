// The names the plot gives its flights and the drawn flights' long-form CSV, without a window:
// an earlier flight named by the inputs in which it differs, at full precision, or by its number;
// the CSV's lines for the flights drawn, the flights from files among them, the current one last,
// a name with a comma quoted.
#include "plot_legend.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The flights from files as the plot draws them: a measured track with the launch, a second
// left out and empty cells, named with a comma; a flight file's flight of two seconds.
std::deque<korvella::PlotOverlay> Files() {
    korvella::OverlayRead track = korvella::ParseOverlayCsv(
        "time_s,altitude_m,distance_m\n0,0,0\n2,7.5,\n5,-1,3\n", "track, 1.csv");
    std::deque<korvella::PlotOverlay> files{*track.overlay};
    korvella::PlotOverlay flown;
    flown.label = "Лёгкий зонд";
    flown.measured = false;
    for (int s = 1; s <= 2; ++s) {
        korvella::FlightSample second;
        second.time_s = s;
        second.altitude_m = s * 0.25;
        flown.run.record.Add(second);
    }
    files.push_back(flown);
    return files;
}

// The files' lines: the track's rows as its file had them, empty where its cells were, and
// every second of the flown flight from 1.
std::string FilesLines(const std::deque<korvella::PlotOverlay>& files) {
    std::string out =
        "file1,\"track, 1.csv\",0,0,,,,,,,0\n"
        "file1,\"track, 1.csv\",2,7.5,,,,,,,\n"
        "file1,\"track, 1.csv\",5,-1,,,,,,,3\n";
    for (const korvella::FlightSample& second : files[1].run.record.seconds()) {
        out += "file2,Лёгкий зонд,";
        korvella::AppendCsvRow(out, second);
    }
    return out;
}

TEST(DrawnFlightsCsv, TheFlightsFromFilesBetweenTheEarlierAndTheCurrentOne) {
    FlightHistory history;
    history.StartFlight(korvella::kDefaultInputs, korvella::FlightState{});
    Fly(history, 2);
    history.StartFlight(korvella::kDefaultInputs, korvella::FlightState{});
    Fly(history, 3);
    const std::deque<korvella::PlotOverlay> files = Files();
    EXPECT_EQ(korvella::DrawnFlightsCsv(history, korvella::kEarlierShown, files),
              Header() + LinesOf(history.earlier()[0], "\"Полёт 1, те же данные\"") +
                  FilesLines(files) + LinesOf(history.current(), "Текущий полёт"));
}

TEST(DrawnFlightsCsv, TheFlightsFromFilesBeforeTheSessionsFirst) {
    const std::deque<korvella::PlotOverlay> files = Files();
    EXPECT_EQ(korvella::DrawnFlightsCsv(FlightHistory{}, korvella::kEarlierShown, files),
              Header() + FilesLines(files));
}

// A measured flight written and read again is the same flight: the same rows, the same gaps.
TEST(DrawnFlightsCsv, AMeasuredFlightReadsBackAsItWas) {
    const std::deque<korvella::PlotOverlay> files{Files().front()};
    const korvella::OverlayRead back = korvella::ParseOverlayCsv(
        korvella::DrawnFlightsCsv(FlightHistory{}, korvella::kEarlierShown, files), "plot.csv");
    ASSERT_TRUE(back.overlay) << back.reason.English();
    const korvella::PlotOverlay& before = files.front();
    EXPECT_EQ(back.overlay->given, before.given);
    for (int second = 0; second < static_cast<int>(before.given.size()); ++second) {
        for (const korvella::FlightQuantity& q : korvella::kFlightQuantities) {
            const double was = korvella::SampleAt(before.run, second).*q.member;
            const double is = korvella::SampleAt(back.overlay->run, second).*q.member;
            EXPECT_TRUE(was == is || (std::isnan(was) && std::isnan(is))) << second << q.column;
        }
    }
}

}  // namespace
