// Renders the plot window with a measured flight laid over the simulated one, and the comparison
// table below it, for the README:
//
//   QT_QPA_PLATFORM=offscreen build/bin/plot_compare_screenshot docs/plot-compare.png
//
// The "measured" flight is made up: the default flight's altitude every 20 seconds, a tenth
// lower, as a tracker's export renamed to flightlog's columns would give it.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <string>

#include "comparison_table.h"
#include "flight_csv.h"
#include "form1.h"
#include "form_fixture.h"
#include "plot_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exit code 2 marks wrong usage; 1 marks any failure while rendering.
    if (argc != 2) {
        std::fputs("usage: plot_compare_screenshot FILE.png\n", stderr);
        return 2;
    }
    // Test mode keeps QStandardPaths away from the user's real settings and data.
    QStandardPaths::setTestModeEnabled(true);
    korvella::Form1 form{korvella::NumberFormat{}};
    form.show();
    // The first flight, with gas loss 0.003, becomes an earlier flight once the second flight,
    // with 0.00138, starts. Each flies 4000 seconds, and a refusal aborts with 1.
    korvella::support::LineFieldOf(form, korvella::Field::kGasLoss)
        ->setText(QStringLiteral("0.003"));
    if (korvella::support::FlyWithoutTimer(form, 4000).refused) return 1;
    korvella::support::LineFieldOf(form, korvella::Field::kGasLoss)
        ->setText(QStringLiteral("0.00138"));
    if (korvella::support::FlyWithoutTimer(form, 4000).refused) return 1;

    const auto& current = form.runControl().history().current();
    std::string csv = "time_s,altitude_m,distance_m\n";
    for (const korvella::FlightSample& s : current.record.seconds()) {
        // Only every 20th second is kept. Altitude is scaled by 0.9 and distance by 0.95, and
        // AppendExactNumber writes them.
        if (s.time_s % 20 != 0) continue;
        csv += std::to_string(s.time_s) + ',';
        korvella::AppendExactNumber(csv, s.altitude_m * 0.9);
        csv += ',';
        korvella::AppendExactNumber(csv, s.distance_m * 0.95);
        csv += '\n';
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("measured-launch.csv"));
    QFile file(path);
    // The CSV must be fully written before the plot reads it. A failed open or write ends with 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.data(), qint64(csv.size())) < 0)
        return 1;
    file.close();

    form.ShowPlot();
    auto* const window = form.findChild<korvella::PlotWindow*>();
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return 1;
    window->SetQuantity(0);
    window->SetAxis(korvella::PlotAxis::kTime);
    // AddOverlayFile returns an empty string on success; any text is a refusal.
    if (!window->AddOverlayFile(path).isEmpty()) return 1;
    window->Refresh();
    QApplication::processEvents();
    korvella::ComparisonTable* const table = window->ShowComparison();
    table->resize(window->width(), 190);
    if (!QTest::qWaitForWindowExposed(table)) return 1;
    QApplication::processEvents();
    const QPixmap plot = window->grab();
    const QPixmap rows = table->grab();
    // The plot and the table are grabbed separately and stacked on a white canvas as wide as the
    // wider of the two.
    QPixmap both(std::max(plot.width(), rows.width()), plot.height() + rows.height());
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, plot);
    painter.drawPixmap(0, plot.height(), rows);
    painter.end();
    // 0 is returned only when the PNG is saved.
    return both.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
