// Writing a flight's report: a whole flight (up to second 32767) flown, put into a report and
// drawn into a PDF, as `korvella --report` and Ctrl+P's «Сохранить в PDF…» make it; the parts
// apart (flying with the log's ends kept, drawing the PDF) and the whole. Aim: well under a
// second for the whole.
#include <benchmark/benchmark.h>

#include <QLocale>

#include "flight_file.h"
#include "flight_report_data.h"
#include "number_format.h"
#include "report_kinds.h"

namespace {

using namespace korvella;

FlightReportSource WholeFlight() {
    const FlightFile flight = DefaultFlightFile();
    return {.title = QStringLiteral("Полёт"),
            .note = {},
            .request = {.steps = design::kMaxSteps, .inputs = InputsOf(flight)},
            .format = NumberFormatOf(QLocale::system())};
}

void FlyForTheReport(benchmark::State& state) {
    const FlightReportSource source = WholeFlight();
    for (auto _ : state) {
        benchmark::DoNotOptimize(design::FlyForReport(source.request, ","));
    }
}
BENCHMARK(FlyForTheReport)->Unit(benchmark::kMillisecond);

void DrawTheReportPdf(benchmark::State& state) {
    const Report report = FlightReport(WholeFlight());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = ReportPdf(report);
        if (!pdf) {
            state.SkipWithError("the report could not be drawn");
            break;
        }
        bytes = static_cast<std::size_t>(pdf->size());
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(DrawTheReportPdf)->Unit(benchmark::kMillisecond);

void WholeFlightReport(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReportPdf(FlightReport(WholeFlight())));
    }
}
BENCHMARK(WholeFlightReport)->Unit(benchmark::kMillisecond);

}  // namespace
