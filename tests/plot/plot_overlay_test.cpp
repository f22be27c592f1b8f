// Reading flights to lay over the plot, without a window: each kind of CSV gives the values it
// holds, and each bad one is refused naming its line.
#include "plot_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "flight_csv.h"
#include "flight_file.h"
#include "fly_flight.h"

namespace korvella {
namespace {

struct GoodCase {
    const char* name;
    std::string csv;
    std::size_t seconds;  // samples after the launch point
    int second;           // a second to check
    double altitude;      // its altitude (NaN: a gap)
    double pressure;      // its pressure (NaN: a gap)
};

class OverlayGood : public testing::TestWithParam<GoodCase> {};

TEST_P(OverlayGood, GivesTheValues) {
    const GoodCase& c = GetParam();
    const OverlayRead read = ParseOverlayCsv(c.csv, "f.csv");
    ASSERT_TRUE(read.overlay) << read.problem;
    const FlightRecord& record = read.overlay->run.record;
    EXPECT_EQ(record.seconds().size(), c.seconds);
    const FlightSample& s =
        c.second == 0 ? record.launch() : record.seconds()[static_cast<std::size_t>(c.second) - 1];
    EXPECT_EQ(s.time_s, c.second);
    if (std::isnan(c.altitude))
        EXPECT_TRUE(std::isnan(s.altitude_m));
    else
        EXPECT_EQ(s.altitude_m, c.altitude);
    if (std::isnan(c.pressure))
        EXPECT_TRUE(std::isnan(s.pressure_Pa));
    else
        EXPECT_EQ(s.pressure_Pa, c.pressure);
}

const double kNaN = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Kinds, OverlayGood,
    testing::Values(
        GoodCase{
            "flightlog",
            std::string(kCsvHeader) + "1,10.5,101000,14,1,2,3,4,5\n2,20.25,100900,13,1,2,3,4,9\n",
            2, 2, 20.25, 100900},
        GoodCase{"plot_long_form_last_flight",
                 "flight,label," + std::string(kCsvHeader) +
                     "1,\"Потеря газа 0.003, x\",1,99,1,1,1,1,1,1,1\n"
                     "2,Текущий полёт,1,7,2,1,1,1,1,1,1\n2,Текущий полёт,2,8,3,1,1,1,1,1,1\n",
                 2, 1, 7, 2},
        GoodCase{"measured_gaps_and_other_columns",
                 "gps_lat,time_s,altitude_m\n55.1,0,0\n55.2,3,30\n55.3,4,\n", 4, 2, kNaN, kNaN},
        GoodCase{"measured_value_read", "time_s,altitude_m\r\n0,0\r\n3,30\r\n", 3, 3, 30, kNaN},
        GoodCase{"huge_but_finite", "time_s,altitude_m\n1,1e300\n", 1, 1, 1e300, kNaN}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string csv;
    const char* fault;  // the problem's text from the name on
};

class OverlayBad : public testing::TestWithParam<BadCase> {};

TEST_P(OverlayBad, IsRefusedNamingTheLine) {
    const BadCase& c = GetParam();
    const OverlayRead read = ParseOverlayCsv(c.csv, "f.csv");
    EXPECT_FALSE(read.overlay);
    EXPECT_EQ(read.problem, std::string("f.csv") + c.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OverlayBad,
    testing::Values(BadCase{"empty", "", ": the file is empty"},
                    BadCase{"header_only", "time_s,altitude_m\n", ": no rows below the header"},
                    BadCase{"no_time", "altitude_m\n1\n", ", line 1: no time_s column"},
                    BadCase{"no_quantity", "time_s,speed\n1,2\n",
                            ", line 1: no column of a quantity (altitude_m, ...)"},
                    BadCase{"overflow", "time_s,altitude_m\n1,1\n2,1e400\n",
                            ", line 3: altitude_m: the number \"1e400\" is out of range"},
                    BadCase{"not_a_number", "time_s,altitude_m\n1,abc\n",
                            ", line 2: altitude_m: \"abc\" is not a number"},
                    BadCase{"time_back", "time_s,altitude_m\n1,1\n\n1,2\n",
                            ", line 4: time_s does not increase"},
                    BadCase{"time_beyond", "time_s,altitude_m\n40000,1\n",
                            ", line 2: time_s must lie between 0 and 32767"},
                    BadCase{"open_quote", "time_s,altitude_m\n\"1,1\n",
                            ", line 2: a quote is not closed"},
                    BadCase{"twice", "time_s,altitude_m,altitude_m\n",
                            ", line 1: the column altitude_m appears twice"},
                    BadCase{"endless_line", "time_s,altitude_m\n1," + std::string(100000, '1'),
                            ", line 2: the line is longer than 4096 bytes"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// flightlog's CSV of a whole flight reads back as the very flight.
TEST(Overlay, FlightCsvReadsBackExactly) {
    const LaunchInputs inputs = InputsOf(DefaultFlightFile());
    FlightRecord record;
    FlyFlight(
        inputs, 500, [&](const FlightState& s, double vh) { record.Add(SampleAfterStep(s, vh)); },
        [&](const FlightState& s) { record.Start(s); });
    const OverlayRead read = ParseOverlayCsv(CsvText(record.seconds()), "f.csv");
    ASSERT_TRUE(read.overlay) << read.problem;
    const auto back = read.overlay->run.record.seconds();
    ASSERT_EQ(back.size(), record.seconds().size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        for (const FlightQuantity& q : kFlightQuantities) {
            ASSERT_EQ(back[i].*q.member, record.seconds()[i].*q.member) << i << q.column;
        }
    }
}

TEST(Overlay, OversizedFileIsRefusedUnread) {
    const std::string path = testing::TempDir() + "big.csv";
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(kMaxOverlayCsvBytes));
        out.put('\n');
    }
    const OverlayRead read = ReadOverlayFile(path, std::nullopt);
    EXPECT_FALSE(read.overlay);
    EXPECT_EQ(read.problem, "big.csv: larger than 64 MB");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace korvella
