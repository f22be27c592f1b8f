// The English wording of a reader's reason.
#include "reason.h"

namespace korvella {

std::string Substitute(std::string_view pattern, std::span<const std::string> values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Only a % followed by a digit 1..9 is a marker; "%0" or a trailing "%" is copied as it
        // is.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            // With two values, "%3" stays in the text as written.
            if (index < values.size()) {
                out += values[index];
                // Skip the digit; the value put in is not scanned again.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string Reason::English() const {
    // A Reason with no kind, such as a default one, gives an empty string.
    return kind == nullptr ? std::string{} : Substitute(kind->english, values);
}

}  // namespace korvella
