// The plot window: building it, feeding it the session's flights, its ranges, summary and
// markers. See plot_window.h for the other three files of the class.
#include "plot_window.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "app_settings.h"
#include "plot_ranges.h"
#include "thinned_graph.h"
#include "translations.h"

namespace korvella {

namespace {

const QColor kCurrentColour(0x1f, 0x4e, 0xb4);

// Earlier flights, newest first: distinct hues, dimmed towards white so that they stay behind
// the current flight. Opaque rather than translucent: a dense polyline overdraws itself and
// would add its translucency back up to full colour.
QColor Dimmed(const QColor& colour) {
    const auto half = [](int channel) { return (channel + 255) / 2; };
    return QColor(half(colour.red()), half(colour.green()), half(colour.blue()));
}
const std::array<QColor, kEarlierShown> kEarlierColours{{
    Dimmed(QColor(0xd9, 0x5f, 0x02)),
    Dimmed(QColor(0x1b, 0x9e, 0x77)),
    Dimmed(QColor(0x75, 0x70, 0xb3)),
    Dimmed(QColor(0xe7, 0x29, 0x8a)),
    Dimmed(QColor(0x66, 0xa6, 0x1e)),
}};

// Flights from files: strong hues, drawn dashed.
const std::array<QColor, 4> kOverlayColours{
    {QColor(0, 128, 96), QColor(160, 0, 160), QColor(200, 100, 0), QColor(0, 90, 200)}};

// A title of the tables above in the user's language.
QString TitleText(std::string_view title) {
    return Translated("PlotWindow", title);
}

// The legend lies below the axis rect in this many columns; each name gets its share of the
// width and is elided beyond it.
constexpr int kLegendColumns = 3;
constexpr int kLegendIconAndPadding = 48;

}  // namespace

PlotWindow::PlotWindow(const RunControl& control, QWidget* parent)
    : QWidget(parent, Qt::Window), control_(control) {
    setObjectName(QStringLiteral("PlotWindow"));
    setWindowTitle(QCoreApplication::translate("PlotWindow", "Корвелла — график полёта"));
    if (parent != nullptr) setWindowIcon(parent->windowIcon());

    auto* const layout = new QVBoxLayout(this);
    auto* const selectorRow = new QHBoxLayout;
    auto* const selectorLabel =
        new QLabel(QCoreApplication::translate("PlotWindow", "&Величина:"), this);
    quantitySelector_ = new QComboBox(this);
    quantitySelector_->setObjectName(QStringLiteral("Quantity"));
    for (const PlotQuantity& q : kPlotQuantities) quantitySelector_->addItem(TitleText(q.title));
    selectorLabel->setBuddy(quantitySelector_);
    auto* const axisLabel =
        new QLabel(QCoreApplication::translate("PlotWindow", "По &оси X:"), this);
    axisSelector_ = new QComboBox(this);
    axisSelector_->setObjectName(QStringLiteral("Axis"));
    for (const std::string_view title : kPlotAxisTitles) axisSelector_->addItem(TitleText(title));
    axisLabel->setBuddy(axisSelector_);
    quantitySelector_->installEventFilter(this);
    axisSelector_->installEventFilter(this);
    selectorRow->addWidget(selectorLabel);
    selectorRow->addWidget(quantitySelector_);
    selectorRow->addSpacing(16);
    selectorRow->addWidget(axisLabel);
    selectorRow->addWidget(axisSelector_);
    selectorRow->addStretch();
    layout->addLayout(selectorRow);

    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("Plot"));
    plot_->setAccessibleName(QCoreApplication::translate("PlotWindow", "График полёта"));
    plot_->setAccessibleDescription(QCoreApplication::translate(
        "PlotWindow",
        "Колесо и + − меняют масштаб, перетаскивание и стрелки сдвигают, "
        "Ctrl с рамкой увеличивает её, Home показывает весь полёт, "
        "Shift со стрелками ведёт отсчёт по секундам"));
    plot_->setMinimumSize(320, 200);
    plot_->setFocusPolicy(Qt::StrongFocus);
    plot_->setMouseTracking(true);
    plot_->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->xAxis->setLabel(TitleText(kPlotAxisTitles[0]));
    // Below the axis rect rather than inset in it: rising curves end in the top right corner,
    // where an inset legend would hide the newest seconds.
    plot_->legend->setVisible(true);
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    plot_->plotLayout()->addElement(1, 0, plot_->legend);
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
    plot_->legend->setFillOrder(QCPLegend::foColumnsFirst);
    plot_->legend->setWrap(kLegendColumns);
    plot_->legend->setBorderPen(Qt::NoPen);
    plot_->installEventFilter(this);
    plot_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(plot_, 1);

