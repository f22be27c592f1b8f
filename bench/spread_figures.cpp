// spread_figures: the spread window's run against flightlog's batch on the same lines and the
// same number of threads, and the window's peak memory.
//
//   spread_figures --flightlog PATH [--flights N] [--repeats R]
//
// The window (with the default launch inputs, the volume varied as normal with a 10 % SD, seed 1,
// whole flights of 32767 seconds) runs N flights on its own worker count, every core but one;
// `flightlog --batch --summary -j W` then flies the same lines, which `--sample` would print, from
// a file. Each is timed R times, alternating, and the medians and their ratio are printed; then
// how long a posted event (a click) waited at worst for the window's event loop while the
// window's spreads ran and were shown, probed every 20 ms; last the peak resident memory of this
// process, which held the window's spreads.
//
//   spread_figures --what-matters N
//
// Instead, runs «Что важнее» once, shown, with N samples and three inputs varied (the volume and
// the gas loss as normal with a 10 % SD, the probe's mass with 3 %): its time, and the worst wait
// of a posted event while it runs and is drawn.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "event_wait_probe.h"
#include "memory_figures.h"
#include "spread_window.h"
#include "spread_window_matters.h"

namespace {

using korvella::bench::Fixed;
using korvella::bench::PeakResidentMegabytes;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Usage() {
    std::fputs(
        "usage: spread_figures --flightlog PATH [--flights N] [--repeats R]\n"
        "       spread_figures --what-matters N\n",
        stderr);
    return 2;
}

// Runs the event loop until `signal` of `sender`, in a loop of its own as the program runs, not
// QTest::qWaitFor, whose 10 ms naps between passes would count as waits; then answers the probes
// posted before the end. The seconds on `clock` at the signal.
template <typename Sender, typename Signal>
double RunUntil(korvella::bench::EventWaitProbe& probe, const QElapsedTimer& clock, Sender* sender,
                Signal signal) {
    QEventLoop running;
    const QMetaObject::Connection ended =
        QObject::connect(sender, signal, &running, &QEventLoop::quit);
    running.exec();
    QObject::disconnect(ended);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    QEventLoop drain;
    QTimer::singleShot(50, &drain, &QEventLoop::quit);
    drain.exec();
    probe.Stop();
    QCoreApplication::processEvents();
    return seconds;
}

int WhatMatters(korvella::SpreadWindow& window, long long samples) {
    window.SetSpread(0, korvella::SpreadKind::kNormalPercent, QStringLiteral("10"));
    window.SetSpread(1, korvella::SpreadKind::kNormalPercent, QStringLiteral("10"));
    window.SetSpread(2, korvella::SpreadKind::kNormalPercent, QStringLiteral("3"));
    window.SetSeed(1);
    window.findChild<QTabWidget*>(QStringLiteral("spreadPages"))->setCurrentIndex(1);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    korvella::WhatMattersPanel& panel = window.whatMatters();
    panel.SetSamples(static_cast<int>(samples));
    korvella::bench::EventWaitProbe probe;
    QElapsedTimer clock;
    clock.start();
    probe.Start();
    if (!panel.Start()) return 1;
    const double seconds = RunUntil(probe, clock, &panel, &korvella::WhatMattersPanel::finished);
    if (panel.result() == nullptr) return 1;
    std::printf("samples=%lld inputs=%zu\n", samples, panel.result()->tornado.spreads.size());
    std::printf("matters_s=%s worst_event_wait_ms=%s peak_rss_mb=%s\n", Fixed(seconds, 3).c_str(),
                Fixed(probe.worstWaitMs(), 1).c_str(), Fixed(PeakResidentMegabytes(), 1).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QString flightlog;
    long long flights = 1000;
    long long repeats = 3;
    long long matters = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        if (name == "--flightlog") {
            flightlog = QString::fromLocal8Bit(argv[i + 1]);
            continue;
        }
        long long* target = name == "--flights"        ? &flights
                            : name == "--repeats"      ? &repeats
                            : name == "--what-matters" ? &matters
                                                       : nullptr;
        if (target == nullptr) return Usage();
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), *target);
        if (ec != std::errc{} || end != value.data() + value.size() || *target < 1) return Usage();
    }
    if (matters > korvella::WhatMattersPanel::kMaxSamples) return Usage();
    if (flightlog.isEmpty() && matters == 0) return Usage();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    korvella::SpreadWindow window(korvella::kDefaultInputs, korvella::NumberFormat{});
    if (matters > 0) return WhatMatters(window, matters);
    window.SetSpread(0, korvella::SpreadKind::kNormalPercent, QStringLiteral("10"));
    window.SetFlights(static_cast<std::uint64_t>(flights));
    window.SetSeed(1);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;

    QString problem;
    const auto request = window.Request(problem);
    if (!request) return 1;
    std::string lines;
    for (long long i = 0; i < flights; ++i) {
        korvella::design::AppendSampleLine(lines, request->sample, static_cast<std::uint64_t>(i));
    }
    const QTemporaryDir folder;
    QFile input(folder.filePath(QStringLiteral("lines.txt")));
    if (!input.open(QIODevice::WriteOnly) ||
        input.write(lines.data(), static_cast<qint64>(lines.size())) !=
            static_cast<qint64>(lines.size()) ||
        !input.flush()) {
        return 1;
    }
    input.close();

    // What a click waits for the event loop while the window's spread runs.
    korvella::bench::EventWaitProbe probe;

    std::vector<double> windowS, batchS;
    for (long long r = 0; r < repeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        probe.Start();
        if (!window.Start()) return 1;
        // Until the spread is on screen: its table, its answer and its pictures. A probe
        // posted in the drain's last pass is answered then, not after the batch below has held
        // this thread for seconds.
        windowS.push_back(RunUntil(probe, clock, &window, &korvella::SpreadWindow::resultShown));
        if (window.result()->flown != static_cast<std::uint64_t>(flights)) return 1;

        QProcess batch;
        batch.setStandardInputFile(input.fileName());
        batch.setStandardOutputFile(QProcess::nullDevice());
        batch.setStandardErrorFile(QProcess::nullDevice());
        clock.restart();
        batch.start(flightlog, {QStringLiteral("--batch"), QStringLiteral("--summary"),
                                QStringLiteral("-j"), QString::number(request->workers)});
        if (!batch.waitForFinished(3'600'000) || batch.exitCode() != 0) return 1;
        batchS.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    const double w = Median(windowS);
    const double b = Median(batchS);
    std::printf("flights=%lld workers=%d repeats=%lld envelope_every_s=%d\n", flights,
                request->workers, repeats,
                window.result()->envelope ? window.result()->envelope->every() : 0);
    std::printf("window_s=%s batch_s=%s ratio=%s worst_event_wait_ms=%s peak_rss_mb=%s\n",
                Fixed(w, 3).c_str(), Fixed(b, 3).c_str(), Fixed(w / b, 3).c_str(),
                Fixed(probe.worstWaitMs(), 1).c_str(), Fixed(PeakResidentMegabytes(), 1).c_str());
    return 0;
}
