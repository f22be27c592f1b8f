// Reading flights to lay over the plot, without a window: each kind of CSV gives the values it
// holds, with commas or semicolons between its fields; each bad one is refused naming its line;
// a measured flight is summarised over the rows it has.
#include "plot_overlay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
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
    ASSERT_TRUE(read.overlay) << read.reason.English();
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
        GoodCase{"huge_but_finite", "time_s,altitude_m\n1,1e300\n", 1, 1, 1e300, kNaN},
        // A Russian spreadsheet's export: semicolons, a decimal comma or a point, quoted or not,
        // its empty rows passed over.
        GoodCase{
            "semicolons_decimal_comma",
            "\xEF\xBB\xBFtime_s;altitude_m;pressure_Pa\r\n0;0;101325\r\n1;1,5;\"101200,25\"\r\n"
            "2;2.5;101100\r\n;;\r\n",
            2, 1, 1.5, 101200.25},
        GoodCase{"semicolons_decimal_point", "time_s;altitude_m\n1;-0.5\n2,4;3,25\n", 2, 2, 3.25,
                 kNaN},
        // Under commas a comma inside quotes is no decimal one, and a label may hold it.
        GoodCase{"comma_row_of_blanks_passed_over", "time_s,altitude_m\n1,7\n , \n2,8\n", 2, 2, 8,
                 kNaN}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string csv;
    OverlayFault fault;
    const char* english;  // the reason in English
};

class OverlayBad : public testing::TestWithParam<BadCase> {};

