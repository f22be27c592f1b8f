// The flight's spread window, «Разброс полёта»: the current flight's launch inputs, each fixed or
// varied (normal with an SD in per cent or in its unit, uniform ± per cent or between two
// values), N flights and a seed, in --sample's terms, so that the same seed gives the same
// flights as `flightlog --sample`. «Запустить» flies them on the batch's worker pool, on every
// core but one, off the GUI thread; the window polls the flights done, and shows what the spread
// came to: the envelope of a quantity against time (median, 25–75 % and 5–95 % bands, the
// unvaried flight over them) and a histogram of a summary column (the unvaried value marked), in
// one QCustomPlot with two axis rects, the table of every summary column with the percentiles'
// confidence intervals, and the chance that a column is at least or at most a value.
//
//   «Запустить» -> Request -> QtConcurrent: RunSpread (spread_run.h), the table's statistics,
//       the envelope's points and the unvaried flight -> finished -> ShowResult, a part a turn
//       (spread_window_view.cpp) -> resultShown
//   poll timer -> flights done, time left, progress bar
//   «Отмена», or the window closed -> the run stops taking flights; the first flights taken
//       are kept and shown
//   saves -> RenderPlot (PNG, SVG, PDF) / the table's CSV / the summary lines -> WriteAtomically
//   flight file's "spread" <-> SetFileSpread / FileSpread, through Form1 (shown_spread.h)
#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "flight_design.h"
#include "flight_file.h"
#include "launch_inputs.h"
#include "readers.h"
#include "spread_run.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QCustomPlot;
class QCPAxisRect;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPrintPreviewDialog;
class QPushButton;
class QTableWidget;

namespace korvella {

class Report;
class WhatMattersPanel;

// How one input varies, as the window's row offers it.
enum class SpreadKind { kFixed, kNormalPercent, kNormalUnit, kUniformPercent, kUniformBetween };

class SpreadWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::uint64_t kDefaultFlights = 1000;
    // The flight file's bounds, so that every spread a file holds is one this window flies.
    static constexpr std::uint64_t kMinFlights = kMinSpreadFlights;
    static constexpr std::uint64_t kMaxFlights = kMaxSpreadFlights;
    // The spread the window first offers, so that «Запустить» shows something at once: the gas
    // loss, the least certain of the inputs, normal with an SD of 10 %.
    static constexpr std::string_view kDefaultVaried = "gas_loss_g_m2_s";
    static constexpr SpreadKind kDefaultKind = SpreadKind::kNormalPercent;
    static constexpr std::string_view kDefaultSpread = "10";
    // The confidence level of the percentiles' intervals in the table and its saved CSV, and of
    // the query's answer.
    static constexpr spread::Level kLevel{0.95};

    SpreadWindow(const LaunchInputs& given, NumberFormat format, QWidget* parent = nullptr);
    ~SpreadWindow() override;

    // The inputs the spread is around, as «Ввод данных» would read them now.
    void SetGiven(const LaunchInputs& given);

    // The setting of one input's row; `a` and `b` as typed in the window's number format.
    void SetSpread(std::size_t input, SpreadKind kind, const QString& a, const QString& b = {});
    void SetFlights(std::uint64_t flights);
    void SetSeed(std::uint64_t seed);
    void SetSteps(int steps);

    // The request the rows describe, or the reason they describe none: rows that vary no input
    // describe none, N flights of one flight being no spread.
    std::optional<spread::SpreadRequest> Request(QString& problem) const;
    // `flightlog --sample ...` for the same lines, or the reason there are none.
    QString SampleCommand() const;
    // «Огибающая до приземления»: each flight in the envelope only up to its landing.
    void SetEnvelopeToLanding(bool toLanding);

    // How the window names a column of the summary (an index into design::kNumericColumns):
    // its label with its unit, in the window's language.
    static QString ColumnLabel(std::size_t column);
    // A statistic's column header (design::kSpreadStatistics), in the window's language.
    QString StatisticLabel(const design::SpreadStatistic& statistic) const;

    // The rows, N and the seed as a flight file's "spread": none when they vary no input or
    // describe no request. The inputs are drawn in the rows' order.
    std::optional<FlightSpread> FileSpread() const;
    // Sets the rows, N and the seed from a flight file's spread; without one every row is fixed.
    void SetFileSpread(const std::optional<FlightSpread>& file);

