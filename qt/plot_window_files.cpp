// The plot window's files: saving the plot as a picture or the drawn flights as CSV, flights from
// files laid over the plot (the dialog, a drop), and the comparison table of every drawn flight.
// See plot_window.h.
#include <qcustomplot.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <ranges>
#include <string>
#include <vector>

#include "app_settings.h"
#include "atomic_file.h"
#include "comparison_table.h"
#include "form1.h"
#include "lesson_panel.h"
#include "plot_render.h"
#include "plot_window.h"
#include "report_kinds.h"
#include "save_dialog.h"

namespace korvella {

namespace {

// Whether a name asks for the drawn flights' values rather than a picture of them.
bool IsCsv(const QString& path) {
    // The suffix is compared without regard to case, so "flight.CSV" counts; a name with no dot
    // has an empty suffix and is not CSV.
    return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Returns an empty string on success and the reason text on failure. The suffix alone picks the
// output: a picture kind from ImageKindOf, otherwise CSV. A name that is neither is refused before
// anything is refreshed or written.
QString PlotWindow::SaveTo(const QString& path) {
    const std::optional<ImageKind> image = ImageKindOf(path);
    if (!image && !IsCsv(path))
        return QCoreApplication::translate(
            "PlotWindow", "имя файла должно оканчиваться на .png, .svg, .pdf или .csv");

    // Whatever was queued is drawn first, so that the file shows what the window shows.
    Refresh();
    if (!image) {
        // CSV takes its values from the history and the overlays rather than from the plot's
        // pixels. The flights are the current one, up to kEarlierShown earlier ones and the files
        // laid over the plot.
        const std::string csv = DrawnFlightsCsv(control_.history(), kEarlierShown, overlays_);
        if (auto failure = WriteAtomically(path, csv)) return *failure;
        return {};
    }
    // An immediate replot puts the refreshed data and layout into the widget before RenderPlot
    // reads it. A queued replot would still be pending when the picture is taken.
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    // Fonts are sized in points, so a vector device must count as many dots per inch as the
    // screen does for text to keep its size against the plot (72 against 96 made it 3/4).
    const std::optional<QByteArray> bytes =
        RenderPlot(*plot_, *image, {plot_->size(), plot_->logicalDpiX(), windowTitle()});
    // RenderPlot gives no bytes when it could not draw, and then nothing is written.
    if (!bytes) return QCoreApplication::translate("PlotWindow", "не удалось нарисовать график");
    // WriteAtomically gets a view of the rendered bytes, with the size turned to size_t. A failure
    // text it returns is passed on unchanged.
    if (auto failure = WriteAtomically(
            path, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))) {
        return *failure;
    }
    return {};
}

// Returns the open dialog; the save itself runs in the callback once a path is chosen. The folder
// is remembered only after a successful save. A failure is shown in a box named "savePlotError",
// with the native path and SaveTo's reason.
QFileDialog* PlotWindow::SaveWithDialog() {
    const SaveDialogSetup setup{
        .title = QCoreApplication::translate("PlotWindow", "Сохранить график"),
        .objectName = QStringLiteral("savePlotDialog"),
        .defaultName = QCoreApplication::translate("PlotWindow", "график.png"),
        .filters = {{QStringLiteral("PNG (*.png)"), QStringLiteral("png")},
                    {QStringLiteral("SVG (*.svg)"), QStringLiteral("svg")},
                    {QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")},
                    {QCoreApplication::translate("PlotWindow", "Значения полётов, CSV (*.csv)"),
                     QStringLiteral("csv")}}};
    return OpenSaveDialog(*this, setup, [this](const QString& path) {
        const QString failure = SaveTo(path);
        if (failure.isEmpty()) {
            RememberSaveFolder(path);
            return;
        }
        ShowSaveFailure(*this, QStringLiteral("savePlotError"),
                        QCoreApplication::translate("PlotWindow", "График не сохранён в «%1».")
                            .arg(QDir::toNativeSeparators(path)),
                        failure);
    });
}

// Drops every point of a graph or curve whose second is not marked true in `given`. A graph is
// filtered by its key and a curve by its parameter t. With given {true, false, true}, points at 0,
// 1, 2 and 3 keep only 0 and 2. Negative seconds and those past the vector's end are dropped, and
// a fractional second is truncated. Other plottable kinds are left untouched.
void PlotWindow::KeepGivenSeconds(QCPAbstractPlottable* plottable, const std::vector<bool>& given) {
    const auto has = [&given](double second) {
        const auto at = static_cast<std::size_t>(second);
        return second >= 0 && at < given.size() && given[at];
    };
    if (auto* const graph = qobject_cast<QCPGraph*>(plottable)) {
        QVector<QCPGraphData> kept;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
            if (has(it->key)) kept.append(*it);
        }
        // The kept points keep their order, so the container is told they are already sorted.
        graph->data()->set(kept, true);
    } else if (auto* const curve = qobject_cast<QCPCurve*>(plottable)) {
        QVector<QCPCurveData> kept;
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
            if (has(it->t)) kept.append(*it);
        }
        curve->data()->set(kept, true);
    }
}

// Returns an empty string on success and the reader's reason text otherwise. The reader is given
// the current flight's length, or nothing before the session's first flight. The path goes through
// QFile::encodeName to reach the file system's encoding.
QString PlotWindow::AddOverlayFile(const QString& path) {
    const FlightHistory& history = control_.history();
    std::optional<int> seconds;
    if (history.hasFlight()) seconds = LengthOf(history.current());
    OverlayRead read = ReadOverlayFile(QFile::encodeName(path).toStdString(), seconds);
    if (!read.overlay) return OverlayReasonText(read.reason);
    // At most kOverlaysKept files are laid over the plot; adding one more drops the oldest.
    if (overlays_.size() == kOverlaysKept) overlays_.pop_front();
    overlays_.push_back(std::move(*read.overlay));
    drawnFlight_ = -1;  // drawn afresh with the new flight among the others
    Refresh();
    return {};
}

// Opens a non-modal dialog that deletes itself on close and accepts only an existing file. A
// chosen file goes through AddOverlayFile, and its reason text, if any, is shown in its own box.
QFileDialog* PlotWindow::AddOverlayWithDialog() {
    auto* const dialog =
        new QFileDialog(this, QCoreApplication::translate("PlotWindow", "Добавить полёт из файла"));
    dialog->setObjectName(QStringLiteral("addFlightDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QCoreApplication::translate("PlotWindow", "Полёты (*.korvella *.csv)"),
                            QCoreApplication::translate("PlotWindow", "Все файлы (*)")});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        const QString problem = AddOverlayFile(path);
        if (!problem.isEmpty()) ShowOverlayFailure(problem);
    });
    dialog->open();
    return dialog;
}

