/*
 * Lays a report's queued blocks out as a QTextDocument and paints it, page by page, onto a paged
 * device. Each page has the title, the blocks, and a footer with the title and "page X of Y".
 * Plots go in as text objects whose handler lets each picture's draw function paint in vectors.
 * The Add methods only queue blocks, and Paint builds the document afresh on each call. The same
 * report can therefore be painted into a PDF in memory and, repeatedly, into a print preview. Both
 * devices get A4 portrait, equal margins and 96 dpi from SetUpPage.
 */
#include "report.h"

#include <qcustomplot.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app_settings.h"
#include "atomic_file.h"
#include "save_dialog.h"

namespace korvella {

namespace {

// The pictures' coordinates: pixels of 1/96 inch, the screen's, at which QCustomPlot's fonts and
// pens keep the proportions they have in the windows.
constexpr double kPictureDpi = 96.0;
// Pages are drawn at the pictures' resolution, so that a window's plot, whose fonts are sized in
// points, keeps its proportions; the text is laid out by the fonts' design metrics, so that its
// places are not rounded to these coarse pixels.
constexpr int kPageDpi = 96;
// The margin on each side of the A4 page, in millimetres, applied by SetUpPage.
constexpr double kMarginMm = 15.0;
// The body's size; headings and the title are multiples of it, and the spacing between blocks is
// derived from it.
constexpr double kBodyPoints = 10.0;
// The starting size of a Lines block's monospaced face, which only shrinks when the widest line
// would not fit.
constexpr double kLinesPoints = 8.0;
// The footer's size; twice its line spacing is taken off every page's text height.
constexpr double kFooterPoints = 8.0;

// The format's property that names a picture, by its place in the report.
constexpr int kPictureIndex = QTextFormat::UserProperty + 1;
// Height over width of a picture, read by intrinsicSize to size the object.
constexpr int kPictureAspect = QTextFormat::UserProperty + 2;
// The text object type under which PictureObject is registered. Each picture's character format
// must carry this same type to reach the handler.
constexpr int kPictureObject = QTextFormat::UserObject + 1;

// Any letter spacing turns the face's ligatures off: "fl" drawn as one glyph would be read back
// out of the PDF as "ﬂ", and a search for the word would miss it. A 64th of a pixel, the least
// the layout counts, is none to the eye.
void WithoutLigatures(QFont& font) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
}

// The family is requested by name; when it is not installed, Qt's font matching picks a
// substitute.
QFont BodyFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    WithoutLigatures(font);
    font.setPointSizeF(kBodyPoints);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Starts from the system's fixed font and hints Monospace, so that a substitute for the named
// family is still fixed-width. Unlike BodyFont it sets no letter spacing.
QFont LinesFont(double points) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(points);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Lays a picture out across the text's width and draws it, in vectors, when the page is painted.
// The page's painter is a QCPPainter (Report::Paint begins one), so that QCustomPlot draws
// straight onto the page as it does into its own PDF.
class PictureObject final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

  public:
    // `draws` holds the pictures' draw functions in the order the pictures appear in the report;
    // `page` is the text area of one page, without the footer; `dpi` is the device's.
    PictureObject(std::vector<Report::Draw> draws, const QSizeF& page, double dpi)
        : draws_(std::move(draws)), pageSize_(page), dpi_(dpi) {}

    // Width fills the page unless the height would pass 85% of the page height. For a 700×1000
    // page with aspect 0.75: tallest is 850, and 850/0.75 = 1133, so the width is 700 and the
    // height 525. With aspect 2, 850/2 = 425, so the size is 425×850. An aspect of zero or less
    // gives 0×0.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const double aspect = format.doubleProperty(kPictureAspect);
        const double tallest = pageSize_.height() * 0.85;
        const double width = std::min(pageSize_.width(), aspect > 0 ? tallest / aspect : 0.0);
        return {width, width * aspect};
    }

    // The rectangle is in device pixels, and the picture draws at 96 dpi, so the painter is scaled
    // by dpi/96 and the size is divided back. At 192 dpi, a 700-wide rectangle becomes a 350-pixel
    // picture drawn at scale 2. The intersected clip keeps the drawing inside the picture's box.
    // save/restore undoes both the transform and the clip for the text that follows.
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        const auto index = static_cast<std::size_t>(format.intProperty(kPictureIndex));
        // An index past the list, or an empty draw function, draws nothing, though the space laid
        // out for it stays.
        if (index >= draws_.size() || !draws_[index]) return;
        // A picture is drawn on the page it starts on only: QCustomPlot sets clips of its own,
        // so the page's clip would not keep it off the page before.
        if (rect.top() < page_.top() || rect.top() >= page_.bottom()) return;
        const double scale = dpi_ / kPictureDpi;
        const QSize size(static_cast<int>(std::lround(rect.width() / scale)),
                         static_cast<int>(std::lround(rect.height() / scale)));
        auto* const page = static_cast<QCPPainter*>(painter);
        page->save();
        page->translate(rect.topLeft());
        page->scale(scale, scale);
        page->setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
        draws_[index](*page, size);
        page->restore();
    }

    // The page being painted, in the document's coordinates.
    void SetPage(const QRectF& page) { page_ = page; }

  private:
    // Indexed by the picture index stored in each object's format.
    std::vector<Report::Draw> draws_;
    // Set by Paint before each page is drawn.
    QRectF page_;
    QSizeF pageSize_;
    double dpi_;
};

