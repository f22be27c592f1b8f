// «Что важнее»: the design core's tornado, indices and sweeps flown off the window's thread, and
// drawn in one QCustomPlot of three axis rects.
#include "spread_window_matters.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

#include "atomic_file.h"
#include "flight_design.h"
#include "form1_layout.h"
#include "plot_render.h"
#include "save_dialog.h"
#include "spread_window.h"
#include "summary_columns.h"

namespace korvella {

// What a computation shares with its thread.
struct WhatMattersPanel::Run {
    // Set from the window's thread by Cancel and the destructor, and read by Compute between
    // stages and flights; it is also handed to each design call so that a long stage can stop
    // partway.
    std::atomic<bool> cancel{false};
    // Written only by the worker thread, through StageProgress or directly, and read by Poll every
    // 100 ms. It stays within 0 to `units` for as long as each stage reports no more than its own
    // share.
    std::atomic<std::uint64_t> done{0};  // of `units`
    // The flight count shown in the status line at the start and at the end; the bootstrap is not
    // counted here.
    std::uint64_t flights = 0;
    std::uint64_t units = 0;  // the flights and the bootstrap's share of the bar
    // Written by the worker without locks. The window's thread takes it only in Finished, after
    // the future has ended, so the two threads never touch it at once.
    std::unique_ptr<Result> result;
    // Set only by the worker when it returns early, and read in Finished after the watcher reports
    // the end.
    bool cancelled = false;
};

namespace {

// The flights before the current stage's, so that the stages' progress adds up into one bar.
design::Progress StageProgress(std::atomic<std::uint64_t>& done, std::uint64_t before,
                               std::uint64_t units = 0) {
    // The callback captures `done` by reference. That is sound here because the atomic lives in
    // the Run, and the worker's lambda holds a shared_ptr to that Run.
    return [&done, before, units](std::uint64_t d, std::uint64_t total) {
        // With `units` set, d of total is scaled onto that many units. For example, 500 of 1000
        // resamples over 13 units gives before + 6. With `units` zero, d is counted as raw
        // flights. The total == 0 test keeps the scaling from dividing by zero.
        done = before + (units == 0 || total == 0 ? d : d * units / total);
    };
}

// The stages' sizes, in flights but for the bootstrap, which is far cheaper than a flight a
// resample (measured at under 1 % of the design's flights' time); it gets 1 % of the design's
// share of the bar, so that the bar still moves while it runs.
struct Stages {
    std::uint64_t tornado = 0, design = 0, bootstrap = 0, sweeps = 0, bands = 0;
    std::uint64_t flights() const { return tornado + design + sweeps + bands; }
    std::uint64_t units() const { return flights() + bootstrap; }
};

// Example with k = 3 varied inputs and 256 samples: tornado 7, design 256 × 5 = 1280, bootstrap
// 1280/100 + 1 = 13, sweeps 3 × kSweepPoints, and bands that count times kBandFlights. The + 1
// keeps the bootstrap's share above zero even for small designs.
Stages StagesOf(const WhatMattersPanel::Result& result) {
    const std::uint64_t k = result.tornado.spreads.size();
    Stages stages;
    // Two flights per input, one at each of its ends, plus one at the given values
    // (tornadoFlights.given).
    stages.tornado = 2 * k + 1;
    stages.design = static_cast<std::uint64_t>(result.samples) * (k + 2);
    stages.bootstrap = stages.design / 100 + 1;
    stages.sweeps = k * WhatMattersPanel::kSweepPoints;
    // With one input varied there are no others to spread around its curve.
    if (k > 1) stages.bands = stages.sweeps * design::kBandFlights;
    return stages;
}

// Runs on the worker thread: tornado, then design, indices, sweeps and bands, in that order, with
// `done` advanced through each stage's share. On any cancel it sets `cancelled` and returns with
// `result` only partly filled; Finished then discards all of it.
void Compute(WhatMattersPanel::Result& result, std::atomic<std::uint64_t>& done,
             const std::atomic<bool>& cancel, int workers, bool& cancelled) {
    // The design calls' text messages are dropped; only their results and progress are used.
    const auto ignore = [](std::string_view) {};
    const std::size_t k = result.tornado.spreads.size();
    const Stages stages = StagesOf(result);
    result.tornadoFlights =
        design::FlyTornado(result.tornado, ignore, &cancel, StageProgress(done, 0));
    // Either sign counts, in case the flag was set after the tornado finished.
    if (result.tornadoFlights.cancelled || cancel) {
        cancelled = true;
        return;
    }
    std::uint64_t before = stages.tornado;
    const std::string lines = design::FlySensitivityDesign(
        result.sensitivity, result.samples, workers, ignore, &cancel, StageProgress(done, before));
    // The design call returns no cancelled flag, so only the atomic is checked; a design cut short
    // would leave `lines` incomplete.
    if (cancel) {
        cancelled = true;
        return;
    }
    before += stages.design;
    design::DesignSummaries summaries;
    std::string problem;
    // Splits the output on '\n'. When find returns npos, min clamps the end to the string's size,
    // so a last line without a newline is still added. A trailing newline ends the loop without
    // adding an empty line.
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = std::min(lines.find('\n', at), lines.size());
        summaries.Add(std::string_view(lines).substr(at, end - at), problem);
        at = end + 1;
    }
    // When the design's lines cannot be read, `design` stays empty and the indices are skipped.
    // The sweeps and bands still fly, and only the indices plot stays blank.
    result.design = summaries.Finish(problem);
    if (result.design) {
        design::IndicesOptions options;
        options.seed = result.sensitivity.seed;
        options.workers = workers;
        // The bootstrap's resample progress is scaled onto its `stages.bootstrap` units of the
        // bar.
        result.indices = design::EstimateIndices(result.design->outputs, k, options, &cancel,
                                                 StageProgress(done, before, stages.bootstrap));
        if (result.indices.cancelled) {
            cancelled = true;
            return;
        }
    }
    before += stages.bootstrap;
    // Jumps the bar past the bootstrap's share even when it was skipped or its scaled progress
    // rounded down.
    done = before;
    result.sweeps.resize(k);
    for (std::size_t s = 0; s < k; ++s) {
        // The tornado's two ends for input s become the sweep's first and last values.
        const std::array<double, 2>& ends = result.tornadoFlights.ends[s];
        const design::SweepRequest sweep{.flight = result.tornado.flight,
                                         .sweeps = {{.input = result.tornado.spreads[s].input,
                                                     .from = ends[0],
                                                     .to = ends[1],
                                                     .count = WhatMattersPanel::kSweepPoints}}};
        // The sweep's points are flown one at a time on this thread, with the cancel check before
        // each, and each counts as one unit of the bar.
        for (long long at = 0; at < WhatMattersPanel::kSweepPoints; ++at) {
            if (cancel) {
                cancelled = true;
                return;
            }
            result.sweeps[s].emplace_back(
                design::SweepValue(sweep.sweeps.front(), at),
                design::FlySummary(design::SweepFlight(sweep, static_cast<std::uint64_t>(at))));
            done = ++before;
        }
    }
    // With k ≤ 1, StagesOf gave no bands and none are flown, so `bands` stays empty and DrawSweep
    // draws the curve alone.
    if (stages.bands == 0) return;
    for (std::size_t s = 0; s < k; ++s) {
        // Spreads the window's sample around input s held at each of its sweep values.
        design::SweepBandRequest band{.sample = result.spread, .swept = s, .values = {}};
        for (const auto& point : result.sweeps[s]) band.values.push_back(point.first);
        result.bands.push_back(
            design::FlySweepBand(band, workers, &cancel, StageProgress(done, before)));
        if (result.bands.back().cancelled) {
            cancelled = true;
            return;
        }
        // Advances by the flights the band itself reports, so that the next band's progress starts
        // after this one's.
        before += band.values.size() * static_cast<std::uint64_t>(band.flights);
    }
}

// A finite value of the column, else none (a balloon that never landed, a missing value).
std::optional<double> ColumnValue(const design::SummarizedFlight& flight, int column) {
    // A non-finite value, such as NaN or infinity, is treated as absent rather than drawn.
    const double value = design::TargetValue(flight, column);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// The source is kept and called on every Start, so each run reads the window's rows as they are at
// that moment.
WhatMattersPanel::WhatMattersPanel(RequestSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
    setObjectName(QStringLiteral("whatMatters"));
    Build();
}

// The flag is raised first so that a running computation stops at its next check, and the wait
// then keeps the worker from outliving the panel.
WhatMattersPanel::~WhatMattersPanel() {
    if (run_) run_->cancel = true;
    future_.waitForFinished();
}

void WhatMattersPanel::Build() {
    samples_ = new QSpinBox(this);
    samples_->setObjectName(QStringLiteral("mattersSamples"));
    // At least 2 samples, and at most kMaxSamples.
    samples_->setRange(2, kMaxSamples);
    samples_->setValue(kDefaultSamples);
    column_ = new QComboBox(this);
    column_->setObjectName(QStringLiteral("mattersColumn"));
    for (std::size_t o = 0; o < design::kOutputColumns; ++o) {
        // Items follow the output columns' order. Each is labelled by its numeric column index,
        // which comes after the launch inputs.
        column_->addItem(SpreadWindow::ColumnLabel(kLaunchInputs.size() + o));
    }
    // Selects peak altitude by default. Its index in the combo is its numeric column position
    // minus the inputs that come before the outputs.
    const auto peak = std::find(design::kNumericColumns.begin() + kLaunchInputs.size(),
                                design::kNumericColumns.end(), "peak_altitude_m");
    column_->setCurrentIndex(
        static_cast<int>(peak - design::kNumericColumns.begin() - kLaunchInputs.size()));
    sweepInput_ = new QComboBox(this);
    sweepInput_->setObjectName(QStringLiteral("mattersSweepInput"));
    for (QComboBox* choice : {column_, sweepInput_}) {
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        choice->setMinimumContentsLength(12);
        // Every change of either choice redraws from the stored result. With no result yet, Draw
        // only clears the plot.
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { Draw(); });
    }
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(tr("Величина:"), this));
    choices->addWidget(column_, 1);
    choices->addWidget(new QLabel(tr("Кривая по:"), this));
    choices->addWidget(sweepInput_, 1);
    choices->addWidget(new QLabel(tr("Выборок N:"), this));
    choices->addWidget(samples_);

