// Not a test: renders docs/spread.png for the README, the spread window after a spread of 1000
// whole flights, the volume varied as normal with a 10 % SD and the gas loss as uniform ± 20 %.
//   spread_screenshot OUTPUT.png
#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include "spread_window.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    korvella::SpreadWindow window(korvella::kDefaultInputs, korvella::NumberFormat{});
    window.SetSpread(0, korvella::SpreadKind::kNormalPercent, QStringLiteral("10"));
    window.SetSpread(1, korvella::SpreadKind::kUniformPercent, QStringLiteral("20"));
    window.show();
    bool shown = false;
    QObject::connect(&window, &korvella::SpreadWindow::resultShown, &app,
                     [&shown] { shown = true; });
    if (!QTest::qWaitForWindowExposed(&window) || !window.Start()) return 1;
    if (!QTest::qWaitFor([&] { return shown; }, 600'000)) return 1;
    window.SetHistogramColumn(10);  // landing_distance_m
    window.Query(7, korvella::spread::Compare::kAtLeast, QStringLiteral("150"));
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
