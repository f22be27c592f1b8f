// save_pace: the window's pace while the log is saved again and again. It flies N seconds first
// (real ticks, so the log and the flight's record both hold them), then runs the real timer at
// P ms for S seconds and saves every E ms, alternately as text and as CSV, exactly as a
// confirmed save dialog would. It tells how many seconds of flight were logged against how many
// fell due, as `pace` does without saving.
//
//   save_pace --period-ms P --seconds S [--prefill N] [--save-every-ms E]
#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "form1.h"
#include "window_actions.h"

namespace {

// Accepts only a whole string that parses to zero or more: "12x", an overflowing value or a
// negative one is refused.
bool ParseInt(std::string_view text, long long& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// Every bad command line ends here, with exit code 2.
int Usage() {
    std::fputs("usage: save_pace --period-ms P --seconds S [--prefill N] [--save-every-ms E]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long long periodMs = -1;
    long long seconds = -1;
    long long prefill = 0;
    long long saveEveryMs = 250;
    // Options come as name and value pairs; an unknown name or a bad value stops at once with the
    // usage.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        long long* target = name == "--period-ms"       ? &periodMs
                            : name == "--seconds"       ? &seconds
                            : name == "--prefill"       ? &prefill
                            : name == "--save-every-ms" ? &saveEveryMs
                                                        : nullptr;
        if (target == nullptr || !ParseInt(argv[i + 1], *target)) return Usage();
    }
    // An even argc means a name was left without its value. Period and seconds have no default, so
    // their -1 fails here, and a prefill above 32000 is refused.
    if (argc % 2 == 0 || periodMs < 1 || seconds < 1 || prefill > 32000 || saveEveryMs < 1) {
        return Usage();
    }
    // Set before the QApplication exists, so that without any display it runs on the offscreen
    // platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    korvella::Form1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    // The controls are found by object name; if any is missing the bench exits with 1.
    auto* const text1 = form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    auto* const text2 = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* const start = form.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* const stop = form.findChild<QPushButton*>(QStringLiteral("Command2"));
    auto* const enter = form.findChild<QPushButton*>(QStringLiteral("Command3"));
    if (!text1 || !text2 || !start || !stop || !enter) return 1;

    text2->setText(QStringLiteral("0"));
    // Enters data and starts the run with Text2 at 0.
    QTest::mouseClick(enter, Qt::LeftButton);
    QTest::mouseClick(start, Qt::LeftButton);
    // The prefill drives OnTick directly rather than through the timer, so it runs as fast as the
    // model allows. A refused tick exits with 1, and events are processed every 64 ticks.
    for (long long i = 0; i < prefill; ++i) {
        if (!form.runControl().OnTick()) return 1;
        if (i % 64 == 63) QApplication::processEvents();
    }
    QTest::mouseClick(stop, Qt::LeftButton);
    text2->setFocus();
    text2->selectAll();
    // The period is typed key by key over the selected text, as a user would type it.
    QTest::keyClicks(text2, QString::number(periodMs));
    // Rows logged during the prefill are left out of the count below.
    const int blocksBefore = text1->document()->blockCount();

    const QTemporaryDir folder;
    int saves = 0;
    int failures = 0;
    double worstHeldMs = 0;
    QTimer saver;
    saver.setInterval(static_cast<int>(saveEveryMs));
    QObject::connect(&saver, &QTimer::timeout, &app, [&] {
        const QString name = saves % 2 == 0 ? QStringLiteral("log.txt") : QStringLiteral("log.csv");
        QElapsedTimer held;
        held.start();
        // Only the time SaveLogTo holds this thread is measured; the write itself completes later,
        // through the future.
        const QFuture<std::optional<QString>> saving =
            korvella::SaveLogTo(form, folder.filePath(name));
        worstHeldMs = std::max(worstHeldMs, held.nsecsElapsed() / 1e6);
        ++saves;
        // Parented to the app and deleted once finished. A result holding a value counts as a
        // failed save.
        auto* watcher = new QFutureWatcher<std::optional<QString>>(&app);
        QObject::connect(watcher, &QFutureWatcherBase::finished, &app, [&failures, watcher] {
            if (watcher->result()) ++failures;
            watcher->deleteLater();
        });
        watcher->setFuture(saving);
    });

    QTest::mouseClick(start, Qt::LeftButton);
    saver.start();
    QTimer::singleShot(std::chrono::milliseconds(seconds * 1000), Qt::PreciseTimer, &app, [&] {
        QTest::mouseClick(stop, Qt::LeftButton);
        saver.stop();
        app.quit();
    });
    app.exec();
    // Waits for any pool work still running, then processes events so that the watchers' finished
    // signals are delivered and counted.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();

    const long long rows = text1->document()->blockCount() - blocksBefore;
    // For example, 10 seconds at 100 ms gives 100 expected rows; a ratio below 1 means fewer
    // seconds were logged than fell due.
    const long long expected = seconds * 1000 / periodMs;
    std::printf("rows=%lld expected=%lld ratio=%.4f\n", rows, expected,
                static_cast<double>(rows) / static_cast<double>(expected));
    std::printf("saves=%d failed=%d worst_held_ms=%.1f\n", saves, failures, worstHeldMs);
    return failures == 0 ? 0 : 1;
}
