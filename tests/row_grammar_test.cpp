// The row grammar every suite and fuzz target checks logs with: it must accept what the log
// writes and reject each way a row can go wrong, or every check built on it is hollow.
#include "row_grammar.h"

#include <gtest/gtest.h>

#include <string>

#include "flight_log.h"
#include "model_flight.h"

namespace korvella {
namespace {

using support::LogProblem;
using support::RowProblem;

// A row of the default flight's first second with one column replaced.
std::string WithColumn(int index, std::string_view text) {
    // The row is rebuilt by skipping index runs of six spaces to find where the column starts.
    // Text is replaced up to the next run, or to the end of the row for the last column. Index 0
    // is the counter.
    std::string row = support::DefaultFirstRow();
    std::size_t begin = 0;
    // Each find lands on the start of a six-space run, and +6 steps past it, so this relies on the
    // row using exactly six spaces.
    for (int i = 0; i < index; ++i) begin = row.find("      ", begin) + 6;
    const std::size_t end = row.find("      ", begin);
    row.replace(begin, end == std::string::npos ? std::string::npos : end - begin, text);
    return row;
}

struct RowCase {
    const char* name;
    std::string row;
};
// Lets gtest name a failing case by its name instead of printing the whole row.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceptedRows : public testing::TestWithParam<RowCase> {};
class RejectedRows : public testing::TestWithParam<RowCase> {};

TEST_P(AcceptedRows, HaveNoProblem) {
    // Every case is checked as the row of second 1, with a point as separator.
    EXPECT_EQ(RowProblem(GetParam().row, ".", 1), "");
}

TEST_P(RejectedRows, AreNamedWithTheirProblem) {
    EXPECT_NE(RowProblem(GetParam().row, ".", 1), "") << GetParam().row;
}

// Case names become test names, so each must be unique and made only of letters, digits and
// underscores.
const auto kName = [](const auto& info) { return std::string(info.param.name); };

// Indexes 5 and 6 take the general form, so a fraction or an exponent is accepted only there. The
// whole columns still take a 309-digit value.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedRows,
    testing::Values(RowCase{"DefaultFirstRow", support::DefaultFirstRow()},
                    RowCase{"WholeLift", WithColumn(5, "2")},
                    RowCase{"NegativeFraction", WithColumn(6, "-0.5")},
                    RowCase{"SmallestPlainFraction", WithColumn(6, "0.0001")},
                    RowCase{"SmallExponent", WithColumn(6, "-6.39015279888522E-05")},
                    RowCase{"ThreeDigitExponent", WithColumn(5, "1.5E-297")},
                    RowCase{"LargestPlainWhole", WithColumn(5, "999999999999999")},
                    RowCase{"LargeExponent", WithColumn(5, "1E+15")},
                    RowCase{"HugeWhole", WithColumn(8, std::string(309, '9'))},
                    RowCase{"NegativeWhole", WithColumn(1, "-88929")}),
    kName);

// Most cases change one column of the default first row, so a rejection can only come from that
// change.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedRows,
    testing::Values(
        RowCase{"FiveDigitCounter", WithColumn(0, "00001")},
        RowCase{"WrongCounter", WithColumn(0, "000002")},
        RowCase{"FiveSpaces",
                "000001     0      101320      14      25      1.38      0.3      2      2"},
        RowCase{"SevenSpaces",
                "000001       0      101320      14      25      1.38      0.3      2      2"},
        RowCase{"EightColumns",
                "000001      0      101320      14      25      1.38      0.3      2"},
        RowCase{"TenColumns", support::DefaultFirstRow() + "      2"},
        RowCase{"TrailingSpace", support::DefaultFirstRow() + " "},
        RowCase{"LineEndInside", support::DefaultFirstRow() + "\r"},
        RowCase{"DecimalInWholeColumn", WithColumn(2, "101320.5")},
        RowCase{"LeadingZeroWhole", WithColumn(3, "014")},
        RowCase{"NegativeZeroWhole", WithColumn(1, "-0")},
        RowCase{"NegativeZeroGeneral", WithColumn(6, "-0")},
        RowCase{"Infinity", WithColumn(5, "inf")}, RowCase{"NotANumber", WithColumn(6, "nan")},
        RowCase{"TrailingZero", WithColumn(5, "1.380")},
        RowCase{"CommaWherePointIsWanted", WithColumn(5, "1,38")},
        RowCase{"SixteenSignificantDigits", WithColumn(6, "0.3450000000000011")},
        // The log writes one digit before the separator whenever an exponent follows.
        RowCase{"TwoDigitMantissa", WithColumn(6, "63.9015279888522E-06")},
        RowCase{"ZeroMantissa", WithColumn(6, "0.639015279888522E-04")},
        RowCase{"LowercaseExponent", WithColumn(6, "6.39015279888522e-05")},
        RowCase{"OneDigitExponent", WithColumn(6, "6.39015279888522E-5")},
        RowCase{"UnsignedExponent", WithColumn(6, "6.39015279888522E05")},
        RowCase{"ExponentWherePlainServes", WithColumn(5, "1.38E+00")},
        RowCase{"PlainWhereExponentIsDue", WithColumn(6, "0.0000639015279888522")},
        RowCase{"PlainFromTenToTheFifteen", WithColumn(5, "1000000000000000")},
        RowCase{"Tab", WithColumn(1, "\t0")},
        RowCase{"LeadingBlank", " " + support::DefaultFirstRow()},
        RowCase{"UppercaseInfinity", WithColumn(1, "INF")},
        RowCase{"WindowsInfinity", WithColumn(6, "1.#INF")},
        RowCase{"NoDigitAfterPoint", WithColumn(5, "1.")},
        RowCase{"NoDigitBeforePoint", WithColumn(6, ".345")},
        RowCase{"ExponentInWholeColumn", WithColumn(8, "2E+00")}),
    kName);

