// --dispersion: summary lines from standard input, each bad one named by its number, and the
// spread of the rest; with --ci the spread window's table, each percentile with its confidence
// interval, and with --prob the share of flights that meet each query, with its Wilson interval.
// The report itself is the spread library's, which the Python module gives too.
#include <optional>
#include <string>
#include <utility>

#include "modes.h"

namespace korvella::flightlog {

int RunDispersionMode(spread::DispersionRequest request) {
    CheckedInput in;
    if (!in.Start()) return 1;
    spread::DispersionReport report(std::move(request));
    std::string line;
    std::string problem;
    long long number = 0;
    long long bad = 0;
    for (LineRead read; (read = in.ReadLine(line)) != LineRead::kEnd;) {
        ++number;
        if (read == LineRead::kTooLong) {
            ++bad;
            Complain("line " + std::to_string(number) + ": " + LineTooLongProblem());
            continue;
        }
        const std::optional<SummaryLineValues> values = ReadSummaryLine(line, problem);
        if (!values) {
            if (problem.empty()) continue;
            ++bad;
            Complain("line " + std::to_string(number) + ": " + problem);
            continue;
        }
        report.Add(*values);
    }
    std::string text;
    report.Write(text);
    CheckedOutput out;
    out.Write(text);
    return Finish(out, bad == 0 && !in.failed());
}

}  // namespace korvella::flightlog