void InsertText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format) {
    cursor.insertText(text, format);
}

}  // namespace

Report::Report(QString title) : title_(std::move(title)) {}

void Report::AddHeading(const QString& text) {
    blocks_.emplace_back(Heading{text});
}

void Report::AddParagraph(const QString& text) {
    blocks_.emplace_back(Paragraph{text});
}

void Report::AddTable(Table table) {
    blocks_.emplace_back(std::move(table));
}

void Report::AddLines(QStringList lines) {
    blocks_.emplace_back(Lines{std::move(lines)});
}

void Report::AddPicture(Draw draw, double aspect) {
    blocks_.emplace_back(Picture{std::move(draw), aspect});
}

// Fewer than one line is raised to one, so AddBox(0) still gives a box with one empty line.
void Report::AddBox(int lines) {
    blocks_.emplace_back(Box{std::max(1, lines)});
}

// Returns false when the painter cannot begin on the device or a new page cannot be started;
// otherwise the painter's end() result.
bool Report::Paint(QPagedPaintDevice& device) const {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // Pens keep their width on paper rather than becoming a printer's hairline.
    painter.setMode(QCPPainter::pmNonCosmetic);
    // Every page keeps two footer line spacings at its bottom; the text's page size is the device
    // height less that band.
    const double dpi = device.logicalDpiY();
    const double width = device.width();
    const QFont body = BodyFont();
    QFont footerFont = body;
    footerFont.setPointSizeF(kFooterPoints);
    const double footerHeight = 2 * QFontMetricsF(footerFont, &device).lineSpacing();
    const QSizeF page(width, device.height() - footerHeight);

    QTextDocument document;
    // Measuring on the device itself keeps the layout's text widths those of the output. The
    // margin is zero because the page layout already has the margins.
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(body);
    document.setDocumentMargin(0);
    document.setUseDesignMetrics(true);
    document.setPageSize(page);

    // Draw functions are collected in block order, and pictureIndex counts up in the same order
    // below, so the k-th picture object names the k-th draw.
    std::vector<Draw> draws;
    for (const Block& block : blocks_) {
        if (const auto* picture = std::get_if<Picture>(&block)) draws.push_back(picture->draw);
    }
    PictureObject pictures(std::move(draws), page, dpi);
    // The handler lives on the stack and stays registered until the document goes at the end of
    // Paint, after the last page is drawn.
    document.documentLayout()->registerHandler(kPictureObject, &pictures);

    QTextCursor cursor(&document);
    const QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The layout scales margins, paddings and borders from pixels of 1/96 inch to the device.
    const double gap = kBodyPoints * kPictureDpi / 72.0 * 0.6;
    const double point = kPictureDpi / 72.0;

    // The first block is the document's own; every later one is inserted with its format.
    bool first = true;
    // A new QTextDocument already holds one empty block, so the first block reuses it rather than
    // leaving it blank at the top.
    const auto newBlock = [&](QTextBlockFormat format, const QTextCharFormat& chars) {
        if (first) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(chars);
            first = false;
        } else {
            cursor.insertBlock(format, chars);
        }
    };

    // The title is bold at 1.6 × 10 = 16 points, as a level-1 heading.
    QTextBlockFormat titleFormat;
    titleFormat.setBottomMargin(gap);
    titleFormat.setHeadingLevel(1);
    QTextCharFormat titleChars;
    titleChars.setFontWeight(QFont::Bold);
    titleChars.setFontPointSize(kBodyPoints * 1.6);
    newBlock(titleFormat, titleChars);
    InsertText(cursor, title_, titleChars);

    std::size_t pictureIndex = 0;
    for (const Block& block : blocks_) {
        if (const auto* heading = std::get_if<Heading>(&block)) {
            QTextBlockFormat format;
            format.setTopMargin(gap * 1.5);
            format.setBottomMargin(gap * 0.5);
            format.setHeadingLevel(2);
            // A heading stays with what it heads.
            format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            QTextCharFormat chars = bold;
            // Headings are 12.5 points.
            chars.setFontPointSize(kBodyPoints * 1.25);
            newBlock(format, chars);
            InsertText(cursor, heading->text, chars);
        } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            QTextBlockFormat format;
            format.setBottomMargin(gap * 0.5);
            newBlock(format, plain);
            InsertText(cursor, paragraph->text, plain);
        } else if (const auto* table = std::get_if<Table>(&block)) {
            // The column count comes from the header. A row with more cells than the header is
            // cut; one with fewer leaves cells empty. Data cells from column figuresFrom onward
            // are right-aligned; the header row is always left-aligned.
            newBlock({}, plain);
            const int columns = static_cast<int>(table->header.size());
            const int rows = static_cast<int>(table->rows.size()) + 1;
            QTextTableFormat format;
            format.setHeaderRowCount(1);
            format.setBorder(0.5 * point);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setCellPadding(3.0 * point);
            format.setCellSpacing(0);
            format.setBottomMargin(gap);
            QTextTable* cells = cursor.insertTable(rows, columns, format);
            const auto fill = [&](int row, const QStringList& texts, const QTextCharFormat& chars) {
                for (int column = 0; column < columns && column < texts.size(); ++column) {
                    QTextCursor cell = cells->cellAt(row, column).firstCursorPosition();
                    QTextBlockFormat align;
                    align.setAlignment(row > 0 && column >= table->figuresFrom ? Qt::AlignRight
                                                                               : Qt::AlignLeft);
                    cell.setBlockFormat(align);
                    cell.insertText(texts[column], chars);
                }
            };
            QTextCharFormat head = bold;
            QTextCharFormat cellChars = plain;
            // A table's own size, when given, sets both its header and its cells; otherwise they
            // take the body's.
            if (table->points) {
                head.setFontPointSize(*table->points);
                cellChars.setFontPointSize(*table->points);
            }
            fill(0, table->header, head);
            for (int row = 1; row < rows; ++row) fill(row, table->rows[row - 1], cellChars);
            // The cursor is moved past the table so the next block follows it instead of landing
            // in its last cell.
            cursor.movePosition(QTextCursor::End);
        } else if (const auto* lines = std::get_if<Lines>(&block)) {
            // The widest line sets the face's size, so that no line wraps.
            double points = kLinesPoints;
            const QFontMetricsF metrics(LinesFont(points), &device);
            double widest = 0;
            for (const QString& line : lines->lines) {
                widest = std::max(widest, metrics.horizontalAdvance(line));
            }
            if (widest > width) points *= width / widest * 0.98;
            QTextCharFormat chars;
            chars.setFont(LinesFont(points));
            QTextBlockFormat format;
            // Each line is its own block that the layout does not wrap.
            format.setNonBreakableLines(true);
            for (const QString& line : lines->lines) {
                newBlock(format, chars);
                InsertText(cursor, line, chars);
            }
        } else if (const auto* picture = std::get_if<Picture>(&block)) {
            QTextBlockFormat format;
            format.setTopMargin(gap * 0.5);
            format.setBottomMargin(gap * 0.5);
            newBlock(format, plain);
            QTextCharFormat object;
            object.setObjectType(kPictureObject);
            object.setProperty(kPictureIndex, static_cast<int>(pictureIndex++));
            object.setProperty(kPictureAspect, picture->aspect);
            // The picture is one object replacement character whose format carries its index and
            // aspect for the handler.
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
        } else if (const auto* box = std::get_if<Box>(&block)) {
            // A full-width, single-cell bordered table with `lines` empty blocks inside. The cell
            // starts with one block, so AddBox(3) inserts two more.
            newBlock({}, plain);
            QTextTableFormat format;
            format.setBorder(0.75 * point);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setCellPadding(3.0 * point);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setBottomMargin(gap);
            QTextTable* frame = cursor.insertTable(1, 1, format);
            QTextCursor inside = frame->cellAt(0, 0).firstCursorPosition();
            for (int i = 1; i < box->lines; ++i) inside.insertBlock();
            cursor.movePosition(QTextCursor::End);
        }
    }

    // Each page draws its slice of the one long document. With a page height of 1000, the second
    // page moves the painter up by 1000 and draws the document from 1000 to 2000. pictures learns
    // the slice so a picture starting on an earlier page is skipped.
    const int pages = document.pageCount();
    const QString title = title_;
    for (int index = 0; index < pages; ++index) {
        // Page one is the device's current page; only later pages ask for a new one.
        if (index > 0 && !device.newPage()) return false;
        const QRectF shown(QPointF(0, index * page.height()), page);
        pictures.SetPage(shown);
        painter.save();
        painter.translate(0, -index * page.height());
        document.drawContents(&painter, shown);
        painter.restore();
        painter.setFont(footerFont);
        // The footer text sits at the bottom of the lower 60% of the reserved band, with the title
        // on the left and the page count on the right.
        const QRectF footer(0, device.height() - footerHeight * 0.6, width, footerHeight * 0.6);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, title);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                         tr("стр. %1 из %2").arg(index + 1).arg(pages));
    }
    return painter.end();
}

