/*
 * Draws a QCustomPlot into memory as the bytes of a PNG, SVG or PDF file, with the kind picked
 * from a file name's extension. RenderPlot opens a QBuffer and, by kind, saves a pixmap or hands
 * the buffer to the SVG or PDF helper. It returns nothing when drawing fails or writes no bytes.
 * Once an SVG is finished, its root tag is rewritten so that its width and height are counted in
 * pixels.
 */
#include "plot_render.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace korvella {

namespace {

// QSvgGenerator gives the drawing's size in millimetres, worked out from its resolution; a plot
// drawn from screen pixels is sized in pixels, as a browser shows an image of that many.
void SizeInPixels(QByteArray& svg, int width, int height) {
    // Only the first <svg tag, up to its closing '>', is edited; if either is missing, the bytes
    // are left as they are.
    const qsizetype root = svg.indexOf("<svg");
    if (root < 0) return;
    const qsizetype rootEnd = svg.indexOf('>', root);
    if (rootEnd < 0) return;
    const QByteArray tag = svg.mid(root, rootEnd - root);
    // Static, so each pattern is compiled once; every width="..." or height="..." in the root tag
    // becomes a bare pixel count, e.g. width="211.7mm" becomes width="800".
    static const QRegularExpression kWidth(QStringLiteral(R"(\bwidth="[^"]*")"));
    static const QRegularExpression kHeight(QStringLiteral(R"(\bheight="[^"]*")"));
    QString text = QString::fromUtf8(tag);
    text.replace(kWidth, QStringLiteral(R"(width="%1")").arg(width));
    text.replace(kHeight, QStringLiteral(R"(height="%1")").arg(height));
    // The new tag may be shorter or longer, so the span replaced is the old tag's size.
    svg.replace(root, tag.size(), text.toUtf8());
}

bool DrawSvg(QCustomPlot& plot, QIODevice& device, const PlotPicture& picture) {
    const int width = picture.size.width();
    const int height = picture.size.height();
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    // The size and the view box are both in pixels, so the drawing's coordinates are the plot's
    // pixels; the resolution only sets the millimetre size.
    generator.setSize(picture.size);
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setResolution(picture.dpi);
    generator.setTitle(picture.title);
    QCPPainter painter;
    if (!painter.begin(&generator)) return false;
    // Vectorized mode turns off QCustomPlot's caching, so lines and text are written as vectors
    // rather than cached bitmaps.
    painter.setMode(QCPPainter::pmVectorized);
    plot.toPainter(&painter, width, height);
    return painter.end();
}

bool DrawPdf(QCustomPlot& plot, QIODevice& device, const PlotPicture& picture) {
    const int width = picture.size.width();
    const int height = picture.size.height();
    // One pixel of the window is one point of the page: the page is drawn at the screen's
    // resolution and scaled down to it.
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("Korvella"));
    writer.setTitle(picture.title);
    writer.setResolution(picture.dpi);
    // The page is exactly the plot's size in points, e.g. an 800×600 plot gives an 800×600-point
    // page of about 282×212 mm; ExactMatch stops Qt from snapping it to a standard paper size.
    writer.setPageSize(
        QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QCPPainter painter;
    if (!painter.begin(&writer)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    // At 96 dpi the scale is 96/72 ≈ 1.33, so 800 plot pixels span 1,067 device dots, which is 800
    // points: the drawing fills the page.
    painter.scale(picture.dpi / 72.0, picture.dpi / 72.0);
    plot.toPainter(&painter, width, height);
    return painter.end();
}

}  // namespace

std::optional<ImageKind> ImageKindOf(const QString& path) {
    // Only the text after the last dot counts, in lower case: "plot.PNG" is a PNG, "a.tar.pdf" is
    // a PDF, and a name with no suffix gives none.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return ImageKind::kPng;
    if (suffix == QLatin1String("svg")) return ImageKind::kSvg;
    if (suffix == QLatin1String("pdf")) return ImageKind::kPdf;
    return std::nullopt;
}

std::optional<QByteArray> RenderPlot(QCustomPlot& plot, ImageKind kind,
                                     const PlotPicture& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Each kind writes into this one buffer; if it cannot be opened, nothing is drawn.
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    bool drawn = false;
    switch (kind) {
        case ImageKind::kPng:
            // The PNG is a raster at the plot's size, and it carries neither the dpi nor the
            // title.
            drawn = plot.toPixmap(picture.size.width(), picture.size.height()).save(&buffer, "PNG");
            break;
        case ImageKind::kSvg:
            drawn = DrawSvg(plot, buffer, picture);
            break;
        case ImageKind::kPdf:
            drawn = DrawPdf(plot, buffer, picture);
            break;
    }
    buffer.close();
    // A painter that ended without error but wrote no bytes still counts as a failure.
    if (!drawn || bytes.isEmpty()) return std::nullopt;
    // The pixel sizes are patched into the finished SVG, after the generator has written its own.
    if (kind == ImageKind::kSvg) SizeInPixels(bytes, picture.size.width(), picture.size.height());
    return bytes;
}

}  // namespace korvella
