// --dispersion: summary lines from standard input, each bad one named by its number, and the
// spread of the rest; with --ci the spread window's table, each percentile with its confidence
// interval, and with --prob the share of flights that meet each query, with its Wilson interval.
#include <optional>
#include <string>
#include <vector>

#include "flight_csv.h"
#include "modes.h"
#include "spread_table.h"

namespace korvella::flightlog {

namespace {

void AppendQueries(std::string& out, const std::vector<ProbQuery>& queries,
                   const std::vector<std::vector<double>>& values, double level) {
    out += "\nquery,hits,of,fraction,low,high\n";
    for (std::size_t q = 0; q < queries.size(); ++q) {
        out += queries[q].text;
        const std::optional<spread::Probability> p = spread::ProbabilityOf(
            values[q], queries[q].atLeast ? spread::Compare::kAtLeast : spread::Compare::kAtMost,
            queries[q].threshold, spread::Level{level});
        if (!p) {
            out += ",0,0,,,\n";
            continue;
        }
        out += ',';
        out += std::to_string(p->hits);
        out += ',';
        out += std::to_string(p->of);
        for (const double each : {p->fraction, p->interval.lower, p->interval.upper}) {
            out += ',';
            AppendExactNumber(out, each);
        }
        out += '\n';
    }
}

}  // namespace

int RunDispersionMode(const DispersionOptions& options) {
    CheckedInput in;
    if (!in.Start()) return 1;
    // The table with intervals keeps every value as the window does; without, --dispersion's
    // blocks, so that its output and memory stay as they were.
    Dispersion dispersion;
    std::optional<spread::SpreadTable> table;
    if (options.ci) table.emplace();
    std::vector<std::vector<double>> queried(options.queries.size());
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
        if (table) {
            table->Add(*values);
        } else {
            dispersion.Add(*values);
        }
        for (std::size_t q = 0; q < options.queries.size(); ++q) {
            if (const auto value = values->values[options.queries[q].column]) {
                queried[q].push_back(*value);
            }
        }
    }
    std::string text;
    if (table) {
        table->WriteCsv(text, spread::Level{options.level});
    } else {
        dispersion.Write(text);
    }
    if (!options.queries.empty()) AppendQueries(text, options.queries, queried, options.level);
    CheckedOutput out;
    out.Write(text);
    return Finish(out, bad == 0 && !in.failed());
}

}  // namespace korvella::flightlog
