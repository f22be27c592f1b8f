#include "plot_window.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QShortcut>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "atomic_file.h"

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

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

QVector<QCPGraphData> Points(const FlightSample& launch, std::span<const FlightSample> seconds,
                             double FlightSample::*value, bool withLaunch) {
    const auto point = [value](const FlightSample& s) {
        const double v = s.*value;
        return QCPGraphData(s.time_s, Showable(v) ? v : std::numeric_limits<double>::quiet_NaN());
    };
    QVector<QCPGraphData> points;
    points.reserve(static_cast<qsizetype>(seconds.size()) + 1);
    if (withLaunch) points.append(point(launch));
    for (const FlightSample& s : seconds) points.append(point(s));
    return points;
}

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

enum class ImageKind { kPng, kSvg, kPdf };

// QSvgGenerator gives the drawing's size in millimetres, worked out from its resolution; a plot
// drawn from screen pixels is sized in pixels, as a browser shows an image of that many.
void SizeInPixels(QByteArray& svg, int width, int height) {
    const qsizetype root = svg.indexOf("<svg");
    if (root < 0) return;
    const qsizetype rootEnd = svg.indexOf('>', root);
    if (rootEnd < 0) return;
    QByteArray tag = svg.mid(root, rootEnd - root);
    static const QRegularExpression kWidth(QStringLiteral(R"(\bwidth="[^"]*")"));
    static const QRegularExpression kHeight(QStringLiteral(R"(\bheight="[^"]*")"));
    QString text = QString::fromUtf8(tag);
    text.replace(kWidth, QStringLiteral(R"(width="%1")").arg(width));
    text.replace(kHeight, QStringLiteral(R"(height="%1")").arg(height));
    svg.replace(root, tag.size(), text.toUtf8());
}

std::optional<ImageKind> KindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return ImageKind::kPng;
    if (suffix == QLatin1String("svg")) return ImageKind::kSvg;
    if (suffix == QLatin1String("pdf")) return ImageKind::kPdf;
    return std::nullopt;
}

}  // namespace

QString EarlierFlightName(const FlightRun& earlier, const LaunchInputs& current) {
    struct Input {
        const char* name;
        double LaunchInputs::*value;
    };
    static constexpr std::array<Input, 6> kInputs{{
        {"Объём шара", &LaunchInputs::volume},
        {"Потеря газа", &LaunchInputs::gasLoss},
        {"Масса зонда", &LaunchInputs::probeMass},
        {"Масса оболочки", &LaunchInputs::envelopeMass},
        {"k", &LaunchInputs::speedPerGram},
        {"Vh0", &LaunchInputs::horizontalSpeed},
    }};
    QStringList differences;
    for (const Input& input : kInputs) {
        const double then = earlier.inputs.*input.value;
        const double now = current.*input.value;
        // Bit for bit: -0 and 0 read the same in every field, NaN never comes from a field.
        if (then != now) {
            differences.append(QString::fromUtf8(input.name) + u' ' + ShortestText(then));
        }
    }
    if (differences.isEmpty()) {
        return QStringLiteral("Полёт %1, те же данные").arg(earlier.number);
    }
    return differences.join(QStringLiteral(", "));
}

PlotWindow::PlotWindow(const RunControl& control, QWidget* parent)
    : QWidget(parent, Qt::Window), control_(control) {
    setObjectName(QStringLiteral("PlotWindow"));
    setWindowTitle(QStringLiteral("Корвелла — график полёта"));
    if (parent != nullptr) setWindowIcon(parent->windowIcon());

    auto* const layout = new QVBoxLayout(this);
    auto* const selectorRow = new QHBoxLayout;
    auto* const selectorLabel = new QLabel(QStringLiteral("&Величина:"), this);
    quantitySelector_ = new QComboBox(this);
    quantitySelector_->setObjectName(QStringLiteral("Quantity"));
    for (const PlotQuantity& q : kPlotQuantities) quantitySelector_->addItem(Utf8(q.title));
    selectorLabel->setBuddy(quantitySelector_);
    selectorRow->addWidget(selectorLabel);
    selectorRow->addWidget(quantitySelector_);
    selectorRow->addStretch();
    layout->addLayout(selectorRow);

    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("Plot"));
    plot_->setAccessibleName(QStringLiteral("График полёта"));
    plot_->setMinimumSize(320, 200);
    plot_->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    plot_->xAxis->setLabel(QStringLiteral("Время, с"));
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
    layout->addWidget(plot_, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setAccessibleName(QStringLiteral("Итоги полёта"));
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Unwrapped, a long summary would widen the window past the screen.
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    resize(820, 600);

    connect(quantitySelector_, &QComboBox::currentIndexChanged, this, &PlotWindow::Refresh);
    auto* const save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &PlotWindow::SaveWithDialog);
    auto* const close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &PlotWindow::Refresh);
    Refresh();
}