    start_ = new QPushButton(tr("Рассчитать"), this);
    start_->setObjectName(QStringLiteral("mattersStart"));
    cancel_ = new QPushButton(tr("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("mattersCancel"));
    cancel_->setEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("mattersProgress"));
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(cancel_, &QPushButton::clicked, this, &WhatMattersPanel::Cancel);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(start_);
    runRow->addWidget(cancel_);
    runRow->addWidget(progress_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("mattersStatus"));
    status_->setWordWrap(true);
    // Reserves two lines so that a wrapped status message does not make the layout jump.
    status_->setMinimumHeight(2 * status_->fontMetrics().lineSpacing() + 4);

    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("mattersPlot"));
    plot_->setMinimumSize(480, 600);
    // Clearing the layout removes the default axis rect, so three new rects are stacked in rows 0
    // to 2.
    plot_->plotLayout()->clear();
    tornadoRect_ = new QCPAxisRect(plot_);
    indicesRect_ = new QCPAxisRect(plot_);
    sweepRect_ = new QCPAxisRect(plot_);
    plot_->plotLayout()->addElement(0, 0, tornadoRect_);
    plot_->plotLayout()->addElement(1, 0, indicesRect_);
    plot_->plotLayout()->addElement(2, 0, sweepRect_);
    // The default legend lived in the removed rect's inset layout, so a new one is made.
    // Plottables are still added to this legend by default, which is why the tornado and sweep
    // plottables move themselves elsewhere.
    plot_->legend = new QCPLegend;
    indicesRect_->insetLayout()->addElement(plot_->legend, Qt::AlignTop | Qt::AlignRight);
    plot_->legend->setLayer(QStringLiteral("legend"));
    plot_->legend->setVisible(true);
    plot_->legend->setBrush(QColor(255, 255, 255, 210));
    // The tornado's two ends have their own legend beside their bars.
    tornadoLegend_ = new QCPLegend;
    tornadoRect_->insetLayout()->addElement(tornadoLegend_, Qt::AlignBottom | Qt::AlignRight);
    tornadoLegend_->setLayer(QStringLiteral("legend"));
    tornadoLegend_->setBrush(QColor(255, 255, 255, 210));
    sweepLegend_ = new QCPLegend;
    sweepRect_->insetLayout()->addElement(sweepLegend_, Qt::AlignTop | Qt::AlignLeft);
    sweepLegend_->setLayer(QStringLiteral("legend"));
    sweepLegend_->setBrush(QColor(255, 255, 255, 210));

