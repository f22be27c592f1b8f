// flightlog: the window's flight without the window, for reproducible logs and batch use.
// main() reads the command line against the options table, checks the options' values, answers
// --help and --version, picks the mode from the modes table and hands the line to it
// (modes.h); the help is written from the same two tables.
#include <algorithm>
#include <array>
#include <csignal>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line.h"
#include "envelope.h"
#include "fixed_text.h"
#include "flight_model.h"
#include "korvella_about.h"
#include "launch_inputs.h"
#include "modes.h"
#include "ordered_pool.h"

namespace korvella::flightlog {

namespace {

constexpr std::string_view kUsageEnd =
    "Options may stand before or after the values; \"--\" ends them (a value never starts\n"
    "with \"--\"). A UTF-8 byte order mark in front of the batch input is skipped.\n"
    "Exit status: 0 success, also when a limit of the model ended a flight early (standard\n"
    "error names it) and when a solve ends at a jump; 1 output error, unreadable input, bad\n"
    "batch or summary lines (each named on standard error, the other lines still count), or a\n"
    "solve with no value in reach; 2 usage.\n";

// The counts and limits the help names, each from where it is set, so that the help follows a
// change of them.
std::string FilledHelp(std::string_view text) {
    constexpr int kLineCountPower = [] {
        int power = 0;
        long long value = 1;
        for (; value < kMaxLineCount; value *= 10) ++power;
        if (value != kMaxLineCount) throw "the largest line number is written as a power of ten";
        return power;
    }();
    std::string arguments;
    for (const LaunchInput& input : kLaunchInputs) {
        if (!arguments.empty()) arguments += ' ';
        arguments += input.argument;
    }
    const auto values = std::to_array<std::pair<std::string_view, std::string>>({
        {"{inputs}", std::string(CountWord(kLaunchInputs.size()))},
        {"{input_arguments}", arguments},
        {"{max_workers}", std::to_string(kMaxWorkers)},
        {"{warned_per_core}", std::to_string(kWorkersPerCoreWarned)},
        {"{held_mb}", std::to_string(kHeldOutputBytes >> 20)},
        {"{max_line_count}", "10^" + std::to_string(kLineCountPower)},
        {"{max_every}", std::to_string(spread::kMaxEvery)},
        {"{store_mib}", std::to_string(spread::kEnvelopeStoreBytes >> 20)},
        {"{max_flights}", std::to_string(spread::kEnvelopeMaxFlights)},
        {"{solve_flights}", std::to_string(kMaxSolveFlights)},
        {"{solve_reach}", std::to_string(kWideningReach)},
        {"{max_resamples}", std::to_string(kMaxResamples)},
    });
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto found = std::find_if(values.begin(), values.end(), [&](const auto& value) {
            return text.substr(at).starts_with(value.first);
        });
        if (text[at] == '{' && found != values.end()) {
            out += found->second;
            at += found->first.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// The modes' usage lines, the values' lines from the launch inputs' table and the model's last
// second (so the help always names the window's own defaults), the modes' paragraphs around the
// options' lines, and what holds for all of them.
std::string HelpText() {
    std::string out;
    for (const ModeRow& mode : kModes) {
        for (std::size_t at = 0; at < mode.usage.size();) {
            const std::size_t end = mode.usage.find('\n', at);
            // A line that begins with blanks goes on with the one above.
            if (mode.usage[at] != ' ')
                out += out.empty() ? "usage: flightlog " : "       flightlog ";
            out += mode.usage.substr(at, end + 1 - at);
            at = end + 1;
        }
    }
    out += "       flightlog --help | --version\n";
    out += "  STEPS         simulated seconds, a whole number from 0 to ";
    out += kLastSecondText;
    out += '\n';
    for (const LaunchInput& input : kLaunchInputs) {
        out += "  ";
        AppendPadded(out, input.argument, 14);
        AppendPadded(out, input.description, 30);
        out += "(window default ";
        out += DefaultText(input);
        out += ")\n";
    }
    for (const ModeRow& mode : kModes) {
        if (mode.aboutBeforeOptions) out += mode.about();
    }
    for (const Option& option : kOptions) {
        if (option.help.empty()) continue;
        // The value's name, then the text's lines under one another.
        const std::size_t newline = option.help.find('\n');
        out += "  ";
        AppendPadded(
            out, std::string(option.name) + " " + std::string(option.help.substr(0, newline)), 16);
        for (std::size_t at = newline + 1; at <= option.help.size();) {
            const std::size_t end = std::min(option.help.find('\n', at), option.help.size());
            if (at > newline + 1) out.append(18, ' ');
            out += option.help.substr(at, end - at);
            out += '\n';
            at = end + 1;
        }
    }
    for (const ModeRow& mode : kModes) {
        if (!mode.aboutBeforeOptions) out += mode.about();
    }
    out += kUsageEnd;
    out += std::string("Manual: /usr/") + kManualDir +
           "/en/flightlog.md (or under your install prefix).\n";
    return FilledHelp(out);
}

int Answer(std::string_view text) {
    CheckedOutput out;
    out.Write(text);
    return Finish(out, true);
}

// "--batch, --solve, --sample, --dispersion and --envelope exclude each other".
std::string ModesExcludeEachOther() {
    std::string text;
    std::size_t named = 0;
    for (const ModeRow& mode : kModes) named += mode.selector.empty() ? 0 : 1;
    std::size_t at = 0;
    for (const ModeRow& mode : kModes) {
        if (mode.selector.empty()) continue;
        if (at > 0)
            text += ++at == named ? " and " : ", ";
        else
            ++at;
        text += mode.selector;
    }
    return text + " exclude each other";
}

// "-j goes with --batch or --envelope, not --dispersion".
std::string NotInMode(const Option& option, const ModeRow& chosen) {
    std::string text(option.name);
    text += " goes with ";
    bool first = true;
    for (const ModeRow& mode : kModes) {
        if ((option.modes & mode.mode) == 0) continue;
        if (!first) text += " or ";
        text += mode.name;
        first = false;
    }
    return text + ", not " + std::string(chosen.name);
}

int Main(const std::vector<std::string_view>& arguments) {
    std::string problem;
    const std::optional<CommandLine> read = ReadCommandLine(arguments, problem);
    if (!read) return Usage(problem);
    const CommandLine& line = *read;
    for (const Option& option : kOptions) {
        if (option.check && line.has(option.key) && !option.check(line, problem)) {
            return Usage(problem);
        }
    }
    if (line.has("--help")) return Answer(HelpText());
    if (line.has("--version")) return Answer(VersionAnswer("flightlog", kAbout.toolLicenceLine));
    if (line.has("--csv") && line.has("--summary")) {
        return Usage("--csv and --summary exclude each other");
    }
    const ModeRow* chosen = &kModes.front();
    for (const ModeRow& mode : kModes) {
        if (mode.selector.empty() || !line.has(mode.selector)) continue;
        if (chosen != &kModes.front()) return Usage(ModesExcludeEachOther());
        chosen = &mode;
    }
    for (const Option* option : line.given) {
        if ((option->modes & chosen->mode) == 0) return Usage(NotInMode(*option, *chosen));
    }
    return chosen->command(line);
}

}  // namespace

}  // namespace korvella::flightlog

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with EFBIG, reported as "File too large", instead of
    // ending the process with a cut file and no word.
    std::signal(SIGXFSZ, SIG_IGN);
    return korvella::flightlog::Main(std::vector<std::string_view>(argv + 1, argv + argc));
}