    // «Запустить»: false (the reason in the status line) when the rows describe no request or a
    // spread is running.
    bool Start();
    void Cancel();
    // From «Запустить» until the window has taken the spread's result (or its first flights).
    bool running() const { return running_; }
    // The last spread: finished, or the first flights of a cancelled one. It is set as the run
    // ends; the window shows it over the next few turns of the event loop, then resultShown.
    const spread::SpreadResult* result() const { return result_.get(); }

    void SetQuantity(int index);         // into kFlightQuantities
    void SetHistogramColumn(int index);  // into design::kNumericColumns
    // «Вероятность, что COLUMN ≥ VALUE» (or ≤), answered in the query's line.
    void Query(int column, spread::Compare compare, const QString& value);
    QString queryText() const;

    QTableWidget& table() const { return *table_; }
    // «Что важнее»: which of the varied inputs moves a summary column.
    WhatMattersPanel& whatMatters() const { return *matters_; }
    QString statusText() const;

    // Saves: the picture as the name's extension says (.png, .svg, .pdf), the table as CSV, the
    // summary lines. An empty string on success, else the reason.
    QString SavePictureTo(const QString& path);
    QString SaveTableTo(const QString& path) const;
    QString SaveLinesTo(const QString& path) const;

    // Ctrl+P: the last spread as the window shows it (spread_window_report.cpp), in a print
    // preview that does not block and also saves it as a PDF.
    std::shared_ptr<const Report> MakeReport();
    QPrintPreviewDialog* PrintReport();

    // A cell's figure: six significant digits in the window's number format.
    static QString Figure(double value, const NumberFormat& format);

  signals:
    // The last spread's table, answer and pictures are all on screen.
    void resultShown();

  protected:
    // Closed, the window is only hidden: its run would go on taking a core for nothing.
    void closeEvent(QCloseEvent* event) override;

  private:
    struct InputRow {
        QLabel* label = nullptr;
        QComboBox* kind = nullptr;
        QLineEdit* a = nullptr;
        QLineEdit* b = nullptr;
    };
    struct Run;

    void Build();
    void CreateReportShortcut();
    void Poll();
    void Finished();
    void ShowResult();
    void AskQuery();
    void DrawEnvelope();
    void DrawHistogram();
    void FillTable();
    void UpdateRowTexts();
    void UpdateCommand();
    std::optional<double> ReadFigure(const QString& text) const;
    // An axis's title, with the power of ten it counts in when that is not 1.
    QString AxisTitle(const QString& title, int exponent) const;
    void OpenSave(int what);

    LaunchInputs given_;
    NumberFormat format_;
    std::array<InputRow, kLaunchInputs.size()> rows_{};
    QLineEdit* flights_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QLineEdit* steps_ = nullptr;
    QCheckBox* toLanding_ = nullptr;
    QLineEdit* command_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QComboBox* quantity_ = nullptr;
    QComboBox* column_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QCPAxisRect* envelopeRect_ = nullptr;
    QCPAxisRect* histogramRect_ = nullptr;
    QTableWidget* table_ = nullptr;
    WhatMattersPanel* matters_ = nullptr;
    QLabel* counts_ = nullptr;
    QComboBox* queryColumn_ = nullptr;
    QComboBox* queryCompare_ = nullptr;
    QLineEdit* queryValue_ = nullptr;
    QLabel* queryAnswer_ = nullptr;
    QTimer poll_{this};
    bool running_ = false;
    QElapsedTimer clock_;

    std::shared_ptr<Run> run_;
    QFuture<void> future_;
    QFutureWatcher<void> watcher_;
    std::unique_ptr<spread::SpreadResult> result_;
    std::vector<FlightSample> unvaried_;  // launch, then every second of the unvaried flight
    // Worked out on the run's thread, so that showing them takes the window's thread no longer
    // than drawing does.
    std::vector<std::vector<spread::EnvelopePoint>> points_;  // per quantity
    std::vector<spread::ColumnStats> stats_;
    spread::SummaryValues unvariedValues_{};
};

}  // namespace korvella
