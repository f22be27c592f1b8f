/*
 * Builds the printed reports from plain values: a flight's report with its inputs, summary, two
 * plots and the log's ends; comparison tables; a window's live plot; and a lesson's worksheet or
 * answer key. Summary fields are indexed in one sequence, the launch inputs first and the summary
 * columns after them, so FieldLabel and FieldText both turn a field index into a label or text.
 * Plots for the report are fresh QCustomPlot objects, each held by the Draw closure that paints
 * it, so they live as long as the report does.
 */
#include "report_kinds.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "flight_report_data.h"
#include "flight_summary.h"
#include "form1.h"
#include "plot_values.h"
#include "summary_columns.h"
#include "thinned_graph.h"
#include "translations.h"

namespace korvella {

namespace {

// The plots' own face and sizes, in pixels: the report draws them at the screen's 96 dots to the
// inch and scales them to the paper, so that text in points would be scaled twice.
QFont PlotFont(int pixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

// A plot made for the report alone, never shown: its fonts, its margins, no interactions.
std::shared_ptr<QCustomPlot> ReportPlot() {
    auto plot = std::make_shared<QCustomPlot>();
    plot->setFont(PlotFont(11));
    plot->setNoAntialiasingOnDrag(false);
    for (QCPAxis* axis : plot->axisRect()->axes()) {
        axis->setTickLabelFont(PlotFont(10));
        axis->setLabelFont(PlotFont(11));
    }
    return plot;
}

// The closure holds a copy of the shared pointer, which keeps the plot alive for as long as the
// Draw exists; the plot is resized to the requested size before being drawn at that size.
Report::Draw Drawing(std::shared_ptr<QCustomPlot> plot) {
    return [plot](QCPPainter& painter, const QSize& size) {
        plot->resize(size);
        plot->toPainter(&painter, size.width(), size.height());
    };
}

// One quantity of the flight against time, the whole flight in view.
std::shared_ptr<QCustomPlot> QuantityPlot(const FlightRecord& record,
                                          const FlightQuantity& quantity) {
    std::shared_ptr<QCustomPlot> plot = ReportPlot();
    auto* const graph = new ThinnedGraph(plot->xAxis, plot->yAxis);
    QVector<QCPGraphData> points;
    points.reserve(static_cast<qsizetype>(record.seconds().size()) + 1);
    // The first point is the launch state at time zero, ahead of the per-second samples, which is
    // why the reserve above adds one.
    points.push_back({0.0, record.launch().*quantity.member});
    for (const FlightSample& second : record.seconds()) {
        points.push_back({static_cast<double>(second.time_s), second.*quantity.member});
    }
    // The second argument tells the container that the points already come in time order, so it
    // does not sort them.
    graph->data()->set(points, true);
    graph->setPen(QPen(QColor(0, 70, 160), 1.5));
    plot->xAxis->setLabel(Translated("PlotWindow", kPlotAxisTitles[0]));
    plot->yAxis->setLabel(Translated("PlotWindow", quantity.title));
    plot->rescaleAxes();
    // A flat range, such as a flight of a single point, gets a usable span: time runs from 0 to 1,
    // and a constant quantity is widened by one unit on each side.
    if (plot->xAxis->range().size() == 0) plot->xAxis->setRange(0, 1);
    if (plot->yAxis->range().size() == 0) {
        plot->yAxis->setRange(plot->yAxis->range().lower - 1, plot->yAxis->range().upper + 1);
    }
    return plot;
}

// Looks the token up in kStopTexts and gives its translated word; an unknown token is returned
// unchanged.
QString StopWords(const std::string& token) {
    const auto stop = std::ranges::find(kStopTexts, token, &StopText::token);
    if (stop == kStopTexts.end()) return QString::fromStdString(token);
    return Translated("korvella::SpreadWindow", stop->word);
}

// A summary field as the report writes it: a figure in the format's own signs, the stop in words,
// a dash for a value the flight does not have.
QString FieldText(std::size_t field, const std::string& text, const NumberFormat& format) {
    if (text.empty()) return QStringLiteral("—");
    // The stop column sits after the launch inputs in the field sequence, hence the offset.
    if (field == kLaunchInputs.size() + kStopColumn) return StopWords(text);
    return LocalFigure(text, format);
}

QString FieldLabel(std::size_t field) {
    // Indices below the number of inputs name inputs; the rest index kSummaryColumns after
    // subtracting that count.
    if (field < kLaunchInputs.size()) return LaunchInputLabel(field);
    return Translated("korvella::SummaryColumn",
                      kSummaryColumns[field - kLaunchInputs.size()].label);
}

const FlightQuantity& QuantityOf(std::string_view column) {
    return *std::ranges::find(kFlightQuantities, column, &FlightQuantity::column);
}

}  // namespace

// Replaces every '.' but only a leading '-'; for example, "-12.5" with separator "," and sign "−"
// becomes "−12,5".
QString LocalFigure(const std::string& field, const NumberFormat& format) {
    QString text = QString::fromStdString(field);
    text.replace(u'.', QString::fromStdString(format.decimalSeparator));
    if (text.startsWith(u'-')) text.replace(0, 1, QString::fromStdString(format.negativeSign));
    return text;
}

Report FlightReport(const FlightReportSource& source) {
    const design::ReportFlight flight =
        design::FlyForReport(source.request, source.format.decimalSeparator);
    Report report(source.title.isEmpty() ? Report::tr("Отчёт о полёте") : source.title);
    if (!source.note.isEmpty()) report.AddParagraph(source.note);

    report.AddHeading(Report::tr("Начальные данные"));
    Report::Table inputs{.header = {Report::tr("Величина"), Report::tr("Значение")},
                         .rows = {},
                         .figuresFrom = 1,
                         .points = {}};
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        // A withheld input is still flown, but its cell shows kWithheld instead of its value.
        inputs.rows.push_back({FieldLabel(i), source.withheld[i]
                                                  ? QString::fromUtf8(kWithheld)
                                                  : FieldText(i, flight.fields[i], source.format)});
    }
    report.AddTable(std::move(inputs));