    // Markers above the curves, the read-out above everything; the read-out's layer has its own
    // buffer, so that following the mouse does not draw 200,000 points again.
    plot_->addLayer(QStringLiteral("marks"), plot_->layer(QStringLiteral("main")),
                    QCustomPlot::limAbove);
    plot_->addLayer(QStringLiteral("readout"), plot_->layer(QStringLiteral("marks")),
                    QCustomPlot::limAbove);
    readoutLayer_ = plot_->layer(QStringLiteral("readout"));
    readoutLayer_->setMode(QCPLayer::lmBuffered);

    const auto onLayer = [this](QCPAbstractItem* item, const char* layerName) {
        item->setLayer(QLatin1String(layerName));
        item->setSelectable(false);
        item->setVisible(false);
    };
    readoutLine_ = new QCPItemStraightLine(plot_);
    onLayer(readoutLine_, "readout");
    readoutLine_->setPen(QPen(QColor(0x40, 0x40, 0x40), 1, Qt::DashLine));
    readoutLabel_ = new QCPItemText(plot_);
    onLayer(readoutLabel_, "readout");
    readoutLabel_->position->setTypeX(QCPItemPosition::ptPlotCoords);
    readoutLabel_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    readoutLabel_->setTextAlignment(Qt::AlignLeft);
    readoutLabel_->setPadding(QMargins(6, 4, 6, 4));
    readoutLabel_->setBrush(QColor(255, 255, 255, 230));
    readoutLabel_->setPen(QPen(QColor(0xa0, 0xa0, 0xa0)));

    const auto marker = [this, &onLayer](const QColor& colour, QCPItemTracer::TracerStyle style) {
        auto* const tracer = new QCPItemTracer(plot_);
        onLayer(tracer, "marks");
        tracer->setStyle(style);
        tracer->setSize(9);
        tracer->setPen(QPen(colour.darker(130), 1.5));
        tracer->setBrush(colour);
        return tracer;
    };
    const auto markerLabel = [this, &onLayer](QCPItemTracer* tracer) {
        auto* const label = new QCPItemText(plot_);
        onLayer(label, "marks");
        label->position->setParentAnchor(tracer->position);
        label->position->setCoords(0, -kMarkLabelGapPx);
        label->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
        label->setBrush(QColor(255, 255, 255, 200));
        label->setPadding(QMargins(3, 1, 3, 1));
        return label;
    };
    peakMarker_ = marker(kCurrentColour, QCPItemTracer::tsCircle);
    peakLabel_ = markerLabel(peakMarker_);
    peakMarker_->setObjectName(QStringLiteral("PeakMarker"));
    peakLabel_->setObjectName(QStringLiteral("PeakLabel"));
    landingMarker_ = marker(kCurrentColour, QCPItemTracer::tsSquare);
    landingLabel_ = markerLabel(landingMarker_);
    landingMarker_->setObjectName(QStringLiteral("LandingMarker"));
    landingLabel_->setObjectName(QStringLiteral("LandingLabel"));
    landingLabel_->setPositionAlignment(Qt::AlignBottom | Qt::AlignRight);
    for (const QColor& colour : kEarlierColours) {
        earlierPeaks_.push_back(marker(colour, QCPItemTracer::tsCircle));
    }

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setAccessibleName(QCoreApplication::translate("PlotWindow", "Итоги полёта"));
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Unwrapped, a long summary would widen the window past the screen.
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    // Where the user left the last window, and what it showed.
    const int quantity = LoadSetting(kPlotQuantityKey, 0).toInt();
    if (quantity >= 0 && quantity < quantitySelector_->count()) {
        quantitySelector_->setCurrentIndex(quantity);
    }
    const int axis = LoadSetting(kPlotAxisKey, 0).toInt();
    if (axis >= 0 && axis < axisSelector_->count()) axisSelector_->setCurrentIndex(axis);
    if (!restoreGeometry(LoadSetting(kPlotGeometryKey).toByteArray())) resize(820, 600);

