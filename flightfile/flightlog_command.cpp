/*
 * Turns a flown flight into one POSIX shell command line: FlightlogCsvCommand chooses, for each
 * launch input, either the text the user typed or an exact rendering of the flown value, and
 * ShellQuoted makes each of them a single shell word.
 */
#include "flightlog_command.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "flight_csv.h"
#include "readers.h"

namespace korvella {

namespace {

bool PlainInShell(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("+-.,/:=@%_").find(c) != std::string_view::npos;
}

}  // namespace

std::string ShellQuoted(std::string_view text) {
    // Empty text falls through to quoting, so it becomes '' and still counts as a word; "a b"
    // becomes 'a b'.
    if (!text.empty() && std::ranges::all_of(text, PlainInShell)) return std::string(text);
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            // Nothing escapes inside single quotes, so the quote is closed, an escaped ' is
            // written, and the quote is reopened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string FlightlogCsvCommand(int seconds, const LaunchInputs& flown,
                                const std::array<std::string, kLaunchInputs.size()>& typed) {
    std::array<std::string, kLaunchInputs.size()> values;
    bool dashed = false;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        const double value = flown.*kLaunchInputs[i].member;
        // Edited since the flight was set up, or a text flightlog could take for an option: the
        // value itself reads back the same in both programs.
        if (std::bit_cast<std::uint64_t>(ReadNumber(typed[i])) ==
                std::bit_cast<std::uint64_t>(value) &&
            !typed[i].starts_with("--")) {
            // The typed text is kept only when it reads back to the flown value's exact bit
            // pattern, so a text reading as 0 is not kept for a flown -0.0, which == would accept.
            values[i] = typed[i];
        } else {
            AppendExactNumber(values[i], value);
        }
        dashed = dashed || values[i].starts_with('-');
    }
    std::string command = "flightlog --csv ";
    // A single "--" before the seconds ends option parsing for every word after it, such as
    // "-1.5".
    if (dashed) command += "-- ";
    command += std::to_string(seconds);
    for (const std::string& value : values) {
        command += ' ';
        command += ShellQuoted(value);
    }
    return command;
}

}  // namespace korvella