    auto* saves = new QHBoxLayout;
    const std::array<QString, 3> saveTexts{tr("Сохранить рисунок…"), tr("Сохранить индексы…"),
                                           tr("Сохранить торнадо…")};
    for (std::size_t i = 0; i < saveTexts.size(); ++i) {
        auto* button = new QPushButton(saveTexts[i], this);
        button->setObjectName(QStringLiteral("mattersSave%1").arg(i));
        // The button's position i becomes OpenSave's `what`: 0 for the picture, 1 for the indices,
        // 2 for the tornado.
        connect(button, &QPushButton::clicked, this, [this, i] { OpenSave(static_cast<int>(i)); });
        saves->addWidget(button);
    }

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addLayout(choices);
    whole->addLayout(runRow);
    whole->addWidget(status_);
    whole->addWidget(plot_, 1);
    whole->addLayout(saves);

    // Progress is read ten times a second instead of being signalled from the worker.
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, &WhatMattersPanel::Poll);
    // The watcher's finished signal arrives on the window's thread, so Finished may touch widgets
    // and the Run.
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &WhatMattersPanel::Finished);
}

void WhatMattersPanel::SetSamples(int samples) {
    samples_->setValue(samples);
}

void WhatMattersPanel::SetColumn(int output) {
    column_->setCurrentIndex(output);
}

