// What the plot draws of a dense series: every pixel column's extremes, in key order, about one
// point per column where the line is smooth, and gaps kept as gaps.
#include "thinned_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using korvella::PixelScale;
using korvella::ThinToPixels;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An 800-pixel-wide plot over [0, seconds] and 500 pixels over [low, high].
PixelScale Scale(double seconds, double low, double high) {
    return {0, 800 / seconds, 500 / (high - low)};
}

std::vector<QCPGraphData> Series(int seconds, double (*value)(int)) {
    std::vector<QCPGraphData> points;
    for (int s = 0; s <= seconds; ++s) points.emplace_back(s, value(s));
    return points;
}

// How far, in pixels, `point` lies from the drawn line: the distance to the nearest of the
// segments around its key.
double PixelsFromLine(const QCPGraphData& point, const QVector<QCPGraphData>& line,
                      const PixelScale& scale) {
    const auto at = std::ranges::lower_bound(line, point.key, {}, &QCPGraphData::key);
    const qsizetype centre = at - line.begin();
    double nearest = std::numeric_limits<double>::infinity();
    const double px = point.key * scale.keyPixels;
    const double py = point.value * scale.valuePixels;
    for (qsizetype i = std::max<qsizetype>(0, centre - 3); i + 1 < line.size() && i <= centre + 2;
         ++i) {
        const double ax = line[i].key * scale.keyPixels, ay = line[i].value * scale.valuePixels;
        const double bx = line[i + 1].key * scale.keyPixels;
        const double by = line[i + 1].value * scale.valuePixels;
        const double dx = bx - ax, dy = by - ay;
        const double share =
            std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(px - ax - share * dx, py - ay - share * dy));
    }
    return nearest;
}

struct ThinCase {
    std::string name;
    int seconds;
    double (*value)(int);
    double low, high;
    int mostPoints;  // what the thinned line may keep at most
};

void PrintTo(const ThinCase& c, std::ostream* os) {
    *os << c.name;
}

class ThinToPixelsTest : public testing::TestWithParam<ThinCase> {};

TEST_P(ThinToPixelsTest, DrawsTheSeriesToWithinAPixelAndAHalf) {
    const ThinCase& c = GetParam();
    const std::vector<QCPGraphData> points = Series(c.seconds, c.value);
    const PixelScale scale = Scale(c.seconds, c.low, c.high);
    const QVector<QCPGraphData> thinned = ThinToPixels(points, scale);

    EXPECT_LE(thinned.size(), c.mostPoints);
    EXPECT_TRUE(std::ranges::is_sorted(thinned, {}, &QCPGraphData::key));
    // The line ends where the series ends.
    ASSERT_FALSE(thinned.isEmpty());
    EXPECT_EQ(thinned.front().key, points.front().key);
    EXPECT_EQ(thinned.back().key, points.back().key);
    // Every kept point is a point of the series, and every point of the series lies on the
    // drawn line to within its pixel column's width and half a pixel more.
    for (const QCPGraphData& p : thinned) {
        const int s = static_cast<int>(p.key);
        ASSERT_EQ(p.key, s);
        ASSERT_EQ(p.value, points[static_cast<std::size_t>(s)].value);
    }
    for (const QCPGraphData& p : points) {
        ASSERT_LE(PixelsFromLine(p, thinned, scale), 1.5) << "second " << p.key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Series, ThinToPixelsTest,
    testing::Values(
        // A whole flight's smooth rise and fall: straight stretches of many columns, where
        // QCustomPlot's own sampling keeps two to four points in every column.
        ThinCase{"smooth_whole_flight", 32767,
                 [](int s) { return 360 * std::sin(s * 3.14159 / 32767); }, 0, 380, 400},
        // A single second far above the rest must still show.
        ThinCase{"one_spike", 32767, [](int s) { return s == 20001 ? 1000.0 : 1.0; }, 0, 1000, 820},
        // Noise filling every column from top to bottom: four points at most in each.
        ThinCase{"noise_in_every_column", 32767,
                 [](int s) { return static_cast<double>((s * 7919) % 500); }, 0, 500, 4 * 800},
        // Fewer seconds than columns: every point that shows apart is kept.
        ThinCase{"sparse_steep", 400, [](int s) { return s * 10.0; }, 0, 4000, 401}),
    [](const testing::TestParamInfo<ThinCase>& info) { return info.param.name; });

TEST(ThinToPixels, AGapStaysAGap) {
    std::vector<QCPGraphData> points;
    for (int s = 0; s <= 3000; ++s) {
        points.emplace_back(s, s >= 1000 && s < 1500 ? kNaN : s * 0.1);
    }
    const QVector<QCPGraphData> thinned = ThinToPixels(points, Scale(3000, 0, 300));
    const auto gap =
        std::ranges::find_if(thinned, [](const QCPGraphData& p) { return std::isnan(p.value); });
    ASSERT_NE(gap, thinned.end());
    // One NaN for the whole run, with the last point before it and the first after it around.
    EXPECT_EQ(
        std::ranges::count_if(thinned, [](const QCPGraphData& p) { return std::isnan(p.value); }),
        1);
    ASSERT_NE(gap, thinned.begin());
    EXPECT_EQ((gap - 1)->key, 999);
    ASSERT_NE(gap + 1, thinned.end());
    EXPECT_EQ((gap + 1)->key, 1500);
    EXPECT_EQ(thinned.back().key, 3000);
}

TEST(ThinToPixels, NothingGivesNothing) {
    EXPECT_TRUE(ThinToPixels({}, Scale(10, 0, 1)).isEmpty());
}

}  // namespace
