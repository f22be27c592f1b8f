// The lenient launch-field reader and the strict tick-duration reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "readers.h"

namespace korvella {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();

struct NumberCase {
    const char* name;
    std::string text;
    double value;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsTheLongestLeadingNumber) {
    const double got = ReadNumber(GetParam().text);
    EXPECT_EQ(got, GetParam().value);
    EXPECT_EQ(std::signbit(got), std::signbit(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberTest,
    testing::Values(
        NumberCase{"Plain", "0.025", 0.025}, NumberCase{"UnitAfter", "20 \u0433", 20},
        NumberCase{"CommaEnds", "0,025", 0}, NumberCase{"BlanksBetweenDigits", "1 000", 1000},
        NumberCase{"Letters", "abc", 0}, NumberCase{"Empty", "", 0},
        NumberCase{"LeadingBlank", " 7", 7}, NumberCase{"TrailingBlank", "7 ", 7},
        NumberCase{"Negative", "-2", -2}, NumberCase{"Exponent", "1.38E-3", 0.00138},
        NumberCase{"LowerExponent", "2.5e2", 250}, NumberCase{"PointOnly", ".", 0},
        NumberCase{"FractionOnly", ".5", 0.5}, NumberCase{"PointAfter", "5.", 5},
        NumberCase{"PlusSign", "+3", 3}, NumberCase{"SignOnly", "-", 0},
        NumberCase{"DoubleSign", "--1", 0}, NumberCase{"ExponentWithoutDigits", "1e", 1},
        NumberCase{"ExponentSignWithoutDigits", "1e+", 1},
        NumberCase{"StopsAtLetter", "2e3x5", 2000}, NumberCase{"SecondPoint", "1.2.3", 1.2},
        NumberCase{"TabsAndLineFeeds", "\t1\n2 3\t", 123},
        NumberCase{"BlanksInsideExponent", "1 e - 2", 0.01},
        NumberCase{"CarriageReturnEnds", "1\r2", 1},
        NumberCase{"NoBreakSpaceEnds", "1\u00a0000", 1},
        NumberCase{"HexForm", "&H7FFF", 0}, NumberCase{"OctalForm", "&O17", 0},
        NumberCase{"Overflow", "1e400", kMax}, NumberCase{"NegativeOverflow", "-1e400", -kMax},
        NumberCase{"HugeExponent", "1e999999999999999999", kMax},
        NumberCase{"Underflow", "1e-400", 0.0}, NumberCase{"NegativeUnderflow", "-1e-400", -0.0},
        NumberCase{"ManyDigits", std::string(400, '9'), kMax},
        // Too small despite a positive exponent, too large despite a negative one.
        NumberCase{"UnderflowWithPositiveExponent", "0." + std::string(400, '0') + "1e5", 0.0},
        NumberCase{"OverflowWithNegativeExponent", "1" + std::string(400, '0') + "e-50", kMax},
        NumberCase{"ZerosThenBigExponent", "0." + std::string(100, '0') + "1e150", 1e49},
        NumberCase{"LargestDouble", "1.7976931348623157e308", kMax},
        NumberCase{"Subnormal", "5e-324", 5e-324}, NumberCase{"NegativeZero", "-0", -0.0}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(ReadNumber, InvalidUtf8AndControlCharactersReadAsNoNumber) {
    EXPECT_EQ(ReadNumber("\xff\xfe"), 0);
    EXPECT_EQ(ReadNumber(std::string("\0 12", 4)), 0);
    EXPECT_EQ(ReadNumber("12\xff"), 12);
}

struct WholeCase {
    const char* name;
    const char* text;
    std::optional<int> value;
};
void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }
std::string WholeName(const testing::TestParamInfo<WholeCase>& info) { return info.param.name; }

const NumberFormat kEnglish{".", ",", "-", "+"};
const NumberFormat kRussian{",", "\u00a0", "-", "+"};

class ReadWholeEnglish : public testing::TestWithParam<WholeCase> {};
TEST_P(ReadWholeEnglish, ReadsWholeTextRoundingHalfToEven) {
    const auto got = ReadWholeNumber(GetParam().text, kEnglish);
    ASSERT_EQ(got.has_value(), GetParam().value.has_value());
    if (got) {
        EXPECT_EQ(*got, *GetParam().value);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadWholeEnglish,
    testing::Values(WholeCase{"Thousand", "1000", 1000}, WholeCase{"Default", "250", 250},
                    WholeCase{"Zero", "0", 0}, WholeCase{"Blanks", "  12 ", 12},
                    WholeCase{"TabAround", "\t12", {}}, WholeCase{"LineEndAfter", "25\r\n", {}},
                    WholeCase{"HalfDownToEven", "2.5", 2}, WholeCase{"HalfUpToEven", "3.5", 4},
                    WholeCase{"NegativeHalf", "-2.5", -2}, WholeCase{"AboveHalf", "2.51", 3},
                    WholeCase{"Largest", "32767", 32767}, WholeCase{"TooLarge", "32768", {}},
                    WholeCase{"Smallest", "-32768", -32768}, WholeCase{"TooSmall", "-32769", {}},
                    WholeCase{"RoundsOutOfRange", "32767.5", {}},
                    WholeCase{"RoundsIntoRange", "-32768.5", -32768},
                    WholeCase{"Empty", "", {}}, WholeCase{"BlanksOnly", "   ", {}},
                    WholeCase{"SignOnly", "-", {}}, WholeCase{"Letters", "abc", {}},
                    WholeCase{"TrailingLetter", "12a", {}}, WholeCase{"InnerBlank", "1 000", {}},
                    WholeCase{"Grouped", "1,000", 1000}, WholeCase{"BadGroup", "1,00", {}},
                    WholeCase{"Exponent", "1e3", 1000}, WholeCase{"HugeExponent", "1e9", {}},
                    WholeCase{"Overflow", "1e400", {}}, WholeCase{"PointOnly", ".", {}},
                    WholeCase{"FractionOnly", ".5", 0}, WholeCase{"Plus", "+7", 7},
                    WholeCase{"CommaDecimal", "2,5", {}}, WholeCase{"HexForm", "&H10", {}}),
    WholeName);

class ReadWholeRussian : public testing::TestWithParam<WholeCase> {};
TEST_P(ReadWholeRussian, ReadsTheLocalesSeparators) {
    const auto got = ReadWholeNumber(GetParam().text, kRussian);
    ASSERT_EQ(got.has_value(), GetParam().value.has_value());
    if (got) {
        EXPECT_EQ(*got, *GetParam().value);
    }
}
INSTANTIATE_TEST_SUITE_P(Texts, ReadWholeRussian,
                         testing::Values(WholeCase{"CommaHalf", "2,5", 2},
                                         WholeCase{"CommaHalfUp", "3,5", 4},
                                         WholeCase{"PointIsForeign", "2.5", {}},
                                         WholeCase{"GroupedWithNoBreakSpace", "1\u00a0000", 1000},
                                         WholeCase{"Plain", "1000", 1000}),
                         WholeName);

TEST(ReadWholeNumber, AcceptsTheLocalesOwnMinusSign) {
    const NumberFormat unicodeMinus{",", "\u00a0", "\u2212", "+"};
    EXPECT_EQ(ReadWholeNumber("\u22125", unicodeMinus), std::optional<std::int16_t>(-5));
    EXPECT_EQ(ReadWholeNumber("-5", unicodeMinus), std::optional<std::int16_t>(-5));
}

}  // namespace
}  // namespace korvella
