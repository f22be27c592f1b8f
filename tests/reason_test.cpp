// A reason's wording: values go in once, where their number stands, and are never read again.
#include "reason.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvella {
namespace {

struct SubstituteCase {
    const char* pattern;
    std::vector<std::string> values;
    const char* expected;
};

class SubstituteTest : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(SubstituteTest, PutsEachValueWhereItsNumberStands) {
    const SubstituteCase& c = GetParam();
    EXPECT_EQ(Substitute(c.pattern, c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, SubstituteTest,
    ::testing::Values(SubstituteCase{"line %1: %2", {"3", "bad"}, "line 3: bad"},
                      SubstituteCase{"%2 before %1", {"a", "b"}, "b before a"},
                      // A value holding a placeholder is text, not a pattern.
                      SubstituteCase{"%1 and %2", {"%2", "x"}, "%2 and x"},
                      SubstituteCase{"100% of %1", {"it"}, "100% of it"},
                      SubstituteCase{"%1%", {"5"}, "5%"},
                      // A number with no value stays, so a missing value shows rather than hides.
                      SubstituteCase{"%1 %3", {"a"}, "a %3"},
                      SubstituteCase{"строка %1", {"7"}, "строка 7"}));

TEST(ReasonTest, EnglishOfAKindAndItsValues) {
    static constexpr ReasonKind kTooLong{"line %1 is longer than %2 bytes",
                                         "строка %1 длиннее %2 байт"};
    const Reason reason{kTooLong, {"12", "4096"}};
    EXPECT_TRUE(reason);
    EXPECT_EQ(reason.English(), "line 12 is longer than 4096 bytes");
    EXPECT_FALSE(Reason{});
    EXPECT_EQ(Reason{}.English(), "");
}

}  // namespace
}  // namespace korvella
