// The reports Korvella prints, each made from plain values so that the windows and `korvella
// --report` make the same one: a flight, the comparison table, and a lesson's worksheet or its
// answer key. The spread's report is the spread window's own (SpreadWindow::MakeReport), since
// it shows that window's table and plots as they stand.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "comparison_table.h"
#include "flight_batch.h"
#include "lesson.h"
#include "readers.h"
#include "report.h"

class QCustomPlot;

namespace korvella {

// A flight as a report shows it: its file's title and note (empty when it has none), and the
// flight to fly, whose numbers are written in `format`.
struct FlightReportSource {
    QString title;
    QString note;
    design::FlightRequest request;
    NumberFormat format;
    // A lesson's hidden inputs: flown, written as kWithheld (a student's report).
    std::array<bool, kLaunchInputs.size()> withheld{};
};

// Title and note; the inputs as read; the summary, each figure the text `flightlog --summary`
// writes for it, with the format's decimal separator; altitude and distance against time; the
// log's first and last rows.
Report FlightReport(const FlightReportSource& source);

// The comparison table: a row per field, a column per flight, as many flights a table as fit
// across the page.
Report ComparisonReport(const std::vector<ComparisonRow>& rows, const NumberFormat& format);
// The same tables added to another report.
void AddComparisonTables(Report& report, const std::vector<ComparisonRow>& rows,
                         const NumberFormat& format);

// A window's plot as it stands, scaled to the report's width: drawn at the widget's own size, so
// that drawing it leaves the widget's layout as it was. Its aspect is the widget's. The plot
// must outlive the report's painting; a plot gone by then draws nothing.
void AddWindowPlot(Report& report, QCustomPlot& plot);

// One question of a worksheet: what is asked and, for the answer key only, the answer.
struct WorksheetQuestion {
    QString text;
    std::optional<QString> answer;
};

// A worksheet (no answers: boxes to write in, axes to sketch on) or, with `answers`, its key,
// which shows each question's answer where the worksheet leaves a box.
Report WorksheetReport(const QString& title, const QString& instructions,
                       const std::vector<WorksheetQuestion>& questions, bool answers);

// A lesson's worksheet, in `language` ("ru", "en"), titled `title` or, without one, as a lesson's
// sheet. With `keyInputs` it is the teacher's answer key instead: each answer the model gives when
// flown from those inputs (FlyLessonFlight), a hidden input's true value included, written as
// `flightlog --summary` writes that field, in the format's separator.
Report LessonReport(const QString& title, const Lesson& lesson, std::string_view language,
                    const std::optional<LaunchInputs>& keyInputs, const NumberFormat& format);

// A summary field ('.' as decimal point, '-' as sign) in the format's separator and sign.
QString LocalFigure(const std::string& field, const NumberFormat& format);

}  // namespace korvella