void WhatMattersPanel::SetSweepInput(int varied) {
    sweepInput_->setCurrentIndex(varied);
}

QString WhatMattersPanel::statusText() const {
    return status_->text();
}

int WhatMattersPanel::SummaryColumn() const {
    // The outputs are kSummaryColumns but the stop, in their order.
    int output = 0;
    for (std::size_t c = 0; c < kSummaryColumns.size(); ++c) {
        if (kSummaryColumns[c].form == SummaryColumn::Form::kStop) continue;
        // The combo's index counts only columns that are not stops. The loop skips stops and
        // returns the kSummaryColumns index c at which the running count matches. It returns 0
        // when nothing matches, as for index -1.
        if (output++ == column_->currentIndex()) return static_cast<int>(c);
    }
    return 0;
}

bool WhatMattersPanel::Start() {
    // Only one computation at a time; run_ belongs to the running one.
    if (running_) return false;
    QString problem;
    // On failure, the source writes its reason into `problem`, and that reason is shown as is.
    const std::optional<spread::SpreadRequest> request = source_(problem);
    if (!request) {
        status_->setText(problem);
        return false;
    }
    auto result = std::make_unique<Result>();
    // The tornado, the band's sample and the sensitivity design all take the same flight and
    // spreads from the one request, so their inputs line up by index.
    result->tornado = {.flight = request->sample.flight, .spreads = request->sample.spreads};
    result->spread = request->sample;
    result->sensitivity = {.flight = request->sample.flight,
                           .seed = request->sample.seed,
                           .spreads = request->sample.spreads,
                           .qmc = false};
    // Any reason at all refuses the start, with the message about a spread that has no width; the
    // reason's text itself is not shown.
    const std::string why = design::SensitivitySpreadProblem(result->sensitivity);
    if (!why.empty()) {
        status_->setText(tr("Какой-то из входов не меняется: у его разброса нет ширины."));
        return false;
    }
    result->samples = samples_->value();
    // A new Run for each start. The previous one was released in Finished.
    run_ = std::make_shared<Run>();
    // Computed before `result` is moved, because it reads the spreads and the sample count.
    const Stages stages = StagesOf(*result);
    run_->flights = stages.flights();
    run_->units = stages.units();
    run_->result = std::move(result);
    // Leaves one core for the window's thread, but never uses fewer than one worker.
    const int workers = std::max(1, QThread::idealThreadCount() - 1);
    running_ = true;
    start_->setEnabled(false);
    cancel_->setEnabled(true);
    // The bar runs in thousandths, so its int range never has to hold the unit count itself.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    // %n picks the plural form from the flight count.
    status_->setText(tr("Расчёт: %n полётов", "", static_cast<int>(run_->flights)));
    // The lambda holds its own shared_ptr, so the Run stays alive until both the worker and the
    // panel have let go of it.
    future_ = QtConcurrent::run([run = run_, workers] {
        Compute(*run->result, run->done, run->cancel, workers, run->cancelled);
    });
    watcher_.setFuture(future_);
    poll_.start();
    return true;
}

