// Renders the plot window comparing two flights that differ only in gas loss, for the README:
//
//   QT_QPA_PLATFORM=offscreen build/bin/plot_screenshot docs/plot.png
//
// The flights are flown through the window's run control, second by second, as in the tests.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "form1.h"
#include "plot_window.h"

namespace {

constexpr int kSeconds = 4000;

bool Fly(korvella::Form1& form, const QString& gasLoss) {
    form.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(gasLoss);
    form.runControl().OnEnterData();
    form.runControl().OnStart();
    for (int i = 0; i < kSeconds; ++i) {
        if (!form.runControl().OnTick()) return false;
    }
    form.runControl().OnStop();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: plot_screenshot FILE.png\n", stderr);
        return 2;
    }
    korvella::Form1 form{korvella::NumberFormat{}};
    form.show();
    // A period of 0 keeps the window's own timer silent.
    form.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("0"));
    if (!Fly(form, QStringLiteral("0.003")) || !Fly(form, QStringLiteral("0.00138"))) return 1;

    form.ShowPlot();
    auto* const window = form.findChild<korvella::PlotWindow*>();
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return 1;
    window->Refresh();
    QApplication::processEvents();
    return window->grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
