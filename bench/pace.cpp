// pace: runs the real window for a few seconds at a given tick duration and tells how many
// seconds of flight it managed against how many fell due, how much CPU that took, how long a
// posted event (such as a click) waited at worst, and the peak resident memory.
//
//   pace --period-ms P --seconds S [--prefill N] [--plot [--readout]] [--save-every-ms E]
//        [--spread]
//
// The period is typed into the tick-duration field and the buttons are clicked, as a user would;
// the log is prefilled with N rows after set-up, so a long log can be measured without waiting
// for it. With --plot the flight's plot window is open, showing altitude, from before the start;
// the prefill then goes through the run control, so that the flight's record and the plot hold
// those seconds too. With --readout (implies --plot) five earlier flights of the prefill's length
// are drawn too, and a mouse move over the plot, sweeping it from left to right, follows every
// redraw, so that the cursor's read-out is redrawn all the time. A flight has at most 32,767
// seconds: the prefill is cut to leave room for the seconds due in the run. With --save-every-ms
// the log is saved every E ms during the run, alternately as text and as CSV, exactly as a
// confirmed save dialog would; the prefill then goes through the run control as well, so that the
// CSV holds it. With --spread the spread window is open and flies 1000 whole flights (the volume
// varied by 10 %) from the start, a new spread as soon as one ends, so that one always runs.
#include <qcustomplot.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "event_wait_probe.h"
#include "flight_log.h"
#include "flight_model.h"
#include "form1.h"
#include "form_fixture.h"
#include "memory_figures.h"
#include "plot_window.h"
#include "spread_window.h"
#include "window_actions.h"