void WhatMattersPanel::Cancel() {
    // Only raises the flag. The buttons and the status change in Finished, once the worker has
    // noticed the flag and returned.
    if (run_) run_->cancel = true;
}

void WhatMattersPanel::Poll() {
    // No run between computations, and a zero divisor guarded against.
    if (!run_ || run_->units == 0) return;
    // Example: 640 of 1300 units gives 1000 × 640 / 1300 = 492 thousandths.
    progress_->setValue(static_cast<int>(1000 * run_->done / run_->units));
}

void WhatMattersPanel::Finished() {
    poll_.stop();
    running_ = false;
    start_->setEnabled(true);
    cancel_->setEnabled(false);
    // Moving run_ out leaves it null, so Cancel, Poll and the destructor do nothing from here on.
    // The local copy keeps the Run alive until this function returns.
    const std::shared_ptr<Run> run = std::move(run_);
    // A cancel that came after the worker finished every stage still counts as cancelled: the new
    // result is dropped, and the previous result_ stays drawn.
    if (run->cancelled || run->cancel) {
        progress_->setValue(0);
        status_->setText(tr("Отменено."));
    } else {
        progress_->setValue(1000);
        result_ = std::move(run->result);
        // Blocked so that clearing and refilling do not call Draw once for each item. The first
        // item added becomes current, and Draw runs once, below.
        sweepInput_->blockSignals(true);
        sweepInput_->clear();
        for (const design::Spread& spread : result_->tornado.spreads) {
            sweepInput_->addItem(LaunchInputLabel(static_cast<std::size_t>(spread.input)));
        }
        sweepInput_->blockSignals(false);
        status_->setText(tr("Готово: %n полётов", "", static_cast<int>(run->flights)));
        Draw();
    }
    // Emitted both after a drawn result and after a cancel.
    emit finished();
}

void WhatMattersPanel::Draw() {
    // The plot clears its own legend of the plottables it deletes, but not these.
    tornadoLegend_->clearItems();
    sweepLegend_->clearItems();
    // Also removes the indices' bars and error bars, whose legend entries the main legend drops
    // along with them.
    plot_->clearPlottables();
    plot_->clearItems();
    if (result_) {
        DrawTornado();
        DrawIndices();
        DrawSweep();
    }
    // Replots even with no result, leaving three empty axis rects.
    plot_->replot();
}

