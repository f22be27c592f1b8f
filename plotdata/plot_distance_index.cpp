/*
 * Finds which second of a flight lies nearest a given distance, so the plot can read a flight at
 * the pointer's place on the distance axis. Nearest builds its cached state through Make again
 * whenever the run's number or sample count differs from the last build. Make records the range of
 * distances and whether they never fall. A never-falling record is binary-searched in place. Any
 * other record is searched through a vector of (distance, second) pairs sorted by distance. NaN
 * distances are left out of the range and out of the pairs.
 */
#include "plot_distance_index.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace korvella {

namespace {

// Second 0 is the launch point and second s ≥ 1 is seconds()[s - 1], so a record of n samples
// spans seconds 0..n.
double DistanceAt(const FlightRun& run, int second) {
    return second == 0 ? run.record.launch().distance_m
                       : run.record.seconds()[static_cast<std::size_t>(second) - 1].distance_m;
}

}  // namespace

// Two passes over the record. The first finds min_, max_ and rising_. The second fills sorted_,
// and it runs only when a distance falls or is NaN; a rising record leaves sorted_ empty.
void DistanceIndex::Make(const FlightRun& run) {
    const int length = static_cast<int>(run.record.seconds().size());
    number_ = run.number;
    seconds_ = run.record.seconds().size();
    rising_ = true;
    any_ = false;
    sorted_.clear();
    // Starting last at the launch's own distance makes second 0 compare with itself, so only a NaN
    // launch distance clears rising_ there.
    double last = DistanceAt(run, 0);
    for (int second = 0; second <= length; ++second) {
        const double d = DistanceAt(run, second);
        // NaN compares false, so a gap ends the rising run too.
        if (!(d >= last)) rising_ = false;
        last = d;
        if (std::isnan(d)) continue;
        // The first non-NaN distance seeds both ends. any_ stays false when every distance is NaN,
        // and Nearest then gives nullopt.
        min_ = any_ ? std::min(min_, d) : d;
        max_ = any_ ? std::max(max_, d) : d;
        any_ = true;
    }
    if (rising_) return;
    sorted_.reserve(static_cast<std::size_t>(length) + 1);
    for (int second = 0; second <= length; ++second) {
        const double d = DistanceAt(run, second);
        if (!std::isnan(d)) sorted_.emplace_back(d, second);
    }
    // Pairs sort by distance and then by second, so among equal distances the earliest second
    // comes first.
    std::ranges::sort(sorted_);
}

std::optional<int> DistanceIndex::Nearest(const FlightRun& run, double key, double tolerance) {
    // A record of unchanged length under the same number is taken as unchanged and reuses the
    // index.
    if (run.number != number_ || run.record.seconds().size() != seconds_) Make(run);
    // With min_ 0, max_ 500 and tolerance 5, key 504 is read and key 506 is not.
    if (!any_ || std::isnan(key) || key < min_ - tolerance || key > max_ + tolerance) {
        return std::nullopt;
    }
    // On a tie the first argument wins, which is the earlier second in both searches below.
    const auto nearer = [key](double a, double b) {
        return std::abs(a - key) <= std::abs(b - key);
    };
    if (rising_) {
        const int length = static_cast<int>(seconds_);
        // The first second not below the key, or the one before it.
        int low = 0;
        // high starts one past the last second, so low reaches length + 1 only when every distance
        // is below the key.
        int high = length + 1;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (DistanceAt(run, middle) < key) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (low > length) return length;
        if (low == 0) return 0;
        return nearer(DistanceAt(run, low - 1), DistanceAt(run, low)) ? low - 1 : low;
    }
    // sorted_ holds at least one pair here, since any_ is true and only NaNs are left out, so
    // back() and prev() below stay in range.
    const auto it = std::ranges::lower_bound(sorted_, key, {}, &std::pair<double, int>::first);
    if (it == sorted_.end()) return sorted_.back().second;
    if (it == sorted_.begin()) return it->second;
    const auto before = std::prev(it);
    return nearer(before->first, it->first) ? before->second : it->second;
}

}  // namespace korvella