// The default first row written with a comma passes when the separator is a comma. The same row
// written with a point fails under that separator.
TEST(RowGrammar, UsesTheSeparatorItIsGiven) {
    EXPECT_EQ(RowProblem(support::DefaultFirstRow(","), ",", 1), "");
    EXPECT_NE(RowProblem(support::DefaultFirstRow("."), ",", 1), "");
}

TEST(LogGrammar, WantsConsecutiveSecondsDownToTheFirst) {
    // The rows come oldest first, and LogText writes them newest first, as the accepted log and
    // the rejected oldest-first pair below show.
    const std::vector<std::string> rows = support::FlightRows(3);
    EXPECT_EQ(LogProblem("", "."), "");
    EXPECT_EQ(LogProblem(LogText(rows), "."), "");
    // Seconds 2 and 3 alone would have to be numbered 2 and 1.
    EXPECT_NE(LogProblem(LogText(std::span(rows).last(2)), "."), "");  // 000001 missing
    EXPECT_NE(LogProblem(rows[0], "."), "");                           // no CR LF at the end
    // This is the row of second 2 twice, so the lower copy should read 000001.
    EXPECT_NE(LogProblem(rows[1] + "\r\n" + rows[1] + "\r\n", "."), "");
    EXPECT_NE(LogProblem(rows[0] + "\r\n" + rows[1] + "\r\n", "."), "");      // oldest first
    EXPECT_NE(LogProblem(rows[1] + "\n" + rows[0] + "\r\n", "."), "");        // a bare line feed
    // The empty line becomes an empty row, which does not have nine columns.
    EXPECT_NE(LogProblem(rows[1] + "\r\n\r\n" + rows[0] + "\r\n", "."), "");  // an empty line
}

// The row is compared with the values it was formatted from, not only with its form.
TEST(RowValues, AreReadBackAgainstTheState) {
    FlightState state;
    korvella::SetUp(state, kDefaultInputs);
    const StepResult step = AdvanceOneSecond(state);
    const std::string row = FormatLogRow(state, step.Vh(), ".");
    EXPECT_EQ(support::RowValueProblem(row, state, step.Vh(), "."), "");
    EXPECT_NE(support::RowValueProblem(row, state, step.Vh() + 1, "."), "");
    // Copying the whole state means only Vv differs from what the row shows.
    FlightState moved = state;
    moved.Vv *= 1 + 1e-12;  // beyond the 15 digits the column shows
    EXPECT_NE(support::RowValueProblem(row, moved, step.Vh(), "."), "");
}

}  // namespace
}  // namespace korvella
