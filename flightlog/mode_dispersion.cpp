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

std::string DispersionAbout() {
    return "--dispersion reads summary lines (batch output, parts joined with their headers) and\n"
           "prints every numeric column's count, mean, standard deviation, min, 5th, 25th, 50th, "
           "75th\n"
           "and 95th percentile (nearest rank) and max, then the flights by stop and by landing.\n"
           "--ci gives the same table and intervals as the spread window's saved table.\n";
}

int DispersionCommand(const CommandLine& line) {
    if (!line.values.empty()) return Usage("--dispersion reads summary lines from standard input");
    spread::DispersionRequest request;
    if (const std::optional<std::string_view> level = line.value("--ci")) {
        request.ci = spread::ReadLevel(*level);
        if (!request.ci) return Usage(spread::kLevelProblem);
    }
    std::string problem;
    for (const std::string_view query : line.all("--prob")) {
        std::optional<spread::ProbQuery> read = spread::ReadProbQuery(query, problem);
        if (!read) return Usage(problem);
        request.queries.push_back(std::move(*read));
    }
    return RunDispersionMode(std::move(request));
}

}  // namespace korvella::flightlog