namespace {

void SetUpPage(QPagedPaintDevice& device) {
    // After this, the device's width and height are those of the area inside the margins, which
    // Paint lays out into.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
}

}  // namespace

// Returns no bytes when the buffer cannot open, painting fails, or nothing was written. The writer
// has its own scope so it is gone before the buffer is closed and the bytes are checked.
std::optional<QByteArray> ReportPdf(const Report& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    bool painted = false;
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Korvella"));
        writer.setTitle(report.title());
        writer.setResolution(kPageDpi);
        SetUpPage(writer);
        painted = report.Paint(writer);
    }
    buffer.close();
    if (!painted || bytes.isEmpty()) return std::nullopt;
    return bytes;
}

// Returns nothing on success and the reason text on failure, unlike PlotWindow::SaveTo, which
// returns an empty string on success.
std::optional<QString> WriteReportPdf(const Report& report, const QString& path) {
    const std::optional<QByteArray> pdf = ReportPdf(report);
    if (!pdf) return Report::tr("отчёт не удалось нарисовать");
    return WriteAtomically(path, std::string_view(pdf->constData(), pdf->size()));
}

QPrintPreviewDialog* OpenPrintPreview(QWidget& parent, std::shared_ptr<const Report> report) {
    // The dialog holds only the raw printer pointer. The paintRequested lambda's copy of the
    // shared pointer keeps the printer alive until the dialog, deleted on close, drops the
    // connection. The resolution of 96 dpi replaces HighResolution's so that pages lay out as in
    // the PDF.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(kPageDpi);
    printer->setDocName(report->title());
    printer->setCreator(QStringLiteral("Korvella"));
    SetUpPage(*printer);
    auto* const dialog = new QPrintPreviewDialog(printer.get(), &parent);
    dialog->setObjectName(QStringLiteral("printPreview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Report::tr("Печать: %1").arg(report->title()));
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [report, printer](QPrinter* target) { report->Paint(*target); });

    // The action saves the same report the preview shows. Its save dialog is parented to the
    // preview, and the folder is remembered only after a successful write.
    auto* const savePdf = new QAction(Report::tr("Сохранить в PDF…"), dialog);
    savePdf->setObjectName(QStringLiteral("actionSaveReportPdf"));
    QObject::connect(savePdf, &QAction::triggered, dialog, [dialog, report] {
        const SaveDialogSetup setup{
            .title = Report::tr("Сохранить отчёт в PDF"),
            .objectName = QStringLiteral("saveReportDialog"),
            .defaultName = Report::tr("отчёт.pdf"),
            .filters = {{Report::tr("PDF (*.pdf)"), QStringLiteral("pdf")}}};
        OpenSaveDialog(*dialog, setup, [dialog, report](const QString& path) {
            if (const std::optional<QString> failure = WriteReportPdf(*report, path)) {
                ShowSaveFailure(
                    *dialog, QStringLiteral("saveReportError"),
                    Report::tr("Отчёт не сохранён в «%1».").arg(QDir::toNativeSeparators(path)),
                    *failure);
                return;
            }
            RememberSaveFolder(path);
        });
    });
    // The action goes after a separator on the preview's toolbar when one is found; otherwise it
    // is only added to the dialog itself.
    if (auto* const toolbar = dialog->findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(savePdf);
    } else {
        dialog->addAction(savePdf);
    }
    dialog->open();
    return dialog;
}

}  // namespace korvella

#include "report.moc"
