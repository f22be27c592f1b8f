// pace: runs the real window for a few seconds at a given tick duration and tells how many
// seconds of flight it managed against how many fell due, how much CPU that took, how long a
// posted event (such as a click) waited at worst, and the peak resident memory.
//
//   pace --period-ms P --seconds S [--prefill N] [--plot]
//
// The period is typed into the tick-duration field and the buttons are clicked, as a user would;
// the log is prefilled with N rows after set-up, so a long log can be measured without waiting
// for it. With --plot the flight's plot window is open, showing altitude, from before the start;
// the prefill then goes through the run control, so that the flight's record and the plot hold
// those seconds too. A flight has at most 32,767 seconds: the prefill is cut to leave room for
// the seconds due in the run.
#include <qcustomplot.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "flight_log.h"
#include "flight_model.h"
#include "form1.h"
#include "plot_window.h"

namespace {

bool ParseInt(std::string_view text, long long& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= 0;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

constexpr long long kLongestFlight = 32767;  // seconds: the counter's limit

int Usage() {
    std::fputs("usage: pace --period-ms P --seconds S [--prefill N] [--plot]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long long periodMs = -1;
    long long seconds = -1;
    long long prefill = 0;
    bool plot = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--plot") {
            plot = true;
            continue;
        }
        long long* target = name == "--period-ms" ? &periodMs
                            : name == "--seconds" ? &seconds
                            : name == "--prefill" ? &prefill
                                                  : nullptr;
        if (target == nullptr || i + 1 >= argc || !ParseInt(argv[++i], *target)) return Usage();
    }
    if (periodMs < 1 || periodMs > 32767 || seconds < 1 || prefill > 1'000'000) {
        return Usage();
    }

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    korvella::Form1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;

    auto* const text1 = form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    auto* const text2 = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* const start = form.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* const stop = form.findChild<QPushButton*>(QStringLiteral("Command2"));
    auto* const enter = form.findChild<QPushButton*>(QStringLiteral("Command3"));
    if (!text1 || !text2 || !start || !stop || !enter) return 1;

    QTest::mouseClick(enter, Qt::LeftButton);
    korvella::PlotWindow* window = nullptr;
    QCustomPlot* chart = nullptr;
    if (plot) {
        form.ShowPlot();
        window = form.findChild<korvella::PlotWindow*>();
        if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return 1;
        chart = window->findChild<QCustomPlot*>(QStringLiteral("Plot"));
        if (chart == nullptr || window->quantity() != 0 || chart->graphCount() != 1) return 1;
    }
    if (plot && prefill > 0) {
        // Seconds of the flight itself, with the timer silent (period 0) while they are added.
        const long long room = kLongestFlight - seconds * 1000 / periodMs;
        prefill = std::clamp(prefill, 0LL, std::max(room, 0LL));
        text2->setText(QStringLiteral("0"));
        QTest::mouseClick(start, Qt::LeftButton);
        for (long long i = 0; i < prefill; ++i) {
            if (!form.runControl().OnTick()) return 1;
            if (i % 64 == 63) QApplication::processEvents();
        }
        QTest::mouseClick(stop, Qt::LeftButton);
        std::printf("prefill=%lld (through the run control)\n", prefill);
    } else if (prefill > 0) {
        korvella::FlightState s;
        korvella::SetUp(s, korvella::kDefaultInputs);
        for (long long i = 0; i < prefill; ++i) {
            korvella::StepResult step = korvella::AdvanceOneSecond(s);
            if (!step.advanced()) {
                korvella::SetUp(s, korvella::kDefaultInputs);
                step = korvella::AdvanceOneSecond(s);
            }
            form.AddLogRowAtTop(korvella::FormatLogRow(s, step.Vh(), "."));
            // Let the log lay out as it goes, as it does between ticks: a bulk insertion
            // without events in between holds several times the memory until the next layout.
            if (i % 64 == 63) QApplication::processEvents();
        }
    }
    text2->setFocus();
    text2->selectAll();
    QTest::keyClicks(text2, QString::number(periodMs));
    const int blocksBefore = text1->document()->blockCount();

    // A posted event every 20 ms; the time it waits for the event loop is what a click waits.
    double worstWaitMs = 0;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, &app, [&] {
        QElapsedTimer posted;
        posted.start();
        QMetaObject::invokeMethod(
            &app,
            [&worstWaitMs, posted] {
                worstWaitMs = std::max(worstWaitMs, posted.nsecsElapsed() / 1e6);
            },
            Qt::QueuedConnection);
    });

    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    QTest::mouseClick(start, Qt::LeftButton);
    wall.start();
    probe.start();
    QTimer::singleShot(std::chrono::milliseconds(seconds * 1000), Qt::PreciseTimer, &app, [&] {
        QTest::mouseClick(stop, Qt::LeftButton);
        app.quit();
    });
    app.exec();
    const double elapsedS = wall.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;

    const long long rows = text1->document()->blockCount() - blocksBefore;
    const long long expected = seconds * 1000 / periodMs;
    std::printf("rows=%lld expected=%lld ratio=%.4f\n", rows, expected,
                static_cast<double>(rows) / static_cast<double>(expected));
    if (window != nullptr) {
        window->Refresh();
        std::printf("plot_points=%d record_seconds=%zu\n", chart->graph(0)->dataCount(),
                    form.runControl().history().current().record.seconds().size());
    }
    std::printf("cpu_s=%.3f wall_s=%.3f worst_event_wait_ms=%.1f peak_rss_mb=%.1f\n", cpu, elapsedS,
                worstWaitMs, PeakResidentMegabytes());
    return 0;
}
