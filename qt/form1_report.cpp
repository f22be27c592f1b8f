// Form1's printed report, behind Ctrl+P: the current flight as far as it has flown, with the
// title and note of the flight file opened last. Only a shortcut: the window's controls, texts
// and log menu stay as they are; the preview itself saves the same report as a PDF.
#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <algorithm>

#include "flight_file_actions.h"
#include "form1.h"
#include "lesson_panel.h"
#include "report_kinds.h"

namespace korvella {

std::shared_ptr<const Report> Form1::MakeReport() const {
    const FlightRun& run = control_.history().current();
    // Flown again from its inputs, the same seconds as the window's (the model is the same on
    // every call), with its rows of the log; a flight a limit stopped flies into the limit again.
    const int flown = static_cast<int>(run.record.seconds().size());
    const int steps = std::min(design::kMaxSteps, flown + (run.refusedBy ? 1 : 0));
    const FlightFile& document = flightFiles_->document();
    FlightReportSource source{
        .title = QString::fromStdString(document.title.value_or(std::string())),
        .note = QString::fromStdString(document.note.value_or(std::string())),
        .request = {.steps = steps, .inputs = run.inputs},
        .format = control_.format(),
        .withheld = {}};
    // A student's report, like the window's fields, never tells a hidden input.
    if (const LessonPanel* lesson = lessonPanel()) source.withheld = lesson->lesson().hidden;
    return std::make_shared<const Report>(FlightReport(source));
}

QPrintPreviewDialog* Form1::PrintReport() {
    return OpenPrintPreview(*this, MakeReport());
}

void Form1::CreateReportAction() {
    auto* const print =
        new QAction(QCoreApplication::translate("WindowActions", "Печать отчёта…"), this);
    print->setObjectName(QStringLiteral("actionPrintReport"));
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    connect(print, &QAction::triggered, this, &Form1::PrintReport);
    addAction(print);
}

}  // namespace korvella