namespace {

using korvella::bench::Fixed;
using korvella::bench::PeakResidentMegabytes;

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

// Seconds: a flight ends at the counter's limit.
constexpr long long kLongestFlight = korvella::kLastSecond;

int Usage() {
    std::fputs(
        "usage: pace --period-ms P --seconds S [--prefill N] [--plot [--readout]] "
        "[--save-every-ms E] [--spread]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long long periodMs = -1;
    long long seconds = -1;
    long long prefill = 0;
    long long saveEveryMs = 0;
    bool plot = false;
    bool readout = false;
    bool spread = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--spread") {
            spread = true;
            continue;
        }
        if (name == "--plot") {
            plot = true;
            continue;
        }
        if (name == "--readout") {
            plot = readout = true;
            continue;
        }
        long long* target = name == "--period-ms"       ? &periodMs
                            : name == "--seconds"       ? &seconds
                            : name == "--prefill"       ? &prefill
                            : name == "--save-every-ms" ? &saveEveryMs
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
    // The plot window's remembered quantity and axis are the user's, not the measurement's.
    QStandardPaths::setTestModeEnabled(true);
    korvella::Form1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;

    using korvella::support::Command;
    QPlainTextEdit* const text1 = korvella::support::LogOf(form);
    QLineEdit* const text2 = korvella::support::LineFieldOf(form, korvella::Field::kTickDuration);
    QPushButton* const start = korvella::support::ButtonOf(form, Command::kStart);
    QPushButton* const stop = korvella::support::ButtonOf(form, Command::kStop);
    QPushButton* const enter = korvella::support::ButtonOf(form, Command::kEnterData);

    if (readout && prefill > 0) {
        // Five earlier flights of the prefill's length, each a finished flight of its own.
        const long long earlier = std::min(prefill, kLongestFlight);
        for (int flight = 0; flight < 5; ++flight) {
            korvella::support::FlyWithoutTimer(form, earlier);
        }
        std::printf("earlier_flights=5 of %lld seconds\n", earlier);
    }
    QTest::mouseClick(enter, Qt::LeftButton);
    korvella::PlotWindow* window = nullptr;
    QCustomPlot* chart = nullptr;
    if (plot) {
        form.ShowPlot();
        window = form.findChild<korvella::PlotWindow*>();
        if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return 1;
        chart = window->findChild<QCustomPlot*>(QStringLiteral("Plot"));
        if (chart != nullptr) window->SetQuantity(0);
        // Altitude against time, whatever a test left in the test folder's settings.
        window->SetQuantity(0);
        window->SetAxis(korvella::PlotAxis::kTime);
        window->Refresh();
        if (chart == nullptr || window->quantity() != 0 ||
            chart->graphCount() != (readout ? 6 : 1)) {
            std::fprintf(stderr, "pace: the plot does not show the flights (%d graphs)\n",
                         chart != nullptr ? chart->graphCount() : -1);
            return 1;
        }
    }
    if ((plot || saveEveryMs > 0) && prefill > 0) {
        // Seconds of the flight itself, with the timer silent (period 0) while they are added.
        const long long room = kLongestFlight - seconds * 1000 / periodMs;
        prefill = std::clamp(prefill, 0LL, std::max(room, 0LL));
        text2->setText(QStringLiteral("0"));
        QTest::mouseClick(start, Qt::LeftButton);
        if (korvella::support::Tick(form, prefill).refused) return 1;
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

    // What a click waits for the event loop, only while the flight runs: one posted just before
    // the end is answered after the teardown below, which waits for a cancelled spread's last
    // flights, and that wait is this program's, not the window's.
    korvella::bench::EventWaitProbe probe;

    // Saves while the flight runs, each written on a pool thread; `held` is how long the window's
    // own thread was taken by one.
    const QTemporaryDir folder;
    int saves = 0;
    int failedSaves = 0;
    double worstHeldMs = 0;
    QTimer saver;
    saver.setInterval(static_cast<int>(std::max(saveEveryMs, 1LL)));
    QObject::connect(&saver, &QTimer::timeout, &app, [&] {
        const QString name = saves % 2 == 0 ? QStringLiteral("log.txt") : QStringLiteral("log.csv");
        QElapsedTimer held;
        held.start();
        const QFuture<std::optional<QString>> saving =
            korvella::SaveLogTo(form, folder.filePath(name));
        worstHeldMs = std::max(worstHeldMs, held.nsecsElapsed() / 1e6);
        ++saves;
        auto* watcher = new QFutureWatcher<std::optional<QString>>(&app);
        QObject::connect(watcher, &QFutureWatcherBase::finished, &app, [&failedSaves, watcher] {
            if (watcher->result()) ++failedSaves;
            watcher->deleteLater();
        });
        watcher->setFuture(saving);
    });

    // The read-out: a mouse move over the plot after every redraw, a few pixels further each time;
    // queued, so that the read-out's own redraw never waits inside the plot's.
    int readoutMoves = 0;
    if (readout) {
        QObject::connect(
            chart, &QCustomPlot::afterReplot, &app,
            [&readoutMoves, chart] {
                const QRect area = chart->axisRect()->rect();
                const QPointF at(area.left() + (readoutMoves * 7) % std::max(area.width(), 1),
                                 area.center().y());
                ++readoutMoves;
                QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(chart, &move);
            },
            Qt::QueuedConnection);
    }

    // The spread window, restarted whenever its spread ends.
    korvella::SpreadWindow* spreadWindow = nullptr;
    int spreadsDone = 0;
    QTimer spreadKeeper;
    if (spread) {
        form.ShowSpread();
        spreadWindow = form.findChild<korvella::SpreadWindow*>();
        if (spreadWindow == nullptr || !QTest::qWaitForWindowExposed(spreadWindow)) return 1;
        spreadWindow->SetSpread(0, korvella::SpreadKind::kNormalPercent, QStringLiteral("10"));
        spreadWindow->SetFlights(1000);
        spreadKeeper.setInterval(50);
        QObject::connect(&spreadKeeper, &QTimer::timeout, &app, [&] {
            if (spreadWindow->running()) return;
            if (spreadWindow->result() != nullptr) ++spreadsDone;
            spreadWindow->Start();
        });
        form.activateWindow();
    }

    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    QTest::mouseClick(start, Qt::LeftButton);
    wall.start();
    probe.Start();
    if (saveEveryMs > 0) saver.start();
    if (spread) {
        spreadWindow->Start();
        spreadKeeper.start();
    }
    QTimer::singleShot(std::chrono::milliseconds(seconds * 1000), Qt::PreciseTimer, &app, [&] {
        probe.SetMeasuring(false);
        probe.Stop();
        QTest::mouseClick(stop, Qt::LeftButton);
        saver.stop();
        spreadKeeper.stop();
        if (spread) spreadWindow->Cancel();
        app.quit();
    });
    app.exec();
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    const double elapsedS = wall.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;

    const long long rows = text1->document()->blockCount() - blocksBefore;
    const long long expected = seconds * 1000 / periodMs;
    std::printf("rows=%lld expected=%lld ratio=%s\n", rows, expected,
                Fixed(static_cast<double>(rows) / static_cast<double>(expected), 4).c_str());
    if (window != nullptr) {
        window->Refresh();
        std::printf("plot_points=%d record_seconds=%zu\n", chart->graph(0)->dataCount(),
                    form.runControl().history().current().record.seconds().size());
    }
    if (readout) {
        std::printf("readout_moves=%d readout_shown=%s\n", readoutMoves,
                    window->readoutSecond() ? "yes" : "no");
    }
    if (spread) std::printf("spreads_finished=%d (1000 flights each)\n", spreadsDone);
    if (saveEveryMs > 0) {
        std::printf("saves=%d failed=%d worst_held_ms=%s\n", saves, failedSaves,
                    Fixed(worstHeldMs, 1).c_str());
    }
    std::printf("cpu_s=%s wall_s=%s worst_event_wait_ms=%s peak_rss_mb=%s\n", Fixed(cpu, 3).c_str(),
                Fixed(elapsedS, 3).c_str(), Fixed(probe.worstWaitMs(), 1).c_str(),
                Fixed(PeakResidentMegabytes(), 1).c_str());
    return failedSaves == 0 ? 0 : 1;
}
