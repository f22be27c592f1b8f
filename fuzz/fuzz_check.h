// The checks the fuzz targets make. A failed check prints what failed and aborts, so libFuzzer
// keeps the input as a crash and the replay tests fail; unlike assert() it is never compiled
// out by NDEBUG, because the replay tests run in release builds.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace korvella::fuzz {

[[noreturn]] inline void Fail(std::string_view what, const char* file, int line,
                              std::string_view detail) {
    char number[16];
    const auto [end, ec] = std::to_chars(number, number + sizeof number, line);
    std::string message = "fuzz check failed: ";
    message += what;
    message += " at ";
    message += file;
    message += ':';
    message.append(number, ec == std::errc{} ? end : number);
    if (!detail.empty()) {
        message += "\n  ";
        message += detail;
    }
    message += '\n';
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
    std::abort();
}

// Printable form of arbitrary bytes for failure messages: ASCII as is, the rest as \xNN.
inline std::string Escaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && u != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

}  // namespace korvella::fuzz

#define FUZZ_CHECK(cond, detail)                                                  \
    do {                                                                          \
        if (!(cond)) ::korvella::fuzz::Fail(#cond, __FILE__, __LINE__, (detail)); \
    } while (false)