TEST_P(OverlayBad, IsRefusedNamingTheLine) {
    const BadCase& c = GetParam();
    const OverlayRead read = ParseOverlayCsv(c.csv, "f.csv");
    EXPECT_FALSE(read.overlay);
    EXPECT_EQ(read.reason.kind, &KindOf(c.fault).words);
    EXPECT_EQ(read.reason.English(), c.english);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OverlayBad,
    testing::Values(
        BadCase{"empty", "", OverlayFault::kEmpty, "f.csv: the file is empty"},
        BadCase{"blank_rows_only", "\n ;; \n,\n", OverlayFault::kEmpty, "f.csv: the file is empty"},
        BadCase{"header_only", "time_s,altitude_m\n", OverlayFault::kNoRows,
                "f.csv: no rows below the header"},
        BadCase{"no_time", "altitude_m\n1\n", OverlayFault::kNoTimeColumn,
                "f.csv, line 1: no time_s column"},
        BadCase{"no_quantity", "time_s,speed\n1,2\n", OverlayFault::kNoQuantityColumn,
                "f.csv, line 1: no column of a quantity (altitude_m, pressure_Pa, ...)"},
        BadCase{"overflow", "time_s,altitude_m\n1,1\n2,1e400\n", OverlayFault::kOutOfRange,
                "f.csv, line 3: the number \"1e400\" in the column \"altitude_m\" is out of range"},
        BadCase{"not_a_number", "time_s,altitude_m\n1,abc\n", OverlayFault::kNotANumber,
                "f.csv, line 2: \"abc\" in the column \"altitude_m\" is not a number"},
        BadCase{"time_not_a_number", "time_s;altitude_m\n1;1\n2s;1\n", OverlayFault::kNotANumber,
                "f.csv, line 3: \"2s\" in the column \"time_s\" is not a number"},
        // A long field is quoted only in part, never cut inside a character.
        BadCase{"long_field_cut_short",
                "time_s,altitude_m\n1,abcdefghijklmnopqrstuvwxyz0123456789abcdЖЖ\n",
                OverlayFault::kNotANumber,
                "f.csv, line 2: \"abcdefghijklmnopqrstuvwxyz0123456789abcd…\" in the column "
                "\"altitude_m\" is not a number"},
        // Under commas a decimal comma is no number: "1,5" is two fields.
        BadCase{"decimal_comma_between_commas", "time_s,altitude_m\n0,0\n1,5,5\n",
                OverlayFault::kFieldCount, "f.csv, line 3: fields in the row: 3, in the header: 2"},
        BadCase{"decimal_comma_point_both", "time_s;altitude_m\n1;1.000,5\n",
                OverlayFault::kNotANumber,
                "f.csv, line 2: \"1.000,5\" in the column \"altitude_m\" is not a number"},
        BadCase{"short_row", "time_s;altitude_m;distance_m\n1;2;3\n\n2;3\n",
                OverlayFault::kFieldCount, "f.csv, line 4: fields in the row: 2, in the header: 3"},
        BadCase{"long_row_of_semicolons", "time_s;altitude_m\n1;2;\n", OverlayFault::kFieldCount,
                "f.csv, line 2: fields in the row: 3, in the header: 2"},
        BadCase{"no_time_value", "time_s,altitude_m\n,1\n", OverlayFault::kNoTime,
                "f.csv, line 2: the row has no time_s value"},
        BadCase{"time_back", "time_s,altitude_m\n1,1\n\n1,2\n", OverlayFault::kTimeNotIncreasing,
                "f.csv, line 4: time_s does not increase"},
        BadCase{"time_beyond", "time_s,altitude_m\n40000,1\n", OverlayFault::kTimeRange,
                "f.csv, line 2: time_s must lie between 0 and 32767"},
        BadCase{"open_quote", "time_s,altitude_m\n\"1,1\n", OverlayFault::kOpenQuote,
                "f.csv, line 2: a quote is not closed"},
        BadCase{"twice", "time_s,altitude_m,altitude_m\n", OverlayFault::kColumnTwice,
                "f.csv, line 1: the column altitude_m appears twice"},
        BadCase{"endless_line", "time_s,altitude_m\n1," + std::string(100000, '1'),
                OverlayFault::kLineTooLong, "f.csv, line 2: the line is longer than 4096 bytes"},
        BadCase{"too_large", std::string(kMaxOverlayCsvBytes + 1, '\n'), OverlayFault::kTooLarge,
                "f.csv: larger than 64 MB"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A measured flight is summarised over the rows its file has: a second it leaves out, the launch
// included, is no value, nor is an empty cell.
struct SummaryCase {
    const char* name;
    std::string csv;
    int seconds;
    double peak;  // NaN: no altitude at all
    int peakTime;
    std::optional<int> landing;
    std::optional<double> landingDistance;
    double finalAltitude;
};

class OverlaySummary : public testing::TestWithParam<SummaryCase> {};

void ExpectSame(double value, double expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(value)) << what << " " << value;
    } else {
        EXPECT_EQ(value, expected) << what;
    }
}

TEST_P(OverlaySummary, IsTakenOverTheRowsTheFileHas) {
    const SummaryCase& c = GetParam();
    const OverlayRead read = ParseOverlayCsv(c.csv, "f.csv");
    ASSERT_TRUE(read.overlay) << read.reason.English();
    const FlightSummary summary = SummarizeOverlay(*read.overlay);
    EXPECT_EQ(summary.seconds, c.seconds);
    ExpectSame(summary.peak_altitude_m, c.peak, "peak");
    if (!std::isnan(c.peak)) {
        EXPECT_EQ(summary.peak_time_s, c.peakTime);
    }
    EXPECT_EQ(summary.landing_time_s, c.landing);
    EXPECT_EQ(summary.landing_distance_m.has_value(), c.landingDistance.has_value());
    if (c.landingDistance && summary.landing_distance_m) {
        ExpectSame(*summary.landing_distance_m, *c.landingDistance, "landing distance");
    }
    ExpectSame(summary.final_altitude_m, c.finalAltitude, "final altitude");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OverlaySummary,
    testing::Values(
        SummaryCase{"without_second_0",
                    "time_s,altitude_m,distance_m\n1,5,1\n2,10,2\n3,3,3\n4,-1,4\n", 4, 10, 2, 4,
                    4.0, -1},
        SummaryCase{"with_second_0",
                    "time_s,altitude_m,distance_m\n0,0,0\n1,5,1\n2,10,2\n3,3,3\n4,-1,4\n", 4, 10, 2,
                    4, 4.0, -1},
        SummaryCase{"sparse_semicolons",
                    "time_s;altitude_m;distance_m\n20;100,5;7\n40;250;9\n60;0;12,5\n", 60, 250, 40,
                    60, 12.5, 0},
        // An empty cell is no value: not a peak of NaN, not a landing; the landing's distance
        // empty where its cell is.
        SummaryCase{"empty_cells", "time_s,altitude_m,distance_m\n1,,1\n2,4,\n3,,3\n4,0,\n5,,\n", 5,
                    4, 2, 4, kNaN, kNaN},
        SummaryCase{"no_altitude", "time_s,distance_m\n1,1\n2,2\n", 2, kNaN, 0, std::nullopt,
                    std::nullopt, kNaN}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// flightlog's CSV of a whole flight reads back as the very flight.
TEST(Overlay, FlightCsvReadsBackExactly) {
    const LaunchInputs inputs = InputsOf(DefaultFlightFile());
    FlightRecord record;
    FlyFlight(
        inputs, 500, [&](const FlightState& s, double vh) { record.Add(SampleAfterStep(s, vh)); },
        [&](const FlightState& s) { record.Start(s); });
    const OverlayRead read = ParseOverlayCsv(CsvText(record.seconds()), "f.csv");
    ASSERT_TRUE(read.overlay) << read.reason.English();
    const auto back = read.overlay->run.record.seconds();
    ASSERT_EQ(back.size(), record.seconds().size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        for (const FlightQuantity& q : kFlightQuantities) {
            ASSERT_EQ(back[i].*q.member, record.seconds()[i].*q.member) << i << q.column;
        }
    }
}

// What is not a readable regular file is refused before its bytes are read, a pipe without
// waiting for a writer.
struct FileCase {
    const char* name;
    // Makes the thing at the path; returns the path to read, none when this system cannot
    // make it.
    std::optional<std::string> (*make)(const std::string& path);
    OverlayFault fault;
    const char* english;  // with NAME for the file's name
};

class OverlayFile : public testing::TestWithParam<FileCase> {};

TEST_P(OverlayFile, IsRefusedUnread) {
    const FileCase& c = GetParam();
    const std::string folder = testing::TempDir() + "overlay_file_" + c.name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::optional<std::string> path = c.make(folder + "/it.csv");
    if (!path) GTEST_SKIP() << "cannot be made here";
    const OverlayRead read = ReadOverlayFile(*path, std::nullopt);
    EXPECT_FALSE(read.overlay);
    EXPECT_EQ(read.reason.kind, &KindOf(c.fault).words);
    std::string english = c.english;
    english.replace(english.find("NAME"), 4, std::filesystem::path(*path).filename().string());
    EXPECT_EQ(read.reason.English().substr(0, english.size()), english);
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OverlayFile,
    testing::Values(
        FileCase{"oversized",
                 [](const std::string& path) -> std::optional<std::string> {
                     std::ofstream out(path, std::ios::binary);
                     out.seekp(static_cast<std::streamoff>(kMaxOverlayCsvBytes));
                     out.put('\n');
                     return path;
                 },
                 OverlayFault::kTooLarge, "NAME: larger than 64 MB"},
        FileCase{"folder",
                 [](const std::string& path) -> std::optional<std::string> {
                     std::filesystem::create_directory(path);
                     return path;
                 },
                 OverlayFault::kFolder, "NAME: a folder, not a file"},
        FileCase{"pipe",
                 [](const std::string& path) -> std::optional<std::string> {
                     if (::mkfifo(path.c_str(), 0600) != 0) return std::nullopt;
                     return path;
                 },
                 OverlayFault::kNotAFile, "NAME: not a file but a pipe or a device"},
        FileCase{"missing",
                 [](const std::string& path) -> std::optional<std::string> { return path; },
                 OverlayFault::kNoSuchFile, "NAME: there is no such file"},
        FileCase{"forbidden",
                 [](const std::string& path) -> std::optional<std::string> {
                     // Whoever may read anything (root) is never refused.
                     if (::geteuid() == 0) return std::nullopt;
                     std::ofstream(path) << "time_s,altitude_m\n1,1\n";
                     if (::chmod(path.c_str(), 0) != 0) return std::nullopt;
                     return path;
                 },
                 OverlayFault::kNoPermission, "NAME: no permission to read the file"},
        FileCase{"link_loop",
                 [](const std::string& path) -> std::optional<std::string> {
                     if (::symlink(path.c_str(), path.c_str()) != 0) return std::nullopt;
                     return path;
                 },
                 OverlayFault::kCannotOpen, "NAME: cannot be opened: "},
        // A regular file whose first byte cannot be read: the process's own memory at address 0.
        FileCase{"unreadable",
                 [](const std::string&) -> std::optional<std::string> {
                     if (!std::filesystem::is_regular_file("/proc/self/mem")) return std::nullopt;
                     return "/proc/self/mem";
                 },
                 OverlayFault::kCannotRead, "NAME: cannot be read: "}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A flight file's refusal is the flight file reader's own sentence.
TEST(Overlay, BadFlightFileIsRefusedWithTheFlightFileReadersReason) {
    const std::string path = testing::TempDir() + "bad.korvella";
    std::ofstream(path) << "{";
    const OverlayRead read = ReadOverlayFile(path, std::nullopt);
    EXPECT_FALSE(read.overlay);
    const FlightFileRead file = LoadFlightFile(path, "bad.korvella");
    EXPECT_EQ(read.reason.kind, file.reason.kind);
    EXPECT_EQ(read.reason.values, file.reason.values);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace korvella