// The warning opens window-modal with open(), not exec(), so the caller does not block, and it
// deletes itself when closed.
void PlotWindow::ShowOverlayFailure(const QString& problem) {
    auto* const box = new QMessageBox(
        QMessageBox::Warning, windowTitle(),
        QCoreApplication::translate("PlotWindow", "Полёт не добавлен: %1").arg(problem),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("overlayFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// A drag is offered only when its first URL is a local file; otherwise the drop is never proposed.
void PlotWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
        event->mimeData()->urls().front().isLocalFile()) {
        event->acceptProposedAction();
    }
}

// Local files are added in the order dropped and each addition refreshes the plot. Non-local URLs
// are skipped. The first failure is shown and stops the loop: files before it stay added, files
// after it are not tried.
void PlotWindow::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        const QString problem = AddOverlayFile(url.toLocalFile());
        if (!problem.isEmpty()) {
            ShowOverlayFailure(problem);
            break;
        }
    }
    event->acceptProposedAction();
}

// Rows come in a fixed order. The current flight is first, then the earlier shown flights newest
// first, then the overlays oldest first. Only overlay entries carry a pointer to their overlay.
// These are pointers into the history and overlays_, used at once by CompareFlights and not kept.
std::vector<ComparisonRow> PlotWindow::ComparisonRows() const {
    const FlightHistory& history = control_.history();
    std::vector<ComparedFlight> flights;
    if (history.hasFlight()) {
        const FlightRun& run = history.current();
        flights.push_back({CurrentFlightName(), &run, nullptr});
        for (const FlightRun& then : ShownEarlier(history) | std::views::reverse) {
            flights.push_back({EarlierFlightName(then, run.inputs), &then, nullptr});
        }
    }
    for (const PlotOverlay& overlay : overlays_) {
        flights.push_back({QString::fromStdString(overlay.label), &overlay.run, &overlay});
    }
    std::vector<ComparisonRow> rows = CompareFlights(flights, history.current().inputs);
    // A lesson's hidden inputs are «?» here as in the main window, in every row: the session's
    // flights fly them, and a file laid over the plot may be the lesson itself.
    const auto* form = dynamic_cast<const Form1*>(parentWidget());
    const LessonPanel* lesson = form == nullptr ? nullptr : form->lessonPanel();
    for (std::size_t i = 0; lesson != nullptr && i < kLaunchInputs.size(); ++i) {
        if (!lesson->lesson().hidden[i]) continue;
        for (ComparisonRow& row : rows) row.fields[i] = std::string(kWithheld);
    }
    return rows;
}

// The table is a child of this window and shows the rows as they were when it was opened; it does
// not follow later flights.
ComparisonTable* PlotWindow::ShowComparison() {
    auto* const table = new ComparisonTable(ComparisonRows(), this);
    table->show();
    return table;
}

// The plot is replotted at once so that AddWindowPlot captures what is on screen. A summary that
// may be rich text is reduced to plain text for the report's paragraph. The report is shared and
// const so a preview can repaint it later.
std::shared_ptr<const Report> PlotWindow::MakeReport() {
    auto report = std::make_shared<Report>(windowTitle());
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    AddWindowPlot(*report, *plot_);
    const QString summary = summary_->text();
    report->AddParagraph(Qt::mightBeRichText(summary)
                             ? QTextDocumentFragment::fromHtml(summary).toPlainText()
                             : summary);
    report->AddHeading(QCoreApplication::translate("PlotWindow", "Сравнение полётов"));
    // The comparison table's own figures: the summary's, '.' as decimal point.
    AddComparisonTables(*report, ComparisonRows(), NumberFormat{});
    return report;
}

// The report is built when the preview opens; flights added afterwards do not show in it.
QPrintPreviewDialog* PlotWindow::PrintReport() {
    return OpenPrintPreview(*this, MakeReport());
}

}  // namespace korvella
