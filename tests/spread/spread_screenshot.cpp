// Not a test: renders docs/spread.png for the README, the spread window in Russian as it first
// opens (the gas loss normal with a 10 % SD, each flight in the envelope up to its landing),
// after a spread of 1000 whole flights.
//   spread_screenshot OUTPUT.png
#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include "spread_window.h"
#include "translations.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Russian's plural forms come from its translation, as in the program.
    if (!korvella::InstallTranslations(app, QLocale(QLocale::Russian, QLocale::Russia)).isEmpty()) {
        return 1;
    }
    korvella::SpreadWindow window(korvella::kDefaultInputs, korvella::NumberFormat{});
    window.show();
    bool shown = false;
    QObject::connect(&window, &korvella::SpreadWindow::resultShown, &app,
                     [&shown] { shown = true; });
    if (!QTest::qWaitForWindowExposed(&window) || !window.Start()) return 1;
    if (!QTest::qWaitFor([&] { return shown; }, 600'000)) return 1;
    window.SetHistogramColumn(10);  // landing_distance_m
    window.Query(7, korvella::spread::Compare::kAtLeast, QStringLiteral("350"));
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
