// Renders the plot window comparing two flights that differ only in gas loss, for the README:
//
//   QT_QPA_PLATFORM=offscreen build/bin/plot_screenshot docs/plot.png
//       [docs/plot-zoomed.png docs/path.png]  (one command line)
//
// The second picture is zoomed around the peak with the read-out at a second and the markers;
// the third is the path seen from the side, altitude against distance.
// The flights are flown through the window's run control, second by second, as in the tests.
#include <qcustomplot.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

#include "form1.h"
#include "form_fixture.h"
#include "plot_window.h"

namespace {

constexpr int kSeconds = 4000;

bool Fly(korvella::Form1& form, const QString& gasLoss) {
    korvella::support::LineFieldOf(form, korvella::Field::kGasLoss)->setText(gasLoss);
    return !korvella::support::FlyWithoutTimer(form, kSeconds).refused;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fputs("usage: plot_screenshot FILE.png [ZOOMED.png PATH.png]\n", stderr);
        return 2;
    }
    // The plot window opens as a first one does, whatever the last one showed.
    QStandardPaths::setTestModeEnabled(true);
    korvella::Form1 form{korvella::NumberFormat{}};
    form.show();
    // A heavy gas loss that lands, then the default flight.
    const QString defaultGasLoss = QString::fromStdString(
        korvella::DefaultText(*korvella::LaunchInputOf(korvella::Field::kGasLoss)));
    if (!Fly(form, QStringLiteral("0.003")) || !Fly(form, defaultGasLoss)) return 1;

    form.ShowPlot();
    auto* const window = form.findChild<korvella::PlotWindow*>();
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return 1;
    window->SetQuantity(0);
    window->SetAxis(korvella::PlotAxis::kTime);
    window->Refresh();
    QApplication::processEvents();
    if (!window->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) return 1;
    if (argc == 2) return 0;

    // Zoomed around the peak, the read-out a little after it, as the mouse would leave it.
    auto* const plot = window->findChild<QCustomPlot*>(QStringLiteral("Plot"));
    plot->xAxis->setRange(1200, 3000);
    plot->yAxis->setRange(200, 400);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    const QPointF at(plot->xAxis->coordToPixel(2400), plot->axisRect()->center().y());
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    QApplication::processEvents();
    if (!window->grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) return 1;

    // The path: altitude against distance, the whole of both flights.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot, &leave);
    window->SetAxis(korvella::PlotAxis::kDistance);
    window->ShowWholeFlight();
    window->Refresh();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    QApplication::processEvents();
    return window->grab().save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}
