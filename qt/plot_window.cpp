#include "plot_window.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "app_settings.h"
#include "atomic_file.h"
#include "comparison_table.h"
#include "flight_csv.h"
#include "plot_render.h"
#include "save_dialog.h"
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
const std::array<QColor, PlotWindow::kEarlierShown> kEarlierColours{{
    Dimmed(QColor(0xd9, 0x5f, 0x02)),
    Dimmed(QColor(0x1b, 0x9e, 0x77)),
    Dimmed(QColor(0x75, 0x70, 0xb3)),
    Dimmed(QColor(0xe7, 0x29, 0x8a)),
    Dimmed(QColor(0x66, 0xa6, 0x1e)),
}};

// Flights from files: strong hues, drawn dashed.
const std::array<QColor, 4> kOverlayColours{
    {QColor(0, 128, 96), QColor(160, 0, 160), QColor(200, 100, 0), QColor(0, 90, 200)}};

// The shortest text that reads back as the same double, with "." whatever the locale: the way
// the launch fields are typed.
QString ShortestText(double value) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc{} ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
}

// QCustomPlot ignores an axis range reaching past ±1e250, or as wide, and keeps the one it had;
// values within a tenth of that leave room for the margins. A value beyond it, or infinite, is
// drawn as a gap (QCustomPlot's NaN), so that the rest of the flight keeps a readable axis.
constexpr double kShowableLimit = 1e249;

bool Showable(double value) {
    return std::abs(value) <= kShowableLimit;  // false for NaN too
}