void WhatMattersPanel::DrawTornado() {
    const int column = SummaryColumn();
    const std::vector<design::TornadoBar> bars =
        design::TornadoBars(result_->tornadoFlights, column);
    // With no finite value at the given inputs, 0 is used, so the bars then show raw values rather
    // than changes.
    const double given = ColumnValue(result_->tornadoFlights.given, column).value_or(0);
    QCPAxis* keys = tornadoRect_->axis(QCPAxis::atLeft);
    QCPAxis* values = tornadoRect_->axis(QCPAxis::atBottom);
    auto* low = new QCPBars(keys, values);
    auto* high = new QCPBars(keys, values);
    low->setName(tr("при 5-м процентиле"));
    high->setName(tr("при 95-м процентиле"));
    low->setBrush(QColor(70, 120, 200, 170));
    high->setBrush(QColor(220, 110, 60, 170));
    // Both series move from the main legend into the tornado's own legend.
    for (QCPBars* bars : {low, high}) {
        bars->removeFromLegend();
        bars->addToLegend(tornadoLegend_);
    }
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    // The widest bar on top.
    const auto count = static_cast<double>(bars.size());
    // Starting both limits at 0 keeps the given value, which is zero change, always within the
    // range.
    double least = 0;
    double most = 0;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        // Example with 3 bars: keys 3, 2 and 1, so the first bar sits at the top of the left axis.
        const double key = count - static_cast<double>(b);
        ticker->addTick(key, LaunchInputLabel(static_cast<std::size_t>(
                                 result_->tornado.spreads[bars[b].spread].input)));
        // A missing end draws no bar on that side.
        if (bars[b].atLow) {
            low->addData(key, *bars[b].atLow - given);
            least = std::min(least, *bars[b].atLow - given);
            most = std::max(most, *bars[b].atLow - given);
        }
        if (bars[b].atHigh) {
            high->addData(key, *bars[b].atHigh - given);
            least = std::min(least, *bars[b].atHigh - given);
            most = std::max(most, *bars[b].atHigh - given);
        }
    }
    keys->setTicker(ticker);
    // Pads each end by a little more than half a bar, so that the outer bars are not cut off.
    keys->setRange(0.4, count + 0.6);
    // Adds 8 % of the span on each side, for example −200 to 300 giving −240 to 340. The floor of
    // 1e-9 gives the axis some width when all bars are zero.
    const double margin = std::max(1e-9, 0.08 * (most - least));
    values->setRange(least - margin, most + margin);
    values->setLabel(tr("Изменение: %1 (при заданных %2)")
                         .arg(column_->currentText())
                         .arg(QString::number(given, 'g', 6)));
}

void WhatMattersPanel::DrawIndices() {
    // This index goes straight into indices.outputs, which follow the output columns' order, not
    // kSummaryColumns.
    const auto output = static_cast<std::size_t>(column_->currentIndex());
    QCPAxis* keys = indicesRect_->axis(QCPAxis::atBottom);
    QCPAxis* values = indicesRect_->axis(QCPAxis::atLeft);
    values->setLabel(tr("Индексы Соболя"));
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    const std::size_t k = result_->tornado.spreads.size();
    for (std::size_t i = 0; i < k; ++i) {
        ticker->addTick(
            static_cast<double>(i + 1),
            LaunchInputLabel(static_cast<std::size_t>(result_->tornado.spreads[i].input)));
    }
    keys->setTicker(ticker);
    keys->setRange(0.4, static_cast<double>(k) + 0.6);
    // Fixed, so that indices compare across outputs; values outside it are clipped.
    values->setRange(-0.05, 1.1);
    // With no design read, or no indices for this output, only the labelled axes are drawn.
    if (!result_->design || output >= result_->indices.outputs.size()) return;
    const std::vector<design::InputIndices>& indices = result_->indices.outputs[output];
    // Pointers to members let one loop draw both S1 and ST with their intervals.
    struct Series {
        QString name;
        QColor color;
        double offset;
        std::optional<double> design::InputIndices::*value, design::InputIndices::*lowEnd,
            design::InputIndices::*highEnd;
    };
    // The offsets of ±0.2 with a width of 0.35 put each input's two bars side by side around its
    // tick.
    const std::array<Series, 2> series{{
        {tr("S1, первый порядок"), QColor(70, 120, 200, 200), -0.2, &design::InputIndices::s1,
         &design::InputIndices::s1Low, &design::InputIndices::s1High},
        {tr("ST, полный"), QColor(220, 110, 60, 200), 0.2, &design::InputIndices::st,
         &design::InputIndices::stLow, &design::InputIndices::stHigh},
    }};
    for (const Series& each : series) {
        auto* bars = new QCPBars(keys, values);
        bars->setName(each.name);
        bars->setBrush(each.color);
        bars->setWidth(0.35);
        auto* errors = new QCPErrorBars(keys, values);
        errors->removeFromLegend();
        // The error bars follow this series' keys, and their data are distances from each bar's
        // value.
        errors->setDataPlottable(bars);
        QVector<double> minus;
        QVector<double> plus;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const design::InputIndices& index = indices[i];
            // A missing index is drawn as a zero bar. Bar i is placed at key i + 1, the tick of
            // spreads[i].
            const double v = (index.*each.value).value_or(0);
            bars->addData(static_cast<double>(i + 1) + each.offset, v);
            // Example: v = 0.4 with an interval from 0.3 to 0.55 gives a minus of 0.1 and a plus
            // of 0.15. A missing end gives a zero-length whisker.
            minus << (index.*each.lowEnd ? v - *(index.*each.lowEnd) : 0);
            plus << (index.*each.highEnd ? *(index.*each.highEnd) - v : 0);
        }
        errors->setData(minus, plus);
    }
}

