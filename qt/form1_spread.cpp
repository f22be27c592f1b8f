// Form1's way to its spread window, behind Ctrl+R and the log menu's «Разброс полёта». Like the
// plot window it is Form1's child and a top-level window of its own; it spreads the launch
// inputs as «Ввод данных» would read them from the fields now, and first opens with the spread
// of the flight file opened last, if it had one, else with the window's own opening spread.
// Form1 keeps it once opened and answers for it to the flight files (ShownSpread).
#include <QCoreApplication>
#include <QString>

#include "flight_file_actions.h"
#include "form1.h"
#include "lesson_panel.h"
#include "save_dialog.h"
#include "spread_window.h"

namespace korvella {

void Form1::ShowSpread() {
    // A spread around a hidden input would show it, in its rows and in how the flights spread.
    if (const LessonPanel* lesson = flightFiles().lessonPanel();
        lesson != nullptr && lesson->lesson().HidesAny()) {
        ShowSaveFailure(*this, QStringLiteral("spreadRefusedInLesson"),
                        QCoreApplication::translate("Form1", "Разброс в этом уроке недоступен."),
                        QCoreApplication::translate(
                            "Form1", "Урок скрывает начальное данное, а разброс показал бы его."));
        return;
    }
    LaunchInputs given;
    for (const LaunchInputField& input : kLaunchInputFields) {
        given.*input.member = ReadNumber(FieldText(input.field));
    }
    if (spread_.isNull()) {
        spread_ = new SpreadWindow(given, runControl().format(), this);
        if (flightFiles().document().spread) {
            spread_->SetFileSpread(flightFiles().document().spread);
        }
    } else {
        spread_->SetGiven(given);
    }
    spread_->setWindowState(spread_->windowState() & ~Qt::WindowMinimized);
    spread_->show();
    spread_->raise();
    spread_->activateWindow();
}

std::optional<std::optional<FlightSpread>> Form1::Shown() const {
    if (spread_.isNull()) return std::nullopt;
    return spread_->FileSpread();
}

void Form1::ShowFileSpread(const std::optional<FlightSpread>& spread) {
    if (!spread_.isNull()) spread_->SetFileSpread(spread);
}

}  // namespace korvella
