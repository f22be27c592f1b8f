// Texts put together at compile time from the tables (a header from column names, a message
// from a limit), so that a table stays the one place a name or number is written while the
// texts built from it remain plain constants.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace korvella {

// `write` is called with a sink taking string_views; it is run once to count and once to fill.
template <typename Write>
constexpr std::size_t FixedTextLength(Write write) {
    std::size_t length = 0;
    write([&length](std::string_view part) { length += part.size(); });
    return length;
}

template <std::size_t N, typename Write>
constexpr std::array<char, N> FixedText(Write write) {
    std::array<char, N> text{};
    std::size_t at = 0;
    write([&](std::string_view part) {
        for (const char c : part) text[at++] = c;
    });
    return text;
}

template <std::size_t N>
constexpr std::string_view ViewOf(const std::array<char, N>& text) {
    return {text.data(), N};
}

// The decimal digits of a number from 0 up.
template <long long Value>
inline constexpr auto kDigitsOf = [] {
    constexpr std::size_t length = [] {
        std::size_t n = 1;
        for (long long v = Value; v >= 10; v /= 10) ++n;
        return n;
    }();
    std::array<char, length> text{};
    long long v = Value;
    for (std::size_t i = length; i-- > 0; v /= 10) text[i] = static_cast<char>('0' + v % 10);
    return text;
}();

// A small count as an English word ("six launch values"), so that a message naming how many
// rows a table has follows the table; a count beyond the words does not compile where it is
// evaluated at compile time.
constexpr std::string_view CountWord(std::size_t count) {
    constexpr std::array<std::string_view, 13> kWords{"no",   "one",    "two",   "three", "four",
                                                      "five", "six",    "seven", "eight", "nine",
                                                      "ten",  "eleven", "twelve"};
    if (count >= kWords.size()) throw "a count without its word";
    return kWords[count];
}

}  // namespace korvella
