// The flight's plot window as a user meets it through Form1: how it opens and closes, how it
// follows the flight and keeps the earlier ones, what the summary says, and what it saves.
// Seconds are driven one by one through the window's run control with the window's own timer
// silent; the plot's redraws are waited on by their outcome, never for a fixed time.
#include <qcustomplot.h>

#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "app_settings.h"
#include "comparison_table.h"
#include "flight_csv.h"
#include "flight_model.h"
#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "number_format.h"
#include "plot_summary.h"
#include "plot_window.h"

using korvella::Field;
using korvella::Form1;
using korvella::PlotWindow;
using korvella::RunState;
using korvella::support::Command;

Q_DECLARE_METATYPE(korvella::Field)

class PlotTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;

    template <typename T>
    T* Control(QObject* parent, const char* name) {
        return korvella::support::ControlNamed<T>(*parent, QLatin1String(name));
    }
    void Click(Command command) { korvella::support::Click(*form, command); }
    void SetField(Field field, const QString& text) {
        korvella::support::LineFieldOf(*form, field)->setText(text);
    }

    // Enter data and Start with a period of 0, so that only the test's own ticks add seconds.
    void EnterDataAndStart() {
        SetField(Field::kTickDuration, QStringLiteral("0"));
        Click(Command::kEnterData);
        Click(Command::kStart);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
    }
    void Ticks(int count) { QVERIFY(!korvella::support::Tick(*form, count).refused); }

    PlotWindow* OpenPlot() { return korvella::support::OpenPlot(*form); }
    QCustomPlot* Plot(PlotWindow* window) { return Control<QCustomPlot>(window, "Plot"); }
    QString Summary(PlotWindow* window) { return Control<QLabel>(window, "Summary")->text(); }
    // The graph of the current flight is drawn last, on top of the earlier ones.
    QCPGraph* Current(PlotWindow* window) {
        QCustomPlot* const plot = Plot(window);
        return plot->graphCount() > 0 ? plot->graph(plot->graphCount() - 1) : nullptr;
    }
    static int CurrentPoints(QCPGraph* graph) { return graph != nullptr ? graph->dataCount() : -1; }

    // Flies until the model refuses a second or `most` seconds have gone.
    void FlyUpTo(int most) { korvella::support::Tick(*form, most); }
    // Every point of the current flight's graph lies in the value axis's range or is a gap;
    // returns how many are gaps.
    int GapsCheckedAgainstTheAxis(PlotWindow* window) {
        const QCPRange range = Plot(window)->yAxis->range();
        int gaps = 0;
        const auto data = Current(window)->data();
        for (auto it = data->constBegin(); it != data->constEnd(); ++it) {
            if (std::isnan(it->value)) {
                ++gaps;
            } else if (!range.contains(it->value)) {
                qWarning() << "outside the axis:" << it->key << it->value << range;
                return -1;
            }
        }
        return gaps;
    }

    // The decompressed content streams of a PDF as Qt writes them (FlateDecode).
    static QList<QByteArray> PdfStreams(const QByteArray& pdf) {
        QList<QByteArray> streams;
        qsizetype from = 0;
        for (;;) {
            const qsizetype begin = pdf.indexOf("stream\n", from);
            if (begin < 0) break;
            const qsizetype dataStart = begin + 7;
            const qsizetype end = pdf.indexOf("endstream", dataStart);
            if (end < 0) break;
            from = end + 9;
            // Only compressed streams: the others hold no drawing.
            const qsizetype dictionary = pdf.lastIndexOf("<<", begin);
            if (!pdf.mid(dictionary, begin - dictionary).contains("/FlateDecode")) continue;
            // qUncompress wants the zlib data behind the plain size, big-endian; 1 MiB is ample.
            QByteArray zipped("\x00\x10\x00\x00", 4);
            zipped += pdf.mid(dataStart, end - dataStart);
            const QByteArray plain = qUncompress(zipped);
            if (!plain.isEmpty()) streams.append(plain);
        }
        return streams;
    }

    // Flies a finished flight of `seconds` seconds with the fields as they are, then the next
    // set-up begins a new one.
    void FlyFlight(int seconds) {
        QVERIFY(!korvella::support::FlyWithoutTimer(*form, seconds).refused);
    }
    const korvella::FlightHistory& History() { return form->runControl().history(); }
    static const korvella::FlightSample& SampleAt(const korvella::FlightRun& run, int second) {
        return second == 0 ? run.record.launch()
                           : run.record.seconds()[static_cast<std::size_t>(second) - 1];
    }
    // Moves the mouse over the plot to the pixel of `key` on the x axis, halfway up; returns the
    // key of that pixel.
    double MoveTo(PlotWindow* window, double key) {
        QCustomPlot* const plot = Plot(window);
        // The axes' pixels are laid out by a replot; a queued one may not have run yet.
        plot->replot(QCustomPlot::rpImmediateRefresh);
        const QPoint at(static_cast<int>(std::lround(plot->xAxis->coordToPixel(key))),
                        plot->axisRect()->center().y());
        // Sent straight to the plot: the offscreen platform has no pointer to move over it.
        QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        return plot->xAxis->pixelToCoord(at.x());
    }
    // The second of `run` whose distance lies nearest to `key`, the earliest of equals.
    static int NearestByDistance(const korvella::FlightRun& run, double key) {
        int best = 0;
        for (int second = 1; second <= static_cast<int>(run.record.seconds().size()); ++second) {
            if (std::abs(SampleAt(run, second).distance_m - key) <
                std::abs(SampleAt(run, best).distance_m - key)) {
                best = second;
            }
        }
        return best;
    }
    // The read-out's line on the distance axis: the distance, then each named flight at its own
    // second nearest to it.
    QStringList DistanceReadout(double key, const QList<int>& flights) {
        const korvella::FlightRun& current = History().current();
        QStringList expected{korvella::ReadableMeasure(key, QStringLiteral("м"), {})};
        for (const int number : flights) {
            const korvella::FlightRun* run = &current;
            for (const korvella::FlightRun& then : History().earlier()) {
                if (then.number == number) run = &then;
            }
            const QString name = run == &current
                                     ? QStringLiteral("Текущий полёт")
                                     : korvella::EarlierFlightName(*run, current.inputs);
            const int second = NearestByDistance(*run, key);
            expected << QStringLiteral("%1: %2 на %3 с")
                            .arg(name, korvella::ReadableMeasure(SampleAt(*run, second).altitude_m,
                                                                 QStringLiteral("м"), {}))
                            .arg(second);
        }
        return expected;
    }

  private slots:
    void initTestCase() {
        // What the windows remember goes to a test folder, emptied before every test, so that
        // each window opens as a first one does.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() {
        QSettings(QStringLiteral("korvella"), QStringLiteral("korvella")).clear();
        form = korvella::support::ShownForm();
        QVERIFY(form);
    }
    void cleanup() { form.reset(); }

    // Flights from files lie over the plot beside the session's own, named by title or file
    // name, read out at the pointer; a bad file dropped on the plot is refused naming its line.
    // Each drawn flight's row in «Сравнение полётов» is flightlog --summary's line for its inputs
    // and seconds; a measured flight's inputs and stop are blank; Ctrl+C copies it tab-separated.
    void comparisonTableRowsAreFlightlogsSummaries() {
        SetField(Field::kTickDuration, QStringLiteral("0"));
        SetField(Field::kGasLoss, QStringLiteral("0.003"));
        FlyFlight(40);
        SetField(Field::kGasLoss, korvella::support::DefaultTextOf(Field::kGasLoss));
        FlyFlight(30);
        PlotWindow* const window = OpenPlot();
        QTemporaryDir dir;
        const QString measured = dir.filePath(QStringLiteral("track.csv"));
        {
            QFile file(measured);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "time_s,altitude_m,distance_m,volume_l\n0,0,0,25\n1,5,2,25\n3,12.5,6,26\n"
                "4,-1,8,26\n");
        }
        QCOMPARE(window->AddOverlayFile(measured), QString());
        QTRY_COMPARE(Plot(window)->plottableCount(), 3);
        const auto summaryLine = [](const QStringList& arguments) {
            QProcess flightlog;
            flightlog.start(qEnvironmentVariable("FLIGHTLOG"),
                            QStringList{QStringLiteral("--summary")} + arguments);
            if (!flightlog.waitForFinished(60000)) return QString();
            return QString::fromUtf8(flightlog.readAllStandardOutput()).split(u'\n').value(1);
        };
        const QStringList common{QStringLiteral("0.025"), QStringLiteral("20"), QStringLiteral("7"),
                                 QStringLiteral("0.25"), QStringLiteral("2")};
        const auto argumentsOf = [&](const char* steps, const char* gasLoss) {
            QStringList arguments{QLatin1String(steps), common[0], QLatin1String(gasLoss)};
            return arguments + common.mid(1);
        };

        korvella::ComparisonTable* const table = window->ShowComparison();
        const auto& rows = table->rows();
        QCOMPARE(rows.size(), std::size_t{3});
        const auto joined = [](const korvella::ComparisonRow& row) {
            QStringList fields;
            for (const std::string& field : row.fields) fields << QString::fromStdString(field);
            return fields.join(u',');
        };
        QCOMPARE(rows[0].label, QStringLiteral("Текущий полёт"));
        QCOMPARE(joined(rows[0]), summaryLine(argumentsOf("30", "0.00138")));
        QCOMPARE(joined(rows[1]), summaryLine(argumentsOf("40", "0.003")));
        QCOMPARE(rows[2].label, QStringLiteral("track.csv"));
        QCOMPARE(joined(rows[2]), QStringLiteral(",,,,,,4,,12.5,3,4,8,-1,8,26"));
        // Only the earlier flight's gas loss differs from the current flight's, and is bold.
        for (int input = 0; input < 6; ++input) {
            QCOMPARE(table->table()->item(1, 1 + input)->font().bold(), input == 1);
            QVERIFY(!table->table()->item(0, 1 + input)->font().bold());
        }

        QApplication::clipboard()->clear();
        table->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(table));
        QTest::keySequence(table->table(), QKeySequence::Copy);
        const QStringList copied = QApplication::clipboard()->text().split(u'\n');
        QVERIFY(copied.value(0).startsWith(QStringLiteral("label\tvolume_m3\t")));
        QCOMPARE(copied.value(3),
                 QStringLiteral("track.csv\t\t\t\t\t\t\t4\t\t12.5\t3\t4\t8\t-1\t8\t26"));
        table->close();
    }

    void addsFlightsFromFilesAndDropsThem() {
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        Ticks(20);
        QTemporaryDir dir;
        const QString measured = dir.filePath(QStringLiteral("track.csv"));
        const QString flight = dir.filePath(QStringLiteral("light.korvella"));
        const QString bad = dir.filePath(QStringLiteral("bad.csv"));
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        write(measured, "time_s,altitude_m,gps\n0,0,x\n5,42.5,y\n10,,z\n12,80,w\n");
        write(flight, R"({"format": "korvella-flight", "version": 1, "title": "Лёгкий зонд",
            "inputs": {"volume_m3": "0.7", "gas_loss_g_m2_s": "0.00138", "probe_mass_g": "10",
            "envelope_mass_g": "80", "speed_per_gram_m_s_g": "0.065",
            "horizontal_speed_m_s": "2"}})");
        write(bad, "time_s,altitude_m\n1,1\n2,1e400\n");

        QCOMPARE(window->AddOverlayFile(measured), QString());
        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(plot->graphCount(), 2);
        QCOMPARE(plot->graph(0)->name(), QStringLiteral("track.csv"));
        // The seconds the file has, the line running across those it leaves out; an empty cell
        // is a gap.
        QCOMPARE(plot->graph(0)->dataCount(), 4);
        QCOMPARE(plot->graph(0)->data()->at(1)->key, 5.0);
        QCOMPARE(plot->graph(0)->data()->at(1)->value, 42.5);
        QVERIFY(std::isnan(plot->graph(0)->data()->at(2)->value));
        QVERIFY(plot->legend->hasItemWithPlottable(plot->graph(0)));

        // Dropped on the plot: a flight file, flown as long as the current flight has flown.
        auto* const mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(flight)});
        // A drop goes where the drag entered and was accepted.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        if (auto* const refused =
                window->findChild<QMessageBox*>(QStringLiteral("overlayFailure"))) {
            QFAIL(qPrintable(refused->text()));
        }
        QCOMPARE(window->overlays().size(), std::size_t{2});
        QTRY_COMPARE(plot->graphCount(), 3);
        QCOMPARE(plot->graph(1)->name(), QStringLiteral("Лёгкий зонд"));
        QCOMPARE(plot->graph(1)->dataCount(), 21);
        QCOMPARE(Current(window)->name(), QStringLiteral("Текущий полёт"));

        MoveTo(window, 5);
        QTRY_COMPARE(window->readoutSecond().value_or(-1), 5);
        QVERIFY2(window->readoutText().contains(QStringLiteral("track.csv: 42.5 м")),
                 qPrintable(window->readoutText()));
        QVERIFY(window->readoutText().contains(QStringLiteral("Лёгкий зонд: ")));

        auto* const badMime = new QMimeData;
        badMime->setUrls({QUrl::fromLocalFile(bad)});
        QDragEnterEvent badEnter(QPoint(10, 10), Qt::CopyAction, badMime, Qt::LeftButton,
                                 Qt::NoModifier);
        QApplication::sendEvent(window, &badEnter);
        QDropEvent badDrop(QPointF(10, 10), Qt::CopyAction, badMime, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(window, &badDrop);
        auto* const box = window->findChild<QMessageBox*>(QStringLiteral("overlayFailure"));
        QVERIFY(box != nullptr);
        QVERIFY2(box->text().contains(QStringLiteral("bad.csv, строка 3")),
                 qPrintable(box->text()));
        QCOMPARE(plot->graphCount(), 3);
        delete mime;
        delete badMime;

        // At most eight files' flights: the oldest gives way.
        for (int i = 0; i < 8; ++i) QCOMPARE(window->AddOverlayFile(measured), QString());
        QCOMPARE(window->overlays().size(), PlotWindow::kOverlaysKept);
        QTRY_COMPARE(plot->graphCount(), 9);
        QCOMPARE(plot->graph(0)->name(), QStringLiteral("track.csv"));
    }

    void opensAsItsOwnWindowShowingAltitude() {
        PlotWindow* const window = OpenPlot();
        QCOMPARE(window->windowTitle(), QStringLiteral("Корвелла — график полёта"));
        QVERIFY(window->isWindow());
        QVERIFY(window->parent() == form.get());
        QCOMPARE(window->quantity(), 0);
        QCOMPARE(Control<QComboBox>(window, "Quantity")->currentText(),
                 QStringLiteral("Высота, м"));
        QCOMPARE(Plot(window)->xAxis->label(), QStringLiteral("Время, с"));
        QCOMPARE(Plot(window)->yAxis->label(), QStringLiteral("Высота, м"));
        // Resizable, unlike the main window.
        QVERIFY(window->minimumSize() != window->maximumSize());
        // Before any Enter data there is nothing to draw.
        QCOMPARE(Plot(window)->graphCount(), 0);
        QVERIFY(Summary(window).contains(QStringLiteral("Полёта ещё нет")));

        // Asked again, the same window comes back rather than a second one.
        form->ShowPlot();
        QCOMPARE(form->findChildren<PlotWindow*>().size(), 1);
    }

    void followsEveryNewSecond() {
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        QTRY_COMPARE(CurrentPoints(Current(window)), 1);  // the launch point
        Ticks(3);
        QTRY_COMPARE(CurrentPoints(Current(window)), 4);
        Ticks(200);
        QTRY_COMPARE(CurrentPoints(Current(window)), 204);

        const auto seconds = form->runControl().history().current().record.seconds();
        const auto data = Current(window)->data();
        for (int i = 0; i < data->size(); ++i) {
            const double expected = i == 0 ? 0.0 : seconds[i - 1].altitude_m;
            QCOMPARE(data->at(i)->key, static_cast<double>(i));
            QCOMPARE(data->at(i)->value, expected);
        }
        // The axes follow the flight: its last second and its highest point are in view.
        QVERIFY(Plot(window)->xAxis->range().contains(200));
        QVERIFY(Plot(window)->yAxis->range().contains(seconds.back().altitude_m));
    }

    void followsAFlightRunByTheTimerAtOneMillisecond() {
        PlotWindow* const window = OpenPlot();
        SetField(Field::kTickDuration, QStringLiteral("1"));
        Click(Command::kEnterData);
        Click(Command::kStart);
        const auto flown = [this] {
            return static_cast<int>(form->runControl().history().current().record.seconds().size());
        };
        QTRY_VERIFY_WITH_TIMEOUT(flown() >= 300, 20000);
        // Drawn while the flight goes on, not only once it stops.
        QTRY_VERIFY(CurrentPoints(Current(window)) > 1);
        QVERIFY(Summary(window).endsWith(QStringLiteral("Полёт идёт.")));
        Click(Command::kStop);
        QTRY_COMPARE(CurrentPoints(Current(window)), flown() + 1);
        QTRY_VERIFY(Summary(window).endsWith(QStringLiteral("Остановлен пользователем.")));
    }

    void enterDataKeepsTheEarlierFlightDimmedAndNamed() {
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        Ticks(30);
        SetField(Field::kGasLoss, QStringLiteral("0.003"));
        Click(Command::kEnterData);
        Click(Command::kStart);
        Ticks(10);

        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(plot->graphCount(), 2);
        QTRY_COMPARE(CurrentPoints(Current(window)), 11);
        QCPGraph* const earlier = plot->graph(0);
        QCOMPARE(earlier->dataCount(), 31);
        QCOMPARE(earlier->name(), QStringLiteral("Потеря газа 0.00138"));
        QCOMPARE(Current(window)->name(), QStringLiteral("Текущий полёт"));
        // Dimmed: paler and thinner than the current flight.
        QVERIFY(earlier->pen().color().lightness() >
                Current(window)->pen().color().lightness() + 40);
        QVERIFY(Current(window)->pen().widthF() > earlier->pen().widthF());
        QVERIFY(plot->legend->visible());
        QVERIFY(plot->legend->hasItemWithPlottable(earlier));
    }

    void keepsTheNewestFiveEarlierFlights() {
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        for (int flight = 1; flight <= 7; ++flight) {
            SetField(Field::kProbeMass, QString::number(flight * 10));
            Click(Command::kEnterData);
            Click(Command::kStart);
            Ticks(flight);
        }
        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(plot->graphCount(), 6);
        // Oldest shown first; each named by the probe mass it flew with.
        const QStringList expected{
            QStringLiteral("Масса зонда 20"), QStringLiteral("Масса зонда 30"),
            QStringLiteral("Масса зонда 40"), QStringLiteral("Масса зонда 50"),
            QStringLiteral("Масса зонда 60"), QStringLiteral("Текущий полёт")};
        for (int i = 0; i < plot->graphCount(); ++i) QCOMPARE(plot->graph(i)->name(), expected[i]);
        QCOMPARE(CurrentPoints(Current(window)), 8);
    }

    void showsEachQuantity_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        const QStringList titles{QStringLiteral("Высота, м"),
                                 QStringLiteral("Давление, Па"),
                                 QStringLiteral("Температура, °C"),
                                 QStringLiteral("Объём, л"),
                                 QStringLiteral("Подъёмная сила, г"),
                                 QStringLiteral("Вертикальная скорость, м/с"),
                                 QStringLiteral("Горизонтальная скорость, м/с"),
                                 QStringLiteral("Расстояние, м")};
        for (int i = 0; i < titles.size(); ++i) {
            QTest::newRow(titles[i].toUtf8().constData()) << i << titles[i];
        }
    }
    void showsEachQuantity() {
        QFETCH(int, index);
        QFETCH(QString, title);
        EnterDataAndStart();
        Ticks(50);
        PlotWindow* const window = OpenPlot();
        Control<QComboBox>(window, "Quantity")->setCurrentIndex(index);
        QTRY_COMPARE(Plot(window)->yAxis->label(), title);
        QCOMPARE(Control<QComboBox>(window, "Quantity")->count(), 8);

        // Each quantity draws its own column of the record, read independently of the table.
        const auto seconds = form->runControl().history().current().record.seconds();
        const double values[] = {seconds[49].altitude_m,
                                 seconds[49].pressure_Pa,
                                 seconds[49].temperature_C,
                                 seconds[49].volume_l,
                                 seconds[49].lift_g,
                                 seconds[49].vertical_speed_m_s,
                                 seconds[49].horizontal_speed_m_s,
                                 seconds[49].distance_m};
        const auto data = Current(window)->data();
        QCOMPARE(data->size(), 51);
        QCOMPARE(data->at(50)->key, 50.0);
        QCOMPARE(data->at(50)->value, values[index]);
        // The newest seconds keep coming in the chosen quantity.
        Ticks(1);
        QTRY_COMPARE(CurrentPoints(Current(window)), 52);
        const auto after = form->runControl().history().current().record.seconds();
        const double newest[] = {after[50].altitude_m,
                                 after[50].pressure_Pa,
                                 after[50].temperature_C,
                                 after[50].volume_l,
                                 after[50].lift_g,
                                 after[50].vertical_speed_m_s,
                                 after[50].horizontal_speed_m_s,
                                 after[50].distance_m};
        QCOMPARE(Current(window)->data()->at(51)->value, newest[index]);
    }

    void summaryTellsWhereTheFlightStands_data() {
        QTest::addColumn<QString>("gasLoss");
        QTest::addColumn<QString>("probeMass");
        QTest::addColumn<QString>("envelopeMass");
        QTest::addColumn<QString>("k");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("stopByUser");
        QTest::addColumn<QString>("state");
        QTest::newRow("running") << "0.00138"
                                 << "20"
                                 << "7"
                                 << "0.25" << 5 << false << QStringLiteral("Полёт идёт.");
        QTest::newRow("stopped by the user")
            << "0.00138"
            << "20"
            << "7"
            << "0.25" << 5 << true << QStringLiteral("Остановлен пользователем.");
        QTest::newRow("negative volume")
            << "1"
            << "20"
            << "7"
            << "0.25" << 400 << false
            << QStringLiteral("Остановлен у предела модели: объём шара стал отрицательным.");
        QTest::newRow("top of the atmosphere")
            << "0"
            << "1"
            << "1"
            << "5" << 400 << false
            << QStringLiteral(
                   "Остановлен у предела модели: шар поднялся до верха стандартной атмосферы.");
    }
    void summaryTellsWhereTheFlightStands() {
        QFETCH(QString, gasLoss);
        QFETCH(QString, probeMass);
        QFETCH(QString, envelopeMass);
        QFETCH(QString, k);
        QFETCH(int, ticks);
        QFETCH(bool, stopByUser);
        QFETCH(QString, state);
        SetField(Field::kGasLoss, gasLoss);
        SetField(Field::kProbeMass, probeMass);
        SetField(Field::kEnvelopeMass, envelopeMass);
        SetField(Field::kSpeedPerGram, k);
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        korvella::support::Tick(*form, ticks);
        if (stopByUser) {
            // Stop once the window has drawn every second: the stop alone must reach the summary.
            QTRY_VERIFY(Summary(window).contains(QStringLiteral("На %1 с:").arg(ticks)));
            Click(Command::kStop);
        }
        QTRY_VERIFY2(Summary(window).endsWith(state), qPrintable(Summary(window)));
    }

    void summaryGivesPeakAndLanding() {
        // A heavy gas loss brings the balloon down within a few hundred seconds.
        SetField(Field::kGasLoss, QStringLiteral("0.003"));
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        Ticks(100);
        QTRY_VERIFY(Summary(window).contains(QStringLiteral("На 100 с:")));
        QVERIFY(Summary(window).contains(QStringLiteral("Шар ещё не опустился")));
        int landed = 0;
        while (form->runControl().history().current().record.seconds().back().altitude_m > 0) {
            QVERIFY(form->runControl().OnTick());
            QVERIFY(++landed < 32767);
        }
        const auto record = form->runControl().history().current().record;
        const korvella::FlightSummary summary =
            korvella::Summarize(record.launch(), record.seconds());
        QVERIFY(summary.landing_time_s.has_value());
        QTRY_VERIFY(Summary(window).contains(
            QStringLiteral("Приземление на %1 с").arg(*summary.landing_time_s)));
        QVERIFY(Summary(window).contains(QStringLiteral("Наибольшая высота %1 м на %2 с.")
                                             .arg(QString::number(summary.peak_altitude_m, 'f', 1))
                                             .arg(summary.peak_time_s)));
    }

    void hugeHorizontalSpeedLeavesEveryAxisShowable() {
        SetField(Field::kHorizontalSpeed, QStringLiteral("1e300"));
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        Ticks(40);
        QTRY_COMPARE(CurrentPoints(Current(window)), 41);
        const QCPRange altitudes = Plot(window)->yAxis->range();

        // Distance: the launch point is drawn, every later second is a gap.
        window->SetQuantity(7);
        QTRY_COMPARE(Plot(window)->yAxis->label(), QStringLiteral("Расстояние, м"));
        QTRY_VERIFY(Plot(window)->yAxis->range() != altitudes);
        QVERIFY(QCPRange::validRange(Plot(window)->yAxis->range()));
        QVERIFY(Plot(window)->yAxis->range().contains(0));
        QCOMPARE(GapsCheckedAgainstTheAxis(window), 40);

        // Horizontal speed: nothing to show, yet an axis of its own rather than the last one.
        window->SetQuantity(6);
        QTRY_COMPARE(Plot(window)->yAxis->label(), QStringLiteral("Горизонтальная скорость, м/с"));
        QVERIFY(QCPRange::validRange(Plot(window)->yAxis->range()));
        QVERIFY(Plot(window)->yAxis->range() != altitudes);
        QCOMPARE(GapsCheckedAgainstTheAxis(window), 41);

        QTRY_VERIFY(
            Summary(window).contains(QStringLiteral("Часть значений лежит за пределами графика.")));
        for (const QString& line : Summary(window).split(u'\n')) {
            QVERIFY2(line.size() < 120, qPrintable(line));
        }

        // The next flight, at the default speed, is drawn beside this one on an axis of its own.
        window->SetQuantity(7);
        SetField(Field::kHorizontalSpeed, QStringLiteral("2"));
        Click(Command::kEnterData);
        Click(Command::kStart);
        Ticks(100);
        QTRY_COMPARE(CurrentPoints(Current(window)), 101);
        QCOMPARE(Plot(window)->graphCount(), 2);
        const double last =
            form->runControl().history().current().record.seconds().back().distance_m;
        QTRY_VERIFY(Plot(window)->yAxis->range().contains(last));
        QVERIFY2(Plot(window)->yAxis->range().upper < 2 * last,
                 qPrintable(QString::number(Plot(window)->yAxis->range().upper)));
        QCOMPARE(GapsCheckedAgainstTheAxis(window), 0);
    }

    void infiniteLaunchVolumeIsAGapAndNamedInWords() {
        SetField(Field::kVolume, QStringLiteral("1e308"));
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        FlyUpTo(50);
        window->SetQuantity(3);
        QTRY_COMPARE(Plot(window)->yAxis->label(), QStringLiteral("Объём, л"));
        QTRY_VERIFY(CurrentPoints(Current(window)) >= 1);
        QVERIFY(QCPRange::validRange(Plot(window)->yAxis->range()));
        QVERIFY(GapsCheckedAgainstTheAxis(window) >= 1);
        QTRY_VERIFY2(Summary(window).contains(QStringLiteral("бесконечность")),
                     qPrintable(Summary(window)));
        QVERIFY(!Summary(window).contains(QStringLiteral("inf"), Qt::CaseInsensitive));
        QVERIFY(Summary(window).contains(QStringLiteral("за пределами графика")));
    }

    void summaryNeverWidensTheWindow() {
        PlotWindow* const window = OpenPlot();
        const int widthBefore = window->width();
        SetField(Field::kHorizontalSpeed, QStringLiteral("1e300"));
        EnterDataAndStart();
        Ticks(50);
        window->SetQuantity(7);
        QTRY_VERIFY(Summary(window).contains(QStringLiteral("На 50 с:")));
        // Let a layout request that the new text made take effect before looking.
        QTRY_VERIFY(!window->testAttribute(Qt::WA_PendingResizeEvent));
        QCoreApplication::processEvents();
        QVERIFY2(window->width() <= widthBefore, qPrintable(QString::number(window->width())));
        const int screenWidth = window->screen()->availableGeometry().width();
        QVERIFY2(window->minimumSizeHint().width() <= screenWidth,
                 qPrintable(QString::number(window->minimumSizeHint().width())));
        QVERIFY(window->minimumWidth() <= screenWidth);
    }

    void legendBesideTheDataWithWholeNamesOnHover() {
        // An earlier flight that differs from the current one in every input, to the last digit.
        SetField(Field::kVolume, QStringLiteral("0.0250000000000001"));
        SetField(Field::kGasLoss, QStringLiteral("0.00138000000000001"));
        SetField(Field::kProbeMass, QStringLiteral("20.0000000000001"));
        SetField(Field::kEnvelopeMass, QStringLiteral("7.00000000000001"));
        SetField(Field::kSpeedPerGram, QStringLiteral("0.250000000000001"));
        SetField(Field::kHorizontalSpeed, QStringLiteral("2.00000000000001"));
        EnterDataAndStart();
        Ticks(20);
        korvella::support::SetLaunchTexts(*form, korvella::support::DefaultLaunchTexts());
        Click(Command::kEnterData);
        Click(Command::kStart);
        Ticks(20);
        PlotWindow* const window = OpenPlot();
        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(plot->graphCount(), 2);
        const auto& history = form->runControl().history();
        const QString whole =
            korvella::EarlierFlightName(history.earlier().back(), history.current().inputs);
        QVERIFY(whole.startsWith(QStringLiteral("Объём шара 0.0250000000000001, ")));

        // Shown elided, within its share of the legend.
        QCPGraph* const earlier = plot->graph(0);
        QVERIFY2(earlier->name() != whole, qPrintable(earlier->name()));
        QVERIFY(earlier->name().endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(plot->legend->font()).horizontalAdvance(earlier->name()) <
                plot->width() / 2);

        // Out of the axis rect, so that it covers no curve.
        plot->replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(!plot->axisRect()->insetLayout()->elements(false).contains(plot->legend));
        QVERIFY(plot->legend->visible());
        QCPAbstractLegendItem* const item = plot->legend->itemWithPlottable(earlier);
        QVERIFY(item != nullptr);
        QVERIFY(!item->rect().isEmpty());
        QVERIFY(!item->rect().intersects(plot->axisRect()->rect()));
        QVERIFY(plot->viewport().contains(item->rect()));

        // Hovering the entry shows its whole name.
        const QPoint at = item->rect().center();
        QHelpEvent hover(QEvent::ToolTip, at, plot->mapToGlobal(at));
        QCoreApplication::sendEvent(plot, &hover);
        QTRY_COMPARE(QToolTip::text(), whole);
        QToolTip::hideText();
    }

    void savesEachFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("png") << "plot.png" << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("svg") << "plot.svg" << QByteArray("<?xml");
        QTest::newRow("pdf") << "plot.pdf" << QByteArray("%PDF-");
        QTest::newRow("upper-case extension") << "PLOT.PDF" << QByteArray("%PDF-");
    }
    void savesEachFormat() {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        EnterDataAndStart();
        Ticks(100);
        PlotWindow* const window = OpenPlot();
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QCOMPARE(window->SaveTo(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > 1000);
        QVERIFY2(bytes.startsWith(magic), bytes.left(16).constData());
        if (name.endsWith(QLatin1String(".svg"))) QVERIFY(bytes.contains("<svg"));
        // Saving neither stops nor changes the flight.
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        QCOMPARE(form->runControl().history().current().record.seconds().size(), 100u);
    }

    // On screen a font of the plot is so many pixels tall in a plot so many pixels wide; an SVG
    // must say the same in its own units, and be as many pixels wide as the plot.
    void svgKeepsTheScreensSizes() {
        EnterDataAndStart();
        Ticks(100);
        PlotWindow* const window = OpenPlot();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plot.svg"));
        QCOMPARE(window->SaveTo(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();

        QXmlStreamReader reader(svg);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QStringLiteral("svg"));
        const QCustomPlot* const plot = Plot(window);
        QCOMPARE(reader.attributes().value(QStringLiteral("width")).toString(),
                 QString::number(plot->width()));
        QCOMPARE(reader.attributes().value(QStringLiteral("height")).toString(),
                 QString::number(plot->height()));

        const int screenPixels = QFontInfo(plot->xAxis->labelFont()).pixelSize();
        QVERIFY(screenPixels > 0);
        static const QRegularExpression kFontSize(QStringLiteral(R"re(font-size="([0-9.]+)")re"));
        int sizes = 0;
        for (auto it = kFontSize.globalMatch(QString::fromUtf8(svg)); it.hasNext();) {
            const double size = it.next().captured(1).toDouble();
            QVERIFY2(std::abs(size - screenPixels) < 0.5, qPrintable(QString::number(size)));
            ++sizes;
        }
        QVERIFY(sizes > 0);
    }

    // A PDF page has as many points as the plot has pixels, and its text as many points as the
    // screen's text has pixels.
    void pdfKeepsTheScreensSizes() {
        EnterDataAndStart();
        Ticks(100);
        PlotWindow* const window = OpenPlot();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plot.pdf"));
        QCOMPARE(window->SaveTo(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        const QCustomPlot* const plot = Plot(window);
        static const QRegularExpression kMediaBox(
            QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"));
        const QRegularExpressionMatch box = kMediaBox.match(QString::fromLatin1(pdf));
        QVERIFY(box.hasMatch());
        QCOMPARE(box.captured(1).toDouble(), static_cast<double>(plot->width()));
        QCOMPARE(box.captured(2).toDouble(), static_cast<double>(plot->height()));

        // Each text run: its font size, scaled by the matrices in force (page units to points,
        // then the drawing's own scale).
        const int screenPixels = QFontInfo(plot->xAxis->labelFont()).pixelSize();
        // A matrix scales lengths by the root of its determinant, whether or not it rotates.
        static const QRegularExpression kToken(QStringLiteral(
            R"(([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) [-0-9.]+ [-0-9.]+ cm|\bq\b|\bQ\b|/F\d+ ([0-9.]+) Tf)"));
        int runs = 0;
        for (const QByteArray& stream : PdfStreams(pdf)) {
            QList<double> scales{1.0};
            for (auto it = kToken.globalMatch(QString::fromLatin1(stream)); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (m.captured(0) == QLatin1String("q")) {
                    scales.append(scales.back());
                } else if (m.captured(0) == QLatin1String("Q")) {
                    if (scales.size() > 1) scales.removeLast();
                } else if (!m.captured(1).isEmpty()) {
                    const auto at = [&m](int i) { return m.captured(i).toDouble(); };
                    scales.back() *= std::sqrt(std::abs(at(1) * at(4) - at(2) * at(3)));
                } else {
                    const double points = m.captured(5).toDouble() * scales.back();
                    QVERIFY2(std::abs(points - screenPixels) < 0.5,
                             qPrintable(QString::number(points)));
                    ++runs;
                }
            }
        }
        QVERIFY(runs > 0);
    }

    void refusesWhatItCannotWrite_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown extension") << "plot.txt";
        QTest::newRow("a folder's name") << "folder.png";
        QTest::newRow("inside a missing folder") << "missing/plot.png";
    }
    void refusesWhatItCannotWrite() {
        QFETCH(QString, name);
        PlotWindow* const window = OpenPlot();
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
        const QString path = dir.filePath(name);
        QVERIFY(!window->SaveTo(path).isEmpty());
        QVERIFY(!QFileInfo(path).isFile());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.png"))).isDir());
    }

    // The read-out names the second under the cursor and, for each drawn flight that had not
    // ended by then, its value there; three flights of 60, 10 and 25 seconds, the current one
    // the 25-second one.
    void readoutShowsTheSecondAndEveryFlightStillFlying_data() {
        QTest::addColumn<bool>("byDistance");
        QTest::addColumn<double>("at");  // a second, moved a little off it
        QTest::addColumn<int>("second");
        QTest::addColumn<QList<int>>("flights");  // the flights named, in order
        const auto row = [](const char* name, bool byDistance, double at, int second,
                            QList<int> flights) {
            QTest::newRow(name) << byDistance << at << second << flights;
        };
        row("launch", false, 0.2, 0, {3, 2, 1});
        row("everyFlightStillFlying", false, 7.3, 7, {3, 2, 1});
        row("roundsToTheNearestSecond", false, 7.7, 8, {3, 2, 1});
        row("theShortFlightHasEnded", false, 18.2, 18, {3, 1});
        row("theCurrentFlightHasEnded", false, 41.3, 41, {1});
        row("theLongestFlightsEnd", false, 59.9, 60, {1});
        row("byDistanceOnTheCurrentFlight", true, 12.3, 12, {3, 1});
        row("byDistanceAtTheCurrentFlightsEnd", true, 25.0, 25, {3, 1});
    }
    void readoutShowsTheSecondAndEveryFlightStillFlying() {
        QFETCH(bool, byDistance);
        QFETCH(double, at);
        QFETCH(int, second);
        QFETCH(QList<int>, flights);
        SetField(Field::kTickDuration, QStringLiteral("0"));
        SetField(Field::kGasLoss, QStringLiteral("0.003"));
        FlyFlight(60);
        SetField(Field::kGasLoss, korvella::support::DefaultTextOf(Field::kGasLoss));
        FlyFlight(10);
        SetField(Field::kProbeMass, QStringLiteral("25"));
        FlyFlight(25);
        PlotWindow* const window = OpenPlot();
        if (byDistance) window->SetAxis(korvella::PlotAxis::kDistance);
        QTRY_COMPARE(Plot(window)->plottableCount(), 3);
        const korvella::FlightRun& current = History().current();
        // On a distance axis, the point a little way past the current flight's place then.
        double key = at;
        if (byDistance) {
            const int whole = static_cast<int>(at);
            const double from = SampleAt(current, whole).distance_m;
            key = from +
                  (at - whole) *
                      (SampleAt(current, whole + 1 <= 25 ? whole + 1 : whole).distance_m - from);
        }
        const double pointer = MoveTo(window, key);
        QTRY_COMPARE(window->readoutSecond().value_or(-1), second);

        QStringList expected{QStringLiteral("%1 с").arg(second)};
        if (byDistance) expected = DistanceReadout(pointer, flights);
        for (const int number : flights) {
            const korvella::FlightRun* run = &current;
            for (const korvella::FlightRun& then : History().earlier()) {
                if (then.number == number) run = &then;
            }
            const QString name = run == &current
                                     ? QStringLiteral("Текущий полёт")
                                     : korvella::EarlierFlightName(*run, current.inputs);
            if (byDistance) break;
            expected << name + QStringLiteral(": ") +
                            korvella::ReadableMeasure(SampleAt(*run, second).altitude_m,
                                                      QStringLiteral("м"),
                                                      korvella::NumberFormat{});
        }
        QCOMPARE(window->readoutText().split(u'\n'), expected);

        // Shift+arrows move it a second at a time; leaving the plot hides it.
        QTest::keyClick(Plot(window), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(window->readoutSecond(), std::optional<int>(std::max(second - 1, 0)));
        QTest::keyClick(Plot(window), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(Plot(window), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(window->readoutSecond(),
                 std::optional<int>(std::min(std::max(second - 1, 0) + 2, 60)));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(Plot(window), &leave);
        QCOMPARE(window->readoutSecond(), std::nullopt);
        QVERIFY(window->readoutText().isEmpty());
    }

    // On the distance axis each drawn flight is read at the pointer's own distance, at its own
    // second, whether the current flight is shorter or longer than the earlier one, and a flight
    // that never came that far is not read at all.
    void readoutOverDistanceReadsEachFlightAtThePointer_data() {
        QTest::addColumn<int>("earlierSeconds");
        QTest::addColumn<int>("currentSeconds");
        QTest::addColumn<int>("atSecondOfTheLonger");  // where the pointer rests
        QTest::addColumn<QList<int>>("flights");       // the flights read, in order
        QTest::newRow("currentShorterPointerBeyondIt") << 600 << 20 << 300 << QList<int>{1};
        QTest::newRow("currentShorterPointerOnBoth") << 600 << 20 << 7 << QList<int>{2, 1};
        QTest::newRow("currentLongerPointerBeyondTheEarlier") << 20 << 600 << 300 << QList<int>{2};
        QTest::newRow("currentLongerPointerOnBoth") << 20 << 600 << 7 << QList<int>{2, 1};
    }
    void readoutOverDistanceReadsEachFlightAtThePointer() {
        QFETCH(int, earlierSeconds);
        QFETCH(int, currentSeconds);
        QFETCH(int, atSecondOfTheLonger);
        QFETCH(QList<int>, flights);
        SetField(Field::kTickDuration, QStringLiteral("0"));
        // The earlier flight drifts twice as fast, so that one distance is two different seconds.
        SetField(Field::kHorizontalSpeed, QStringLiteral("4"));
        FlyFlight(earlierSeconds);
        SetField(Field::kHorizontalSpeed,
                 korvella::support::DefaultTextOf(Field::kHorizontalSpeed));
        FlyFlight(currentSeconds);
        PlotWindow* const window = OpenPlot();
        window->SetAxis(korvella::PlotAxis::kDistance);
        QTRY_COMPARE(Plot(window)->plottableCount(), 2);
        const korvella::FlightRun& longer =
            earlierSeconds > currentSeconds ? History().earlier().back() : History().current();
        const double key = SampleAt(longer, atSecondOfTheLonger).distance_m + 0.3;
        window->ShowReadoutAtKey(key);
        QVERIFY(window->readoutSecond().has_value());
        QCOMPARE(window->readoutText().split(u'\n'), DistanceReadout(key, flights));
        // The line stands at the pointer, not where some flight was at some second.
        QCPItemStraightLine* line = nullptr;
        for (int i = 0; i < Plot(window)->itemCount(); ++i) {
            if (auto* const straight = qobject_cast<QCPItemStraightLine*>(Plot(window)->item(i))) {
                line = straight;
            }
        }
        QVERIFY(line != nullptr && line->visible());
        QCOMPARE(line->point1->coords().x(), key);

        // By the mouse, at the pixel nearest to the same place.
        const double pointer = MoveTo(window, key);
        QCOMPARE(window->readoutText().split(u'\n'), DistanceReadout(pointer, flights));
    }

    // A new flight shows itself whole, whatever the last flight's zoom; a zoom made since it
    // began stays.
    void aNewFlightShowsItselfWhole() {
        EnterDataAndStart();
        Ticks(100);
        PlotWindow* const window = OpenPlot();
        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(CurrentPoints(Current(window)), 101);
        for (int i = 0; i < 8; ++i) QTest::keyClick(plot, Qt::Key_Plus);
        QTest::keyClick(plot, Qt::Key_Up);
        QVERIFY(!window->followsFlight());

        // Lighter, it climbs far above the zoomed view.
        SetField(Field::kProbeMass, QStringLiteral("5"));
        Click(Command::kEnterData);
        Click(Command::kStart);
        Ticks(300);
        QTRY_COMPARE(CurrentPoints(Current(window)), 301);
        QVERIFY(window->followsFlight());
        for (const korvella::FlightSample& s : History().current().record.seconds()) {
            QVERIFY(plot->xAxis->range().contains(s.time_s));
            QVERIFY(plot->yAxis->range().contains(s.altitude_m));
        }

        // Zoomed after it began, it stays zoomed as it grows.
        QTest::keyClick(plot, Qt::Key_Plus);
        const QCPRange zoomed = plot->xAxis->range();
        Ticks(100);
        QTRY_COMPARE(CurrentPoints(Current(window)), 401);
        QVERIFY(!window->followsFlight());
        QCOMPARE(plot->xAxis->range(), zoomed);
    }

    // Once a quantity or axis is chosen the selector keeps the focus, yet the plot's keys act on
    // the plot while the selector's list is closed: the selector keeps its choice.
    void thePlotsKeysActOnThePlotAfterAChoice_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("key");
        for (const char* selector : {"Quantity", "Axis"}) {
            const std::pair<const char*, Qt::Key> keys[] = {
                {"Home", Qt::Key_Home},  {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},
                {"Left", Qt::Key_Left},  {"Right", Qt::Key_Right}, {"Plus", Qt::Key_Plus},
                {"Minus", Qt::Key_Minus}};
            for (const auto& [name, key] : keys) {
                QTest::addRow("%s %s", selector, name) << QString::fromLatin1(selector) << int(key);
            }
        }
    }
    void thePlotsKeysActOnThePlotAfterAChoice() {
        QFETCH(QString, selector);
        QFETCH(int, key);
        EnterDataAndStart();
        Ticks(100);
        PlotWindow* const window = OpenPlot();
        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(CurrentPoints(Current(window)), 101);
        auto* const combo = window->findChild<QComboBox*>(selector);
        QVERIFY(combo != nullptr);
        // Chosen with the keyboard: the list opened, an entry picked, the list closed.
        combo->setFocus();
        combo->setCurrentIndex(1);
        combo->setCurrentIndex(0);
        QTRY_COMPARE(CurrentPoints(Current(window)), 101);
        QVERIFY(combo->hasFocus() || QApplication::focusWidget() == combo);
        if (key == Qt::Key_Home) QTest::keyClick(combo, Qt::Key_Plus);
        const QCPRange x = plot->xAxis->range();
        const QCPRange y = plot->yAxis->range();
        QTest::keyClick(combo, static_cast<Qt::Key>(key));
        QCOMPARE(combo->currentIndex(), 0);
        if (key == Qt::Key_Home) {
            QVERIFY(window->followsFlight());
        } else {
            QVERIFY(!window->followsFlight());
        }
        QVERIFY(plot->xAxis->range() != x || plot->yAxis->range() != y);
    }

    // Once zoomed, the view stays put while the flight grows; Home shows all of it again and
    // follows it from then on.
    void aZoomStaysWhileTheFlightGrowsUntilHome_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("plusKey") << 0;
        QTest::newRow("wheel") << 1;
        QTest::newRow("arrowKey") << 2;
    }
    void aZoomStaysWhileTheFlightGrowsUntilHome() {
        QFETCH(int, how);
        EnterDataAndStart();
        Ticks(100);
        PlotWindow* const window = OpenPlot();
        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(CurrentPoints(Current(window)), 101);
        QVERIFY(window->followsFlight());
        const QCPRange wholeX = plot->xAxis->range();
        if (how == 0) {
            QTest::keyClick(plot, Qt::Key_Plus);
        } else if (how == 1) {
            const QPointF at = plot->axisRect()->center();
            QWheelEvent wheel(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(plot, &wheel);
        } else {
            QTest::keyClick(plot, Qt::Key_Right);
        }
        QVERIFY(!window->followsFlight());
        const QCPRange zoomedX = plot->xAxis->range();
        const QCPRange zoomedY = plot->yAxis->range();
        QVERIFY(zoomedX != wholeX);
        if (how != 2) QVERIFY(zoomedX.size() < wholeX.size());

        Ticks(400);
        QTRY_COMPARE(CurrentPoints(Current(window)), 501);
        QCOMPARE(plot->xAxis->range(), zoomedX);
        QCOMPARE(plot->yAxis->range(), zoomedY);

        QTest::keyClick(plot, Qt::Key_Home);
        QVERIFY(window->followsFlight());
        const auto seconds = History().current().record.seconds();
        QVERIFY(plot->xAxis->range().contains(0));
        QVERIFY(plot->xAxis->range().contains(500));
        for (const korvella::FlightSample& s : seconds) {
            QVERIFY(plot->yAxis->range().contains(s.altitude_m));
        }
        Ticks(100);
        QTRY_VERIFY(plot->xAxis->range().contains(600));
    }

    // The current flight's peak and landing, and each earlier flight's peak, are marked
    // whatever the quantity, with the figures of the summary.
    void peakAndLandingAreMarked() {
        SetField(Field::kTickDuration, QStringLiteral("0"));
        SetField(Field::kGasLoss, QStringLiteral("0.003"));
        FlyFlight(300);
        SetField(Field::kGasLoss, korvella::support::DefaultTextOf(Field::kGasLoss));
        Click(Command::kEnterData);
        Click(Command::kStart);
        FlyUpTo(32767);
        const korvella::FlightRun& run = History().current();
        const korvella::FlightSummary summary =
            korvella::Summarize(run.record.launch(), run.record.seconds());
        QVERIFY(summary.landing_time_s.has_value());
        PlotWindow* const window = OpenPlot();
        window->SetQuantity(3);  // volume: the markers sit on its curve at those seconds
        QTRY_COMPARE(Plot(window)->yAxis->label(), QStringLiteral("Объём, л"));
        auto* const peakLabel = window->findChild<QCPItemText*>(QStringLiteral("PeakLabel"));
        auto* const landingLabel = window->findChild<QCPItemText*>(QStringLiteral("LandingLabel"));
        QVERIFY(peakLabel != nullptr && landingLabel != nullptr);
        QCOMPARE(peakLabel->text(),
                 QStringLiteral("наибольшая высота %1 на %2 с")
                     .arg(korvella::ReadableMeasure(summary.peak_altitude_m, QStringLiteral("м"),
                                                    korvella::NumberFormat{}))
                     .arg(summary.peak_time_s));
        QCOMPARE(landingLabel->text(), QStringLiteral("приземление на %1 с, %2")
                                           .arg(*summary.landing_time_s)
                                           .arg(korvella::ReadableMeasure(
                                               *summary.landing_distance_m, QStringLiteral("м"),
                                               korvella::NumberFormat{})));
        QVERIFY(peakLabel->visible() && landingLabel->visible());
        const auto tracerAt = [window](QCPItemText* label) {
            return window->findChild<QCPItemTracer*>(
                label == window->findChild<QCPItemText*>(QStringLiteral("PeakLabel"))
                    ? QStringLiteral("PeakMarker")
                    : QStringLiteral("LandingMarker"));
        };
        QCOMPARE(tracerAt(peakLabel)->position->coords(),
                 QPointF(summary.peak_time_s, SampleAt(run, summary.peak_time_s).volume_l));
        QCOMPARE(tracerAt(landingLabel)->position->coords(),
                 QPointF(*summary.landing_time_s, SampleAt(run, *summary.landing_time_s).volume_l));
        // The earlier flight's peak, in its own colour.
        const korvella::FlightRun& then = History().earlier().back();
        const korvella::FlightSummary thenSummary =
            korvella::Summarize(then.record.launch(), then.record.seconds());
        int earlierPeaks = 0;
        for (QCPItemTracer* const tracer : window->findChildren<QCPItemTracer*>()) {
            if (!tracer->visible() || tracer == tracerAt(peakLabel) ||
                tracer == tracerAt(landingLabel)) {
                continue;
            }
            ++earlierPeaks;
            QCOMPARE(
                tracer->position->coords(),
                QPointF(thenSummary.peak_time_s, SampleAt(then, thenSummary.peak_time_s).volume_l));
            QCOMPARE(tracer->brush().color(), Plot(window)->plottable(0)->pen().color());
        }
        QCOMPARE(earlierPeaks, 1);

        // Against distance the peak stands where the balloon was then: the path from the side.
        window->SetAxis(korvella::PlotAxis::kDistance);
        QTRY_COMPARE(Plot(window)->xAxis->label(), QStringLiteral("Расстояние, м"));
        QCOMPARE(tracerAt(peakLabel)->position->coords(),
                 QPointF(SampleAt(run, summary.peak_time_s).distance_m,
                         SampleAt(run, summary.peak_time_s).volume_l));
    }

    // The markers' labels stand whole inside the plot and apart, whatever the view, and the
    // read-out's label covers neither them nor the markers.
    void markerLabelsStayInsideAndClear_data() {
        QTest::addColumn<double>("peakAt");  // where the peak lies across the view, 0 to 1
        QTest::addColumn<bool>("readoutAtThePeak");
        QTest::newRow("wholeFlight") << -1.0 << false;
        QTest::newRow("wholeFlightReadoutAtThePeak") << -1.0 << true;
        QTest::newRow("peakAtTheLeftEdge") << 0.01 << false;
        QTest::newRow("peakAtTheRightEdge") << 0.99 << true;
    }
    void markerLabelsStayInsideAndClear() {
        QFETCH(double, peakAt);
        QFETCH(bool, readoutAtThePeak);
        SetField(Field::kTickDuration, QStringLiteral("0"));
        SetField(Field::kGasLoss, QStringLiteral("0.003"));
        FlyFlight(2500);  // lands at about 1900 s
        PlotWindow* const window = OpenPlot();
        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(CurrentPoints(Current(window)), 2501);
        const korvella::FlightRun& run = History().current();
        const korvella::FlightSummary summary =
            korvella::Summarize(run.record.launch(), run.record.seconds());
        QVERIFY(summary.landing_time_s.has_value());
        if (peakAt >= 0) {
            const double span = 600;
            plot->xAxis->setRange(summary.peak_time_s - peakAt * span,
                                  summary.peak_time_s + (1 - peakAt) * span);
        }
        plot->replot(QCustomPlot::rpImmediateRefresh);
        if (readoutAtThePeak) window->ShowReadoutAtSecond(summary.peak_time_s);
        const auto rectOf = [](const QCPItemText* label) {
            return QRectF(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition())
                .normalized();
        };
        const QRectF area = plot->axisRect()->rect();
        QList<QRectF> marks;
        for (const char* name : {"PeakLabel", "LandingLabel"}) {
            const auto* const label = window->findChild<QCPItemText*>(QLatin1String(name));
            // A marker out of view is clipped away with its label.
            if (!label->visible() ||
                !area.contains(label->position->parentAnchor()->pixelPosition())) {
                continue;
            }
            const QRectF rect = rectOf(label);
            QVERIFY2(area.contains(rect),
                     qPrintable(QStringLiteral("%1 %2 in %3")
                                    .arg(QLatin1String(name), korvella::support::Describe(rect),
                                         korvella::support::Describe(area))));
            for (const QRectF& other : marks) QVERIFY(!other.intersects(rect));
            marks.append(rect);
        }
        QVERIFY(!marks.isEmpty());
        if (!readoutAtThePeak) return;
        for (const char* name : {"PeakMarker", "LandingMarker"}) {
            const auto* const marker = window->findChild<QCPItemTracer*>(QLatin1String(name));
            if (!marker->visible()) continue;
            const QPointF at = marker->position->pixelPosition();
            marks.append(QRectF(at.x() - 4, at.y() - 4, 8, 8));
        }
        QCPItemText* readout = nullptr;
        for (int i = 0; i < plot->itemCount(); ++i) {
            auto* const text = qobject_cast<QCPItemText*>(plot->item(i));
            if (text != nullptr && text->layer()->name() == QLatin1String("readout")) {
                readout = text;
            }
        }
        QVERIFY(readout != nullptr && readout->visible());
        for (const QRectF& rect : marks) {
            QVERIFY2(!rect.intersects(rectOf(readout)),
                     qPrintable(korvella::support::Describe(rect) + u' ' +
                                korvella::support::Describe(rectOf(readout))));
        }
    }

    // Opened before the first flight the plot has its full size at once, as it keeps after it.
    void thePlotHasItsFullSizeBeforeTheFirstFlight() {
        PlotWindow* const window = OpenPlot();
        QCustomPlot* const plot = Plot(window);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        const QRect before = plot->axisRect()->rect();
        QVERIFY2(before.width() > plot->width() * 3 / 4,
                 qPrintable(korvella::support::Describe(before)));
        EnterDataAndStart();
        Ticks(10);
        QTRY_COMPARE(CurrentPoints(Current(window)), 11);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(std::abs(plot->axisRect()->rect().width() - before.width()) < 40);
    }

    // Zoom stops where the tick labels can still differ: a second of time, and a span the
    // labels' six digits tell apart on the other axes.
    void zoomStopsWhereTickLabelsStillDiffer_data() {
        QTest::addColumn<bool>("byDistance");
        QTest::newRow("time") << false;
        QTest::newRow("distance") << true;
    }
    void zoomStopsWhereTickLabelsStillDiffer() {
        QFETCH(bool, byDistance);
        EnterDataAndStart();
        Ticks(3000);
        PlotWindow* const window = OpenPlot();
        if (byDistance) window->SetAxis(korvella::PlotAxis::kDistance);
        QCustomPlot* const plot = Plot(window);
        QTRY_COMPARE(plot->xAxis->label(),
                     byDistance ? QStringLiteral("Расстояние, м") : QStringLiteral("Время, с"));
        for (int i = 0; i < 200; ++i) window->ZoomBy(0.5);
        // A rubber band narrower still is held at the same floor.
        plot->xAxis->setRange(1500, 1500 + 1e-9);
        plot->yAxis->setRange(300, 300 + 1e-12);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY2(plot->xAxis->range().size() >= 1 - 1e-9,
                 qPrintable(QString::number(plot->xAxis->range().size())));
        QVERIFY(plot->yAxis->range().size() >= 300 * 1e-4 * (1 - 1e-9));
        for (const QCPAxis* const axisOfPlot : {plot->xAxis, plot->yAxis}) {
            const QVector<QString> shown = axisOfPlot->tickVectorLabels();
            QStringList labels(shown.begin(), shown.end());
            const qsizetype ticks = labels.size();
            labels.removeDuplicates();
            QVERIFY2(labels.size() == ticks && ticks > 1, qPrintable(labels.join(u' ')));
        }
    }

    // A balloon that never rose has no peak and no landing to mark, as the summary says; the
    // core summary would land it at its first second.
    void aBalloonThatNeverRoseIsNotMarked() {
        SetField(Field::kProbeMass, QStringLiteral("1000"));
        EnterDataAndStart();
        Ticks(5);
        PlotWindow* const window = OpenPlot();
        QTRY_COMPARE(CurrentPoints(Current(window)), 6);
        const korvella::FlightRun& run = History().current();
        QVERIFY(korvella::Summarize(run.record.launch(), run.record.seconds())
                    .landing_time_s.has_value());
        QVERIFY(Summary(window).startsWith(QStringLiteral("Шар не поднялся.\n")));
        for (const char* name : {"PeakMarker", "LandingMarker"}) {
            auto* const marker = window->findChild<QCPItemTracer*>(QLatin1String(name));
            QVERIFY(marker != nullptr);
            QVERIFY2(!marker->visible(), name);
        }
        for (const char* name : {"PeakLabel", "LandingLabel"}) {
            QVERIFY2(!window->findChild<QCPItemText*>(QLatin1String(name))->visible(), name);
        }
        // Nor is it marked as an earlier flight.
        SetField(Field::kProbeMass, korvella::support::DefaultTextOf(Field::kProbeMass));
        FlyFlight(5);
        QTRY_COMPARE(Plot(window)->graphCount(), 2);
        QTRY_VERIFY(window->findChild<QCPItemTracer*>(QStringLiteral("PeakMarker"))->visible());
        int visible = 0;
        for (QCPItemTracer* const tracer : window->findChildren<QCPItemTracer*>()) {
            if (tracer->visible()) ++visible;
        }
        QCOMPARE(visible, 1);  // the current flight's peak alone
    }

    // «Часть значений лежит за пределами графика.» is said of the current flight only when its
    // own values leave the plot, whatever an earlier flight drawn beside it did.
    void theOffPlotNoteIsSaidOfItsOwnFlight_data() {
        QTest::addColumn<QString>("earlierSpeed");
        QTest::addColumn<QString>("currentSpeed");
        QTest::addColumn<bool>("said");
        QTest::newRow("onlyTheEarlierFlightOff") << "1e300"
                                                 << "2" << false;
        QTest::newRow("onlyTheCurrentFlightOff") << "2"
                                                 << "1e300" << true;
        QTest::newRow("both") << "1e300"
                              << "1e300" << true;
        QTest::newRow("neither") << "2"
                                 << "2" << false;
    }
    void theOffPlotNoteIsSaidOfItsOwnFlight() {
        QFETCH(QString, earlierSpeed);
        QFETCH(QString, currentSpeed);
        QFETCH(bool, said);
        SetField(Field::kTickDuration, QStringLiteral("0"));
        SetField(Field::kHorizontalSpeed, earlierSpeed);
        FlyFlight(20);
        SetField(Field::kHorizontalSpeed, currentSpeed);
        FlyFlight(20);
        PlotWindow* const window = OpenPlot();
        window->SetQuantity(7);  // distance
        QTRY_COMPARE(Plot(window)->yAxis->label(), QStringLiteral("Расстояние, м"));
        QTRY_VERIFY(Summary(window).contains(QStringLiteral("Остановлен пользователем.")));
        const QString note = QStringLiteral("Часть значений лежит за пределами графика.");
        QVERIFY2(Summary(window).contains(note) == said, qPrintable(Summary(window)));
        window->SetAxis(korvella::PlotAxis::kDistance);
        QTRY_COMPARE(Plot(window)->xAxis->label(), QStringLiteral("Расстояние, м"));
        QVERIFY2(Summary(window).contains(note) == said, qPrintable(Summary(window)));
    }

    // Against distance, every quantity keeps showable axes and gaps for what it cannot show,
    // and the read-out finds its second whether the distance rises, falls or overflows.
    void distanceAxisWithExtremeFlights_data() {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("rising") << Field::kHorizontalSpeed << "2" << 200;
        QTest::newRow("fallingBackwards") << Field::kHorizontalSpeed << "-30" << 200;
        QTest::newRow("hugeSpeed") << Field::kHorizontalSpeed << "1e300" << 40;
        QTest::newRow("hugeVolume") << Field::kVolume << "1e308" << 0;
    }
    void distanceAxisWithExtremeFlights() {
        QFETCH(Field, field);
        QFETCH(QString, text);
        QFETCH(int, seconds);
        SetField(field, text);
        EnterDataAndStart();
        FlyUpTo(seconds);
        PlotWindow* const window = OpenPlot();
        window->SetAxis(korvella::PlotAxis::kDistance);
        QCustomPlot* const plot = Plot(window);
        const korvella::FlightRun& run = History().current();
        const int flown = static_cast<int>(run.record.seconds().size());
        for (int quantity = 0; quantity < 8; ++quantity) {
            window->SetQuantity(quantity);
            window->Refresh();
            QVERIFY(QCPRange::validRange(plot->xAxis->range()));
            QVERIFY(QCPRange::validRange(plot->yAxis->range()));
            auto* const curve = qobject_cast<QCPCurve*>(plot->plottable(0));
            QVERIFY(curve != nullptr);
            QCOMPARE(curve->dataCount(), flown + 1);
            for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
                if (std::isnan(it->key) || std::isnan(it->value)) continue;
                QVERIFY(plot->xAxis->range().contains(it->key));
                QVERIFY(plot->yAxis->range().contains(it->value));
            }
        }
        // The read-out at each of a few seconds' distance finds that second again.
        for (const int second : {0, flown / 3, flown}) {
            const double d = SampleAt(run, second).distance_m;
            if (!std::isfinite(d)) continue;
            window->ShowReadoutAtKey(d);
            QCOMPARE(window->readoutSecond(), std::optional<int>(second));
        }
        plot->replot(QCustomPlot::rpImmediateRefresh);
    }

    // The CSV holds every drawn flight in long form, the flights from files too; the current
    // flight's lines are flightlog's, after the flight's number and name; a measured flight's
    // are its file's rows, after its key and the legend's name.
    void csvOfTheDrawnFlightsMatchesFlightlog() {
        SetField(Field::kTickDuration, QStringLiteral("0"));
        SetField(Field::kGasLoss, QStringLiteral("0.003"));
        SetField(Field::kProbeMass, QStringLiteral("25"));
        FlyFlight(20);
        SetField(Field::kGasLoss, korvella::support::DefaultTextOf(Field::kGasLoss));
        SetField(Field::kProbeMass, korvella::support::DefaultTextOf(Field::kProbeMass));
        FlyFlight(37);
        PlotWindow* const window = OpenPlot();
        const QTemporaryDir folder;
        const QString measured = folder.filePath(QStringLiteral("трек.csv"));
        {
            QFile file(measured);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("time_s;altitude_m;distance_m\n1;2,5;1\n3;;2\n4;7,25;\n") > 0);
        }
        QCOMPARE(window->AddOverlayFile(measured), QString());
        const QString path = folder.filePath(QStringLiteral("plot.CSV"));
        QCOMPARE(window->SaveTo(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();

        const QByteArray header =
            "flight,label," + QByteArray(korvella::kCsvHeader.data(), korvella::kCsvHeader.size());
        QVERIFY(csv.startsWith(header));
        const auto rowsOf = [](const QByteArray& flightlogCsv) {
            return flightlogCsv.mid(flightlogCsv.indexOf('\n') + 1);
        };
        const QByteArray earlierPrefix = "1,\"Потеря газа 0.003, Масса зонда 25\",";
        const QByteArray filePrefix = "file1,трек.csv,";
        const QByteArray currentPrefix = "2,Текущий полёт,";
        QByteArray earlierRows;
        QByteArray fileRows;
        QByteArray currentRows;
        for (const QByteArray& line : csv.mid(header.size()).split('\n')) {
            if (line.isEmpty()) continue;
            if (line.startsWith(earlierPrefix)) {
                QVERIFY2(fileRows.isEmpty() && currentRows.isEmpty(), line.constData());
                earlierRows += line.mid(earlierPrefix.size()) + '\n';
            } else if (line.startsWith(filePrefix)) {
                QVERIFY2(currentRows.isEmpty(), line.constData());
                fileRows += line.mid(filePrefix.size()) + '\n';
            } else {
                QVERIFY2(line.startsWith(currentPrefix), line.constData());
                currentRows += line.mid(currentPrefix.size()) + '\n';
            }
        }
        QVERIFY(csv.endsWith('\n'));
        QCOMPARE(currentRows, rowsOf(korvella::support::FlightlogOutput(
                                  true, 37, korvella::support::DefaultLaunchTexts())));
        QCOMPARE(earlierRows, rowsOf(korvella::support::FlightlogOutput(
                                  true, 20, {"0.025", "0.003", "25", "7", "0.25", "2"})));
        QCOMPARE(fileRows, QByteArray("1,2.5,,,,,,,1\n3,,,,,,,,2\n4,7.25,,,,,,,\n"));
        QCOMPARE(csv.count('\n'), 1 + 20 + 3 + 37);
    }

    // Flights from files added before the first «Ввод данных» are drawn at once, named in the
    // legend, read out and saved in the plot's CSV; the first flight then joins them.
    void flightsFromFilesAreDrawnBeforeTheFirstSetUp_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("legend");
        QTest::addColumn<int>("points");  // -1: every second of the flight flown
        QTest::newRow("measured") << QStringLiteral("track.csv")
                                  << QByteArray("time_s;altitude_m\n1;5\n2;10,5\n3;3\n4;-1\n")
                                  << QStringLiteral("track.csv") << 4;
        // Flown whole, until the model refuses a step.
        QTest::newRow("flight_file")
            << QStringLiteral("light.korvella")
            << QByteArray(R"({"format": "korvella-flight", "version": 1, "title": "Лёгкий зонд",
                "inputs": {"volume_m3": "0.7", "gas_loss_g_m2_s": "0.00138", "probe_mass_g": "10",
                "envelope_mass_g": "80", "speed_per_gram_m_s_g": "0.065",
                "horizontal_speed_m_s": "2"}})")
            << QStringLiteral("Лёгкий зонд") << -1;
    }
    void flightsFromFilesAreDrawnBeforeTheFirstSetUp() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, legend);
        QFETCH(int, points);
        PlotWindow* const window = OpenPlot();
        QCustomPlot* const plot = Plot(window);
        QCOMPARE(plot->graphCount(), 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        QCOMPARE(window->AddOverlayFile(path), QString());
        QTRY_COMPARE(plot->graphCount(), 1);
        QCOMPARE(plot->graph(0)->name(), legend);
        QVERIFY(plot->legend->visible());
        QVERIFY(plot->legend->hasItemWithPlottable(plot->graph(0)));
        const korvella::FlightRun& run = window->overlays().front().run;
        QCOMPARE(plot->graph(0)->dataCount(),
                 points >= 0 ? points : static_cast<int>(run.record.seconds().size()) + 1);
        // The whole of it in view.
        QVERIFY(plot->xAxis->range().contains(korvella::LengthOf(run)));
        const int second = static_cast<int>(std::lround(MoveTo(window, 2)));
        const double altitude = SampleAt(run, second).altitude_m;
        QVERIFY(plot->yAxis->range().contains(altitude));
        QTRY_COMPARE(window->readoutSecond().value_or(-1), second);
        QCOMPARE(window->readoutText(),
                 QStringLiteral("%1 с\n%2: %3")
                     .arg(second)
                     .arg(legend, korvella::ReadableMeasure(altitude, QStringLiteral("м"), {})));
        const QString saved = dir.filePath(QStringLiteral("plot.csv"));
        QCOMPARE(window->SaveTo(saved), QString());
        const QByteArray csv = korvella::support::FileContents(saved);
        QCOMPARE(csv, QByteArray::fromStdString(korvella::DrawnFlightsCsv(
                          History(), PlotWindow::kEarlierShown, window->overlays())));
        QVERIFY(csv.contains("\nfile1," + legend.toUtf8() + ",2,"));
        if (points >= 0) QVERIFY(csv.contains("\nfile1,track.csv,2,10.5,"));

        EnterDataAndStart();
        Ticks(3);
        QTRY_COMPARE(plot->graphCount(), 2);
        QCOMPARE(plot->graph(0)->name(), legend);
        QCOMPARE(Current(window)->name(), QStringLiteral("Текущий полёт"));
        QCOMPARE(CurrentPoints(Current(window)), 4);
    }

    // The plot window's place, size, quantity and axis, and the last save folder, outlive the
    // windows; the main window's fields still open with their defaults.
    void settingsOutliveTheWindows() {
        PlotWindow* window = OpenPlot();
        window->SetQuantity(4);
        window->SetAxis(korvella::PlotAxis::kDistance);
        window->resize(700, 480);
        const QTemporaryDir folder;
        korvella::RememberSaveFolder(folder.filePath(QStringLiteral("журнал.txt")));
        SetField(Field::kVolume, QStringLiteral("0.5"));
        window->close();
        QTRY_VERIFY(!window->isVisible());
        form.reset();

        form = korvella::support::ShownForm();
        QVERIFY(form);
        QCOMPARE(korvella::support::LineFieldOf(*form, Field::kVolume)->text(),
                 korvella::support::DefaultLaunchTexts().front());
        window = OpenPlot();
        QCOMPARE(window->quantity(), 4);
        QCOMPARE(window->axis(), korvella::PlotAxis::kDistance);
        QCOMPARE(Control<QComboBox>(window, "Axis")->currentText(),
                 QStringLiteral("Расстояние, м"));
        QCOMPARE(window->size(), QSize(700, 480));
        QFileDialog* const dialog = form->OpenSaveLogDialog();
        QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(folder.path()).absolutePath());
        dialog->close();
    }

    void closingTheMainWindowEndsTheProgramWithThePlotOpen() {
        OpenPlot();
        // The program's own event loop, as main runs it: closing Form1 must end it although the
        // plot window is still open. Should it not end, the deadline ends it with another code.
        QGuiApplication::setQuitOnLastWindowClosed(true);
        QTimer::singleShot(0, form.get(), [this] { form->close(); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });
        const int code = QCoreApplication::exec();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QCOMPARE(code, 0);
    }

    void escapeClosesAndCtrlGBringsItBack() {
        PlotWindow* const window = OpenPlot();
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
        form->ShowPlot();
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(form->findChildren<PlotWindow*>().size(), 1);
    }
};

QTEST_MAIN(PlotTest)
#include "plot_test.moc"
