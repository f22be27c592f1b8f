// Form1's way to its spread window, behind Ctrl+R and the log menu's «Разброс полёта». Like the
// plot window it is Form1's child and a top-level window of its own; it spreads the launch
// inputs as «Ввод данных» would read them from the fields now, and first opens with the spread
// of the flight file opened last, if it had one, else with the window's own opening spread.
#include <QString>

#include "flight_file_actions.h"
#include "form1.h"
#include "spread_window.h"

namespace korvella {

void Form1::ShowSpread() {
    LaunchInputs given;
    for (const LaunchInputField& input : kLaunchInputFields) {
        given.*input.member = ReadNumber(FieldText(input.field));
    }
    auto* spread = findChild<SpreadWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (spread == nullptr) {
        spread = new SpreadWindow(given, runControl().format(), this);
        if (flightFiles().document().spread) spread->SetFileSpread(flightFiles().document().spread);
    } else {
        spread->SetGiven(given);
    }
    spread->setWindowState(spread->windowState() & ~Qt::WindowMinimized);
    spread->show();
    spread->raise();
    spread->activateWindow();
}

}  // namespace korvella
