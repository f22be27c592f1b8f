// The flight's plot window, "Корвелла — график полёта": one of the log's quantities against
// time for the current flight, the earlier flights of the session drawn dimmed beside it, and the
// current flight's summary below. It only reads the run control's flight history: a timer of its
// own, about 30 times a second, compares the current flight's number and length with what it
// drew and draws only what is new, so the flight's ticks never wait on the plot.
//
//   refresh timer -> RunControl::history() -> new samples appended to the current graph
//                                          -> a new flight or quantity: every graph rebuilt
//                 -> Summarize/SummaryBuilder + state -> SummaryText (plot_summary.h)
//   Ctrl+S -> file dialog -> SaveTo (PNG, SVG or PDF through QSaveFile)
#pragma once

#include <QHash>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "flight_model.h"
#include "flight_record.h"
#include "flight_summary.h"
#include "plot_summary.h"
#include "run_control.h"

class QComboBox;
class QCustomPlot;
class QCPAbstractPlottable;
class QCPGraph;
class QCPGraphData;
class QLabel;

namespace korvella {

// One of the log's eight quantities as the plot offers it.
struct PlotQuantity {
    std::string_view title;  // axis title with its unit, as the selector shows it
    double FlightSample::*value;
};

inline constexpr std::array<PlotQuantity, 8> kPlotQuantities{{
    {"Высота, м", &FlightSample::altitude_m},
    {"Давление, Па", &FlightSample::pressure_Pa},
    {"Температура, °C", &FlightSample::temperature_C},
    {"Объём, л", &FlightSample::volume_l},
    {"Подъёмная сила, г", &FlightSample::lift_g},
    {"Вертикальная скорость, м/с", &FlightSample::vertical_speed_m_s},
    {"Горизонтальная скорость, м/с", &FlightSample::horizontal_speed_m_s},
    {"Расстояние, м", &FlightSample::distance_m},
}};

// The legend's name for an earlier flight: the launch inputs in which it differs from the current
// flight, each with the earlier flight's value ("Потеря газа 0.003"), or its number when none
// differs.
QString EarlierFlightName(const FlightRun& earlier, const LaunchInputs& current);

class PlotWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRefreshMs = 33;  // about 30 redraws a second at most
    static constexpr std::size_t kEarlierShown = 5;

    // `control` must outlive the window; the window only reads it.
    explicit PlotWindow(const RunControl& control, QWidget* parent = nullptr);

    // Draws what changed in the flight history since the last call; nothing when nothing did.
    void Refresh();

    // Index into kPlotQuantities.
    int quantity() const;
    void SetQuantity(int index);

    // Writes the plot as the name's extension says (.png, .svg or .pdf, any case), atomically.
    // Returns an empty string on success, otherwise the reason in words.
    QString SaveTo(const QString& path);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Rebuild();
    void AppendNewSeconds();
    void UpdateSummary();
    void Widen(const QVector<QCPGraphData>& points);
    void ApplyRanges();
    void ElideLegendNames();
    void SaveWithDialog();

    const RunControl& control_;
    QComboBox* quantitySelector_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QLabel* summary_ = nullptr;
    QCPGraph* currentGraph_ = nullptr;
    QTimer refresh_{this};

    // What the graphs and the summary show: the flight, its length, the quantity, the state.
    int drawnFlight_ = -1;
    std::size_t drawnSeconds_ = 0;
    int drawnQuantity_ = -1;
    std::optional<RunState> summarisedState_;
    std::optional<SummaryBuilder> summaryBuilder_;
    // The span of the values the plot can show, over every graph drawn; whether any could not.
    bool haveValue_ = false;
    double minValue_ = 0;
    double maxValue_ = 0;
    double maxTime_ = 0;
    bool valuesOffPlot_ = false;
    // Each graph's whole name: the legend shows it elided, its tooltip in full.
    QHash<const QCPAbstractPlottable*, QString> fullNames_;
};

}  // namespace korvella
