// The spread window under the offscreen platform, opened from the main window with Ctrl+R as a
// user opens it: a small spread run to the end gives the table, the lines and the query the
// statistics library gives for the same request, and the lines `flightlog --sample | flightlog
// --batch --summary` print; it opens with a spread whose command flightlog flies, and refuses
// rows that vary nothing; its table saved through the save dialog is `flightlog --dispersion
// --ci 0.95` of those lines; a spread cancelled midway, or by closing the window, keeps exactly
// its first flights; the spread goes into the flight file saved, and comes back from the file
// opened; the stops, the quantities and the counts are worded in the window's language; and a
// column across a double's whole range gets an axis the plot draws.
#include "spread_window.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <tuple>

#include "flight_design.h"
#include "flight_file.h"
#include "flight_file_actions.h"
#include "flight_summary.h"
#include "flightlog_process.h"
#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "spread_run.h"
#include "translations.h"

using korvella::SpreadKind;
using korvella::SpreadWindow;
namespace spread = korvella::spread;

using korvella::support::RunFlightlog;

namespace {

// The flight file saved now from the main window's fields and its spread window.
std::optional<korvella::FlightFile> SavedFlight(korvella::Form1& form, const QString& path) {
    QFuture<std::optional<QString>> saving = form.flightFiles().Save(path);
    saving.waitForFinished();
    if (saving.result()) return std::nullopt;
    return korvella::LoadFlightFile(path.toStdString()).flight;
}

QByteArray FlightWithSpread(const QByteArray& spreadJson) {
    return QByteArray(R"({"format": "korvella-flight", "version": 1, "tick_ms": "100", )"
                      R"("inputs": {"volume_m3": "0.025", "gas_loss_g_m2_s": "0.00138", )"
                      R"("probe_mass_g": "20", "envelope_mass_g": "7", )"
                      R"("speed_per_gram_m_s_g": "0.25", "horizontal_speed_m_s": "2"})") +
           (spreadJson.isEmpty() ? QByteArray() : QByteArray(R"(, "spread": )") + spreadJson) +
           QByteArray("}\n");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Back to the source language once a test has installed another's translators.
void RemoveTranslators() {
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// The row of the gas loss, which the window first varies.
std::size_t GasLossRow() {
    for (std::size_t i = 0; i < korvella::kLaunchInputs.size(); ++i) {
        if (korvella::kLaunchInputs[i].column == SpreadWindow::kDefaultVaried) return i;
    }
    return korvella::kLaunchInputs.size();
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

    // Starts the spread the window's rows describe and waits until it is shown.
    static bool RunToTheEnd(SpreadWindow& window) {
        QSignalSpy shown(&window, &SpreadWindow::resultShown);
        return window.Start() && shown.wait(60000);
    }

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        form = korvella::support::ShownForm(korvella::support::Wait::kActive);
        QVERIFY(form);
    }
    void cleanup() {
        korvella::support::CloseModals();
        form.reset();
    }

    void aSmallSpreadRunsToTheEndAndAgreesWithTheLibraryAndFlightlog() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetSpread(0, SpreadKind::kUniformBetween, QStringLiteral("0.02"),
                          QStringLiteral("0.06"));
        window->SetSpread(1, SpreadKind::kNormalPercent, QStringLiteral("10"));
        window->SetFlights(40);
        window->SetSeed(77);
        window->SetSteps(8000);
        QSignalSpy shownSpy(window, &SpreadWindow::resultShown);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("start")), Qt::LeftButton);
        QVERIFY(shownSpy.wait(60000));
        QVERIFY(window->result() != nullptr && !window->running());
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
                         QStringLiteral("%1\n[%2;\n%3]")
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
        QSignalSpy shown(window, &SpreadWindow::resultShown);
        QVERIFY(window->Start());
        auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progress"));
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 5, 60000);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cancel")),
                          Qt::LeftButton);
        QVERIFY(shown.wait(60000));
        QVERIFY(window->result() != nullptr && !window->running());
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

    // Closing the window stops its run as «Отмена» does: the core it took is free again, and
    // the first flights taken are kept.
    void closingTheWindowCancelsItsRun() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetFlights(SpreadWindow::kMaxFlights);
        QSignalSpy shown(window, &SpreadWindow::resultShown);
        QVERIFY(window->Start());
        auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progress"));
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 5, 60000);
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(shown.wait(60000));
        QVERIFY(!window->running());
        QVERIFY(window->result() != nullptr && window->result()->cancelled);
        QVERIFY(window->result()->flown < SpreadWindow::kMaxFlights);
    }

    // The window opens with a spread chosen, the gas loss normal with a 10 % SD, whose command
    // flightlog takes and flies to the window's very lines; rows that vary nothing describe no
    // spread, and the command's line and the status say what to choose instead.
    void theCommandShownIsWhatTheWindowFlies() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        auto* command = window->findChild<QLineEdit*>(QStringLiteral("sampleCommand"));
        QVERIFY(command->text().startsWith(
            QStringLiteral("flightlog --sample 1000 --seed 1 --vary gas_loss_g_m2_s=normal:10% "
                           "32767 0.025 0.00138 20 7 0.25 2")));
        window->SetFlights(20);
        window->SetSteps(3000);
        QCOMPARE(command->text(), window->SampleCommand());
        QVERIFY(RunToTheEnd(*window));
        QStringList arguments = command->text().split(u' ');
        QCOMPARE(arguments.takeFirst(), QStringLiteral("flightlog"));
        const QByteArray lines = RunFlightlog(
            {QStringLiteral("--batch"), QStringLiteral("--summary")}, RunFlightlog(arguments));
        QCOMPARE(lines.toStdString(), window->result()->summaryLines);

        window->SetSpread(GasLossRow(), SpreadKind::kFixed, {});
        QString problem;
        QVERIFY(!window->Request(problem));
        QVERIFY(problem.contains(QStringLiteral("выберите разброс")));
        QCOMPARE(command->text(), problem);
        const spread::SpreadResult* last = window->result();
        QVERIFY(!window->Start());
        QVERIFY(!window->running());
        QCOMPARE(window->statusText(), problem);
        QCOMPARE(window->result(), last);
    }

    // The table saved through its dialog, as a user saves it, is `flightlog --dispersion --ci
    // 0.95` of the same lines, which flightlog makes itself from the sample command the window
    // shows.
    void theTableSavedThroughItsDialogIsFlightlogsDispersion() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetSpread(1, SpreadKind::kUniformPercent, QStringLiteral("20"));
        window->SetSpread(2, SpreadKind::kNormalUnit, QStringLiteral("0.5"));
        window->SetFlights(30);
        window->SetSeed(2026);
        window->SetSteps(6000);
        QSignalSpy shown(window, &SpreadWindow::resultShown);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("start")), Qt::LeftButton);
        QVERIFY(shown.wait(60000));
        QCOMPARE(window->result()->flown, 30u);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.csv"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("save1")), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr);
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QCOMPARE(dialog->objectName(), QStringLiteral("saveSpreadDialog"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(QFileInfo(path).size() > 0);

        QStringList arguments = window->SampleCommand().split(u' ');
        QCOMPARE(arguments.takeFirst(), QStringLiteral("flightlog"));
        const QByteArray lines = RunFlightlog(
            {QStringLiteral("--batch"), QStringLiteral("--summary")}, RunFlightlog(arguments));
        QCOMPARE(lines.count('\n'), 31);
        const QByteArray table = RunFlightlog(
            {QStringLiteral("--dispersion"), QStringLiteral("--ci"), QStringLiteral("0.95")},
            lines);
        QVERIFY(table.startsWith("column,count,mean,sd,min,p5,"));
        QCOMPARE(korvella::support::FileContents(path), table);
    }

    // The flight saved carries the spread the window sets up, in the rows' order (the order the
    // window draws them in), and --sample reads from it the very request the window flies. A
    // flight saved with the window never opened, or with every input fixed, has no spread.
    void theFlightSavedCarriesTheWindowsSpread() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.korvella"));
        std::optional<korvella::FlightFile> saved = SavedFlight(*form, path);
        QVERIFY(saved);
        QVERIFY(!saved->spread);

        // The window's opening spread is a spread like any other: the file keeps what it shows.
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        saved = SavedFlight(*form, path);
        QVERIFY(saved && saved->spread);
        QCOMPARE(saved->spread->vary.size(), 1u);
        QCOMPARE(saved->spread->vary[0].dist, std::string("normal:10%"));
        window->SetSpread(GasLossRow(), SpreadKind::kFixed, {});

        window->SetSpread(3, SpreadKind::kUniformBetween, QStringLiteral("6.5"),
                          QStringLiteral("7.5"));
        window->SetSpread(0, SpreadKind::kNormalPercent, QStringLiteral("10"));
        window->SetSpread(4, SpreadKind::kNormalUnit, QStringLiteral("1e-300"));
        window->SetFlights(250);
        window->SetSeed(18446744073709551615ULL);
        saved = SavedFlight(*form, path);
        QVERIFY(saved && saved->spread);
        QCOMPARE(saved->spread->n, 250u);
        QCOMPARE(saved->spread->seed, 18446744073709551615ULL);
        QCOMPARE(saved->spread->vary.size(), 3u);
        QCOMPARE(saved->spread->vary[0].dist, std::string("normal:10%"));
        QCOMPARE(saved->spread->vary[1].dist, std::string("uniform:6.5:7.5"));
        QCOMPARE(saved->spread->vary[2].dist, std::string("normal:1e-300"));
        QString problem;
        const std::optional<spread::SpreadRequest> request = window->Request(problem);
        QVERIFY2(request, qPrintable(problem));
        const std::vector<korvella::design::Spread> read = korvella::SampleSpreads(*saved);
        QCOMPARE(read.size(), request->sample.spreads.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            const korvella::design::Spread& a = read[i];
            const korvella::design::Spread& b = request->sample.spreads[i];
            QVERIFY(a.input == b.input && a.kind == b.kind && a.percent == b.percent &&
                    a.a == b.a && a.b == b.b);
        }

        for (const std::size_t row : {std::size_t{0}, std::size_t{3}, std::size_t{4}}) {
            window->SetSpread(row, SpreadKind::kFixed, {});
        }
        saved = SavedFlight(*form, path);
        QVERIFY(saved);
        QVERIFY(!saved->spread);
    }

    // A flight file's spread sets the rows, N and the seed, whether the window opens after the
    // file or is open already; saved unchanged, the file keeps its bytes, its texts included;
    // a file without a spread leaves every row fixed.
    void aFlightFilesSpreadSetsTheWindow() {
        QTemporaryDir dir;
        const korvella::FlightFileRead parsed = korvella::ParseFlightFile(
            FlightWithSpread(R"({"n": 30, "seed": 5, "vary": {"volume_m3": "uniform:0.02:0.03", )"
                             R"("gas_loss_g_m2_s": "normal:10.0%"}})")
                .toStdString(),
            "with");
        QVERIFY2(parsed.flight, parsed.problem.c_str());
        const QString with = dir.filePath(QStringLiteral("with.korvella"));
        const QByteArray bytes =
            QByteArray::fromStdString(korvella::FlightFileBytes(*parsed.flight));
        Write(with, bytes);
        const QString without = dir.filePath(QStringLiteral("without.korvella"));
        Write(without, FlightWithSpread({}));
        const QString expected = QStringLiteral(
            "flightlog --sample 30 --seed 5 --vary volume_m3=uniform:0.02:0.03 --vary "
            "gas_loss_g_m2_s=normal:10% ");

        QVERIFY(form->flightFiles().Open(with));
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        QVERIFY2(window->SampleCommand().startsWith(expected), qPrintable(window->SampleCommand()));
        const QString same = dir.filePath(QStringLiteral("same.korvella"));
        QVERIFY(SavedFlight(*form, same));
        QCOMPARE(korvella::support::FileContents(same), bytes);

        QVERIFY(form->flightFiles().Open(without));
        QVERIFY(!window->FileSpread());
        for (QComboBox* kind :
             window->findChildren<QComboBox*>(QRegularExpression(QStringLiteral("^kind_")))) {
            QCOMPARE(kind->currentIndex(), static_cast<int>(SpreadKind::kFixed));
        }

        QVERIFY(form->flightFiles().Open(with));
        QVERIFY2(window->SampleCommand().startsWith(expected), qPrintable(window->SampleCommand()));
    }

    // The line of stops names each stop in the window's language, in words written here rather
    // than taken from the program's table; the saved table keeps the summary's tokens.
    void theStopsAreNamedInTheWindowsLanguage_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("russian")
            << QLocale(QLocale::Russian)
            << QStringList{QStringLiteral("все шаги"), QStringLiteral("счётчик"),
                           QStringLiteral("давление"), QStringLiteral("температура"),
                           QStringLiteral("объём"),    QStringLiteral("выход за диапазон")}
            << QStringLiteral("Остановки: %1. Приземлились: %2, не приземлились: %3.");
        QTest::newRow("english") << QLocale(QLocale::English)
                                 << QStringList{QStringLiteral("all steps"),
                                                QStringLiteral("counter"),
                                                QStringLiteral("pressure"),
                                                QStringLiteral("temperature"),
                                                QStringLiteral("volume"),
                                                QStringLiteral("out of range")}
                                 << QStringLiteral("Stops: %1. Landed: %2, never landed: %3.");
    }
    void theStopsAreNamedInTheWindowsLanguage() {
        QFETCH(QLocale, language);
        QFETCH(QStringList, words);
        QFETCH(QString, sentence);
        QCOMPARE(static_cast<std::size_t>(words.size()), korvella::kStopTexts.size());
        const auto sourceAgain = qScopeGuard(RemoveTranslators);
        const QStringList missing = korvella::InstallTranslations(*qApp, language);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        // Balloons from 0.01 to 0.05 m³: of these twelve, five fly every second, six reach the
        // top of the atmosphere and one's volume turns negative.
        window->SetSpread(GasLossRow(), SpreadKind::kFixed, {});
        window->SetSpread(0, SpreadKind::kUniformBetween, QStringLiteral("0.01"),
                          QStringLiteral("0.05"));
        window->SetFlights(12);
        window->SetSeed(9);
        QVERIFY(RunToTheEnd(*window));
        const spread::SpreadTable& table = window->result()->table;
        QCOMPARE(table.StopCount(0), 5u);
        QCOMPARE(table.StopCount(2), 6u);
        QCOMPARE(table.StopCount(4), 1u);
        QStringList stops;
        for (qsizetype s = 0; s < words.size(); ++s) {
            stops << QStringLiteral("%1 %2").arg(words[s]).arg(
                table.StopCount(static_cast<std::size_t>(s)));
        }
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("stopCounts"))->text(),
                 sentence.arg(stops.join(QStringLiteral(", ")))
                     .arg(table.flights() - table.NeverLanded())
                     .arg(table.NeverLanded()));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QVERIFY(window->SaveTableTo(path).isEmpty());
        QVERIFY(korvella::support::FileContents(path).contains(
            "\n\nstop,flights\nsteps,5\ncounter,0\npressure,6\n"
            "temperature,0\nvolume,1\nrange,0\n"));
    }

    // A column spread across the whole range of a double gets an axis QCustomPlot takes (it keeps
    // its old range for one past ±1e250), counted in units of 1e308, every value within it.
    void aColumnAcrossTheWholeRangeHasAnAxisThePlotDraws() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetSpread(GasLossRow(), SpreadKind::kFixed, {});
        window->SetSpread(5, SpreadKind::kUniformBetween, QStringLiteral("-1.7e308"),
                          QStringLiteral("1.7e308"));
        window->SetFlights(20);
        window->SetSeed(3);
        window->SetSteps(5);
        QVERIFY(RunToTheEnd(*window));
        window->SetHistogramColumn(5);
        QCPAxis* axis = nullptr;
        for (QCPAxisRect* rect :
             window->findChild<QCustomPlot*>(QStringLiteral("spreadPlot"))->axisRects()) {
            if (rect->axis(QCPAxis::atBottom)->label().startsWith(u"Vh0, м/с")) {
                axis = rect->axis(QCPAxis::atBottom);
            }
        }
        QVERIFY(axis != nullptr);
        QCOMPARE(axis->label(), QStringLiteral("Vh0, м/с, в единицах 1e308"));
        const std::vector<double>& values = window->result()->table.Column(5);
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        QVERIFY(*low < -1e308 && *high > 1e308);
        const QCPRange range = axis->range();
        QVERIFY2(range.lower < *low / 1e308 && *high / 1e308 < range.upper,
                 qPrintable(QStringLiteral("%1 … %2").arg(range.lower).arg(range.upper)));
        QVERIFY(range.lower > -10 && range.upper < 10);

        // The envelope of the horizontal speed, the launch's ±1.7e308, the same way.
        window->SetQuantity(6);
        const std::string_view title = korvella::kFlightQuantities[6].title;
        const QString expected =
            QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())) +
            QStringLiteral(", в единицах 1e308");
        QCPAxis* valueAxis = nullptr;
        for (QCPAxisRect* rect :
             window->findChild<QCustomPlot*>(QStringLiteral("spreadPlot"))->axisRects()) {
            if (rect->axis(QCPAxis::atLeft)->label() == expected)
                valueAxis = rect->axis(QCPAxis::atLeft);
        }
        QVERIFY(valueAxis != nullptr);
        const QCPRange shown = valueAxis->range();
        QVERIFY2(shown.lower < -1.6 && shown.upper > 1.6 && shown.lower > -10 && shown.upper < 10,
                 qPrintable(QStringLiteral("%1 … %2").arg(shown.lower).arg(shown.upper)));
    }

    // The quantities are named by their labels in the window's language, written here: the
    // table's rows, the histogram's and the query's selectors, the axes' titles and the answer;
    // the saved table keeps the summary's identifiers.
    void theQuantitiesAreNamedByTheirLabels_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("vh0");
        QTest::addColumn<QString>("altitude");
        QTest::newRow("russian") << QLocale(QLocale::Russian) << QStringLiteral("Высота пика, м")
                                 << QStringLiteral("Vh0, м/с") << QStringLiteral("Высота, м");
        QTest::newRow("english") << QLocale(QLocale::English) << QStringLiteral("Peak altitude, m")
                                 << QStringLiteral("Vh0, m/s") << QStringLiteral("Altitude, m");
    }
    void theQuantitiesAreNamedByTheirLabels() {
        QFETCH(QLocale, language);
        QFETCH(QString, peak);
        QFETCH(QString, vh0);
        QFETCH(QString, altitude);
        const auto sourceAgain = qScopeGuard(RemoveTranslators);
        QVERIFY(korvella::InstallTranslations(*qApp, language).isEmpty());
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetFlights(30);
        window->SetSteps(6000);
        QVERIFY(RunToTheEnd(*window));
        const auto& columns = korvella::design::kNumericColumns;
        const auto peakRow = static_cast<int>(
            std::find(columns.begin(), columns.end(), "peak_altitude_m") - columns.begin());
        const auto vh0Row = static_cast<int>(
            std::find(columns.begin(), columns.end(), "horizontal_speed_m_s") - columns.begin());
        QCOMPARE(window->table().item(peakRow, 0)->text(), peak);
        QCOMPARE(window->table().item(vh0Row, 0)->text(), vh0);
        for (int r = 0; r < window->table().rowCount(); ++r) {
            const QString label = window->table().item(r, 0)->text();
            QVERIFY2(!label.contains(u'_'), qPrintable(label));
        }
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("histogramColumn"))->currentText(),
                 peak);
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("queryColumn"))->currentText(), peak);
        QStringList titles;
        for (QCPAxisRect* rect :
             window->findChild<QCustomPlot*>(QStringLiteral("spreadPlot"))->axisRects()) {
            titles << rect->axis(QCPAxis::atBottom)->label()
                   << rect->axis(QCPAxis::atLeft)->label();
        }
        QVERIFY2(titles.contains(peak), qPrintable(titles.join(u'|')));
        QVERIFY2(titles.contains(altitude), qPrintable(titles.join(u'|')));
        window->Query(peakRow, spread::Compare::kAtLeast, QStringLiteral("100"));
        QVERIFY2(window->queryText().contains(peak), qPrintable(window->queryText()));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QVERIFY(window->SaveTableTo(path).isEmpty());
        const QByteArray csv = korvella::support::FileContents(path);
        QVERIFY(csv.contains("\npeak_altitude_m,") && csv.contains("\nhorizontal_speed_m_s,"));
    }

    // A count is worded in its plural form, Russian's from its own translation file: the status
    // at the end of a run, and the envelope's step, here 1 s.
    void countsTakeTheirPluralForms_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<int>("flights");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("every");
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        const QString everyRussian = QStringLiteral("; огибающая через каждую 1 секунду");
        QTest::newRow("ru 1") << russian << 1 << QStringLiteral("Готово: 1 полёт за ")
                              << everyRussian;
        QTest::newRow("ru 2") << russian << 2 << QStringLiteral("Готово: 2 полёта за ")
                              << everyRussian;
        QTest::newRow("ru 5") << russian << 5 << QStringLiteral("Готово: 5 полётов за ")
                              << everyRussian;
        QTest::newRow("ru 21") << russian << 21 << QStringLiteral("Готово: 21 полёт за ")
                               << everyRussian;
        const QLocale english(QLocale::English);
        const QString everyEnglish = QStringLiteral("; envelope every 1 second");
        QTest::newRow("en 1") << english << 1 << QStringLiteral("Done: 1 flight in ")
                              << everyEnglish;
        QTest::newRow("en 2") << english << 2 << QStringLiteral("Done: 2 flights in ")
                              << everyEnglish;
    }
    void countsTakeTheirPluralForms() {
        QFETCH(QLocale, language);
        QFETCH(int, flights);
        QFETCH(QString, done);
        QFETCH(QString, every);
        const auto sourceAgain = qScopeGuard(RemoveTranslators);
        QVERIFY(korvella::InstallTranslations(*qApp, language).isEmpty());
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        window->SetFlights(static_cast<std::uint64_t>(flights));
        window->SetSteps(200);
        QVERIFY(RunToTheEnd(*window));
        QVERIFY2(window->statusText().startsWith(done), qPrintable(window->statusText()));
        QVERIFY2(window->statusText().contains(every), qPrintable(window->statusText()));
    }

    // By default each flight of the envelope ends at its landing: no point of it lies below
    // ground, and the flights counted fall to none once every flight has landed; unchecked, the
    // flights go on below ground to their last second.
    void theEnvelopeEndsAtLandingUnlessAskedOtherwise() {
        SpreadWindow* window = OpenSpread();
        QVERIFY(window != nullptr);
        QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("toLanding"))->isChecked());
        window->SetFlights(40);
        window->SetSteps(9000);
        QVERIFY(RunToTheEnd(*window));
        // Whether the envelope's flights end at landing, the flights it counts at its last
        // second, and the lowest altitude it draws.
        const auto envelope = [window] {
            const spread::Envelope& shown = *window->result()->envelope;
            const auto everyQuantity = shown.Points();
            double lowest = 0;
            for (const spread::EnvelopePoint& point : everyQuantity[0]) {
                if (point.flights > 0) lowest = std::min(lowest, point.values[0]);
            }
            return std::tuple{shown.toLanding(), everyQuantity[0].back().flights, lowest};
        };
        QCOMPARE(window->result()->table.NeverLanded(), 0u);
        const auto [toLanding, atEnd, lowest] = envelope();
        QVERIFY(toLanding);
        QCOMPARE(atEnd, 0u);
        QVERIFY2(lowest > -50, qPrintable(QString::number(lowest)));  // the landing second's
        window->SetEnvelopeToLanding(false);
        QVERIFY(RunToTheEnd(*window));
        const auto [toLandingNot, atEndNot, lowestNot] = envelope();
        QVERIFY(!toLandingNot);
        QCOMPARE(atEndNot, 40u);
        QVERIFY2(lowestNot < -1000, qPrintable(QString::number(lowestNot)));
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
