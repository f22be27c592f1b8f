// The plot window's read-out, a line at the pointer or at a second with every drawn flight's value
// there, and the labels of the markers and of the read-out kept inside the plot and clear of each
// other. See plot_window.h.
#include <qcustomplot.h>

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <ranges>
#include <vector>

#include "plot_ranges.h"
#include "plot_window.h"
#include "translations.h"

namespace korvella {

namespace {

// The unit of a quantity, from its title ("Высота, м" gives "м").
QString UnitOf(std::string_view title) {
    const QString text = Translated("PlotWindow", title);
    return text.mid(text.lastIndexOf(u',') + 2);
}

QRectF RectOf(const QCPItemText& label) {
    return QRectF(label.topLeft->pixelPosition(), label.bottomRight->pixelPosition()).normalized();
}

// A marker's label above its marker, centred or to one side; below it where the top is too near.
void PlaceMarkLabel(QCPItemText& label, Qt::Alignment horizontal, bool below) {
    label.position->setCoords(0, below ? kMarkLabelGapPx : -kMarkLabelGapPx);
    label.setPositionAlignment((below ? Qt::AlignTop : Qt::AlignBottom) | horizontal);
}

// Keeps a label within `area`: turned to the side with room, and below its marker where above
// it would leave the top.
void KeepInside(QCPItemText& label, Qt::Alignment preferred, const QRectF& area) {
    PlaceMarkLabel(label, preferred, false);
    QRectF rect = RectOf(label);
    Qt::Alignment horizontal = preferred;
    if (rect.left() < area.left()) horizontal = Qt::AlignLeft;
    if (rect.right() > area.right()) horizontal = Qt::AlignRight;
    const bool below = rect.top() < area.top();
    PlaceMarkLabel(label, horizontal, below);
}

}  // namespace

void PlotWindow::ShowReadoutAtKey(double key) {
    // A mouse move may come between a new flight and the next refresh.
    Refresh();
    if (!std::isfinite(key) || (!control_.history().hasFlight() && overlays_.empty())) {
        HideReadout();
        return;
    }
    if (axis() == PlotAxis::kDistance) {
        ShowReadoutAtDistance(key, std::nullopt);
        return;
    }
    const int longest = LongestDrawn(control_.history(), overlays_);
    ShowReadoutAtSecond(static_cast<int>(std::round(std::clamp(key, 0.0, double(longest)))));
}

void PlotWindow::ShowReadoutAtSecond(int second) {
    const FlightHistory& history = control_.history();
    // Flights from files are read out before the session's first flight too.
    const bool session = history.hasFlight();
    if (!session && overlays_.empty()) {
        HideReadout();
        return;
    }
    const FlightRun& run = history.current();
    second = std::clamp(second, 0, LongestDrawn(history, overlays_));
    const auto newestFirst = ShownEarlier(history) | std::views::reverse;
    if (axis() == PlotAxis::kDistance) {
        // Where the current flight was at that second; when only earlier flights reach it, where
        // the newest of those was. Every flight is then read there.
        const FlightRun* at = session && second <= LengthOf(run) ? &run : nullptr;
        for (const FlightRun& then : newestFirst) {
            if (at == nullptr && second <= LengthOf(then)) at = &then;
        }
        const double key = at != nullptr ? KeyAt(*at, second, PlotAxis::kDistance) : std::nan("");
        if (!Showable(key)) {
            HideReadout();
            return;
        }
        ShowReadoutAtDistance(key, second);
        return;
    }
    const PlotQuantity& q = kPlotQuantities[static_cast<std::size_t>(drawnQuantity_)];
    const QString unit = UnitOf(q.title);
    QStringList lines{QCoreApplication::translate("PlotWindow", "%1 с").arg(second)};
    const auto line = [&](const FlightRun& flight, const QString& name) {
        // A flight that had ended by then has no value to show.
        if (second > LengthOf(flight)) return;
        lines.append(name + QStringLiteral(": ") +
                     ReadableMeasure(SampleAt(flight, second).*q.member, unit, control_.format()));
    };
    if (session) line(run, CurrentFlightName());
    for (const FlightRun& then : newestFirst) line(then, EarlierFlightName(then, run.inputs));
    for (const PlotOverlay& overlay : overlays_) {
        line(overlay.run, QString::fromStdString(overlay.label));
    }
    readoutSecond_ = second;
    PlaceReadout(second, lines.join(u'\n'));
}

void PlotWindow::ShowReadoutAtDistance(double key, std::optional<int> anchor) {
    const FlightHistory& history = control_.history();
    const FlightRun& run = history.current();
    const PlotQuantity& q = kPlotQuantities[static_cast<std::size_t>(drawnQuantity_)];
    const QString unit = UnitOf(q.title);
    const QString metres = QCoreApplication::translate("PlotWindow", "м");
    // A flight is read where it came within a few pixels of the pointer.
    const int width = std::max(plot_->axisRect()->width(), 1);
    const double tolerance = 3 * plot_->xAxis->range().size() / width;
    QStringList lines{ReadableMeasure(key, metres, control_.format())};
    std::optional<int> first;
    const auto line = [&](const FlightRun& flight, DistanceIndex& index, const QString& name) {
        const std::optional<int> second = index.Nearest(flight, key, tolerance);
        if (!second) return;
        if (!first) first = second;
        lines.append(QCoreApplication::translate("PlotWindow", "%1: %2 на %3 с")
                         .arg(name, ReadableMeasure(SampleAt(flight, *second).*q.member, unit,
                                                    control_.format()))
                         .arg(*second));
    };
    if (history.hasFlight()) line(run, distanceIndexes_[0], CurrentFlightName());
    std::size_t slot = 1;
    for (const FlightRun& then : ShownEarlier(history) | std::views::reverse) {
        line(then, distanceIndexes_[slot++], EarlierFlightName(then, run.inputs));
    }
    if (!anchor) anchor = first;
    if (!anchor) {
        HideReadout();
        return;
    }
    readoutSecond_ = anchor;
    PlaceReadout(key, lines.join(u'\n'));
}

void PlotWindow::PlaceReadout(double x, const QString& text) {
    readoutKey_ = x;
    readoutAxis_ = drawnAxis_;
    const bool placeable = Showable(x);
    readoutLine_->setVisible(placeable);
    readoutLabel_->setVisible(placeable);
    if (placeable) {
        readoutLine_->point1->setCoords(x, 0);
        readoutLine_->point2->setCoords(x, 1);
        readoutLabel_->setText(text);
        // Beside the line, on the side with more room.
        const bool rightHalf = x > plot_->xAxis->range().center();
        readoutLabel_->position->setCoords(x, 0.02);
        readoutLabel_->setPositionAlignment(Qt::AlignTop |
                                            (rightHalf ? Qt::AlignRight : Qt::AlignLeft));
        KeepReadoutClear();
    }
    readoutText_ = text;
    readoutLayer_->replot();
}

void PlotWindow::HideReadout() {
    if (!readoutSecond_) return;
    readoutSecond_.reset();
    readoutText_.clear();
    readoutLine_->setVisible(false);
    readoutLabel_->setVisible(false);
    readoutLayer_->replot();
}

QString PlotWindow::readoutText() const {
    return readoutText_;
}

void PlotWindow::ArrangeLabels() {
    // The headroom was measured on the last layout; a legend that came or went since changed the
    // plot's height, and the whole flight is shown again with the room measured anew.
    if (following_ && plot_->axisRect()->height() != headroomHeight_) {
        ApplyRanges();
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
    const QRectF area = plot_->axisRect()->rect();
    if (peakLabel_->visible()) KeepInside(*peakLabel_, Qt::AlignHCenter, area);
    if (landingLabel_->visible()) {
        KeepInside(*landingLabel_, Qt::AlignRight, area);
        // Where the two would overlap, the landing's goes to the other side of its marker.
        if (peakLabel_->visible() && RectOf(*peakLabel_).intersects(RectOf(*landingLabel_))) {
            const bool wasBelow =
                RectOf(*landingLabel_).top() > landingMarker_->position->pixelPosition().y();
            PlaceMarkLabel(*landingLabel_,
                           landingLabel_->positionAlignment() & Qt::AlignHorizontal_Mask,
                           !wasBelow);
        }
    }
    KeepReadoutClear();
}

void PlotWindow::KeepReadoutClear() {
    if (!readoutLabel_->visible()) return;
    const QRectF area = plot_->axisRect()->rect();
    double top = area.top() + 0.02 * area.height();
    readoutLabel_->position->setCoords(readoutKey_, 0.02);
    // What it must not cover: the markers and their labels.
    std::vector<QRectF> marks;
    for (const QCPItemText* label : {peakLabel_, landingLabel_}) {
        if (label->visible()) marks.push_back(RectOf(*label));
    }
    for (const QCPItemTracer* marker : {peakMarker_, landingMarker_}) {
        if (!marker->visible()) continue;
        const QPointF at = marker->position->pixelPosition();
        const double half = marker->size();
        marks.emplace_back(at.x() - half, at.y() - half, 2 * half, 2 * half);
    }
    // Down past each of them it would cover; once per mark at most.
    for (std::size_t pass = 0; pass < marks.size(); ++pass) {
        const QRectF readout = RectOf(*readoutLabel_);
        for (const QRectF& rect : marks) {
            if (rect.intersects(readout)) top = std::max(top, rect.bottom() + 4);
        }
        readoutLabel_->position->setCoords(readoutKey_,
                                           (top - area.top()) / std::max(area.height(), 1.0));
    }
}

}  // namespace korvella
