#include "plot_summary.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <cmath>

#include "translations.h"

namespace korvella {

namespace {

// Beyond this a figure with one decimal grows to hundreds of digits, and the label with it.
constexpr double kExponentFrom = 1e15;

// Where the balloon came back down to launch height. The distance is signed along the launch
// direction; "from the launch point" reads as a magnitude, so a landing behind the launch point
// keeps its signed figure beside it, as the log and the plot show it.
QString LandingSentence(int time_s, double distance_m, const NumberFormat& format) {
    const QString metres = QCoreApplication::translate("PlotWindow", "м");
    if (distance_m == 0) {
        return QCoreApplication::translate("PlotWindow", "Приземление на %1 с, на месте пуска.")
            .arg(time_s);
    }
    if (!std::isfinite(distance_m)) {
        return QCoreApplication::translate("PlotWindow", "Приземление на %1 с, расстояние %2.")
            .arg(time_s)
            .arg(ReadableMeasure(distance_m, metres, format));
    }
    const QString away = ReadableMeasure(std::abs(distance_m), metres, format);
    if (distance_m > 0) {
        return QCoreApplication::translate("PlotWindow",
                                           "Приземление на %1 с, в %2 от места пуска.")
            .arg(time_s)
            .arg(away);
    }
    return QCoreApplication::translate("PlotWindow",
                                       "Приземление на %1 с, в %2 от места пуска (расстояние %3).")
        .arg(time_s)
        .arg(away, ReadableMeasure(distance_m, metres, format));
}

}  // namespace

QString ReadableFigure(double value, const NumberFormat& format) {
    if (std::isnan(value)) return QCoreApplication::translate("PlotWindow", "не число");
    if (std::isinf(value)) {
        return value > 0 ? QCoreApplication::translate("PlotWindow", "бесконечность")
                         : QCoreApplication::translate("PlotWindow", "минус бесконечность");
    }
    // Written in the C locale, whatever the process's, then given the window's separator and
    // sign, as the log's columns are.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    const double magnitude = std::abs(value);
    QString text;
    // Zero first: -0 reads as 0, and 'g' would write it without its decimal.
    if (magnitude == 0) {
        text = c.toString(0.0, 'f', 1);
    } else if (magnitude >= kExponentFrom) {
        text = c.toString(value, 'g', 6);
    } else if (magnitude < 1) {
        text = c.toString(value, 'g', 3);
    } else {
        text = c.toString(value, 'f', 1);
    }
    // The exponent as the log writes it.
    text.replace(u'e', u'E');
    text.replace(u'.', QString::fromStdString(format.decimalSeparator));
    if (text.startsWith(u'-')) text.replace(0, 1, QString::fromStdString(format.negativeSign));
    return text;
}

QString ReadableMeasure(double value, const QString& unit, const NumberFormat& format) {
    if (!std::isfinite(value)) return ReadableFigure(value, format);
    return ReadableFigure(value, format) + u' ' + unit;
}

QString FlightStateText(RunState state, const FlightRun& flight) {
    if (flight.number == 0) {
        return QCoreApplication::translate(
            "PlotWindow", "Полёта ещё нет: нажмите «Ввод данных и исходных значений».");
    }
    // Пуск pressed at a limit runs until the first tick is refused again: the flight does not
    // go on meanwhile, whatever the run state says.
    if (flight.refusedBy) {
        return QCoreApplication::translate("PlotWindow", "Остановлен у предела модели: %1.")
            .arg(LimitPhrase(*flight.refusedBy));
    }
    if (state == RunState::kRunning)
        return QCoreApplication::translate("PlotWindow", "Полёт идёт.");
    if (flight.record.seconds().empty())
        return QCoreApplication::translate("PlotWindow", "Готов к пуску.");
    return QCoreApplication::translate("PlotWindow", "Остановлен пользователем.");
}

FlightMarks MarksOf(const FlightSummary& summary) {
    if (!(summary.peak_altitude_m > 0)) return {};
    return {summary.peak_time_s, summary.landing_time_s};
}

QString SummaryText(const FlightSummary& summary, RunState state, const FlightRun& flight,
                    const NumberFormat& format, bool valuesOffPlot) {
    const QString metres = QCoreApplication::translate("PlotWindow", "м");
    QStringList lines;
    if (flight.number > 0) {
        const FlightMarks marks = MarksOf(summary);
        if (!marks.peakSecond) {
            // Only a flown second can have failed to rise: a flight refused at its first second
            // has none, and its state sentence says why.
            if (summary.seconds > 0)
                lines.append(QCoreApplication::translate("PlotWindow", "Шар не поднялся."));
        } else {
            lines.append(QCoreApplication::translate("PlotWindow", "Наибольшая высота %1 на %2 с.")
                             .arg(ReadableMeasure(summary.peak_altitude_m, metres, format))
                             .arg(*marks.peakSecond));
            if (marks.landingSecond) {
                lines.append(LandingSentence(*marks.landingSecond,
                                             summary.landing_distance_m.value_or(0), format));
            } else if (flight.refusedBy) {
                // The model refuses every further second, so the flight ends aloft.
                lines.append(QCoreApplication::translate(
                    "PlotWindow", "Шар не опустится: полёт остановлен у предела модели."));
            } else {
                lines.append(QCoreApplication::translate("PlotWindow",
                                                         "Шар ещё не опустился до высоты пуска."));
            }
        }
        lines.append(
            QCoreApplication::translate("PlotWindow",
                                        "На %1 с: высота %2, расстояние %3, объём %4.")
                .arg(summary.seconds)
                .arg(ReadableMeasure(summary.final_altitude_m, metres, format),
                     ReadableMeasure(summary.final_distance_m, metres, format),
                     ReadableMeasure(summary.final_volume_l,
                                     QCoreApplication::translate("PlotWindow", "л"), format)));
        if (valuesOffPlot) {
            lines.append(QCoreApplication::translate("PlotWindow",
                                                     "Часть значений лежит за пределами графика."));
        }
    }
    lines.append(FlightStateText(state, flight));
    return lines.join(u'\n');
}

}  // namespace korvella
