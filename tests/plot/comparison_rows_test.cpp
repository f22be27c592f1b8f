// The comparison table's rows of measured flights, without a window: each summarised over the
// rows its file has, whether it has the launch second or not, commas or semicolons between its
// fields; no inputs, no stop, no peak's second without a peak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comparison_table.h"
#include "plot_overlay.h"

namespace {

struct MeasuredCase {
    const char* name;
    std::string csv;
    // The row's fields after the label, joined by commas: the six inputs, then the summary's.
    const char* fields;
};

class MeasuredRow : public ::testing::TestWithParam<MeasuredCase> {};

TEST_P(MeasuredRow, IsItsRowsSummary) {
    const MeasuredCase& c = GetParam();
    const korvella::OverlayRead read = korvella::ParseOverlayCsv(c.csv, "track.csv");
    ASSERT_TRUE(read.overlay) << read.reason.English();
    const std::vector<korvella::ComparisonRow> rows = korvella::CompareFlights(
        {{QStringLiteral("track.csv"), &read.overlay->run, &*read.overlay}},
        korvella::kDefaultInputs);
    ASSERT_EQ(rows.size(), 1u);
    std::string joined;
    for (const std::string& field : rows[0].fields) {
        if (&field != &rows[0].fields.front()) joined += ',';
        joined += field;
    }
    EXPECT_EQ(joined, c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MeasuredRow,
    ::testing::Values(
        MeasuredCase{"without_second_0",
                     "time_s,altitude_m,distance_m\n1,5,1\n2,10,2\n3,3,3\n4,-1,4\n",
                     ",,,,,,4,,10,2,4,4,-1,4,"},
        MeasuredCase{"with_second_0",
                     "time_s,altitude_m,distance_m,volume_l\n0,0,0,25\n1,5,2,25\n3,12.5,6,26\n"
                     "4,-1,8,26\n",
                     ",,,,,,4,,12.5,3,4,8,-1,8,26"},
        MeasuredCase{"semicolons_and_decimal_commas",
                     "time_s;altitude_m;distance_m\n10;2,5;1,5\n20;40,25;3.5\n30;-0,5;6\n",
                     ",,,,,,30,,40.25,20,30,6,-0.5,6,"},
        MeasuredCase{"no_altitude", "time_s,distance_m\n1,1\n2,2\n", ",,,,,,2,,,,,,,2,"}),
    [](const ::testing::TestParamInfo<MeasuredCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
