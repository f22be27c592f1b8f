// Not a test: renders the spread window's «Что важнее» part in Russian after a design of 256
// samples for three varied inputs (the volume, the gas loss and the probe's mass), beside the
// table of their spread of 1000 flights: the manual's docs/what-matters.png.
//   what_matters_screenshot OUTPUT.png
#include <QApplication>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include "spread_window.h"
#include "spread_window_matters.h"
#include "translations.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (!korvella::InstallTranslations(app, QLocale(QLocale::Russian, QLocale::Russia)).isEmpty()) {
        return 1;
    }
    korvella::SpreadWindow window(korvella::kDefaultInputs, korvella::NumberFormat{});
    window.SetSpread(0, korvella::SpreadKind::kNormalPercent, QStringLiteral("5"));
    window.SetSpread(2, korvella::SpreadKind::kNormalPercent, QStringLiteral("5"));
    window.findChild<QTabWidget*>(QStringLiteral("spreadPages"))->setCurrentIndex(1);
    window.show();
    korvella::WhatMattersPanel& panel = window.whatMatters();
    bool shown = false;
    bool done = false;
    QObject::connect(&window, &korvella::SpreadWindow::resultShown, &app,
                     [&shown] { shown = true; });
    QObject::connect(&panel, &korvella::WhatMattersPanel::finished, &app, [&done] { done = true; });
    if (!QTest::qWaitForWindowExposed(&window) || !window.Start()) return 1;
    if (!QTest::qWaitFor([&shown] { return shown; }, 600'000) || !panel.Start()) return 1;
    if (!QTest::qWaitFor([&done] { return done; }, 600'000)) return 1;
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
