// The lenient launch-field reader, the strict tick-duration reader, and the strict readers of
// the programs' options.
#include "readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace korvella {
namespace {

// The value that overflowing texts saturate to in ReadNumber, and the largest finite double that
// ReadStrictNumber still accepts.
constexpr double kMax = std::numeric_limits<double>::max();

struct NumberCase {
    const char* name;
    // The text given to ReadNumber, as UTF-8 bytes.
    std::string text;
    double value;
};
// Makes gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsTheLongestLeadingNumber) {
    const double got = ReadNumber(GetParam().text);
    // Doubles are compared exactly here. Because -0.0 == 0.0, the signbit check is what tells
    // NegativeUnderflow's -0.0 and NegativeZero apart from plain zero.
    EXPECT_EQ(got, GetParam().value);
    EXPECT_EQ(std::signbit(got), std::signbit(GetParam().value));
}

// Read from the cases below, ReadNumber skips blanks, tabs and line feeds even between digits and
// around the exponent: "1 e - 2" reads as 0.01. A comma, a carriage return or a no-break space
// ends the number, and an exponent with no digits is dropped, so "1e+" reads as 1. Overflow
// saturates to ±kMax and underflow gives a zero with its sign. Size follows the digits and the
// exponent together: "0." followed by 100 zeros, then "1e150", is 1e-101 × 1e150 = 1e49.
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
        NumberCase{"NoBreakSpaceEnds", "1\u00a0000", 1}, NumberCase{"HexForm", "&H7FFF", 0},
        NumberCase{"OctalForm", "&O17", 0}, NumberCase{"Overflow", "1e400", kMax},
        NumberCase{"NegativeOverflow", "-1e400", -kMax},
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
    // The string is built with an explicit length of 4 so that it keeps the NUL and the bytes
    // after it; a plain literal would end at the NUL. The NUL comes first, so there is no number
    // to read.
    EXPECT_EQ(ReadNumber(std::string("\0 12", 4)), 0);
    // Reading stops at the invalid byte, and the digits before it still count.
    EXPECT_EQ(ReadNumber("12\xff"), 12);
}

const NumberFormat kEnglish{".", ",", "-", "+"};
// As the cases use them: the decimal separator first, then the group separator. The Russian format
// has a comma decimal and groups with a no-break space.
const NumberFormat kRussian{",", "\u00a0", "-", "+"};

