#include "plot_window.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPdfWriter>
#include <QShortcut>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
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

// Figures for reading, in the user's locale, with one decimal and no group separators.
QString Figure(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1);
}

QString LimitText(DomainLimit limit) {
    switch (limit) {
        case DomainLimit::kCounter:
            return QStringLiteral("счётчик секунд дошёл до 32767");
        case DomainLimit::kPressureBase:
            return QStringLiteral("шар поднялся до верха стандартной атмосферы");
        case DomainLimit::kTemperature:
            return QStringLiteral("температура дошла до абсолютного нуля");
        case DomainLimit::kNegativeVolume:
            return QStringLiteral("объём шара стал отрицательным");
        case DomainLimit::kNonFinite:
            return QStringLiteral("значение вышло за пределы представимых чисел");
    }
    return QStringLiteral("значение вышло за пределы представимых чисел");
}

QVector<QCPGraphData> Points(const FlightSample& launch, std::span<const FlightSample> seconds,
                             double FlightSample::*value, bool withLaunch) {
    QVector<QCPGraphData> points;
    points.reserve(static_cast<qsizetype>(seconds.size()) + 1);
    if (withLaunch) points.append(QCPGraphData(launch.time_s, launch.*value));
    for (const FlightSample& s : seconds) points.append(QCPGraphData(s.time_s, s.*value));
    return points;
}

enum class ImageKind { kPng, kSvg, kPdf };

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

QString FlightStateText(RunState state, const FlightRun& flight) {
    if (flight.number == 0) {
        return QStringLiteral("Полёта ещё нет: нажмите «Ввод данных и исходных значений».");
    }
    if (state == RunState::kRunning) return QStringLiteral("Полёт идёт.");
    if (flight.refusedBy) {
        return QStringLiteral("Остановлен у предела модели: %1.").arg(LimitText(*flight.refusedBy));
    }
    if (flight.record.seconds().empty()) return QStringLiteral("Готов к пуску.");
    return QStringLiteral("Остановлен пользователем.");
}

