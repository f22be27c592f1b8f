// «Что важнее» of the spread window under the offscreen platform: a small design gives the same
// indices as the design core's EstimateIndices for the same design and seed, the tornado's bars
// in TornadoBars' order, and tables byte for byte as flightlog's --indices and --tornado print
// them; a cancel, by its button or by closing the window, stops it and leaves the part usable.
#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "flight_design.h"
#include "flightlog_process.h"
#include "form1_layout.h"
#include "sensitivity.h"
#include "spread_window.h"
#include "spread_window_matters.h"

using korvella::SpreadKind;
using korvella::SpreadWindow;
using korvella::WhatMattersPanel;
namespace design = korvella::design;

using korvella::support::RunFlightlog;

namespace {

// Reads a whole file. A file that cannot be opened reads as empty, so the comparisons below fail
// on it rather than the test stopping here.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small design keeps each run short. The same count and seed go to the window's panel and to the
// direct core calls below, so their figures can be compared for exact equality.
constexpr int kSamples = 24;
constexpr std::uint64_t kSeed = 31;

}  // namespace

// Each test gets a fresh window from init with the same three varied inputs, seed and steps, and
// cleanup destroys it, so a cancelled or finished run never carries into the next test.
class WhatMattersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SpreadWindow> window;

    WhatMattersPanel& Panel() { return window->whatMatters(); }

    // Clicks the panel's start button and waits up to two minutes for finished. It is true only
    // when a result is left, because a cancelled run also emits finished but leaves no result.
    bool RunToEnd() {
        // The spy exists before the click, so a finish signalled during the click is still caught.
        QSignalSpy finished(&Panel(), &WhatMattersPanel::finished);
        QTest::mouseClick(Panel().findChild<QPushButton*>(QStringLiteral("mattersStart")),
                          Qt::LeftButton);
        return finished.wait(120000) && Panel().result() != nullptr;
    }

  private slots:
    // Test mode points the standard paths at test locations, so runs leave the user's own settings
    // alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        window = std::make_unique<SpreadWindow>(korvella::kDefaultInputs, korvella::NumberFormat{});
        // Three inputs vary: input 0 uniformly by 10 %, input 1 normally by 10 % and input 2
        // normally by 3 %. This gives the design something to rank and gives each swept input two
        // others to form its band.
        window->SetSpread(0, SpreadKind::kUniformPercent, QStringLiteral("10"));
        window->SetSpread(1, SpreadKind::kNormalPercent, QStringLiteral("10"));
        window->SetSpread(2, SpreadKind::kNormalPercent, QStringLiteral("3"));
        // The direct EstimateIndices and design calls below use kSeed too, which is why their
        // bounds can equal the panel's.
        window->SetSeed(kSeed);
        window->SetSteps(8000);
        Panel().SetSamples(kSamples);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() { window.reset(); }

    // Rebuilds the panel's figures outside the window. It flies the sensitivity design for the
    // window's own request, feeds each line through DesignSummaries, estimates the indices with
    // the same seed, and then demands every index and bound be equal.
    void theIndicesAndTheTornadoAreTheCoresFigures() {
        QVERIFY(RunToEnd());
        const WhatMattersPanel::Result& shown = *Panel().result();
        QString problem;
        const std::optional<korvella::spread::SpreadRequest> request = window->Request(problem);
        QVERIFY2(request, qPrintable(problem));
        const design::SensitivityRequest sensitivity{
            .flight = request->sample.flight, .seed = kSeed, .spreads = request->sample.spreads};
        const std::string lines =
            design::FlySensitivityDesign(sensitivity, kSamples, 1, [](std::string_view) {});
        design::DesignSummaries summaries;
        std::string why;
        // Each line goes through Add in order, and any refusal fails the test with Add's reason.
        for (const QString& line : QString::fromStdString(lines).split(u'\n')) {
            QVERIFY2(summaries.Add(line.toStdString(), why), why.c_str());
        }
        const std::optional<design::DesignSummaries::Read> read = summaries.Finish(why);
        QVERIFY2(read, why.c_str());
        design::IndicesOptions options;
        options.seed = kSeed;
        const design::IndicesResult direct =
            design::EstimateIndices(read->outputs, read->inputs.size(), options);
        QVERIFY(shown.design.has_value());
        QCOMPARE(shown.indices.outputs.size(), direct.outputs.size());
        // Guards against a vacuous pass: if no total index had a value, empty optionals would
        // compare equal everywhere.
        bool someVary = false;
        for (std::size_t o = 0; o < direct.outputs.size(); ++o) {
            for (std::size_t i = 0; i < direct.outputs[o].size(); ++i) {
                const design::InputIndices& a = shown.indices.outputs[o][i];
                const design::InputIndices& b = direct.outputs[o][i];
                QCOMPARE(a.s1, b.s1);
                QCOMPARE(a.s1Low, b.s1Low);
                QCOMPARE(a.s1High, b.s1High);
                QCOMPARE(a.st, b.st);
                QCOMPARE(a.stLow, b.stLow);
                QCOMPARE(a.stHigh, b.stHigh);
                someVary = someVary || b.st.has_value();
            }
        }
        QVERIFY(someVary);

        // The tornado's bars, top to bottom, in TornadoBars' order of the core's own flights.
        const design::TornadoRequest tornado{.flight = request->sample.flight,
                                             .spreads = request->sample.spreads};
        const design::TornadoFlights flights = design::FlyTornado(tornado, [](std::string_view) {});
        const int peak = *design::TargetColumnIndex("peak_altitude_m");
        // The core ranks its own tornado's bars for peak altitude. The panel's plot must list them
        // in the same order.
        const std::vector<design::TornadoBar> bars = design::TornadoBars(flights, peak);
        auto* plot = Panel().findChild<QCustomPlot*>(QStringLiteral("mattersPlot"));
        QVERIFY(plot != nullptr);
        // The bar labels sit in a text ticker on the left axis of the first axis rect, which maps
        // each key to its label.
        const auto ticker =
            plot->axisRect(0)->axis(QCPAxis::atLeft)->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(!ticker.isNull());
        QCOMPARE(ticker->ticks().size(), static_cast<int>(bars.size()));
        for (std::size_t b = 0; b < bars.size(); ++b) {
            // Bars are keyed from the top down. With 3 bars, bar 0 sits at key 3 and bar 2 at key
            // 1.
            const double key = static_cast<double>(bars.size() - b);
            QCOMPARE(ticker->ticks().value(key),
                     korvella::LaunchInputLabel(
                         static_cast<std::size_t>(tornado.spreads[bars[b].spread].input)));
        }
        // Comparing the widest bar of the panel's own flights checks that the panel flew the same
        // tornado.
        QCOMPARE(design::TornadoBars(shown.tornadoFlights, peak).front().width, bars.front().width);
    }

    void theTablesSavedAreFlightlogs() {
        QVERIFY(RunToEnd());
        QTemporaryDir dir;
        const QString indices = dir.filePath(QStringLiteral("i.csv"));
        const QString tornado = dir.filePath(QStringLiteral("t.csv"));
        QCOMPARE(Panel().SaveIndicesTo(indices), QString());
        QCOMPARE(Panel().SaveTornadoTo(tornado), QString());
        const QString picture = dir.filePath(QStringLiteral("p.png"));
        QCOMPARE(Panel().SavePictureTo(picture), QString());
        // A saved picture must at least begin with the PNG signature.
        QVERIFY(Read(picture).startsWith("\x89PNG"));

        // "flightlog --sample N --seed S --vary ... STEPS V1 ... V6", for the same inputs.
        QStringList sample = window->SampleCommand().split(u' ');
        // Dropping "flightlog", "--sample" and the sample count leaves the shared arguments.
        // Putting "--sensitivity" and kSamples in front turns them into the design command.
        QCOMPARE(sample.takeFirst(), QStringLiteral("flightlog"));
        QCOMPARE(sample.takeFirst(), QStringLiteral("--sample"));
        sample.removeFirst();
        QStringList design = sample;
        design.prepend(QString::number(kSamples));
        design.prepend(QStringLiteral("--sensitivity"));
        const QByteArray lines = RunFlightlog(design);
        // The design's lines go through --batch --summary first, and --indices reads those
        // summaries with the same seed.
        const QByteArray summaries =
            RunFlightlog({QStringLiteral("--batch"), QStringLiteral("--summary")}, lines);
        QCOMPARE(Read(indices), RunFlightlog({QStringLiteral("--indices"), QStringLiteral("--seed"),
                                              QString::number(kSeed)},
                                             summaries));

        // The tornado command takes no seed, so "--seed" and its value are removed as a pair
        // before "--tornado peak_altitude_m" is put in front.
        QStringList tornadoArguments = sample;
        const qsizetype seed = tornadoArguments.indexOf(QStringLiteral("--seed"));
        QVERIFY(seed >= 0);
        tornadoArguments.remove(seed, 2);
        tornadoArguments.prepend(QStringLiteral("peak_altitude_m"));
        tornadoArguments.prepend(QStringLiteral("--tornado"));
        QCOMPARE(Read(tornado), RunFlightlog(tornadoArguments));
    }

    // The sweep's curve in the band of the other inputs' spread: the band at each value is the
    // core's FlySweepBand of the window's own spread, for whichever column is shown, and with
    // one input varied there is no band.
    void theSweepSitsInTheBandOfTheOtherInputsSpread() {
        QVERIFY(RunToEnd());
        QString problem;
        const std::optional<korvella::spread::SpreadRequest> request = window->Request(problem);
        QVERIFY2(request, qPrintable(problem));
        auto* plot = Panel().findChild<QCustomPlot*>(QStringLiteral("mattersPlot"));
        // The third axis rect holds the sweep; the first one holds the tornado's bars.
        QCPAxisRect* sweepRect = plot->axisRect(2);
        const WhatMattersPanel::Result& shown = *Panel().result();
        // There is one band per varied input.
        QCOMPARE(shown.bands.size(), request->sample.spreads.size());
        for (const char* column : {"peak_altitude_m", "final_distance_m"}) {
            // This is the column's position among all numeric columns. SetColumn counts only the
            // columns after the launch inputs, hence the subtraction.
            const auto numeric = static_cast<std::size_t>(
                std::find(design::kNumericColumns.begin(), design::kNumericColumns.end(), column) -
                design::kNumericColumns.begin());
            QVERIFY(numeric < design::kNumericColumns.size());
            Panel().SetColumn(static_cast<int>(numeric - korvella::kLaunchInputs.size()));
            for (int input = 0; input < 2; ++input) {
                Panel().SetSweepInput(input);
                const QList<QCPGraph*> graphs = sweepRect->graphs();
                QCOMPARE(graphs.size(), 4);  // the band's ends, its median, the curve
                // The core re-flies the band at exactly the x values of the panel's sweep, taken
                // from the shown result.
                design::SweepBandRequest band{.sample = request->sample,
                                              .swept = static_cast<std::size_t>(input),
                                              .values = {}};
                for (const auto& point : shown.sweeps[static_cast<std::size_t>(input)]) {
                    band.values.push_back(point.first);
                }
                const design::SweepBand direct = design::FlySweepBand(band, 1);
                // The lower end and the curve each hold one point per sweep value.
                QCOMPARE(graphs[0]->dataCount(), WhatMattersPanel::kSweepPoints);
                QCOMPARE(graphs[3]->dataCount(), WhatMattersPanel::kSweepPoints);
                for (int i = 0; i < WhatMattersPanel::kSweepPoints; ++i) {
                    const design::ColumnStats& stats =
                        direct.tables[static_cast<std::size_t>(i)].columns[numeric];
                    QCOMPARE(graphs[0]->data()->at(i)->key,
                             band.values[static_cast<std::size_t>(i)]);
                    // The lower end is the first percentile and the upper end the last, and the
                    // median (graph 2) must lie between them.
                    QCOMPARE(graphs[0]->data()->at(i)->value, stats.percentiles.front().value);
                    QCOMPARE(graphs[1]->data()->at(i)->value, stats.percentiles.back().value);
                    QVERIFY(graphs[0]->data()->at(i)->value <= graphs[2]->data()->at(i)->value);
                    QVERIFY(graphs[2]->data()->at(i)->value <= graphs[1]->data()->at(i)->value);
                }
                // The whole band is in view.
                const QCPRange shownRange = sweepRect->axis(QCPAxis::atLeft)->range();
                bool found = false;
                QVERIFY(shownRange.contains(graphs[0]->getValueRange(found).lower));
                QVERIFY(shownRange.contains(graphs[1]->getValueRange(found).upper));
            }
        }

        // With inputs 1 and 2 fixed, only input 0 varies. No other input is left to spread, so
        // there is no band and the sweep rect keeps only its curve.
        window->SetSpread(1, SpreadKind::kFixed, QString());
        window->SetSpread(2, SpreadKind::kFixed, QString());
        QVERIFY(RunToEnd());
        QVERIFY(Panel().result()->bands.empty());
        QCOMPARE(sweepRect->graphs().size(), 1);
    }

    void aCancelStopsItAndLeavesThePartUsable() {
        // The largest design keeps the run going long enough for the cancel to land in its middle.
        Panel().SetSamples(WhatMattersPanel::kMaxSamples);
        auto* progress = Panel().findChild<QProgressBar*>(QStringLiteral("mattersProgress"));
        auto* start = Panel().findChild<QPushButton*>(QStringLiteral("mattersStart"));
        QSignalSpy finished(&Panel(), &WhatMattersPanel::finished);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(Panel().running());
        // Waiting for progress ensures the cancel arrives while work is under way, not before it
        // starts.
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 60000);
        QTest::mouseClick(Panel().findChild<QPushButton*>(QStringLiteral("mattersCancel")),
                          Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        QVERIFY(!Panel().running());
        QVERIFY(Panel().result() == nullptr);
        // After a cancel, finished has come, no result is kept, and Start can be clicked again.
        QVERIFY(start->isEnabled());

        // Closing the window cancels too.
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(Panel().running());
        // Closing the window must end the run and emit finished with no result, just as the cancel
        // button does.
        window->close();
        QVERIFY(finished.wait(60000));
        QVERIFY(Panel().result() == nullptr);

        // And the part still works.
        window->show();
        // The small design is set again so the final run finishes quickly.
        Panel().SetSamples(kSamples);
        QVERIFY(RunToEnd());
        QVERIFY(!Panel().running());
    }
};

// QTEST_MAIN supplies main with the QApplication the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(WhatMattersTest)
#include "what_matters_test.moc"
