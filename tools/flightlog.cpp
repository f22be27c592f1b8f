// flightlog: the window's flight without the window, for reproducible logs and batch use.
// It reads the six launch texts exactly as the window's fields are read, steps the model, and
// prints either the log as the window would show it (header, then newest row first, CR LF after
// every line) or, with --csv, the same flight oldest first with every value in full.
#include <QLocale>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "flight_csv.h"
#include "flight_log.h"
#include "flight_record.h"
#include "flight_model.h"
#include "number_format.h"
#include "readers.h"

namespace {

using korvella::FlightState;

constexpr std::string_view kUsage =
    "usage: flightlog [--csv] STEPS VOLUME GASLOSS PROBEMASS ENVELOPEMASS K VH0\n"
    "  STEPS         simulated seconds, a whole number from 0 to 32767\n"
    "  VOLUME        balloon volume, m3            (window default 0.025)\n"
    "  GASLOSS       gas loss, g/m2 s              (window default 0.00138)\n"
    "  PROBEMASS     probe mass, g                 (window default 20)\n"
    "  ENVELOPEMASS  envelope mass, g              (window default 7)\n"
    "  K             vertical speed per gram, m/s  (window default 0.25)\n"
    "  VH0           initial horizontal speed, m/s (window default 2)\n"
    "The six values are read like the window's fields: blanks are skipped and reading stops\n"
    "at the first character that cannot continue a number, '.' being the decimal point.\n"
    "Without --csv the output is the window's log: the header, then the newest row first,\n"
    "with the decimal separator of the user's locale. --csv prints the flight oldest first\n"
    "with '.' as decimal point and every value in full precision.\n";

int Usage(std::string_view problem) {
    if (!problem.empty()) std::fprintf(stderr, "flightlog: %.*s\n", static_cast<int>(problem.size()), problem.data());
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return 2;
}

bool ParseSteps(std::string_view text, int& steps) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), steps);
    return ec == std::errc{} && end == text.data() + text.size() && steps >= 0 && steps <= 32767;
}

void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && (args.front() == "--help" || args.front() == "-h")) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    bool csv = false;
    if (!args.empty() && args.front() == "--csv") {
        csv = true;
        args.erase(args.begin());
    }
    if (args.size() != 7) return Usage("expected STEPS and six launch values");
    int steps = 0;
    if (!ParseSteps(args[0], steps)) return Usage("STEPS must be a whole number from 0 to 32767");

    const korvella::LaunchInputs inputs{
        .volume = korvella::ReadNumber(args[1]),
        .gasLoss = korvella::ReadNumber(args[2]),
        .probeMass = korvella::ReadNumber(args[3]),
        .envelopeMass = korvella::ReadNumber(args[4]),
        .speedPerGram = korvella::ReadNumber(args[5]),
        .horizontalSpeed = korvella::ReadNumber(args[6]),
    };
    const std::string separator{
        csv ? std::string(".") : korvella::NumberFormatOf(QLocale::system()).decimalSeparator};

    FlightState state;
    korvella::SetUp(state, inputs);

    std::string out;
    std::vector<std::string> rows;
    if (csv) {
        out += korvella::kCsvHeader;
    } else {
        rows.reserve(static_cast<std::size_t>(steps));
    }
    for (int second = 0; second < steps; ++second) {
        const korvella::StepResult step = korvella::AdvanceOneSecond(state);
        if (!step.advanced()) {
            const std::string_view why = korvella::DomainLimitName(step.limit());
            std::fprintf(stderr, "flightlog: stopped after second %d: %.*s\n", state.tek,
                         static_cast<int>(why.size()), why.data());
            break;
        }
        if (csv) {
            korvella::AppendCsvRow(out, korvella::SampleAfterStep(state, step.Vh()));
        } else {
            rows.push_back(korvella::FormatLogRow(state, step.Vh(), separator));
        }
    }
    if (!csv) out = korvella::LogText(rows, korvella::kLogHeader);
    Write(out);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
