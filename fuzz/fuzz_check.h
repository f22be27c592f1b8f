// The checks the fuzz targets make. A failed check prints what failed and aborts, so libFuzzer
// keeps the input as a crash and the replay tests fail; unlike assert() it is never compiled
// out by NDEBUG, because the replay tests run in release builds.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "row_grammar.h"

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

using support::Printable;

}  // namespace korvella::fuzz

#define FUZZ_CHECK(cond, detail)                                                  \
    do {                                                                          \
        if (!(cond)) ::korvella::fuzz::Fail(#cond, __FILE__, __LINE__, (detail)); \
    } while (false)
