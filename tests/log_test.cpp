// Row text, counter, number forms, header and the newest-first log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flight_csv.h"
#include "flight_log.h"
#include "model_flight.h"

namespace korvella {
namespace {

// Decimal separators are passed as text, so one may be longer than a byte.
constexpr std::string_view kPoint = ".";
constexpr std::string_view kComma = ",";

struct TextCase {
    const char* name;
    double value;
    const char* text;
};
// Prints only the case name in failure messages.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}
// Uses each case's name as its test name.
std::string CaseName(const testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

// The counter is zero-padded to six digits. The cases stop at 32767.
class CounterTextTest : public testing::TestWithParam<std::pair<int, const char*>> {};
TEST_P(CounterTextTest, HasSixDigits) {
    EXPECT_EQ(CounterText(GetParam().first), GetParam().second);
}
INSTANTIATE_TEST_SUITE_P(Prefixes, CounterTextTest,
                         testing::Values(std::pair{1, "000001"}, std::pair{9, "000009"},
                                         std::pair{10, "000010"}, std::pair{99, "000099"},
                                         std::pair{100, "000100"}, std::pair{999, "000999"},
                                         std::pair{1000, "001000"}, std::pair{9999, "009999"},
                                         std::pair{10000, "010000"}, std::pair{32767, "032767"}));

class WholeNumberTest : public testing::TestWithParam<TextCase> {};
// The value is rounded down and then written as the exact integer the double holds, with no
// exponent. So -0.2 gives -1, -0.0 gives "0", and -1e23 shows the digits of the nearest double
// rather than a 1 followed by zeros.
TEST_P(WholeNumberTest, RoundsTowardMinusInfinityAndWritesEveryDigit) {
    EXPECT_EQ(WholeNumberText(GetParam().value), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Values, WholeNumberTest,
    testing::Values(TextCase{"Zero", 0.0, "0"}, TextCase{"NegativeZero", -0.0, "0"},
                    TextCase{"DownFromFraction", 2.9, "2"}, TextCase{"NegativeHalf", -0.5, "-1"},
                    TextCase{"SmallNegative", -0.2, "-1"},
                    TextCase{"Pressure", 101320.85403517017, "101320"},
                    TextCase{"BeyondInt32", 3e9 + 0.5, "3000000000"},
                    TextCase{"BeyondInt64", 1e20, "100000000000000000000"},
                    // 2^70 has no short decimal form: every digit of the exact value.
                    TextCase{"ExactPowerOfTwo", 1180591620717411303424.0, "1180591620717411303424"},
                    TextCase{"NegativeHuge", -1e23, "-99999999999999991611392"}),
    CaseName);

// The largest finite double has 309 integer digits, and the minus sign makes 310 characters.
TEST(WholeNumberText, LargestDoubleHasAll309Digits) {
    const std::string text = WholeNumberText(-1.7976931348623157e308);
    EXPECT_EQ(text.size(), 310u);
    EXPECT_EQ(text.substr(0, 8), "-1797693");
}

class GeneralNumberTest : public testing::TestWithParam<TextCase> {};
// Values are rounded to 15 significant digits and trailing zeros are dropped, so
// 0.34500000000000086 becomes 0.345000000000001. Below 0.0001 in size, or from 1e15 up, the text
// switches to an E form with a signed exponent of at least two digits.
TEST_P(GeneralNumberTest, FifteenSignificantDigits) {
    EXPECT_EQ(GeneralNumberText(GetParam().value, kPoint), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Values, GeneralNumberTest,
    testing::Values(TextCase{"FirstLift", 1.3800000000000034, "1.38"},
                    TextCase{"FirstVerticalSpeed", 0.34500000000000086, "0.345000000000001"},
                    TextCase{"WholeLift", 2.0, "2"}, TextCase{"Zero", 0.0, "0"},
                    TextCase{"NegativeZero", -0.0, "0"},
                    TextCase{"Negative", -25.4100137853724, "-25.4100137853724"},
                    TextCase{"TenThousandth", 0.0001, "0.0001"},
                    TextCase{"BelowTenThousandth", -6.39015279888522e-05, "-6.39015279888522E-05"},
                    TextCase{"Tiny", 5e-324, "4.94065645841247E-324"},
                    TextCase{"LargestWithoutExponent", 999999999999999.0, "999999999999999"},
                    TextCase{"FromTenToTheFifteen", 1e15, "1E+15"},
                    TextCase{"Huge", -1.23456789012345e200, "-1.23456789012345E+200"}),
    CaseName);

// The separator replaces the point in both plain and E forms, and a whole value has none. It may
// be a multi-byte character such as U+066B.
TEST(GeneralNumberText, UsesTheGivenDecimalSeparatorEverywhere) {
    EXPECT_EQ(GeneralNumberText(0.34500000000000086, kComma), "0,345000000000001");
    EXPECT_EQ(GeneralNumberText(-6.39015279888522e-05, kComma), "-6,39015279888522E-05");
    EXPECT_EQ(GeneralNumberText(2.0, kComma), "2");
    EXPECT_EQ(GeneralNumberText(1.5, "\u066b"), "1\u066b5");
}

// Counts code points of UTF-8 text.
std::size_t CodePoints(std::string_view text) {
    std::size_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), one per code point. For
    // example, "Па" is four bytes and counts 2.
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The header is checked in code points, not bytes, because its Cyrillic letters take two bytes
// each in UTF-8.
TEST(LogHeader, IsTheFixedLineLetterForLetter) {
    EXPECT_EQ(CodePoints(kLogHeader), 124u);
    const std::string expected =
        "\u0412\u0440\u0435\u043c\u044f,\u0441" + std::string(3, ' ') +  // Время,с
        "h,\u043c" + std::string(6, ' ') +                               // h,м
        "P,\u041f\u0430" + std::string(6, ' ') +                         // P,Па
        "\u0422,\u0421" + std::string(5, ' ') +                          // Т,С (Cyrillic)
        "V,\u043b" + std::string(8, ' ') +                               // V,л
        "\u0422\u044f\u0433\u0430,\u0433" + std::string(27, ' ') +       // Тяга,г
        "Vv,\u043c/c" + std::string(25, ' ') +                           // Latin c
        "Vh,\u043c/c" + std::string(3, ' ') +                            // Latin c
        "S,\u043c";
    EXPECT_EQ(kLogHeader, expected);
}

// Besides returning the row, FormatLogRow stores it in s.result and the six-digit counter in
// s.tekstr. Formatting again with a comma must match the support row for that separator.
TEST(FormatLogRow, FirstSecondOfTheDefaultFlight) {
    FlightState s;
    korvella::SetUp(s, kDefaultInputs);
    const StepResult step = AdvanceOneSecond(s);
    ASSERT_TRUE(step.advanced());
    const std::string row = FormatLogRow(s, step.Vh(), kPoint);
    EXPECT_EQ(row, support::DefaultFirstRow(kPoint));
    EXPECT_EQ(s.result, row);
    EXPECT_EQ(s.tekstr, "000001");
    EXPECT_EQ(FormatLogRow(s, step.Vh(), kComma), support::DefaultFirstRow(kComma));
}

// Whole columns round down: h -0.2 becomes -1, P2 99999.99 becomes 99999, and V2 0.0249999 becomes
// 24 litres. The kelvin temperature just below 273 shows as -1. Lift 2 is written with no
// separator, and Vv uses the general form. In this row every column is set off by six spaces.
TEST(FormatLogRow, ColumnsRoundDownAndKeepWholeLiftWithoutSeparator) {
    FlightState s;
    s.tek = 12;
    s.h = -0.2;
    s.P2 = 99999.99;
    s.T2 = 272.9;  // a little below 273 K
    s.V2 = 0.0249999;
    s.FL = 2;
    s.Vv = -0.5;
    s.s1 = 1e20;
    EXPECT_EQ(FormatLogRow(s, -0.5, kComma),
              "000012      -1      99999      -1      24      2      -0,5      -1      "
              "100000000000000000000");
}

// Rows come out newest first, each ending in CRLF, with an optional header line on top. Any
// earlier field text is added after the rows unchanged, with no line ending of its own.
TEST(LogText, NewestRowFirstEachFollowedByCrLf) {
    const std::vector<std::string> rows{"row1", "row2"};
    EXPECT_EQ(LogText({}), "");
    EXPECT_EQ(LogText(std::span(rows).first(1)), "row1\r\n");
    EXPECT_EQ(LogText(rows), "row2\r\nrow1\r\n");
    EXPECT_EQ(LogText(rows, kLogHeader), std::string(kLogHeader) + "\r\nrow2\r\nrow1\r\n");
    // What stood in the log field before the rows stays below them, as it was.
    EXPECT_EQ(LogText(std::span(rows).last(1), std::nullopt, "typed by the user"),
              "row2\r\ntyped by the user");
    // An empty header is still a line of its own.
    EXPECT_EQ(LogText({}, "", "log"), "\r\nlog");
}

// A field is quoted only when it holds its line's separator, a quote or a line break.
TEST(AppendQuotedField, QuotesOnlyWhatWouldSplitTheLine) {
    // A field, the separator of its line, and the text expected to be appended.
    const struct {
        std::string_view field;
        char separator;
        std::string_view written;
    } cases[] = {
        {"plain", ',', "plain"},
        {"a,b", ',', "\"a,b\""},
        {"a,b", '\t', "a,b"},
        {"a\tb", '\t', "\"a\tb\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\nlines", ',', "\"two\nlines\""},
        {"", ',', ""},
    };
    // Output starts with ">" to show that the field is appended, not written over. An inner quote
    // is doubled inside the quotes that wrap the field.
    for (const auto& c : cases) {
        std::string out = ">";
        AppendQuotedField(out, c.field, c.separator);
        EXPECT_EQ(out, ">" + std::string(c.written)) << c.field;
    }
}

}  // namespace
}  // namespace korvella