    report.AddHeading(Report::tr("Итог полёта"));
    Report::Table summary{.header = {Report::tr("Величина"), Report::tr("Значение")},
                          .rows = {},
                          .figuresFrom = 1,
                          .points = {}};
    // Only the summary part of the field sequence, from the end of the inputs up to
    // kSummaryFields.
    for (std::size_t i = kLaunchInputs.size(); i < kSummaryFields; ++i) {
        summary.rows.push_back({FieldLabel(i), FieldText(i, flight.fields[i], source.format)});
    }
    report.AddTable(std::move(summary));

    report.AddHeading(Report::tr("Высота и расстояние"));
    for (const std::string_view column : {"altitude_m", "distance_m"}) {
        report.AddPicture(Drawing(QuantityPlot(flight.record, QuantityOf(column))), 0.42);
    }

    report.AddHeading(Report::tr("Журнал: первые и последние строки"));
    // With no rows flown there is no log to show, so a sentence stands in for the block of lines.
    if (flight.rowsFlown == 0) {
        report.AddParagraph(Report::tr("Полёт не пролетел ни одной секунды."));
    } else {
        QStringList lines{QString::fromUtf8(kLogHeader.data(), kLogHeader.size())};
        for (const std::string& row : flight.firstRows) lines << QString::fromStdString(row);
        // Rows neither among the first nor the last ones; for example, 100 rows flown with 10
        // first and 10 last gives 80. When the two sets together cover every row, the count is
        // zero or less and no gap line is written.
        const int skipped = flight.rowsFlown - static_cast<int>(flight.firstRows.size()) -
                            static_cast<int>(flight.lastRows.size());
        if (skipped > 0) {
            // %n picks the plural form for the count, so the line reads correctly for any number.
            lines << QCoreApplication::translate("korvella::Report", "… ещё %n строк журнала …", "",
                                                 skipped);
        }
        for (const std::string& row : flight.lastRows) lines << QString::fromStdString(row);
        report.AddLines(std::move(lines));
    }
    return report;
}

void AddComparisonTables(Report& report, const std::vector<ComparisonRow>& rows,
                         const NumberFormat& format) {
    if (rows.empty()) {
        report.AddParagraph(Report::tr("Нет полётов для сравнения."));
        return;
    }
    // Sixteen fields do not fit across a page as columns; a few flights do.
    constexpr std::size_t kFlightsPerTable = 4;
    // Tables of at most four flights each: nine flights give tables of 4, 4 and 1, with `to`
    // clamped to the row count for the last one.
    for (std::size_t from = 0; from < rows.size(); from += kFlightsPerTable) {
        const std::size_t to = std::min(rows.size(), from + kFlightsPerTable);
        Report::Table table{
            .header = {Report::tr("Величина")}, .rows = {}, .figuresFrom = 1, .points = {}};
        for (std::size_t r = from; r < to; ++r) table.header << rows[r].label;
        // Each table lists every field, inputs included, one row per field and one column per
        // flight.
        for (std::size_t field = 0; field < kSummaryFields; ++field) {
            QStringList cells{FieldLabel(field)};
            for (std::size_t r = from; r < to; ++r) {
                cells << FieldText(field, rows[r].fields[field], format);
            }
            table.rows.push_back(std::move(cells));
        }
        report.AddTable(std::move(table));
    }
}

Report ComparisonReport(const std::vector<ComparisonRow>& rows, const NumberFormat& format) {
    Report report(Report::tr("Сравнение полётов"));
    AddComparisonTables(report, rows, format);
    return report;
}

void AddWindowPlot(Report& report, QCustomPlot& plot) {
    // A widget that has never been laid out has an empty size, so 800×500 stands in, giving an
    // aspect of 0.625.
    const QSize shown = plot.size().isEmpty() ? QSize(800, 500) : plot.size();
    // QPointer becomes null once the widget is deleted, so a painting after that draws nothing
    // instead of touching a freed plot.
    QPointer<QCustomPlot> held(&plot);
    report.AddPicture(
        [held, shown](QCPPainter& painter, const QSize& size) {
            if (held.isNull()) return;
            // The plot is drawn at its shown size and the painter is scaled to fit the requested
            // size, instead of resizing the widget; for example, 800 pixels drawn into 640 scales
            // by 0.8.
            painter.scale(static_cast<double>(size.width()) / shown.width(),
                          static_cast<double>(size.height()) / shown.height());
            held->toPainter(&painter, shown.width(), shown.height());
        },
        static_cast<double>(shown.height()) / shown.width());
}

Report WorksheetReport(const QString& title, const QString& instructions,
                       const std::vector<WorksheetQuestion>& questions, bool answers) {
    // The key's title adds ": ответы" to the worksheet's title.
    Report report(answers ? Report::tr("%1: ответы").arg(title) : title);
    if (!answers) {
        report.AddParagraph(
            Report::tr("Имя: ______________________________   Дата: ______________"));
    }
    if (!instructions.isEmpty()) report.AddParagraph(instructions);
    report.AddHeading(Report::tr("Вопросы"));
    int number = 0;
    for (const WorksheetQuestion& question : questions) {
        // The pre-increment numbers the questions from 1.
        report.AddParagraph(QStringLiteral("%1. %2").arg(++number).arg(question.text));
        if (answers) {
            report.AddParagraph(
                Report::tr("Ответ модели: %1").arg(question.answer.value_or(Report::tr("—"))));
        } else {
            report.AddBox(2);
        }
    }
    if (!answers) {
        report.AddHeading(Report::tr("Набросок полёта"));
        for (const std::string_view column : {"altitude_m", "distance_m"}) {
            // A fresh plot with no data, so the student sees only labelled axes to sketch on.
            std::shared_ptr<QCustomPlot> plot = ReportPlot();
            plot->xAxis->setLabel(Translated("PlotWindow", kPlotAxisTitles[0]));
            plot->yAxis->setLabel(Translated("PlotWindow", QuantityOf(column).title));
            // Empty axes: no scale that could hint at an answer.
            plot->xAxis->setTicks(false);
            plot->yAxis->setTicks(false);
            report.AddPicture(Drawing(plot), 0.42);
        }
    }
    return report;
}

Report LessonReport(const QString& title, const Lesson& lesson, std::string_view language,
                    const std::optional<LaunchInputs>& keyInputs, const NumberFormat& format) {
    std::vector<WorksheetQuestion> questions;
    questions.reserve(lesson.questions.size());
    for (const LessonQuestion& question : lesson.questions) {
        // A question with no text in `language` falls back to its field's label.
        QString asked = QString::fromStdString(question.text.In(language));
        if (asked.isEmpty()) asked = FieldLabel(question.field);
        questions.push_back({.text = asked, .answer = std::nullopt});
    }
    if (keyInputs) {
        const LessonFlight flown = FlyLessonFlight(*keyInputs);
        const std::vector<std::optional<double>> answers =
            LessonAnswers(lesson, *keyInputs, flown.summary, /*withHidden=*/true);
        // The summary line's own text for each answer, so that the key reads as the summary.
        const std::array<std::string, kSummaryFields> fields = design::SummaryFields(
            *keyInputs,
            {.summary = flown.summary, .end = {.lastSecond = 0, .refusedBy = flown.refusedBy}});
        for (std::size_t q = 0; q < questions.size(); ++q) {
            // Answers line up with lesson.questions by index. An answer is written only when the
            // model gives a value and the summary has text for it; otherwise it stays empty and
            // the key shows a dash.
            const std::string& text = fields[lesson.questions[q].field];
            if (answers[q] && !text.empty()) questions[q].answer = LocalFigure(text, format);
        }
    }
    const QString shownTitle = title.isEmpty() ? Report::tr("Лист урока") : title;
    // Having key inputs is what makes this the answer key rather than the worksheet.
    return WorksheetReport(shownTitle, QString::fromStdString(lesson.instructions.In(language)),
                           questions, keyInputs.has_value());
}

}  // namespace korvella