struct WholeCase {
    const char* name;
    const NumberFormat* format;
    const char* text;
    // nullopt means the reader must refuse the text.
    std::optional<int> value;
};
void PrintTo(const WholeCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadWhole : public testing::TestWithParam<WholeCase> {};
TEST_P(ReadWhole, ReadsTheWholeTextInItsFormatRoundingHalfToEven) {
    const auto got = ReadWholeNumber(GetParam().text, *GetParam().format);
    // ASSERT stops the case when accepted and refused differ, before the expected value is
    // dereferenced.
    ASSERT_EQ(got.has_value(), GetParam().value.has_value());
    if (got) {
        EXPECT_EQ(*got, *GetParam().value);
    }
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadWhole,
    testing::Values(
        WholeCase{"Thousand", &kEnglish, "1000", 1000},
        WholeCase{"Default", &kEnglish, "250", 250},
        WholeCase{"Zero", &kEnglish, "0", 0},
        WholeCase{"Blanks", &kEnglish, "  12 ", 12},
        WholeCase{"TabAround", &kEnglish, "\t12", {}},
        WholeCase{"LineEndAfter", &kEnglish, "25\r\n", {}},
        WholeCase{"HalfDownToEven", &kEnglish, "2.5", 2},
        WholeCase{"HalfUpToEven", &kEnglish, "3.5", 4},
        WholeCase{"NegativeHalf", &kEnglish, "-2.5", -2},
        WholeCase{"AboveHalf", &kEnglish, "2.51", 3},
        WholeCase{"Largest", &kEnglish, "32767", 32767},
        WholeCase{"TooLarge", &kEnglish, "32768", {}},
        WholeCase{"Smallest", &kEnglish, "-32768", -32768},
        WholeCase{"TooSmall", &kEnglish, "-32769", {}},
        WholeCase{"RoundsOutOfRange", &kEnglish, "32767.5", {}},
        WholeCase{"RoundsIntoRange", &kEnglish, "-32768.5", -32768},
        WholeCase{"Empty", &kEnglish, "", {}},
        WholeCase{"BlanksOnly", &kEnglish, "   ", {}},
        WholeCase{"SignOnly", &kEnglish, "-", {}},
        WholeCase{"Letters", &kEnglish, "abc", {}},
        WholeCase{"TrailingLetter", &kEnglish, "12a", {}},
        WholeCase{"InnerBlank", &kEnglish, "1 000", {}},
        WholeCase{"Grouped", &kEnglish, "1,000", 1000},
        WholeCase{"BadGroup", &kEnglish, "1,00", {}},
        WholeCase{"Exponent", &kEnglish, "1e3", 1000},
        WholeCase{"HugeExponent", &kEnglish, "1e9", {}},
        WholeCase{"Overflow", &kEnglish, "1e400", {}},
        WholeCase{"PointOnly", &kEnglish, ".", {}},
        WholeCase{"FractionOnly", &kEnglish, ".5", 0},
        WholeCase{"Plus", &kEnglish, "+7", 7},
        WholeCase{"CommaDecimal", &kEnglish, "2,5", {}},
        WholeCase{"HexForm", &kEnglish, "&H10", {}},
        WholeCase{"RussianCommaHalf", &kRussian, "2,5", 2},
        WholeCase{"RussianCommaHalfUp", &kRussian, "3,5", 4},
        WholeCase{"RussianPointIsForeign", &kRussian, "2.5", {}},
        WholeCase{"RussianGroupedWithNoBreakSpace", &kRussian, "1\u00a0000", 1000},
        WholeCase{"RussianPlain", &kRussian, "1000", 1000}),
    [](const testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(ReadWholeNumber, AcceptsTheLocalesOwnMinusSign) {
    const NumberFormat unicodeMinus{",", "\u00a0", "\u2212", "+"};
    // With a format whose minus sign is U+2212, that sign is read as minus, and so is the ASCII
    // hyphen on the next line.
    EXPECT_EQ(ReadWholeNumber("\u22125", unicodeMinus), std::optional<std::int16_t>(-5));
    EXPECT_EQ(ReadWholeNumber("-5", unicodeMinus), std::optional<std::int16_t>(-5));
}

// An option's number is the whole text in the one C form, finite: what the window's fields
// would read leniently or saturate is refused here.
struct StrictCase {
    const char* name;
    std::string text;
    // The exact value expected, or nullopt for a refusal.
    std::optional<double> value;
};
void PrintTo(const StrictCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadStrictNumberTest : public testing::TestWithParam<StrictCase> {};

TEST_P(ReadStrictNumberTest, TakesTheWholeTextOrNothing) {
    // Compares the optionals exactly, both in whether they hold a value and in the value itself.
    EXPECT_EQ(ReadStrictNumber(GetParam().text), GetParam().value);
}

// Only the whole text in C form is accepted. A leading blank, a plus sign, a decimal comma, inf,
// nan and a unit after the number are all refused. 1e309 is refused rather than saturated.
INSTANTIATE_TEST_SUITE_P(Texts, ReadStrictNumberTest,
                         testing::Values(StrictCase{"exponent", "1e6", 1e6},
                                         StrictCase{"negative", "-2.5", -2.5},
                                         StrictCase{"largest", "1.7976931348623157e308", kMax},
                                         StrictCase{"beyond_a_double", "1e309", std::nullopt},
                                         StrictCase{"infinity", "inf", std::nullopt},
                                         StrictCase{"not_a_number", "nan", std::nullopt},
                                         StrictCase{"trailing_unit", "20g", std::nullopt},
                                         StrictCase{"leading_blank", " 20", std::nullopt},
                                         StrictCase{"plus_sign", "+1", std::nullopt},
                                         StrictCase{"decimal_comma", "0,5", std::nullopt},
                                         StrictCase{"empty", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused number is told apart by its size, so that a message can say "too near zero" rather
// than "not a number"; the size is judged by the first digit that is not zero and the exponent.
struct RangeCase {
    const char* name;
    std::string text;
    // Which way the text lies outside the double range, or kNo.
    NumberRange range;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class StrictNumberRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(StrictNumberRangeTest, TellsTooLargeFromTooSmall) {
    EXPECT_EQ(StrictNumberOutOfRange(GetParam().text), GetParam().range);
}

// "2e-324" lies below the least subnormal and is too small. "0e999999" is never out of range,
// because a zero has no nonzero digit. Texts that are not a number at all, such as nan, trailing
// text or an empty string, give kNo rather than a size.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictNumberRangeTest,
    testing::Values(RangeCase{"underflow", "1e-400", NumberRange::kTooSmall},
                    RangeCase{"negative_underflow", "-2.5e-330", NumberRange::kTooSmall},
                    RangeCase{"below_the_least_subnormal", "2e-324", NumberRange::kTooSmall},
                    RangeCase{"huge_negative_exponent", "1e-99999999999999999999",
                              NumberRange::kTooSmall},
                    RangeCase{"small_despite_positive_exponent",
                              "0." + std::string(400, '0') + "1e5", NumberRange::kTooSmall},
                    RangeCase{"overflow", "1e309", NumberRange::kTooLarge},
                    RangeCase{"negative_overflow", "-1.5e309", NumberRange::kTooLarge},
                    RangeCase{"large_despite_negative_exponent",
                              "1" + std::string(400, '0') + "e-50", NumberRange::kTooLarge},
                    RangeCase{"subnormal_reads", "5e-324", NumberRange::kNo},
                    RangeCase{"zero_with_huge_exponent", "0e999999", NumberRange::kNo},
                    RangeCase{"not_a_number", "nan", NumberRange::kNo},
                    RangeCase{"trailing_text", "1e-400x", NumberRange::kNo},
                    RangeCase{"empty", "", NumberRange::kNo}),
    [](const auto& info) { return std::string(info.param.name); });

// The bounds are inclusive and share the type of the result. At 1 to 1024, the value 1024 is
// accepted while 1025 and 0 are refused.
TEST(ReadStrictWhole, TakesTheWholeTextWithinItsRange) {
    EXPECT_EQ(ReadStrictWhole("1024", 1, 1024), std::optional<int>(1024));
    EXPECT_EQ(ReadStrictWhole("1025", 1, 1024), std::nullopt);
    EXPECT_EQ(ReadStrictWhole("0", 1, 1024), std::nullopt);
    // A decimal point is not part of a whole number, so "2.0" is refused even though it equals 2.
    EXPECT_EQ(ReadStrictWhole("2.0", 1, 1024), std::nullopt);
    EXPECT_EQ(ReadStrictWhole("-1", 0LL, 10LL), std::nullopt);
    // The largest 64-bit unsigned value is read without loss, and one beyond it is refused rather
    // than wrapped around.
    EXPECT_EQ(ReadStrictWhole("18446744073709551615", std::uint64_t{0}, ~std::uint64_t{0}),
              std::optional<std::uint64_t>(~std::uint64_t{0}));
    EXPECT_EQ(ReadStrictWhole("18446744073709551616", std::uint64_t{0}, ~std::uint64_t{0}),
              std::nullopt);
}

}  // namespace
}  // namespace korvella