int PlotWindow::quantity() const {
    return quantitySelector_->currentIndex();
}

void PlotWindow::SetQuantity(int index) {
    quantitySelector_->setCurrentIndex(index);
}

void PlotWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    refresh_.start();
}

void PlotWindow::hideEvent(QHideEvent* event) {
    refresh_.stop();
    QWidget::hideEvent(event);
}

void PlotWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ElideLegendNames();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

bool PlotWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_ || event->type() != QEvent::ToolTip) {
        return QWidget::eventFilter(watched, event);
    }
    // QCustomPlot has no tooltips of its own: the legend's entries show their whole names here.
    auto* const help = static_cast<QHelpEvent*>(event);
    for (int i = 0; i < plot_->legend->itemCount(); ++i) {
        auto* const item = qobject_cast<QCPPlottableLegendItem*>(plot_->legend->item(i));
        if (item == nullptr || !item->realVisibility() || !item->rect().contains(help->pos())) {
            continue;
        }
        QToolTip::showText(help->globalPos(), fullNames_.value(item->plottable()), plot_,
                           item->rect());
        return true;
    }
    QToolTip::hideText();
    return QWidget::eventFilter(watched, event);
}

void PlotWindow::Refresh() {
    const FlightRun& run = control_.history().current();
    const std::size_t seconds = run.record.seconds().size();
    bool changed = false;
    if (run.number != drawnFlight_ || quantity() != drawnQuantity_ || seconds < drawnSeconds_) {
        Rebuild();
        changed = true;
    } else if (seconds != drawnSeconds_) {
        AppendNewSeconds();
        changed = true;
    }
    if (changed || summarisedState_ != control_.state()) UpdateSummary();
    if (changed) plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWindow::Rebuild() {
    const FlightHistory& history = control_.history();
    const FlightRun& run = history.current();
    const int index = std::clamp(quantity(), 0, static_cast<int>(kPlotQuantities.size()) - 1);
    const PlotQuantity& q = kPlotQuantities[static_cast<std::size_t>(index)];

    plot_->clearGraphs();
    currentGraph_ = nullptr;
    fullNames_.clear();
    plot_->yAxis->setLabel(Utf8(q.title));
    // Every range starts afresh: an earlier flight's extremes must not outlive their graphs.
    haveValue_ = false;
    minValue_ = 0;
    maxValue_ = 0;
    maxTime_ = 0;
    valuesOffPlot_ = false;

    if (run.number > 0) {
        // Oldest of the shown ones first, so that newer flights lie on top of older ones.
        const auto& earlier = history.earlier();
        const std::size_t shown = std::min(earlier.size(), kEarlierShown);
        for (std::size_t i = earlier.size() - shown; i < earlier.size(); ++i) {
            const FlightRun& then = earlier[i];
            const auto points = Points(then.record.launch(), then.record.seconds(), q.value, true);
            Widen(points);
            QCPGraph* const graph = plot_->addGraph();
            fullNames_.insert(graph, EarlierFlightName(then, run.inputs));
            graph->setPen(QPen(kEarlierColours[earlier.size() - 1 - i], 1.5));
            graph->data()->set(points, true);
        }
        const auto points = Points(run.record.launch(), run.record.seconds(), q.value, true);
        Widen(points);
        currentGraph_ = plot_->addGraph();
        fullNames_.insert(currentGraph_, QStringLiteral("Текущий полёт"));
        currentGraph_->setPen(QPen(kCurrentColour, 2));
        currentGraph_->data()->set(points, true);
    }
    summaryBuilder_.emplace(run.record.launch());
    for (const FlightSample& s : run.record.seconds()) summaryBuilder_->Add(s);

    drawnFlight_ = run.number;
    drawnQuantity_ = index;
    drawnSeconds_ = run.record.seconds().size();
    ElideLegendNames();
    ApplyRanges();
}

void PlotWindow::AppendNewSeconds() {
    const FlightRun& run = control_.history().current();
    const auto fresh = run.record.seconds().subspan(drawnSeconds_);
    const PlotQuantity& q = kPlotQuantities[static_cast<std::size_t>(drawnQuantity_)];
    const auto points = Points(run.record.launch(), fresh, q.value, false);
    Widen(points);
    if (currentGraph_ != nullptr) currentGraph_->data()->add(points, true);
    for (const FlightSample& s : fresh) summaryBuilder_->Add(s);
    drawnSeconds_ = run.record.seconds().size();
    ApplyRanges();
}

void PlotWindow::Widen(const QVector<QCPGraphData>& points) {
    for (const QCPGraphData& p : points) {
        maxTime_ = std::max(maxTime_, p.key);
        if (std::isnan(p.value)) {
            valuesOffPlot_ = true;
            continue;
        }
        if (!haveValue_) {
            minValue_ = maxValue_ = p.value;
            haveValue_ = true;
        }
        minValue_ = std::min(minValue_, p.value);
        maxValue_ = std::max(maxValue_, p.value);
    }
}

void PlotWindow::ApplyRanges() {
    plot_->xAxis->setRange(0, std::max(maxTime_, 10.0));
    plot_->yAxis->setRange(ValueRange(haveValue_, minValue_, maxValue_));
}

void PlotWindow::ElideLegendNames() {
    const QFontMetrics metrics(plot_->legend->font());
    const int width = std::max(plot_->width() / kLegendColumns - kLegendIconAndPadding, 60);
    for (int i = 0; i < plot_->graphCount(); ++i) {
        QCPGraph* const graph = plot_->graph(i);
        graph->setName(metrics.elidedText(fullNames_.value(graph), Qt::ElideRight, width));
    }
}

void PlotWindow::UpdateSummary() {
    const FlightRun& run = control_.history().current();
    summarisedState_ = control_.state();
    summary_->setText(
        SummaryText(summaryBuilder_->summary(), control_.state(), run, valuesOffPlot_));
}

QString PlotWindow::SaveTo(const QString& path) {
    const std::optional<ImageKind> kind = KindOf(path);
    if (!kind) return QStringLiteral("имя файла должно оканчиваться на .png, .svg или .pdf");

    // Whatever was queued is drawn first, so that the file shows what the window shows.
    Refresh();
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    const int width = plot_->width();
    const int height = plot_->height();
    // Fonts are sized in points, so a vector device must count as many dots per inch as the
    // screen does for text to keep its size against the plot (72 against 96 made it 3/4).
    const int dpi = plot_->logicalDpiX();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    switch (*kind) {
        case ImageKind::kPng:
            drawn = plot_->toPixmap(width, height).save(&buffer, "PNG");
            break;
        case ImageKind::kSvg: {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(QSize(width, height));
            generator.setViewBox(QRect(0, 0, width, height));
            generator.setResolution(dpi);
            generator.setTitle(windowTitle());
            QCPPainter painter;
            if (painter.begin(&generator)) {
                painter.setMode(QCPPainter::pmVectorized);
                plot_->toPainter(&painter, width, height);
                drawn = painter.end();
            }
            break;
        }
        case ImageKind::kPdf: {
            // One pixel of the window is one point of the page: the page is drawn at the
            // screen's resolution and scaled down to it.
            QPdfWriter writer(&buffer);
            writer.setCreator(QStringLiteral("Korvella"));
            writer.setTitle(windowTitle());
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point, QString(),
                                         QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QCPPainter painter;
            if (painter.begin(&writer)) {
                painter.setMode(QCPPainter::pmVectorized);
                painter.scale(dpi / 72.0, dpi / 72.0);
                plot_->toPainter(&painter, width, height);
                drawn = painter.end();
            }
            break;
        }
    }
    buffer.close();
    if (!drawn || bytes.isEmpty()) return QStringLiteral("не удалось нарисовать график");
    if (*kind == ImageKind::kSvg) SizeInPixels(bytes, width, height);

    if (auto failure = WriteAtomically(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        return *failure;
    }
    return {};
}

void PlotWindow::SaveWithDialog() {
    static const QStringList kFilters{QStringLiteral("PNG (*.png)"), QStringLiteral("SVG (*.svg)"),
                                      QStringLiteral("PDF (*.pdf)")};
    QString filter = kFilters.front();
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить график"),
                                                QStringLiteral("график.png"),
                                                kFilters.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty()) return;
    if (!KindOf(path)) {
        // A name without a known extension takes the one of the chosen filter.
        const qsizetype star = filter.indexOf(u'*');
        path += filter.mid(star + 1, filter.size() - star - 2);
    }
    const QString error = SaveTo(path);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Не удалось сохранить график в «%1»: %2.")
                                 .arg(QDir::toNativeSeparators(path), error));
    }
}

}  // namespace korvella
