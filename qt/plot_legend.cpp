// The plot's names for its flights and the drawn flights' CSV: see plot_legend.h.
#include "plot_legend.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>

#include "flight_csv.h"
#include "flight_file_actions.h"
#include "overlay_reasons.h"
#include "plot_values.h"
#include "reason_text.h"
#include "translations.h"

namespace korvella {

namespace {

// The shortest text that reads back as the same double, with "." whatever the locale: the way
// the launch fields are typed.
QString ShortestText(double value) {
    // std::to_chars with no format gives the shortest text that reads back as the same double,
    // always with '.', e.g. 0.003 gives "0.003"; an error gives an empty string.
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc{} ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
}

// A measured flight's row: an empty cell stays empty, as the file had it.
void AppendMeasuredRow(std::string& out, const FlightSample& row) {
    // The time comes first, then one comma and field for each quantity in kFlightQuantities order,
    // so a NaN cell leaves two commas side by side and every row keeps the same number of fields.
    AppendWhole(out, row.time_s);
    for (const FlightQuantity& quantity : kFlightQuantities) {
        out += ',';
        const double value = row.*quantity.member;
        if (!std::isnan(value)) AppendExactNumber(out, value);
    }
    out += '\n';
}

// A column of the file as the window calls it: a quantity's, or the time's, label.
QString ColumnLabel(std::string_view column) {
    if (column == kTimeColumn) return Translated("PlotWindow", kPlotAxisTitles[0]);
    for (const FlightQuantity& quantity : kFlightQuantities) {
        if (column == quantity.column) return Translated("PlotWindow", quantity.title);
    }
    // A column named by no table is shown as the file spelled it, decoded as UTF-8.
    return QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size()));
}

}  // namespace

QString CurrentFlightName() {
    return QCoreApplication::translate("PlotWindow", "Текущий полёт");
}

QString EarlierFlightName(const FlightRun& earlier, const LaunchInputs& current) {
    QStringList differences;
    // Inputs are listed in kLaunchInputs order, and each one that differs gives its legend name
    // and the earlier value, e.g. "Потеря газа 0.003, ..." joined by ", ".
    for (const LaunchInput& input : kLaunchInputs) {
        const double then = earlier.inputs.*input.member;
        const double now = current.*input.member;
        // Bit for bit: -0 and 0 read the same in every field, NaN never comes from a field.
        if (then != now) {
            differences.append(Translated("PlotWindow", input.legendName) + u' ' +
                               ShortestText(then));
        }
    }
    // When no input differs, the flight is named by its number instead, e.g. number 3 gives the
    // translated "Полёт 3, те же данные".
    if (differences.isEmpty()) {
        return QCoreApplication::translate("PlotWindow", "Полёт %1, те же данные")
            .arg(earlier.number);
    }
    return differences.join(QStringLiteral(", "));
}

std::string DrawnFlightsCsv(const FlightHistory& history, std::size_t earlierShown,
                            const std::deque<PlotOverlay>& overlays) {
    std::string out = "flight,label,";
    out += kCsvHeader;
    // current() is read even before the first flight, but its rows are counted and written only
    // while hasFlight() holds.
    const bool session = history.hasFlight();
    const FlightRun& current = history.current();
    const EarlierRuns earlier = ShownEarlier(history, earlierShown);
    // One reservation of about 200 bytes a line means the string seldom reallocates; three flights
    // of 1,000 seconds reserve about 600 KB. Each overlay counts one line more than its seconds.
    std::size_t lines = session ? current.record.seconds().size() : 0;
    for (const FlightRun& run : earlier) lines += run.record.seconds().size();
    for (const PlotOverlay& overlay : overlays) lines += overlay.run.record.seconds().size() + 1;
    out.reserve(out.size() + lines * 200);
    // The key and legend name are built once for each flight and put in front of each of its rows.
    const auto prefixOf = [](const std::string& key, const QString& label) {
        std::string prefix = key;
        prefix += ',';
        AppendQuotedField(prefix, label.toStdString());
        prefix += ',';
        return prefix;
    };
    const auto append = [&](const FlightRun& run, const QString& label) {
        const std::string prefix = prefixOf(std::to_string(run.number), label);
        for (const FlightSample& second : run.record.seconds()) {
            out += prefix;
            AppendCsvRow(out, second);
        }
    };
    // Earlier flights come first, in ShownEarlier's order, then overlays, then the current flight,
    // matching the plot's drawing order; an earlier flight's name depends on the current inputs.
    for (const FlightRun& run : earlier) append(run, EarlierFlightName(run, current.inputs));
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const PlotOverlay& overlay = overlays[i];
        // Overlays are keyed from 1 by their position in the deque, so the first is "file1".
        const std::string prefix =
            prefixOf("file" + std::to_string(i + 1), QString::fromStdString(overlay.label));
        if (!overlay.measured) {
            for (const FlightSample& second : overlay.run.record.seconds()) {
                out += prefix;
                AppendCsvRow(out, second);
            }
            continue;
        }
        // A measured overlay writes only the seconds its given mask marks, counting from second 0:
        // given = {1,0,1} writes seconds 0 and 2.
        for (std::size_t second = 0; second < overlay.given.size(); ++second) {
            if (!overlay.given[second]) continue;
            out += prefix;
            AppendMeasuredRow(out, SampleAt(overlay.run, static_cast<int>(second)));
        }
    }
    // The current flight goes last, and only once one exists, so before the first flight the lines
    // after the header are the overlays' alone.
    if (session) append(current, CurrentFlightName());
    return out;
}

QString OverlayReasonText(const Reason& reason) {
    const OverlayFaultKind* const kind = OverlayFaultOf(reason);
    if (kind == nullptr) return FlightFileReasonText(reason);  // a flight file's
    // Only a fault that names a column and carries a value at kOverlayColumnValue is relabelled,
    // and on a copy, so the caller's reason stays as it was.
    if (!kind->namesColumn || reason.values.size() <= kOverlayColumnValue) {
        return ReasonText(reason);
    }
    Reason labelled = reason;
    // The column's name becomes its translated label, e.g. the time column becomes the first axis
    // title, then goes back to UTF-8 for ReasonText.
    labelled.values[kOverlayColumnValue] =
        ColumnLabel(reason.values[kOverlayColumnValue]).toStdString();
    return ReasonText(labelled);
}

}  // namespace korvella
