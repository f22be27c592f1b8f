/*
 * Flies one request and keeps what a report of it shows. FlyFlight reports the launch first, which
 * starts the record and the summary builder. Each second after that goes to the record and the
 * summary, and is formatted as a log row. The first rowsKept rows are kept in firstRows. Later
 * rows go through a bounded tail, so only the last rowsKept of them remain. After the flight, the
 * summary row is written by its own writer and split into the report's fields.
 */
#include "flight_report_data.h"

#include <deque>

#include "flight_log.h"
#include "fly_flight.h"

namespace korvella::design {

// Fields after the last comma stay empty strings. Text beyond the kSummaryFields-th field is
// dropped, because the loop ends once every slot is filled.
std::array<std::string, kSummaryFields> SummaryFields(const LaunchInputs& inputs,
                                                      const SummarizedFlight& flight) {
    // The line's own writer, split: the report can then only ever show the line's text.
    std::string line;
    AppendSummaryRow(line, inputs, flight);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::array<std::string, kSummaryFields> fields;
    std::size_t start = 0;
    for (std::string& field : fields) {
        const std::size_t comma = line.find(',', start);
        field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

ReportFlight FlyForReport(const FlightRequest& request, std::string_view separator,
                          std::size_t rowsKept) {
    ReportFlight report;
    std::optional<SummaryBuilder> summary;
    // Only the last rows are kept while flying, so that a whole flight costs a few rows of text,
    // not 32,767.
    std::deque<std::string> tail;
    // The step callback dereferences `summary`, which only the launch callback emplaces, so
    // FlyFlight has to report the launch before the first step.
    report.flight.end = FlyFlight(
        request.inputs, request.steps,
        [&](FlightState& state, double vh) {
            const FlightSample second = SampleAfterStep(state, vh);
            report.record.Add(second);
            summary->Add(second);
            std::string row = FormatLogRow(state, vh, separator);
            ++report.rowsFlown;
            // With rowsKept 10, a flight of 25 rows keeps rows 1–10 in firstRows and rows 16–25 in
            // the tail. A flight of 14 rows keeps rows 1–10 and rows 11–14, so no row appears
            // twice.
            if (report.firstRows.size() < rowsKept) {
                report.firstRows.push_back(std::move(row));
                return;
            }
            tail.push_back(std::move(row));
            if (tail.size() > rowsKept) tail.pop_front();
        },
        [&](const FlightState& launch) {
            report.record.Start(launch);
            summary.emplace(report.record.launch());
        });
    report.flight.summary = summary->summary();
    report.lastRows.assign(std::make_move_iterator(tail.begin()),
                           std::make_move_iterator(tail.end()));
    report.fields = SummaryFields(request.inputs, report.flight);
    return report;
}

}  // namespace korvella::design