double ShowableOrGap(double value) {
    return Showable(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

// A second of a flight: the launch point at 0, then one sample a second.
const FlightSample& SampleAt(const FlightRun& run, int second) {
    return second == 0 ? run.record.launch()
                       : run.record.seconds()[static_cast<std::size_t>(second) - 1];
}

int LengthOf(const FlightRun& run) {
    return static_cast<int>(run.record.seconds().size());
}

// A title of the tables above in the user's language.
QString TitleText(std::string_view title) {
    return Translated("PlotWindow", title);
}

// The unit of a quantity, from its title ("Высота, м" gives "м").
QString UnitOf(std::string_view title) {
    const QString text = TitleText(title);
    return text.mid(text.lastIndexOf(u',') + 2);
}

// A CSV field as RFC 4180 wants it: quoted when it holds a comma, a quote or a line break.
void AppendCsvField(std::string& out, const QString& field) {
    const std::string text = field.toStdString();
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Coarse copies: about this many spans over a whole flight, and full detail below this many
// seconds in view.
constexpr std::size_t kCoarseSpans = 2048;
constexpr double kFullDetailSeconds = 4096;

// The lowest and highest point of each span, in time order, and a gap wherever the span has one.
QSharedPointer<QCPGraphDataContainer> Coarse(const QCPGraphDataContainer& full) {
    auto coarse = QSharedPointer<QCPGraphDataContainer>::create();
    const int size = full.size();
    const int span =
        std::max(1, (size + static_cast<int>(kCoarseSpans) - 1) / static_cast<int>(kCoarseSpans));
    QVector<QCPGraphData> points;
    points.reserve(3 * (size / span + 1));
    for (int from = 0; from < size; from += span) {
        const int to = std::min(size, from + span);
        const QCPGraphData* low = nullptr;
        const QCPGraphData* high = nullptr;
        const QCPGraphData* gap = nullptr;
        for (int i = from; i < to; ++i) {
            const QCPGraphData* const p = &*full.at(i);
            if (std::isnan(p->value)) {
                if (gap == nullptr) gap = p;
                continue;
            }
            if (low == nullptr || p->value < low->value) low = p;
            if (high == nullptr || p->value > high->value) high = p;
        }
        std::array<const QCPGraphData*, 3> chosen{low, high, gap};
        std::ranges::sort(chosen, [](const QCPGraphData* a, const QCPGraphData* b) {
            if (a == nullptr || b == nullptr) return b == nullptr && a != nullptr;
            return a->key < b->key;
        });
        const QCPGraphData* last = nullptr;
        for (const QCPGraphData* p : chosen) {
            if (p != nullptr && p != last) points.append(*p);
            if (p != nullptr) last = p;
        }
    }
    coarse->set(points, true);
    return coarse;
}

// A marker's label stands this far from its marker, and the value axis leaves this much room
// above the highest value for it (a share of the axis before the plot has a size).
constexpr int kMarkLabelGapPx = 10;
constexpr int kMarkHeadroomPx = 34;
constexpr double kMarkHeadroomShare = 0.1;

// The smallest span of an axis: at least `absolute` (a second on the time axis, where the record
// has one point a second, and a metre on the distance axis), and wide enough against its place
// that labels of six significant digits, as the axes write them, still differ from tick to tick.
constexpr double kSmallestValueSpan = 1e-6;
double SmallestSpan(double absolute, double centre) {
    return std::max(absolute, std::abs(centre) * 1e-4);
}

constexpr double kZoomStep = 0.8;  // + shows 80 % of the span, - the inverse
constexpr double kPanStep = 0.1;   // an arrow key moves the view by a tenth of its span

// The value axis over the showable values from `low` to `high`: 5 % of room beyond either end,
// or ±5 % (at least ±1) around a single value, and [-1, 1] while there is none.
QCPRange ValueRange(bool haveValue, double low, double high) {
    if (!haveValue) return QCPRange(-1, 1);
    const double margin = (high - low) * 0.05;
    const QCPRange withMargin(low - margin, high + margin);
    // Values too close together for QCustomPlot's smallest range are treated as one.
    if (margin > 0 && QCPRange::validRange(withMargin)) return withMargin;
    const double middle = low / 2 + high / 2;
    const double pad = std::max(std::abs(middle) * 0.05, 1.0);
    return QCPRange(middle - pad, middle + pad);
}

// The legend lies below the axis rect in this many columns; each name gets its share of the
// width and is elided beyond it.
constexpr int kLegendColumns = 3;
constexpr int kLegendIconAndPadding = 48;

// Whether a name asks for the drawn flights' values rather than a picture of them.
bool IsCsv(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString EarlierFlightName(const FlightRun& earlier, const LaunchInputs& current) {
    QStringList differences;
    for (const LaunchInput& input : kLaunchInputs) {
        const double then = earlier.inputs.*input.member;
        const double now = current.*input.member;
        // Bit for bit: -0 and 0 read the same in every field, NaN never comes from a field.
        if (then != now) {
            differences.append(Translated("PlotWindow", input.legendName) + u' ' +
                               ShortestText(then));
        }
    }
    if (differences.isEmpty()) {
        return QCoreApplication::translate("PlotWindow", "Полёт %1, те же данные")
            .arg(earlier.number);
    }
    return differences.join(QStringLiteral(", "));
}

std::string DrawnFlightsCsv(const FlightHistory& history, std::size_t earlierShown) {
    std::string out = "flight,label,";
    out += kCsvHeader;
    if (!history.hasFlight()) return out;
    const FlightRun& current = history.current();
    const auto& earlier = history.earlier();
    const std::size_t shown = std::min(earlier.size(), earlierShown);
    std::size_t lines = current.record.seconds().size();
    for (std::size_t i = earlier.size() - shown; i < earlier.size(); ++i) {
        lines += earlier[i].record.seconds().size();
    }
    out.reserve(out.size() + lines * 200);
    const auto append = [&out](const FlightRun& run, const QString& label) {
        std::string prefix = std::to_string(run.number);
        prefix += ',';
        AppendCsvField(prefix, label);
        prefix += ',';
        for (const FlightSample& second : run.record.seconds()) {
            out += prefix;
            AppendCsvRow(out, second);
        }
    };
    for (std::size_t i = earlier.size() - shown; i < earlier.size(); ++i) {
        append(earlier[i], EarlierFlightName(earlier[i], current.inputs));
    }
    append(current, QCoreApplication::translate("PlotWindow", "Текущий полёт"));
    return out;
}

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
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &PlotWindow::ChooseDetail);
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
    auto* const save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &PlotWindow::SaveWithDialog);
    auto* const addFile = new QShortcut(QKeySequence::Open, this);
    connect(addFile, &QShortcut::activated, this, &PlotWindow::AddOverlayWithDialog);
    setAcceptDrops(true);
    auto* const compare = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(compare, &QShortcut::activated, this, &PlotWindow::ShowComparison);
    auto* const close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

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

bool PlotWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == quantitySelector_ || watched == axisSelector_) {
        // A selector keeps the focus once a quantity or axis is chosen; while its list is closed
        // the plot's keys still act on the plot (the list's own keys then go to the list, not
        // here). Alt+↓, F4 and Space still open the list.
        if (event->type() == QEvent::KeyPress) {
            const auto* const key = static_cast<QKeyEvent*>(event);
            if (!key->modifiers().testAnyFlags(Qt::AltModifier | Qt::ControlModifier) &&
                HandlePlotKey(*key)) {
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != plot_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // A rubber band with Ctrl held zooms into its rectangle; without Ctrl a drag pans.
            const auto* const press = static_cast<QMouseEvent*>(event);
            const bool band = press->modifiers().testFlag(Qt::ControlModifier) &&
                              press->button() == Qt::LeftButton;
            plot_->setSelectionRectMode(band ? QCP::srmZoom : QCP::srmNone);
            break;
        }
        case QEvent::MouseMove: {
            const auto* const move = static_cast<QMouseEvent*>(event);
            if (plot_->axisRect()->rect().contains(move->position().toPoint())) {
                ShowReadoutAtKey(plot_->xAxis->pixelToCoord(move->position().x()));
            } else {
                HideReadout();
            }
            break;
        }
        case QEvent::Leave:
            HideReadout();
            break;
        case QEvent::KeyPress:
            if (HandlePlotKey(*static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::ToolTip: {
            // QCustomPlot has no tooltips of its own: the legend's entries show their whole
            // names here.
            auto* const help = static_cast<QHelpEvent*>(event);
            for (int i = 0; i < plot_->legend->itemCount(); ++i) {
                auto* const item = qobject_cast<QCPPlottableLegendItem*>(plot_->legend->item(i));
                if (item == nullptr || !item->realVisibility() ||
                    !item->rect().contains(help->pos())) {
                    continue;
                }
                QToolTip::showText(help->globalPos(), fullNames_.value(item->plottable()), plot_,
                                   item->rect());
                return true;
            }
            QToolTip::hideText();
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool PlotWindow::HandlePlotKey(const QKeyEvent& key) {
    const bool shift = key.modifiers().testFlag(Qt::ShiftModifier);
    switch (key.key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:  // + without Shift on most layouts
            ZoomBy(kZoomStep);
            return true;
        case Qt::Key_Minus:
            ZoomBy(1 / kZoomStep);
            return true;
        case Qt::Key_Home:
            ShowWholeFlight();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int direction = key.key() == Qt::Key_Left ? -1 : 1;
            if (!shift) {
                PanBy(direction * kPanStep, 0);
                return true;
            }
            Refresh();
            if (readoutSecond_) {
                ShowReadoutAtSecond(std::clamp(*readoutSecond_ + direction, 0, LongestDrawn()));
            } else {
                // The first press starts the read-out in the middle of the view.
                ShowReadoutAtKey(plot_->xAxis->range().center());
            }
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (shift) return false;
            PanBy(0, key.key() == Qt::Key_Up ? kPanStep : -kPanStep);
            return true;
        default:
            return false;
    }
}

void PlotWindow::ShowPlotMenu(const QPoint& where) {
    auto* const menu = new QMenu(plot_);
    menu->setObjectName(QStringLiteral("plotMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* const whole = menu->addAction(QCoreApplication::translate("PlotWindow", "Весь полёт"));
    whole->setObjectName(QStringLiteral("actionWholeFlight"));
    whole->setShortcut(QKeySequence(Qt::Key_Home));
    connect(whole, &QAction::triggered, this, &PlotWindow::ShowWholeFlight);
    QAction* const saveAs =
        menu->addAction(QCoreApplication::translate("PlotWindow", "Сохранить график…"));
    saveAs->setShortcut(QKeySequence::Save);
    connect(saveAs, &QAction::triggered, this, &PlotWindow::SaveWithDialog);
    QAction* const addFile =
        menu->addAction(QCoreApplication::translate("PlotWindow", "Добавить полёт из файла…"));
    addFile->setObjectName(QStringLiteral("actionAddFlightFromFile"));
    addFile->setShortcut(QKeySequence::Open);
    connect(addFile, &QAction::triggered, this, &PlotWindow::AddOverlayWithDialog);
    QAction* const compare =
        menu->addAction(QCoreApplication::translate("PlotWindow", "Сравнение полётов"));
    compare->setObjectName(QStringLiteral("actionCompareFlights"));
    compare->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(compare, &QAction::triggered, this, &PlotWindow::ShowComparison);
    menu->popup(plot_->mapToGlobal(where));
}

void PlotWindow::ShowWholeFlight() {
    following_ = true;
    ApplyRanges();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWindow::ZoomBy(double factor) {
    for (QCPAxis* const axisOfPlot : {plot_->xAxis, plot_->yAxis}) {
        axisOfPlot->scaleRange(factor, axisOfPlot->range().center());
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWindow::PanBy(double xShare, double yShare) {
    plot_->xAxis->moveRange(plot_->xAxis->range().size() * xShare);
    plot_->yAxis->moveRange(plot_->yAxis->range().size() * yShare);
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
    details_.clear();
    currentPlottable_ = nullptr;
    fullNames_.clear();
    plot_->xAxis->setLabel(TitleText(kPlotAxisTitles[byDistance ? 1 : 0]));
    plot_->yAxis->setLabel(TitleText(q.title));
    // Every range starts afresh: an earlier flight's extremes must not outlive their graphs.
    haveValue_ = false;
    minValue_ = maxValue_ = 0;
    haveKey_ = false;
    minKey_ = maxKey_ = 0;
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
    if (run.number > 0) {
        // Oldest of the shown ones first, so that newer flights lie on top of older ones.
        const auto& earlier = history.earlier();
        const std::size_t shown = std::min(earlier.size(), kEarlierShown);
        for (std::size_t i = earlier.size() - shown; i < earlier.size(); ++i) {
            const FlightRun& then = earlier[i];
            const std::size_t age = earlier.size() - 1 - i;  // 0 for the newest
            QCPAbstractPlottable* const drawn = plottable();
            fullNames_.insert(drawn, EarlierFlightName(then, run.inputs));
            drawn->setPen(QPen(kEarlierColours[age], 1));
            AddPoints(drawn, then, 0, then.record.seconds().size() + 1);
            if (auto* const graph = qobject_cast<QCPGraph*>(drawn);
                graph != nullptr && graph->dataCount() > static_cast<int>(kFullDetailSeconds)) {
                details_.push_back({graph, graph->data(), Coarse(*graph->data())});
            }
            // The earlier flight's peak, in its own colour, where the plot can show it.
            const FlightSummary summary = Summarize(then.record.launch(), then.record.seconds());
            QCPItemTracer* const peak = earlierPeaks_[age];
            if (const std::optional<int> peakSecond = MarksOf(summary).peakSecond) {
                const double x = KeyAt(then, *peakSecond);
                const double y = SampleAt(then, *peakSecond).*q.member;
                peak->position->setCoords(x, y);
                peak->setVisible(Showable(x) && Showable(y));
            }
        }
        // Flights from files, oldest first, dashed so that they read as not of this session.
        for (std::size_t i = 0; i < overlays_.size(); ++i) {
            const PlotOverlay& overlay = overlays_[i];
            QCPAbstractPlottable* const drawn = plottable();
            fullNames_.insert(drawn, QString::fromStdString(overlay.label));
            drawn->setPen(QPen(kOverlayColours[i % kOverlayColours.size()], 1.5, Qt::DashLine));
            AddPoints(drawn, overlay.run, 0, overlay.run.record.seconds().size() + 1);
            if (!overlay.given.empty()) KeepGivenSeconds(drawn, overlay.given);
        }
        currentPlottable_ = plottable();
        fullNames_.insert(currentPlottable_,
                          QCoreApplication::translate("PlotWindow", "Текущий полёт"));
        currentPlottable_->setPen(QPen(kCurrentColour, 2));
        AddPoints(currentPlottable_, run, 0, run.record.seconds().size() + 1);
    }
    summaryBuilder_.emplace(run.record.launch());
    for (const FlightSample& s : run.record.seconds()) summaryBuilder_->Add(s);

    ElideLegendNames();
    ApplyRanges();
    ChooseDetail();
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
            WidenKey(s.time_s);
            WidenValue(y);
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
            WidenKey(x);
            WidenValue(y);
        }
        points.append(QCPCurveData(static_cast<double>(second), x, y));
    }
    curve->data()->add(points, true);
}

void PlotWindow::ChooseDetail() {
    const bool full = plot_->xAxis->range().size() < kFullDetailSeconds;
    for (const Detail& detail : details_) {
        const auto& wanted = full ? detail.full : detail.coarse;
        if (detail.graph->data() != wanted) detail.graph->setData(wanted);
    }
}

void PlotWindow::WidenKey(double key) {
    if (std::isnan(key)) return;
    if (!haveKey_) {
        minKey_ = maxKey_ = key;
        haveKey_ = true;
    }
    minKey_ = std::min(minKey_, key);
    maxKey_ = std::max(maxKey_, key);
}

void PlotWindow::WidenValue(double value) {
    if (std::isnan(value)) return;
    if (!haveValue_) {
        minValue_ = maxValue_ = value;
        haveValue_ = true;
    }
    minValue_ = std::min(minValue_, value);
    maxValue_ = std::max(maxValue_, value);
}

void PlotWindow::ApplyRanges() {
    if (!following_) return;
    settingRanges_ = true;
    if (axis() == PlotAxis::kTime) {
        plot_->xAxis->setRange(0, std::max(maxKey_, 10.0));
    } else {
        plot_->xAxis->setRange(ValueRange(haveKey_, minKey_, maxKey_));
    }
    QCPRange values = ValueRange(haveValue_, minValue_, maxValue_);
    // Room above the highest value for a marker's label standing over it.
    const int height = plot_->axisRect()->height();
    headroomHeight_ = height;
    const double share = height > 3 * kMarkHeadroomPx
                             ? double(kMarkHeadroomPx) / (height - kMarkHeadroomPx)
                             : kMarkHeadroomShare;
    const QCPRange roomier(values.lower, values.upper + values.size() * share);
    if (QCPRange::validRange(roomier)) values = roomier;
    plot_->yAxis->setRange(values);
    settingRanges_ = false;
}

namespace {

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
            x = KeyAt(run, *second);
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

double PlotWindow::KeyAt(const FlightRun& run, int second) const {
    if (axis() == PlotAxis::kTime) return second;
    return SampleAt(run, second).distance_m;
}

int PlotWindow::LongestDrawn() const {
    const FlightHistory& history = control_.history();
    int longest = LengthOf(history.current());
    const auto& earlier = history.earlier();
    const std::size_t shown = std::min(earlier.size(), kEarlierShown);
    for (std::size_t i = earlier.size() - shown; i < earlier.size(); ++i) {
        longest = std::max(longest, LengthOf(earlier[i]));
    }
    for (const PlotOverlay& overlay : overlays_) longest = std::max(longest, LengthOf(overlay.run));
    return longest;
}

void PlotWindow::ShowReadoutAtKey(double key) {
    // A mouse move may come between a new flight and the next refresh.
    Refresh();
    if (!std::isfinite(key) || !control_.history().hasFlight()) {
        HideReadout();
        return;
    }
    if (axis() == PlotAxis::kDistance) {
        ShowReadoutAtDistance(key, std::nullopt);
        return;
    }
    ShowReadoutAtSecond(static_cast<int>(std::round(std::clamp(key, 0.0, double(LongestDrawn())))));
}

void PlotWindow::ShowReadoutAtSecond(int second) {
    const FlightHistory& history = control_.history();
    if (!history.hasFlight()) {
        HideReadout();
        return;
    }
    const FlightRun& run = history.current();
    second = std::clamp(second, 0, LongestDrawn());
    const auto& earlier = history.earlier();
    const std::size_t shown = std::min(earlier.size(), kEarlierShown);
    if (axis() == PlotAxis::kDistance) {
        // Where the current flight was at that second; when only earlier flights reach it, where
        // the newest of those was. Every flight is then read there.
        const FlightRun* at = second <= LengthOf(run) ? &run : nullptr;
        for (std::size_t i = earlier.size(); at == nullptr && i-- > earlier.size() - shown;) {
            if (second <= LengthOf(earlier[i])) at = &earlier[i];
        }
        const double key = at != nullptr ? KeyAt(*at, second) : std::nan("");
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
    line(run, QCoreApplication::translate("PlotWindow", "Текущий полёт"));
    for (std::size_t i = earlier.size(); i-- > earlier.size() - shown;) {
        line(earlier[i], EarlierFlightName(earlier[i], run.inputs));
    }
    for (const PlotOverlay& overlay : overlays_) {
        line(overlay.run, QString::fromStdString(overlay.label));
    }
    readoutSecond_ = second;
    PlaceReadout(second, lines.join(u'\n'));
}

void PlotWindow::ShowReadoutAtDistance(double key, std::optional<int> anchor) {
    const FlightHistory& history = control_.history();
    const FlightRun& run = history.current();
    const auto& earlier = history.earlier();
    const std::size_t shown = std::min(earlier.size(), kEarlierShown);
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
    line(run, distanceIndexes_[0], QCoreApplication::translate("PlotWindow", "Текущий полёт"));
    for (std::size_t i = earlier.size(), slot = 1; i-- > earlier.size() - shown; ++slot) {
        line(earlier[i], distanceIndexes_[slot], EarlierFlightName(earlier[i], run.inputs));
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

QString PlotWindow::SaveTo(const QString& path) {
    const std::optional<ImageKind> image = ImageKindOf(path);
    if (!image && !IsCsv(path))
        return QCoreApplication::translate(
            "PlotWindow", "имя файла должно оканчиваться на .png, .svg, .pdf или .csv");

    // Whatever was queued is drawn first, so that the file shows what the window shows.
    Refresh();
    if (!image) {
        const std::string csv = DrawnFlightsCsv(control_.history(), kEarlierShown);
        if (auto failure = WriteAtomically(path, csv)) return *failure;
        return {};
    }
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    // Fonts are sized in points, so a vector device must count as many dots per inch as the
    // screen does for text to keep its size against the plot (72 against 96 made it 3/4).
    const std::optional<QByteArray> bytes =
        RenderPlot(*plot_, *image, {plot_->size(), plot_->logicalDpiX(), windowTitle()});
    if (!bytes) return QCoreApplication::translate("PlotWindow", "не удалось нарисовать график");
    if (auto failure = WriteAtomically(
            path, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))) {
        return *failure;
    }
    return {};
}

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
        graph->data()->set(kept, true);
    } else if (auto* const curve = qobject_cast<QCPCurve*>(plottable)) {
        QVector<QCPCurveData> kept;
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
            if (has(it->t)) kept.append(*it);
        }
        curve->data()->set(kept, true);
    }
}

QString PlotWindow::AddOverlayFile(const QString& path) {
    const FlightHistory& history = control_.history();
    std::optional<int> seconds;
    if (history.hasFlight()) seconds = LengthOf(history.current());
    OverlayRead read = ReadOverlayFile(QFile::encodeName(path).toStdString(), seconds);
    if (!read.overlay) return QString::fromStdString(read.problem);
    if (overlays_.size() == kOverlaysKept) overlays_.pop_front();
    overlays_.push_back(std::move(*read.overlay));
    drawnFlight_ = -1;  // drawn afresh with the new flight among the others
    Refresh();
    return {};
}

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

void PlotWindow::ShowOverlayFailure(const QString& problem) {
    auto* const box = new QMessageBox(
        QMessageBox::Warning, windowTitle(),
        QCoreApplication::translate("PlotWindow", "Полёт не добавлен: %1").arg(problem),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("overlayFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PlotWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
        event->mimeData()->urls().front().isLocalFile()) {
        event->acceptProposedAction();
    }
}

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

ComparisonTable* PlotWindow::ShowComparison() {
    const FlightHistory& history = control_.history();
    std::vector<ComparedFlight> flights;
    if (history.hasFlight()) {
        const FlightRun& run = history.current();
        flights.push_back(
            {QCoreApplication::translate("PlotWindow", "Текущий полёт"), &run, false});
        const auto& earlier = history.earlier();
        const std::size_t shown = std::min(earlier.size(), kEarlierShown);
        for (std::size_t i = earlier.size(); i-- > earlier.size() - shown;) {
            flights.push_back({EarlierFlightName(earlier[i], run.inputs), &earlier[i], false});
        }
    }
    for (const PlotOverlay& overlay : overlays_) {
        flights.push_back({QString::fromStdString(overlay.label), &overlay.run, overlay.measured});
    }
    auto* const table =
        new ComparisonTable(CompareFlights(flights, history.current().inputs), this);
    table->show();
    return table;
}

}  // namespace korvella