void WhatMattersPanel::DrawSweep() {
    const int column = SummaryColumn();
    QCPAxis* keys = sweepRect_->axis(QCPAxis::atBottom);
    QCPAxis* values = sweepRect_->axis(QCPAxis::atLeft);
    values->setLabel(column_->currentText());
    // Hidden until the band has added items to it.
    sweepLegend_->setVisible(false);
    const int at = sweepInput_->currentIndex();
    // The index is -1 when the combo is empty; in that case only the value label is set.
    if (at < 0 || static_cast<std::size_t>(at) >= result_->sweeps.size()) return;
    keys->setLabel(LaunchInputLabel(
        static_cast<std::size_t>(result_->tornado.spreads[static_cast<std::size_t>(at)].input)));
    const auto& sweep = result_->sweeps[static_cast<std::size_t>(at)];
    // The band first, under the curve: the other inputs' 5th to 95th percentile, and their
    // median dashed, at each value where the column has values.
    if (static_cast<std::size_t>(at) < result_->bands.size()) {
        const design::SweepBand& band = result_->bands[static_cast<std::size_t>(at)];
        // The band's tables are indexed by numeric column, and the outputs come after the launch
        // inputs, just as in the combo's labels.
        const std::size_t numeric =
            kLaunchInputs.size() + static_cast<std::size_t>(column_->currentIndex());
        auto* low = new QCPGraph(keys, values);
        auto* high = new QCPGraph(keys, values);
        auto* median = new QCPGraph(keys, values);
        const QColor shade(70, 120, 200);
        for (QCPGraph* edge : {low, high}) {
            edge->removeFromLegend();
            edge->setPen(QPen(shade.lighter(130), 1));
        }
        high->setBrush(QColor(shade.red(), shade.green(), shade.blue(), 60));
        // Fills between high and low. Only `high` carries the fill and the legend entry for it.
        high->setChannelFillGraph(low);
        high->setName(tr("остальные входы в разбросе: от 5-го до 95-го процентиля"));
        median->setPen(QPen(shade, 1, Qt::DashLine));
        median->setName(tr("их медиана"));
        for (QCPGraph* shown : {high, median}) {
            shown->removeFromLegend();
            shown->addToLegend(sweepLegend_);
        }
        // The position of the 50th percentile in kPercents, found at compile time. The code takes
        // the table's first and last percentiles as the band's lower and upper edges.
        constexpr std::size_t kMedian = static_cast<std::size_t>(
            std::find(design::kPercents.begin(), design::kPercents.end(), 50) -
            design::kPercents.begin());
        for (std::size_t i = 0; i < band.tables.size() && i < sweep.size(); ++i) {
            const design::ColumnStats& stats = band.tables[i].columns[numeric];
            // Values where no flight gave the column are left out, so the band has a gap there.
            if (stats.count == 0) continue;
            const double key = sweep[i].first;
            low->addData(key, stats.percentiles.front().value);
            high->addData(key, stats.percentiles.back().value);
            median->addData(key, stats.percentiles[kMedian].value);
        }
    }
    // With one input varied there are no others, and the curve needs no words.
    sweepLegend_->setVisible(sweepLegend_->itemCount() > 0);
    auto* graph = new QCPGraph(keys, values);
    graph->removeFromLegend();
    graph->setName(tr("остальные входы как заданы"));
    // The curve is named in the legend only when there is a band to tell it apart from.
    if (sweepLegend_->itemCount() > 0) graph->addToLegend(sweepLegend_);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
    // Points where the column has no finite value are skipped.
    for (const auto& [input, flight] : sweep) {
        if (const std::optional<double> value = ColumnValue(flight, column)) {
            graph->addData(input, *value);
        }
    }
    // Fits both axes to the curve first.
    graph->rescaleAxes();
    // The band may reach beyond the curve.
    for (int p = 0; p + 1 < plot_->graphCount(); ++p) {
        if (plot_->graph(p)->keyAxis() == keys) plot_->graph(p)->rescaleValueAxis(true);
    }
    // Scales around each axis's centre: 1.1 leaves 5 % on each side for the keys, and 1.2 leaves
    // 10 % on each side for the values.
    keys->scaleRange(1.1);
    values->scaleRange(1.2);
}

