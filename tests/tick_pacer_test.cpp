// How many seconds a timer event stands for, when events come on time, late, early or after a
// long stall.
#include "tick_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvella {
namespace {

using namespace std::chrono_literals;
using Clock = TickPacer::Clock;

struct PaceCase {
    const char* name;
    long long periodMs;
    std::vector<long long> eventsUs;  // event times after the first one, microseconds
    std::vector<int> due;             // seconds due at each event, the first included
};
void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << c.name;
}

class Pacing : public testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, CountsTheSecondsDue) {
    const PaceCase& c = GetParam();
    TickPacer pacer;
    const Clock::time_point t0 = Clock::now();
    std::vector<int> got{pacer.Due(t0, std::chrono::milliseconds(c.periodMs))};
    for (const long long us : c.eventsUs) {
        got.push_back(
            pacer.Due(t0 + std::chrono::microseconds(us), std::chrono::milliseconds(c.periodMs)));
    }
    EXPECT_EQ(got, c.due);
}

INSTANTIATE_TEST_SUITE_P(
    Events, Pacing,
    testing::Values(PaceCase{"OnTime", 1, {1000, 2000, 3000}, {1, 1, 1, 1}},
                    PaceCase{"JitterBothWays", 10, {9600, 20400, 29700}, {1, 1, 1, 1}},
                    PaceCase{"LateByThree", 1, {1000, 5000}, {1, 1, 4}},
                    PaceCase{"EarlyEventWaits", 10, {4000, 10000}, {1, 0, 1}},
                    PaceCase{"StallCappedAndForgotten",
                             1,
                             {1000, 500000, 501000},
                             {1, 1, TickPacer::kMaxBurst, 1}},
                    PaceCase{"ZeroPeriod", 0, {1000}, {0, 0}}),
    [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

TEST(TickPacer, RearmStartsANewSchedule) {
    TickPacer pacer;
    const Clock::time_point t0 = Clock::now();
    EXPECT_EQ(pacer.Due(t0, 1ms), 1);
    pacer.Rearm();
    // Long after: without the rearm this would be a burst.
    EXPECT_EQ(pacer.Due(t0 + 40ms, 1ms), 1);
    EXPECT_EQ(pacer.Due(t0 + 41ms, 1ms), 1);
}

}  // namespace
}  // namespace korvella
