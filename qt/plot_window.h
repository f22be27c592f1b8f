// The flight's plot window, "Корвелла — график полёта": one of the log's quantities against
// time or distance for the current flight, the earlier flights of the session drawn dimmed beside
// it, the peak and the landing marked, and the current flight's summary below. It only reads the
// run control's flight history: a timer of its own, about 30 times a second, compares the current
// flight's number and length with what it drew and draws only what is new, so the flight's ticks
// never wait on the plot. What it draws is decided without a window: which flights and where
// (plotdata/plot_values.h), their names and CSV (plot_legend.h), the whole flight's ranges
// (plot_ranges.h), each line thinned to its pixel columns (thinned_graph.h). The class is written
// in four files by job:
//
//   plot_window.cpp: building the window, feeding it the flights, the summary and the markers
//     refresh timer -> RunControl::history() -> new samples appended to the current plottable
//                                            -> a new flight, quantity or x axis: all rebuilt
//                   -> Summarize/SummaryBuilder + state -> SummaryText (plot_summary.h), markers
//   plot_window_actions.cpp: one table of actions, from which the keys, the window's shortcuts
//     and the context menu follow; the mouse on the plot
//     wheel, drag, Ctrl+rubber band, + - arrows -> the view stays where the user put it
//     Home, «Весь полёт» -> the whole flight again, following it as it grows
//   plot_window_readout.cpp: mouse move, Shift+Left/Right -> the read-out: every drawn flight
//     read at the pointer; the markers' and the read-out's labels kept clear of each other
//   plot_window_files.cpp: Ctrl+S, «Сохранить график…» -> OpenSaveDialog (save_dialog.h,
//     non-blocking) -> SaveTo: RenderPlot (plot_render.h: PNG, SVG, PDF) or the drawn flights as
//     CSV -> WriteAtomically -> on failure ShowSaveFailure with the reason; flights from files
//     laid over the plot; the comparison table
#pragma once

#include <QHash>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flight_model.h"
#include "flight_record.h"
#include "flight_summary.h"
#include "plot_distance_index.h"
#include "plot_legend.h"
#include "plot_overlay.h"
#include "plot_summary.h"
#include "plot_values.h"
#include "run_control.h"

class QComboBox;
class QFileDialog;
class QCustomPlot;
class QCPAbstractPlottable;
class QCPItemStraightLine;
class QCPItemText;
class QCPItemTracer;
class QCPLayer;
class QLabel;

class QPrintPreviewDialog;

namespace korvella {
class ComparisonTable;
struct ComparisonRow;
class Report;
}  // namespace korvella

namespace korvella {

class PlotWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRefreshMs = 33;  // about 30 redraws a second at most
    static constexpr std::size_t kEarlierShown = korvella::kEarlierShown;

    // `control` must outlive the window; the window only reads it. The quantity, the x axis and
    // the window's place and size are those of the last window (app_settings.h).
    explicit PlotWindow(const RunControl& control, QWidget* parent = nullptr);
    ~PlotWindow() override;

    // Draws what changed in the flight history since the last call; nothing when nothing did.
    void Refresh();

    // Index into kPlotQuantities.
    int quantity() const;
    void SetQuantity(int index);
    PlotAxis axis() const;
    void SetAxis(PlotAxis axis);

    // Whether the view shows the whole flight and follows it as it grows; false once the user
    // has zoomed or panned, until ShowWholeFlight.
    bool followsFlight() const { return following_; }
    void ShowWholeFlight();
    // Zooms both axes around the view's centre by `factor` (below 1 zooms in), as + and - do.
    void ZoomBy(double factor);

    // The read-out at `key` on the x axis, as a mouse move there shows it: over time the second
    // nearest to it and every drawn flight's value then; over distance the distance itself and
    // each drawn flight that came that far, read at its own second nearest to it.
    // ShowReadoutAtSecond at a given second (over distance: where the current flight was then),
    // as Shift+arrows move it.
    void ShowReadoutAtKey(double key);
    void ShowReadoutAtSecond(int second);
    void HideReadout();
    // The second the read-out stands at, if it is shown (over distance: the current flight's, or
    // the first flight's that came that far), and its text.
    std::optional<int> readoutSecond() const { return readoutSecond_; }
    QString readoutText() const;

    // Writes the plot as the name's extension says (.png, .svg, .pdf, or .csv for the drawn
    // flights' values, any case), atomically.
    // Returns an empty string on success, otherwise the reason in words.
    QString SaveTo(const QString& path);
    // Opens the save dialog without blocking and returns it; it deletes itself when closed. The
    // name confirmed there is saved to (SaveTo), and a failure shown in a message box that does
    // not block the window either.
    QFileDialog* SaveWithDialog();

