// The plot as a picture file's bytes: a PNG of its pixels, or an SVG or PDF drawn in vectors at
// the screen's size, so that a saved plot looks as it does in the window. It only draws; where
// the bytes go is the caller's business.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

class QCustomPlot;

namespace korvella {

enum class ImageKind { kPng, kSvg, kPdf };

// The image a file name asks for by its extension, in any case; none for any other name.
std::optional<ImageKind> ImageKindOf(const QString& path);

// What the picture is drawn at: the plot's size in pixels, the screen's dots per inch (the
// fonts, sized in points, keep their size against the plot only at the screen's), and the title
// an SVG or PDF carries.
struct PlotPicture {
    QSize size;
    int dpi = 96;
    QString title;
};

// The plot drawn as `kind`. An SVG is sized in pixels, a PDF page in points, one for each pixel.
// None when the painter could not draw.
std::optional<QByteArray> RenderPlot(QCustomPlot& plot, ImageKind kind, const PlotPicture& picture);

}  // namespace korvella
