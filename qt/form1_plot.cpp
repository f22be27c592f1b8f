// Form1's way to its plot window, behind Ctrl+G and the log menu's "График полёта". The plot
// window is a child of Form1, so Form1 owns it and finds it again by its type, yet it is a
// top-level window of its own.
#include <QString>

#include "form1.h"
#include "plot_window.h"

namespace korvella {

void Form1::ShowPlot() {
    auto* plot = findChild<PlotWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (plot == nullptr) plot = new PlotWindow(runControl(), this);
    plot->setWindowState(plot->windowState() & ~Qt::WindowMinimized);
    plot->show();
    plot->raise();
    plot->activateWindow();
}

}  // namespace korvella