    connect(quantitySelector_, &QComboBox::currentIndexChanged, this, &PlotWindow::Refresh);
    connect(axisSelector_, &QComboBox::currentIndexChanged, this, &PlotWindow::Refresh);
    connect(quantitySelector_, &QComboBox::currentIndexChanged, this,
            [](int index) { StoreSetting(kPlotQuantityKey, index); });
    connect(axisSelector_, &QComboBox::currentIndexChanged, this,
            [](int index) { StoreSetting(kPlotAxisKey, index); });
    // Any range the window did not set itself is the user's: a wheel turn, a drag, a rubber band
    // or a key. From then on the view stays where the user put it.
    for (QCPAxis* const axisOfPlot : {plot_->xAxis, plot_->yAxis}) {
        connect(axisOfPlot, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this, axisOfPlot](const QCPRange& range) {
                    // Zoomed in further, the tick labels would all read the same: the view
                    // stops at the smallest span they still tell apart.
                    const double smallest = SmallestSpan(
                        axisOfPlot == plot_->xAxis ? 1.0 : kSmallestValueSpan, range.center());
                    if (range.size() < smallest && !flooring_) {
                        flooring_ = true;
                        axisOfPlot->setRange(range.center(), smallest, Qt::AlignCenter);
                        flooring_ = false;
                    }
                    if (!settingRanges_) following_ = false;
                });
    }
    connect(plot_, &QWidget::customContextMenuRequested, this, &PlotWindow::ShowPlotMenu);
    // Labels are kept inside the plot in pixels, which are known once the plot is laid out.
    connect(plot_, &QCustomPlot::afterLayout, this, &PlotWindow::ArrangeLabels);
    MakeShortcuts();
    setAcceptDrops(true);

    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &PlotWindow::Refresh);
    Refresh();
    plot_->setFocus();
}

PlotWindow::~PlotWindow() {
    // Closed with the main window, the plot window is destroyed without being hidden first.
    if (isVisible()) RememberView();
}

int PlotWindow::quantity() const {
    return quantitySelector_->currentIndex();
}

void PlotWindow::SetQuantity(int index) {
    quantitySelector_->setCurrentIndex(index);
}

PlotAxis PlotWindow::axis() const {
    return axisSelector_->currentIndex() == 1 ? PlotAxis::kDistance : PlotAxis::kTime;
}

void PlotWindow::SetAxis(PlotAxis axis) {
    axisSelector_->setCurrentIndex(axis == PlotAxis::kDistance ? 1 : 0);
}

void PlotWindow::RememberView() {
    StoreSetting(kPlotGeometryKey, saveGeometry());
}

void PlotWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    refresh_.start();
}

void PlotWindow::hideEvent(QHideEvent* event) {
    refresh_.stop();
    RememberView();
    QWidget::hideEvent(event);
}

void PlotWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ElideLegendNames();
    // The markers' headroom is in pixels.
    ApplyRanges();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWindow::Refresh() {
    const FlightRun& run = control_.history().current();
    const std::size_t seconds = run.record.seconds().size();
    bool changed = false;
    if (run.number != drawnFlight_ || quantity() != drawnQuantity_ ||
        axisSelector_->currentIndex() != drawnAxis_ || seconds < drawnSeconds_) {
        // Another quantity or axis makes the user's ranges meaningless, and a new flight could
        // lie wholly outside the last one's zoom: show the whole flight. A zoom from here on is
        // the user's again.
        if (run.number != drawnFlight_ || quantity() != drawnQuantity_ ||
            axisSelector_->currentIndex() != drawnAxis_) {
            following_ = true;
        }
        Rebuild();
        changed = true;
    } else if (seconds != drawnSeconds_) {
        AppendNewSeconds();
        changed = true;
    }
    // A refused step or tick adds no second and may leave the run state as it was: only the
    // history's revision tells of it.
    if (changed || summarisedState_ != control_.state() ||
        summarisedRevision_ != control_.history().revision()) {
        UpdateSummary();
    }
    if (changed) {
        UpdateMarkers();
        if (readoutSecond_) {
            // On the same distance axis the read-out stays at the pointer's distance; otherwise
            // at its second.
            if (axis() == PlotAxis::kDistance && readoutAxis_ == drawnAxis_) {
                ShowReadoutAtDistance(readoutKey_, std::nullopt);
            } else {
                ShowReadoutAtSecond(*readoutSecond_);
            }
        }
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
}

void PlotWindow::Rebuild() {
    const FlightHistory& history = control_.history();
    const FlightRun& run = history.current();
    const int index = std::clamp(quantity(), 0, static_cast<int>(kPlotQuantities.size()) - 1);
    const PlotQuantity& q = kPlotQuantities[static_cast<std::size_t>(index)];
    const bool byDistance = axis() == PlotAxis::kDistance;

    plot_->clearPlottables();
    currentPlottable_ = nullptr;
    fullNames_.clear();
    plot_->xAxis->setLabel(TitleText(kPlotAxisTitles[byDistance ? 1 : 0]));
    plot_->yAxis->setLabel(TitleText(q.title));
    // Every range starts afresh: an earlier flight's extremes must not outlive their graphs.
    keys_ = Extent{};
    values_ = Extent{};
    valuesOffPlot_ = false;
    for (QCPItemTracer* const peak : earlierPeaks_) peak->setVisible(false);

    drawnFlight_ = run.number;
    drawnQuantity_ = index;
    drawnAxis_ = byDistance ? 1 : 0;
    drawnSeconds_ = run.record.seconds().size();

    // Time only grows, so a graph serves, thinned to what each pixel column shows; distance
    // can fall back (a negative or changing horizontal speed), which only a curve can draw.
    const auto plottable = [this, byDistance]() -> QCPAbstractPlottable* {
        if (byDistance) return new QCPCurve(plot_->xAxis, plot_->yAxis);
        return new ThinnedGraph(plot_->xAxis, plot_->yAxis);
    };
    // Oldest of the shown ones first, so that newer flights lie on top of older ones.
    const EarlierRuns earlier = ShownEarlier(history);
    std::size_t age = earlier.size();  // 0 for the newest
    for (const FlightRun& then : earlier) {
        --age;
        QCPAbstractPlottable* const drawn = plottable();
        fullNames_.insert(drawn, EarlierFlightName(then, run.inputs));
        drawn->setPen(QPen(kEarlierColours[age], 1));
        AddPoints(drawn, then, 0, then.record.seconds().size() + 1);
        // The earlier flight's peak, in its own colour, where the plot can show it.
        const FlightSummary summary = Summarize(then.record.launch(), then.record.seconds());
        QCPItemTracer* const peak = earlierPeaks_[age];
        if (const std::optional<int> peakSecond = MarksOf(summary).peakSecond) {
            const double x = KeyAt(then, *peakSecond, axis());
            const double y = SampleAt(then, *peakSecond).*q.member;
            peak->position->setCoords(x, y);
            peak->setVisible(Showable(x) && Showable(y));
        }
    }
    // Flights from files, oldest first, dashed so that they read as not of this session; drawn
    // as soon as they are added, before the session's first flight too.
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        const PlotOverlay& overlay = overlays_[i];
        QCPAbstractPlottable* const drawn = plottable();
        fullNames_.insert(drawn, QString::fromStdString(overlay.label));
        drawn->setPen(QPen(kOverlayColours[i % kOverlayColours.size()], 1.5, Qt::DashLine));
        AddPoints(drawn, overlay.run, 0, overlay.run.record.seconds().size() + 1);
        if (!overlay.given.empty()) KeepGivenSeconds(drawn, overlay.given);
    }
    if (run.number > 0) {
        currentPlottable_ = plottable();
        fullNames_.insert(currentPlottable_, CurrentFlightName());
        currentPlottable_->setPen(QPen(kCurrentColour, 2));
        AddPoints(currentPlottable_, run, 0, run.record.seconds().size() + 1);
    }
    summaryBuilder_.emplace(run.record.launch());
    for (const FlightSample& s : run.record.seconds()) summaryBuilder_->Add(s);

    ElideLegendNames();
    ApplyRanges();
}

void PlotWindow::AppendNewSeconds() {
    const FlightRun& run = control_.history().current();
    const std::size_t seconds = run.record.seconds().size();
    if (currentPlottable_ != nullptr)
        AddPoints(currentPlottable_, run, drawnSeconds_ + 1, seconds + 1);
    for (const FlightSample& s : run.record.seconds().subspan(drawnSeconds_)) {
        summaryBuilder_->Add(s);
    }
    drawnSeconds_ = seconds;
    ApplyRanges();
}

