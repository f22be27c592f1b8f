// «Что важнее», the spread window's part that says which varied input moves a summary column:
// the tornado (each input alone at the 5th and 95th percentiles), the Sobol indices S1 and ST
// with their bootstrap intervals, and the column swept over one input's middle 90 % in the band
// of the other inputs' spread (their 5th to 95th percentile at each value). Every
// figure comes from the design core (sensitivity.h), as flightlog's --tornado and --indices
// print them; this part only flies them off the window's thread and draws them.
//
//   «Рассчитать» -> the spread window's request -> QtConcurrent: FlyTornado, FlySensitivityDesign
//       read back through DesignSummaries, EstimateIndices, the sweeps, FlySweepBand
//       -> finished -> Draw
//   poll timer -> flights done, progress bar
//   «Отмена», or the window closed -> the cancel flag; what is cut short is not shown
//   saves -> RenderPlot (PNG, SVG, PDF) / AppendIndicesTable / AppendTornadoTable
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "sensitivity.h"
#include "spread_run.h"

class QComboBox;
class QCustomPlot;
class QCPAxisRect;
class QCPLegend;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace korvella {

class WhatMattersPanel final : public QWidget {
    Q_OBJECT

  public:
    // What the spread window's rows describe now, or why they describe nothing.
    using RequestSource = std::function<std::optional<spread::SpreadRequest>(QString& problem)>;

    // Small enough that N × (k + 2) flights take seconds, large enough for intervals to mean
    // something.
    static constexpr int kDefaultSamples = 256;
    static constexpr int kMaxSamples = 65536;
    // The sweep's values from the 5th to the 95th percentile, both ends included.
    static constexpr int kSweepPoints = 9;
    // Of the bootstrap's intervals and resamples: flightlog --indices' defaults, so that the
    // table saved is the one it prints.
    static constexpr double kLevel = design::IndicesOptions{}.level;
    static constexpr int kResamples = design::IndicesOptions{}.resamples;

    WhatMattersPanel(RequestSource source, QWidget* parent = nullptr);
    ~WhatMattersPanel() override;

    void SetSamples(int samples);
    void SetColumn(int output);      // from 0, among design::kOutputColumns
    void SetSweepInput(int varied);  // among the request's varied inputs

    // False (the reason in the status line) when the window's rows describe no spread, or one
    // is running.
    bool Start();
    void Cancel();
    bool running() const { return running_; }

    // The last finished computation's parts.
    struct Result {
        design::TornadoRequest tornado;
        design::TornadoFlights tornadoFlights;
        design::SampleRequest spread;  // the spread window's rows, whose spread makes the band
        design::SensitivityRequest sensitivity;
        long long samples = 0;
        std::optional<design::DesignSummaries::Read> design;
        design::IndicesResult indices;
        // For each varied input: its values and the flights at them.
        std::vector<std::vector<std::pair<double, design::SummarizedFlight>>> sweeps;
        // For each varied input, the other inputs' spread at each of its sweep's values; none
        // where only one input varies.
        std::vector<design::SweepBand> bands;
    };
    const Result* result() const { return result_.get(); }
    QString statusText() const;

    QString SavePictureTo(const QString& path);
    QString SaveIndicesTo(const QString& path) const;
    QString SaveTornadoTo(const QString& path) const;

  signals:
    // The computation ended: drawn, or cancelled and the part usable again.
    void finished();

  private:
    struct Run;
    void Build();
    void Poll();
    void Finished();
    void Draw();
    void DrawTornado();
    void DrawIndices();
    void DrawSweep();
    void OpenSave(int what);
    int SummaryColumn() const;  // the chosen column's index in kSummaryColumns

    RequestSource source_;
    QSpinBox* samples_ = nullptr;
    QComboBox* column_ = nullptr;
    QComboBox* sweepInput_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QCPAxisRect* tornadoRect_ = nullptr;
    QCPAxisRect* indicesRect_ = nullptr;
    QCPAxisRect* sweepRect_ = nullptr;
    QCPLegend* tornadoLegend_ = nullptr;
    QCPLegend* sweepLegend_ = nullptr;
    QTimer poll_{this};
    bool running_ = false;
    std::shared_ptr<Run> run_;
    QFuture<void> future_;
    QFutureWatcher<void> watcher_;
    std::unique_ptr<Result> result_;
};

}  // namespace korvella
