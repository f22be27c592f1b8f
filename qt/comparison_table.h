// «Сравнение полётов»: the plot window's drawn flights side by side, one row each (the current
// flight, the earlier ones from the newest, then the flights from files): the label, the six
// launch inputs and the summary's columns, exactly as `flightlog --summary` writes them. A
// measured flight has no inputs, and no stop: its summary comes from the rows its file has
// (SummarizeOverlay), never from the seconds the file leaves out.
//
//   FlightHistory + overlays -> CompareFlights -> rows (toolkit-free apart from the labels)
//   rows -> ComparisonText: "label" + flightlog --summary's header, then the rows; ',' for the
//   CSV saved through the shared save dialog and atomic write, a tab for Ctrl+C
//   rows -> ComparisonTable: a table window, inputs that differ from the current flight's bold
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "flight_history.h"
#include "launch_inputs.h"
#include "plot_overlay.h"
#include "summary_columns.h"

class QFileDialog;
class QTableWidget;

namespace korvella {

struct ComparedFlight {
    QString label;
    const FlightRun* run = nullptr;
    // For a flight from a file, the file's flight (whose run is `run`): summarised as
    // SummarizeOverlay does; a measured one has no inputs to show and no stop to name.
    const PlotOverlay* file = nullptr;
};

struct ComparisonRow {
    QString label;
    // The six inputs, then kSummaryColumns, as flightlog --summary writes them; empty where a
    // flight has no value.
    std::array<std::string, kSummaryFields> fields;
    std::array<bool, kLaunchInputs.size()> differs{};  // from the current flight's input
};

std::vector<ComparisonRow> CompareFlights(const std::vector<ComparedFlight>& flights,
                                          const LaunchInputs& current);

// The header ("label", then flightlog --summary's) and every row, LF-terminated, fields
// separated by `separator`; a field holding it, a quote or a line break is quoted.
std::string ComparisonText(const std::vector<ComparisonRow>& rows, char separator);

class ComparisonTable final : public QWidget {
  public:
    explicit ComparisonTable(std::vector<ComparisonRow> rows, QWidget* parent = nullptr);

    const std::vector<ComparisonRow>& rows() const { return rows_; }
    QTableWidget* table() const { return table_; }
    // Ctrl+C: the whole table, tab-separated, on the clipboard.
    void CopyToClipboard() const;
    // The shared non-blocking save dialog; the CSV written atomically, a failure shown.
    QFileDialog* SaveWithDialog();

  protected:
    // The table's own Ctrl+C would copy one cell: the whole table is copied instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<ComparisonRow> rows_;
    QTableWidget* table_ = nullptr;
};

}  // namespace korvella
