// The plot's names for its flights and the drawn flights' CSV: see plot_legend.h.
#include "plot_legend.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>
#include <charconv>

#include "flight_csv.h"
#include "plot_values.h"
#include "translations.h"

namespace korvella {

namespace {

// The shortest text that reads back as the same double, with "." whatever the locale: the way
// the launch fields are typed.
QString ShortestText(double value) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc{} ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
}

}  // namespace

QString CurrentFlightName() {
    return QCoreApplication::translate("PlotWindow", "Текущий полёт");
}

QString EarlierFlightName(const FlightRun& earlier, const LaunchInputs& current) {
    QStringList differences;
    for (const LaunchInput& input : kLaunchInputs) {
        const double then = earlier.inputs.*input.member;
        const double now = current.*input.member;
        // Bit for bit: -0 and 0 read the same in every field, NaN never comes from a field.
        if (then != now) {
            differences.append(Translated("PlotWindow", input.legendName) + u' ' +
                               ShortestText(then));
        }
    }
    if (differences.isEmpty()) {
        return QCoreApplication::translate("PlotWindow", "Полёт %1, те же данные")
            .arg(earlier.number);
    }
    return differences.join(QStringLiteral(", "));
}

std::string DrawnFlightsCsv(const FlightHistory& history, std::size_t earlierShown) {
    std::string out = "flight,label,";
    out += kCsvHeader;
    if (!history.hasFlight()) return out;
    const FlightRun& current = history.current();
    const EarlierRuns earlier = ShownEarlier(history, earlierShown);
    std::size_t lines = current.record.seconds().size();
    for (const FlightRun& run : earlier) lines += run.record.seconds().size();
    out.reserve(out.size() + lines * 200);
    const auto append = [&out](const FlightRun& run, const QString& label) {
        std::string prefix = std::to_string(run.number);
        prefix += ',';
        AppendQuotedField(prefix, label.toStdString());
        prefix += ',';
        for (const FlightSample& second : run.record.seconds()) {
            out += prefix;
            AppendCsvRow(out, second);
        }
    };
    for (const FlightRun& run : earlier) append(run, EarlierFlightName(run, current.inputs));
    append(current, CurrentFlightName());
    return out;
}

}  // namespace korvella