QString SummaryText(const FlightSummary& summary, RunState state, const FlightRun& flight) {
    QStringList lines;
    if (flight.number > 0) {
        lines.append(QStringLiteral("Наибольшая высота %1 м на %2 с.")
                         .arg(Figure(summary.peak_altitude_m))
                         .arg(summary.peak_time_s));
        if (summary.landing_time_s) {
            lines.append(QStringLiteral("Приземление на %1 с, в %2 м от места пуска.")
                             .arg(*summary.landing_time_s)
                             .arg(Figure(summary.landing_distance_m.value_or(0))));
        } else {
            lines.append(QStringLiteral("Шар ещё не опустился до высоты пуска."));
        }
        lines.append(QStringLiteral("На %1 с: высота %2 м, расстояние %3 м, объём %4 л.")
                         .arg(summary.seconds)
                         .arg(Figure(summary.final_altitude_m))
                         .arg(Figure(summary.final_distance_m))
                         .arg(Figure(summary.final_volume_l)));
    }
    lines.append(FlightStateText(state, flight));
    return lines.join(u'\n');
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
    plot_->legend->setVisible(true);
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(plot_, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setAccessibleName(QStringLiteral("Итоги полёта"));
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    plot_->yAxis->setLabel(Utf8(q.title));
    minValue_ = 0;
    maxValue_ = 0;
    maxTime_ = 0;
    bool haveValue = false;
    const auto widen = [&](const QVector<QCPGraphData>& points) {
        for (const QCPGraphData& p : points) {
            if (!haveValue) {
                minValue_ = maxValue_ = p.value;
                haveValue = true;
            }
            minValue_ = std::min(minValue_, p.value);
            maxValue_ = std::max(maxValue_, p.value);
            maxTime_ = std::max(maxTime_, p.key);
        }
    };

    if (run.number > 0) {
        // Oldest of the shown ones first, so that newer flights lie on top of older ones.
        const auto& earlier = history.earlier();
        const std::size_t shown = std::min(earlier.size(), kEarlierShown);
        for (std::size_t i = earlier.size() - shown; i < earlier.size(); ++i) {
            const FlightRun& then = earlier[i];
            const auto points = Points(then.record.launch(), then.record.seconds(), q.value, true);
            widen(points);
            QCPGraph* const graph = plot_->addGraph();
            graph->setName(EarlierFlightName(then, run.inputs));
            graph->setPen(QPen(kEarlierColours[earlier.size() - 1 - i], 1.5));
            graph->data()->set(points, true);
        }
        const auto points = Points(run.record.launch(), run.record.seconds(), q.value, true);
        widen(points);
        currentGraph_ = plot_->addGraph();
        currentGraph_->setName(QStringLiteral("Текущий полёт"));
        currentGraph_->setPen(QPen(kCurrentColour, 2));
        currentGraph_->data()->set(points, true);
    }
    summaryBuilder_.emplace(run.record.launch());
    for (const FlightSample& s : run.record.seconds()) summaryBuilder_->Add(s);

    drawnFlight_ = run.number;
    drawnQuantity_ = index;
    drawnSeconds_ = run.record.seconds().size();
    ApplyRanges();
}

void PlotWindow::AppendNewSeconds() {
    const FlightRun& run = control_.history().current();
    const auto fresh = run.record.seconds().subspan(drawnSeconds_);
    const PlotQuantity& q = kPlotQuantities[static_cast<std::size_t>(drawnQuantity_)];
    const auto points = Points(run.record.launch(), fresh, q.value, false);
    for (const QCPGraphData& p : points) {
        minValue_ = std::min(minValue_, p.value);
        maxValue_ = std::max(maxValue_, p.value);
        maxTime_ = std::max(maxTime_, p.key);
    }
    if (currentGraph_ != nullptr) currentGraph_->data()->add(points, true);
    for (const FlightSample& s : fresh) summaryBuilder_->Add(s);
    drawnSeconds_ = run.record.seconds().size();
    ApplyRanges();
}

void PlotWindow::ApplyRanges() {
    plot_->xAxis->setRange(0, std::max(maxTime_, 10.0));
    double low = minValue_;
    double high = maxValue_;
    const double margin = (high - low) * 0.05;
    if (margin > 0 && std::isfinite(low - margin) && std::isfinite(high + margin)) {
        low -= margin;
        high += margin;
    } else if (!(margin > 0)) {
        const double pad = std::max(std::abs(low) * 0.05, 1.0);
        if (std::isfinite(low - pad) && std::isfinite(high + pad)) {
            low -= pad;
            high += pad;
        }
    }
    plot_->yAxis->setRange(low, high);
}

void PlotWindow::UpdateSummary() {
    const FlightRun& run = control_.history().current();
    summarisedState_ = control_.state();
    summary_->setText(SummaryText(summaryBuilder_->summary(), control_.state(), run));
}

QString PlotWindow::SaveTo(const QString& path) {
    const std::optional<ImageKind> kind = KindOf(path);
    if (!kind) return QStringLiteral("имя файла должно оканчиваться на .png, .svg или .pdf");

    // Whatever was queued is drawn first, so that the file shows what the window shows.
    Refresh();
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    const int width = plot_->width();
    const int height = plot_->height();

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
            // One pixel of the window is one point of the page.
            QPdfWriter writer(&buffer);
            writer.setCreator(QStringLiteral("Korvella"));
            writer.setTitle(windowTitle());
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point, QString(),
                                         QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QCPPainter painter;
            if (painter.begin(&writer)) {
                painter.setMode(QCPPainter::pmVectorized);
                plot_->toPainter(&painter, width, height);
                drawn = painter.end();
            }
            break;
        }
    }
    buffer.close();
    if (!drawn || bytes.isEmpty()) return QStringLiteral("не удалось нарисовать график");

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
