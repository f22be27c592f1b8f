// A printed report: a title, then headings, paragraphs, tables, fixed-width lines (the log) and
// plots, laid out on A4 pages and painted on any paged device, a PDF writer or a printer. The
// text is laid out by QTextDocument at the device's own resolution and painted as text, so that
// a PDF's words can be searched and copied; a plot is drawn by QCustomPlot's vector output into a
// recording that the page plays back, so that it stays lines and text at any zoom.
//
//   FlightReport / ComparisonReport / WorksheetReport (report_kinds.h), the spread window's
//   report -> Report
//   Report -> Paint(device): QTextDocument on the device, a page at a time, footers
//          -> ReportPdf -> WriteReportPdf: WriteAtomically (whole or nothing)
//          -> OpenPrintPreview (Ctrl+P): QPrintPreviewDialog, with «Сохранить в PDF…»
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QCPPainter;
class QPagedPaintDevice;
class QPrintPreviewDialog;
class QWidget;

namespace korvella {

class Report {
    Q_DECLARE_TR_FUNCTIONS(korvella::Report)

  public:
    // Draws a picture at `size`, in pixels of 1/96 inch, with the painter in vector mode.
    using Draw = std::function<void(QCPPainter& painter, const QSize& size)>;

    struct Table {
        QStringList header;
        std::vector<QStringList> rows;
        // Cells from this column on hold figures: set to the right, so that digits line up.
        int figuresFrom = 1;
        // The face's size in points for a table of many columns; none for the text's own.
        std::optional<double> points;
    };

    explicit Report(QString title);

    const QString& title() const { return title_; }

    void AddHeading(const QString& text);
    void AddParagraph(const QString& text);
    void AddTable(Table table);
    // Lines kept as they are, in a fixed-width face small enough for the widest to fit the page.
    void AddLines(QStringList lines);
    // A picture across the page's width, its height `aspect` times its width; narrower where
    // that would be taller than most of a page, so that it always fits on one.
    void AddPicture(Draw draw, double aspect);
    // An empty box `lines` lines of text high, to write an answer in.
    void AddBox(int lines);

    // Paints every page on `device`, which sets the paper and its margins. False when the
    // painter could not begin or end on it (a printer that is gone, a device with no room).
    bool Paint(QPagedPaintDevice& device) const;

  private:
    struct Heading {
        QString text;
    };
    struct Paragraph {
        QString text;
    };
    struct Lines {
        QStringList lines;
    };
    struct Picture {
        Draw draw;
        double aspect;
    };
    struct Box {
        int lines;
    };
    using Block = std::variant<Heading, Paragraph, Table, Lines, Picture, Box>;

    QString title_;
    std::vector<Block> blocks_;
};

// The report as a PDF on A4 paper, or none when it could not be drawn.
std::optional<QByteArray> ReportPdf(const Report& report);

// Writes the report's PDF to `path` whole or not at all (WriteAtomically): the reason when it
// could not, and then an earlier file at `path` is untouched and no partial file is left.
std::optional<QString> WriteReportPdf(const Report& report, const QString& path);

// Ctrl+P: the report in Qt's print preview over `parent`, which prints it, with an entry of its
// own, «Сохранить в PDF…», that saves the same report through the shared save dialog. Opened
// without blocking; it deletes itself when closed.
QPrintPreviewDialog* OpenPrintPreview(QWidget& parent, std::shared_ptr<const Report> report);

}  // namespace korvella
