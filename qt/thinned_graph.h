// A time series drawn with what a screen can show of it: for each pixel column, the points that
// make its picture and no more, so that a whole flight and five earlier ones redraw, zoom and pan
// at about the cost of a short flight.
#pragma once

#include <qcustomplot.h>

#include <QVector>
#include <span>

namespace korvella {

// How keys and values map to pixels on a linear axis pair: the column of a key is
// floor((key - keyOrigin) * keyPixels), and a value moves by |valuePixels| pixels per unit.
struct PixelScale {
    double keyOrigin;
    double keyPixels;
    double valuePixels;
};

// The points of `points` (in key order) that draw the same line to within a pixel. Points that
// share a pixel column collapse to the column's first, lowest, highest and last point, in key
// order, which draws what the column would show; then a run of points that the line from its
// first to its last passes within half a pixel of keeps only those two. A NaN value is a gap:
// one NaN stands for a run of them, with the points on either side kept, so that no line is
// drawn across.
QVector<QCPGraphData> ThinToPixels(std::span<const QCPGraphData> points, const PixelScale& scale);

// A QCPGraph that thins its line with ThinToPixels instead of QCustomPlot's own sampling, which
// keeps two to four points per column even where the line runs straight. Its data stay whole: only
// what is drawn is thinned. Adaptive sampling switched off, or a logarithmic axis, draws every
// point as QCPGraph does.
class ThinnedGraph final : public QCPGraph {
  public:
    using QCPGraph::QCPGraph;

  protected:
    // A thinned line is a few hundred segments: drawn as one polyline with a pen of a pixel, it
    // goes to the raster engine's cosmetic stroker once rather than once a segment, as the
    // plot's fast-polyline hint would have it. Wider pens keep that hint's segments, which the
    // stroker would otherwise join.
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;
};

}  // namespace korvella
