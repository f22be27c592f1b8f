// A whole flight through the real window, second by second up to the counter's last value:
// the log holds every row, the step beyond the counter is refused without touching the log,
// and the window stays ready for Start and Enter data afterwards.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <string>

#include "flight_log.h"
#include "flight_model.h"
#include "model_flight.h"
#include "row_grammar.h"
#include "window_driver.h"

using korvella::DomainLimit;
using korvella::Field;
using korvella::RunState;
using korvella::robustness::Entry;
using korvella::robustness::WindowDriver;
using korvella::support::Command;
using korvella::support::DefaultFirstRow;
using korvella::support::LogProblem;
using korvella::support::ModelFlight;

namespace {

using korvella::kLastSecond;
// Rows between two turns of the event loop: enough that the run takes seconds, not minutes,
// few enough that the log is laid out and painted along the way as it is at a fast pace.
constexpr int kRowsPerTurn = 250;
// A timer event may make up for a burst of seconds; near the end the loop turns no more, so
// that the refusal can only come from the tick this test drives.
constexpr int kQuietTail = 2 * korvella::TickPacer::kMaxBurst;

}  // namespace

class LongRunTest final : public QObject {
    Q_OBJECT

  private slots:
    void aWholeFlightStopsAtTheCounterLimit() {
        WindowDriver window(korvella::robustness::EnglishFormat());
        QVERIFY(window.Exposed());
        auto& control = window.control();
        // The longest period: the loop drives the seconds, the timer only stays armed.
        WindowDriver::Enter(window.Edit(Field::kTickDuration), QStringLiteral("32767"),
                            Entry::kTyped);
        window.Click(Command::kEnterData);
        window.Click(Command::kStart);
        QCOMPARE(control.state(), RunState::kRunning);
        QVERIFY(window.Timer()->isActive());

        while (control.flight().tek < kLastSecond) {
            const int second = control.flight().tek + 1;
            if (!control.OnTick()) {
                QFAIL(qPrintable(
                    QStringLiteral("second %1 refused: %2")
                        .arg(second)
                        .arg(QString::fromUtf8(DomainLimitName(*control.lastRefusal())))));
            }
            if (second % kRowsPerTurn == 0 && second < kLastSecond - kQuietTail) {
                QCoreApplication::processEvents();
            }
        }
        QCOMPARE(control.state(), RunState::kRunning);

        const std::string full = window.LogText();
        const QString header = window.Edit(Field::kHeader)->text();
        QVERIFY(!control.OnTick());
        QVERIFY(control.lastRefusal().has_value());
        QVERIFY(*control.lastRefusal() == DomainLimit::kCounter);
        QCOMPARE(control.state(), RunState::kReady);
        QVERIFY(!window.Timer()->isActive());
        QVERIFY(window.Button(Command::kStart)->isEnabled());
        QCOMPARE(window.Edit(Field::kHeader)->text(), header);
        QVERIFY(window.LogText() == full);

        // Every row, newest first, exactly as the model writes them.
        QPlainTextEdit* log = window.Log();
        QCOMPARE(log->document()->blockCount(), kLastSecond + 1);
        QVERIFY(log->document()->lastBlock().text().isEmpty());
        QVERIFY(log->document()->firstBlock().text().startsWith(QStringLiteral("032767      ")));
        QVERIFY(log->document()
                    ->findBlockByNumber(kLastSecond - 1)
                    .text()
                    .startsWith(QStringLiteral("000001      ")));
        // Near the top of the climb the vertical speed passes close to zero: the check has
        // met the exponent form too.
        QVERIFY(full.find("E-") != std::string::npos);
        const std::string problem = LogProblem(full, ".");
        QVERIFY2(problem.empty(), problem.c_str());
        ModelFlight model(korvella::kDefaultInputs, ".");
        for (int second = 1; second <= kLastSecond; ++second) QVERIFY(model.Step().has_value());
        QVERIFY(!model.Step().has_value());
        QVERIFY(full == model.Log());
        QVERIFY(window.EventLoopResponds());

        // Start again: the timer's first event meets the same limit and stops the run.
        WindowDriver::Enter(window.Edit(Field::kTickDuration), QStringLiteral("1"), Entry::kTyped);
        window.Click(Command::kStart);
        QCOMPARE(control.state(), RunState::kRunning);
        QTRY_COMPARE_WITH_TIMEOUT(control.state(), RunState::kReady, 30000);
        QVERIFY(!window.Timer()->isActive());
        QVERIFY(window.Button(Command::kStart)->isEnabled());
        QVERIFY(window.LogText() == full);

        // And a new flight starts from an empty log.
        window.Click(Command::kEnterData);
        QVERIFY(window.LogText().empty());
        QCOMPARE(control.state(), RunState::kReady);
        window.Click(Command::kStart);
        QVERIFY(control.OnTick());
        QCOMPARE(window.LogText(), DefaultFirstRow(".") + "\r\n");
    }
};

QTEST_MAIN(LongRunTest)
#include "long_run_test.moc"
