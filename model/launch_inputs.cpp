/*
 * Gives a launch input's default as field text and finds an input's row by its column name.
 */
#include "launch_inputs.h"

#include <algorithm>
#include <charconv>

namespace korvella {

std::string DefaultText(const LaunchInput& input) {
    std::array<char, 32> buf;
    // Without a format, to_chars writes the shortest text that reads back as the same double, such
    // as 0.025.
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), input.defaultValue);
    return std::string(buf.data(), end);
}

std::optional<std::size_t> LaunchInputIndex(std::string_view column) {
    const auto found =
        std::find_if(kLaunchInputs.begin(), kLaunchInputs.end(),
                     [column](const LaunchInput& in) { return in.column == column; });
    if (found == kLaunchInputs.end()) return std::nullopt;
    return static_cast<std::size_t>(found - kLaunchInputs.begin());
}

}  // namespace korvella