// An empty string means the file was written; anything else is the reason it was not.
QString WhatMattersPanel::SavePictureTo(const QString& path) {
    const std::optional<ImageKind> kind = ImageKindOf(path);
    if (!kind) return tr("имя файла должно оканчиваться на .png, .svg или .pdf");
    // Replots at once, so that the render shows the current choices.
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    const std::optional<QByteArray> bytes =
        RenderPlot(*plot_, *kind, {plot_->size(), plot_->logicalDpiX(), window()->windowTitle()});
    if (!bytes) return tr("не удалось нарисовать рисунок");
    // WriteAtomically returns a reason only on failure.
    if (auto failure = WriteAtomically(
            path, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))) {
        return *failure;
    }
    return {};
}

QString WhatMattersPanel::SaveIndicesTo(const QString& path) const {
    // The indices need a design that was read back, not only a finished run.
    if (!result_ || !result_->design) return tr("индексы ещё не получены");
    std::string csv;
    design::AppendIndicesTable(csv, *result_->design, result_->indices);
    if (auto failure = WriteAtomically(path, csv)) return *failure;
    return {};
}

QString WhatMattersPanel::SaveTornadoTo(const QString& path) const {
    if (!result_) return tr("торнадо ещё не получено");
    std::string csv;
    // The tornado table is written for the column chosen now, not for the one drawn at the end of
    // the run.
    design::AppendTornadoTable(csv, result_->tornado, result_->tornadoFlights, SummaryColumn());
    if (auto failure = WriteAtomically(path, csv)) return *failure;
    return {};
}

// `what` is 0 for the picture, 1 for the indices, and anything else for the tornado, the same
// choice the callback makes below.
void WhatMattersPanel::OpenSave(int what) {
    SaveDialogSetup setup;
    setup.objectName = QStringLiteral("saveMattersDialog");
    if (what == 0) {
        setup.title = tr("Сохранить рисунок");
        setup.defaultName = tr("что-важнее.png");
        setup.filters = {{QStringLiteral("PNG (*.png)"), QStringLiteral("png")},
                         {QStringLiteral("SVG (*.svg)"), QStringLiteral("svg")},
                         {QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")}};
    } else {
        setup.title = what == 1 ? tr("Сохранить индексы") : tr("Сохранить торнадо");
        setup.defaultName = what == 1 ? tr("индексы.csv") : tr("торнадо.csv");
        setup.filters = {{QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")}};
    }
    OpenSaveDialog(*this, setup, [this, what](const QString& path) {
        const QString failure = what == 0   ? SavePictureTo(path)
                                : what == 1 ? SaveIndicesTo(path)
                                            : SaveTornadoTo(path);
        // Success shows nothing; a failure opens a message box naming the path in the platform's
        // own form.
        if (failure.isEmpty()) return;
        ShowSaveFailure(*this, QStringLiteral("saveMattersError"),
                        tr("Не сохранено в «%1».").arg(QDir::toNativeSeparators(path)), failure);
    });
}

}  // namespace korvella
