// flight_memory: what whole flights cost in resident memory in the real window, with or without
// the plot window open. Each flight is set up with «Ввод данных» and flown to the counter's limit
// through the run control, with the event loop running between bursts of seconds as between
// ticks. The horizontal speed at launch grows tenfold from flight to flight, from --vh0 on: with
// 1e300 the distance column takes about 300 digits and a row about 620 characters.
//
//   flight_memory [--plot] [--flights N] [--vh0 V]
//
// Prints the resident memory after each flight, after a last «Ввод данных» that empties the log,
// and the peak.
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "form1.h"
#include "form_controls.h"
#include "memory_figures.h"
#include "plot_window.h"

namespace {

using korvella::bench::Fixed;
using korvella::bench::PeakResidentMegabytes;
using korvella::bench::ResidentMegabytes;

int Usage() {
    std::fputs("usage: flight_memory [--plot] [--flights N] [--vh0 V]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool plot = false;
    int flights = 5;
    double vh0 = 1e300;
    int eventsEvery = 64;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--plot") {
            plot = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const std::string_view value = argv[++i];
        const char* end = value.data() + value.size();
        if (name == "--flights") {
            if (std::from_chars(value.data(), end, flights).ptr != end || flights < 1) {
                return Usage();
            }
        } else if (name == "--events-every") {
            if (std::from_chars(value.data(), end, eventsEvery).ptr != end || eventsEvery < 1) {
                return Usage();
            }
        } else if (name == "--vh0") {
            if (std::from_chars(value.data(), end, vh0).ptr != end) return Usage();
        } else {
            return Usage();
        }
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    korvella::Form1 form(korvella::NumberFormat{});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    QLineEdit* const speed =
        korvella::support::LineFieldOf(form, korvella::Field::kHorizontalSpeed);
    if (plot) {
        form.ShowPlot();
        auto* window = form.findChild<korvella::PlotWindow*>();
        if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return 1;
    }
    std::printf("plot=%s\n", plot ? "open" : "closed");
    for (int flight = 0; flight < flights; ++flight) {
        char text[32];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, vh0);
        speed->setText(QString::fromLatin1(text, ec == std::errc{} ? end - text : 0));
        vh0 *= 10;
        // Until the model refuses a second; the timer stays silent, the seconds come from here.
        const long long seconds = korvella::support::FlyWithoutTimer(
                                      form, std::numeric_limits<long long>::max(), eventsEvery)
                                      .seconds;
        QApplication::processEvents();
        std::printf("flight=%d vh0=%s seconds=%lld rss_mb=%s\n", flight + 1,
                    std::string(text, ec == std::errc{} ? end : text).c_str(), seconds,
                    Fixed(ResidentMegabytes(), 1).c_str());
    }
    korvella::support::Click(form, korvella::support::Command::kEnterData);
    QApplication::processEvents();
    std::printf("after_enter_data rss_mb=%s\npeak_rss_mb=%s\n",
                Fixed(ResidentMegabytes(), 1).c_str(), Fixed(PeakResidentMegabytes(), 1).c_str());
    return 0;
}
