// The spread window under the offscreen platform, opened from the main window with Ctrl+R as a
// user opens it: a small spread run to the end gives the table, the lines and the query the
// statistics library gives for the same request, and the lines `flightlog --sample | flightlog
// --batch --summary` print; a spread cancelled midway keeps exactly its first flights.
#include "spread_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "form1.h"
#include "form_controls.h"
#include "spread_run.h"

using korvella::SpreadKind;
using korvella::SpreadWindow;
namespace spread = korvella::spread;

namespace {

QByteArray RunFlightlog(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("FLIGHTLOG"), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) qFatal("flightlog did not finish");
    return process.readAllStandardOutput();
}

spread::SpreadResult Direct(const spread::SpreadRequest& request, std::uint64_t flights) {
    spread::SpreadRequest copy = request;
    copy.flights = flights;
    const std::atomic<bool> cancel{false};
    return spread::RunSpread(copy, cancel, {});
}

}  // namespace

class SpreadWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<korvella::Form1> form;

    SpreadWindow* OpenSpread() {
        QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
        auto* window = form->findChild<SpreadWindow*>();
        if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }

  private slots:
    void init() {
        form = korvella::support::ShownForm(korvella::support::Wait::kActive);
        QVERIFY(form);
    }
    void cleanup() { form.reset(); }

    void aSmallSpreadRunsToTheEndAndAgreesWithTheLibraryAndFlightlog() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetSpread(0, SpreadKind::kUniformBetween, QStringLiteral("0.02"),
                          QStringLiteral("0.06"));
        window->SetSpread(1, SpreadKind::kNormalPercent, QStringLiteral("10"));
        window->SetFlights(40);
        window->SetSeed(77);
        window->SetSteps(8000);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("start")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window->result() != nullptr && !window->running(), 60000);
        QCOMPARE(window->findChild<QProgressBar*>(QStringLiteral("progress"))->value(), 40);
        const spread::SpreadResult& shown = *window->result();
        QVERIFY(!shown.cancelled);
        QCOMPARE(shown.flown, 40u);

        QString problem;
        const std::optional<spread::SpreadRequest> request = window->Request(problem);
        QVERIFY2(request, qPrintable(problem));
        const spread::SpreadResult direct = Direct(*request, 40);
        QCOMPARE(shown.summaryLines, direct.summaryLines);

        // The table's cells are the library's figures for the same flights.
        const std::vector<spread::ColumnStats> stats = direct.table.Describe(spread::Level{0.95});
        const QTableWidget& table = window->table();
        QCOMPARE(table.rowCount(), static_cast<int>(stats.size()));
        const korvella::NumberFormat format;
        const auto figure = [&](std::optional<double> v) {
            return v ? SpreadWindow::Figure(*v, format) : QStringLiteral("—");
        };
        for (int r = 0; r < table.rowCount(); ++r) {
            const spread::ColumnStats& s = stats[static_cast<std::size_t>(r)];
            QCOMPARE(table.item(r, 1)->text(), QString::number(s.count));
            if (s.count == 0) continue;
            QCOMPARE(table.item(r, 2)->text(), figure(s.mean));
            QCOMPARE(table.item(r, 3)->text(), figure(s.sd));
            QCOMPARE(table.item(r, 4)->text(), figure(s.min));
            for (std::size_t p = 0; p < s.percentiles.size(); ++p) {
                const spread::Percentile& pc = s.percentiles[p];
                QCOMPARE(table.item(r, 5 + static_cast<int>(p))->text(),
                         QStringLiteral("%1 [%2; %3]")
                             .arg(figure(pc.value), figure(pc.lower), figure(pc.upper)));
            }
            QCOMPARE(table.item(r, 10)->text(), figure(s.max));
        }

        // The same lines as flightlog makes them from the sample command the window shows.
        QStringList arguments = window->SampleCommand().split(u' ');
        QCOMPARE(arguments.takeFirst(), QStringLiteral("flightlog"));
        const QByteArray sample = RunFlightlog(arguments);
        QCOMPARE(sample.count('\n'), 40);
        const QByteArray lines =
            RunFlightlog({QStringLiteral("--batch"), QStringLiteral("--summary")}, sample);
        QCOMPARE(lines.toStdString(), shown.summaryLines);

        // The query answers with the fraction and its Wilson interval.
        window->Query(7, spread::Compare::kAtLeast, QStringLiteral("1000"));
        const std::vector<double>& peaks = direct.table.Column(7);
        const auto p =
            spread::ProbabilityOf(peaks, spread::Compare::kAtLeast, 1000, spread::Level{0.95});
        QVERIFY(window->queryText().contains(QStringLiteral("%1 из %2").arg(p->hits).arg(p->of)));
        QVERIFY(window->queryText().contains(SpreadWindow::Figure(p->interval.upper, format)));

        // The saves: the table as the library writes it, the lines, a picture.
        QTemporaryDir dir;
        QVERIFY(window->SaveTableTo(dir.filePath(QStringLiteral("t.csv"))).isEmpty());
        std::string csv;
        direct.table.WriteCsv(csv, spread::Level{0.95});
        QCOMPARE(
            korvella::support::FileContents(dir.filePath(QStringLiteral("t.csv"))).toStdString(),
            csv);
        QVERIFY(window->SaveLinesTo(dir.filePath(QStringLiteral("l.csv"))).isEmpty());
        QCOMPARE(korvella::support::FileContents(dir.filePath(QStringLiteral("l.csv"))), lines);
        QVERIFY(window->SavePictureTo(dir.filePath(QStringLiteral("p.png"))).isEmpty());
        QVERIFY(korvella::support::FileContents(dir.filePath(QStringLiteral("p.png")))
                    .startsWith("\x89PNG"));
        QVERIFY(!window->SavePictureTo(dir.filePath(QStringLiteral("p.txt"))).isEmpty());
    }

    // Cancelled midway, the window keeps the first flights the run had taken, and only those:
    // its lines, table and envelope are those of a spread of that many flights.
    void aCancelledSpreadKeepsItsFirstFlights() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetSpread(0, SpreadKind::kNormalPercent, QStringLiteral("5"));
        window->SetFlights(100000);
        QVERIFY(window->Start());
        auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progress"));
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 5, 60000);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cancel")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window->result() != nullptr && !window->running(), 60000);
        const spread::SpreadResult& kept = *window->result();
        QVERIFY(kept.cancelled);
        QVERIFY(kept.flown >= 5 && kept.flown < 100000);
        QString problem;
        const std::optional<spread::SpreadRequest> request = window->Request(problem);
        QVERIFY(request);
        const spread::SpreadResult direct = Direct(*request, kept.flown);
        QCOMPARE(kept.summaryLines, direct.summaryLines);
        std::string a, b;
        kept.table.WriteCsv(a, spread::Level{0.95});
        direct.table.WriteCsv(b, spread::Level{0.95});
        QCOMPARE(a, b);
        QCOMPARE(kept.table.flights(), kept.flown);
        QVERIFY(kept.envelope);
        QCOMPARE(kept.envelope->FlightsAt(0), kept.flown);
        QCOMPARE(window->table().item(0, 1)->text(), QString::number(kept.flown));
    }

    // A row that describes no spread is refused with its reason, and nothing runs.
    void aBadRowIsRefused() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetSpread(2, SpreadKind::kUniformBetween, QStringLiteral("30"),
                          QStringLiteral("10"));
        QVERIFY(!window->Start());
        QVERIFY(!window->running());
        QVERIFY(window->statusText().contains(QStringLiteral("первое не больше второго")));
    }
};

QTEST_MAIN(SpreadWindowTest)
#include "spread_window_test.moc"