    // Flights laid over the plot from files (plot_overlay.h), kept apart from the earlier
    // flights: at most kOverlaysKept, the oldest giving way to a new one, drawn at once, before
    // the session's first flight too. AddOverlayFile returns an empty string when the file is
    // drawn, otherwise the reason in the window's language; a flight file is flown for as long
    // as the current flight has flown, or whole when there is none.
    static constexpr std::size_t kOverlaysKept = 8;
    QString AddOverlayFile(const QString& path);
    // «Добавить полёт из файла…», Ctrl+O: a non-blocking open dialog; a refusal is shown in a
    // message box that does not block either.
    QFileDialog* AddOverlayWithDialog();
    const std::deque<PlotOverlay>& overlays() const { return overlays_; }
    // «Сравнение полётов», Ctrl+T: a table of every drawn flight (comparison_table.h) in a
    // window of its own, which deletes itself when closed.
    ComparisonTable* ShowComparison();
    // Ctrl+P, «Печать…»: the plot as drawn, the summary below it and the comparison table of the
    // drawn flights, in a print preview that does not block and also saves it as a PDF.
    std::shared_ptr<const Report> MakeReport();
    QPrintPreviewDialog* PrintReport();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Every drawn flight's row of the comparison table.
    std::vector<ComparisonRow> ComparisonRows() const;
    // plot_window.cpp: the flights into the plot, the ranges, the summary and the markers.
    void Rebuild();
    void AppendNewSeconds();
    void UpdateSummary();
    void UpdateMarkers();
    // The drawn points of seconds [from, to) of a flight into its plottable, widening the ranges.
    void AddPoints(QCPAbstractPlottable* plottable, const FlightRun& run, std::size_t from,
                   std::size_t to);
    void ApplyRanges();
    void ElideLegendNames();
    void RememberView();

    // plot_window_actions.cpp: one row a thing the user can ask of the plot, with its key and,
    // if it has one, its entry in the context menu.
    struct Action;
    static const std::vector<Action>& Actions();
    void MakeShortcuts();
    void ShowPlotMenu(const QPoint& where);
    // Whether a key press on the plot was one of its own: zoom, pan, read-out or Home.
    bool HandlePlotKey(const QKeyEvent& key);
    void PanBy(double xShare, double yShare);
    // Shift+Left/Right: the read-out a second back or on, or in the middle of the view at first.
    void StepReadout(int direction);

    // plot_window_readout.cpp.
    // The read-out on the distance axis at `key`: each drawn flight at its own second nearest
    // to it, where the flight came that far; `anchor` is the second Shift+arrows move from.
    void ShowReadoutAtDistance(double key, std::optional<int> anchor);
    // The read-out's line at `x` on the x axis and its label with `text` beside it.
    void PlaceReadout(double x, const QString& text);
    // Keeps the markers' labels inside the plot and clear of each other, and the read-out's
    // label clear of them; run after every layout of the plot.
    void ArrangeLabels();
    void KeepReadoutClear();

    // plot_window_files.cpp.
    void ShowOverlayFailure(const QString& problem);
    // Drops the points of seconds a file left out, so that its line runs across them.
    void KeepGivenSeconds(QCPAbstractPlottable* plottable, const std::vector<bool>& given);

    const RunControl& control_;
    QComboBox* quantitySelector_ = nullptr;
    QComboBox* axisSelector_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QLabel* summary_ = nullptr;
    QCPAbstractPlottable* currentPlottable_ = nullptr;
    QTimer refresh_{this};

    // The view: following the whole flight, or left where the user put it. Ranges the window
    // sets itself do not count as the user's.
    bool following_ = true;
    bool settingRanges_ = false;
    bool flooring_ = false;
    // The plot's height in pixels when the value axis's headroom was last worked out.
    int headroomHeight_ = -1;

    // The read-out and the markers live on layers of their own above the curves; the read-out's
    // layer is buffered, so that a mouse move redraws only it.
    QCPLayer* readoutLayer_ = nullptr;
    QCPItemStraightLine* readoutLine_ = nullptr;
    QCPItemText* readoutLabel_ = nullptr;
    std::optional<int> readoutSecond_;
    QString readoutText_;
    QCPItemTracer* peakMarker_ = nullptr;
    QCPItemText* peakLabel_ = nullptr;
    QCPItemTracer* landingMarker_ = nullptr;
    QCPItemText* landingLabel_ = nullptr;
    std::vector<QCPItemTracer*> earlierPeaks_;

    // Finding each drawn flight's second by distance: the current flight's index first, then
    // the earlier flights' from the newest.
    std::array<DistanceIndex, kEarlierShown + 1> distanceIndexes_;
    // The x coordinate the read-out stands at, and on which axis.
    double readoutKey_ = 0;
    int readoutAxis_ = -1;

    // What the graphs and the summary show: the flight, its length, the quantity, the state.
    int drawnFlight_ = -1;
    std::size_t drawnSeconds_ = 0;
    int drawnQuantity_ = -1;
    int drawnAxis_ = -1;
    std::optional<RunState> summarisedState_;
    unsigned long long summarisedRevision_ = 0;
    std::optional<SummaryBuilder> summaryBuilder_;
    // The span of the keys and values the plot can show, over every graph drawn; whether the
    // current flight has a value it could not.
    Extent keys_;
    Extent values_;
    bool valuesOffPlot_ = false;
    // Each graph's whole name: the legend shows it elided, its tooltip in full.
    QHash<const QCPAbstractPlottable*, QString> fullNames_;
    std::deque<PlotOverlay> overlays_;
};

}  // namespace korvella