void PlotWindow::AddPoints(QCPAbstractPlottable* plottable, const FlightRun& run, std::size_t from,
                           std::size_t to) {
    const double FlightSample::*value =
        kPlotQuantities[static_cast<std::size_t>(drawnQuantity_)].member;
    const bool current = plottable == currentPlottable_;
    const std::size_t count = to > from ? to - from : 0;
    if (auto* const graph = qobject_cast<QCPGraph*>(plottable)) {
        QVector<QCPGraphData> points;
        points.reserve(static_cast<qsizetype>(count));
        for (std::size_t second = from; second < to; ++second) {
            const FlightSample& s = SampleAt(run, static_cast<int>(second));
            const double y = ShowableOrGap(s.*value);
            keys_.Widen(s.time_s);
            values_.Widen(y);
            // The summary's note is about the current flight: an earlier one's gaps are not.
            if (current && std::isnan(y)) valuesOffPlot_ = true;
            points.append(QCPGraphData(s.time_s, y));
        }
        graph->data()->add(points, true);
        return;
    }
    auto* const curve = qobject_cast<QCPCurve*>(plottable);
    if (curve == nullptr) return;
    QVector<QCPCurveData> points;
    points.reserve(static_cast<qsizetype>(count));
    for (std::size_t second = from; second < to; ++second) {
        const FlightSample& s = SampleAt(run, static_cast<int>(second));
        double x = ShowableOrGap(s.distance_m);
        double y = ShowableOrGap(s.*value);
        // A point the plot cannot place on either axis is a gap in the path.
        if (std::isnan(x) || std::isnan(y)) {
            if (current) valuesOffPlot_ = true;
            x = y = std::numeric_limits<double>::quiet_NaN();
        } else {
            keys_.Widen(x);
            values_.Widen(y);
        }
        points.append(QCPCurveData(static_cast<double>(second), x, y));
    }
    curve->data()->add(points, true);
}

void PlotWindow::ApplyRanges() {
    if (!following_) return;
    settingRanges_ = true;
    const int height = plot_->axisRect()->height();
    headroomHeight_ = height;
    const PlotView view = WholeFlightView(axis(), keys_, values_, height);
    plot_->xAxis->setRange(view.keys);
    plot_->yAxis->setRange(view.values);
    settingRanges_ = false;
}

void PlotWindow::ElideLegendNames() {
    // An empty legend would hold the plot's column to its own width of a few pixels: it stands
    // below the plot only while there is something to name.
    const bool named = plot_->plottableCount() > 0;
    QCPLayoutGrid* const grid = plot_->plotLayout();
    const bool placed = grid->hasElement(1, 0);
    if (named && !placed) {
        grid->addElement(1, 0, plot_->legend);
        grid->setRowStretchFactor(1, 0.001);
    } else if (!named && placed) {
        grid->take(plot_->legend);
        grid->simplify();
    }
    plot_->legend->setVisible(named);
    const QFontMetrics metrics(plot_->legend->font());
    const int width = std::max(plot_->width() / kLegendColumns - kLegendIconAndPadding, 60);
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* const drawn = plot_->plottable(i);
        drawn->setName(metrics.elidedText(fullNames_.value(drawn), Qt::ElideRight, width));
    }
}

void PlotWindow::UpdateSummary() {
    const FlightRun& run = control_.history().current();
    summarisedState_ = control_.state();
    summarisedRevision_ = control_.history().revision();
    summary_->setText(SummaryText(summaryBuilder_->summary(), control_.state(), run,
                                  control_.format(), valuesOffPlot_));
}

void PlotWindow::UpdateMarkers() {
    const FlightRun& run = control_.history().current();
    const FlightSummary& summary = summaryBuilder_->summary();
    const FlightMarks marks = MarksOf(summary);
    const double FlightSample::*value =
        kPlotQuantities[static_cast<std::size_t>(drawnQuantity_)].member;
    const auto place = [&](QCPItemTracer* marker, QCPItemText* label, std::optional<int> second,
                           const auto& text) {
        bool shown = run.number > 0 && second.has_value();
        double x = 0;
        double y = 0;
        if (shown) {
            x = KeyAt(run, *second, axis());
            y = SampleAt(run, *second).*value;
            shown = Showable(x) && Showable(y);
        }
        marker->setVisible(shown);
        label->setVisible(shown);
        if (!shown) return;
        marker->position->setCoords(x, y);
        label->setText(text());
    };
    const QString metres = QCoreApplication::translate("PlotWindow", "м");
    place(peakMarker_, peakLabel_, marks.peakSecond, [&] {
        return QCoreApplication::translate("PlotWindow", "наибольшая высота %1 на %2 с")
            .arg(ReadableMeasure(summary.peak_altitude_m, metres, control_.format()))
            .arg(summary.peak_time_s);
    });
    place(landingMarker_, landingLabel_, marks.landingSecond, [&] {
        return QCoreApplication::translate("PlotWindow", "приземление на %1 с, %2")
            .arg(marks.landingSecond.value_or(0))
            .arg(
                ReadableMeasure(summary.landing_distance_m.value_or(0), metres, control_.format()));
    });
}

}  // namespace korvella
