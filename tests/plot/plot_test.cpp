// The flight's plot window as a user meets it through Form1: how it opens and closes, how it
// follows the flight and keeps the earlier ones, what the summary says, and what it saves.
// Seconds are driven one by one through the window's run control with the window's own timer
// silent; the plot's redraws are waited on by their outcome, never for a fixed time.
#include <qcustomplot.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "flight_model.h"
#include "form1.h"
#include "form_controls.h"
#include "plot_window.h"

using korvella::Form1;
using korvella::PlotWindow;
using korvella::RunState;

Q_DECLARE_METATYPE(korvella::LaunchInputs)

class PlotTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;

    template <typename T>
    T* Control(QObject* parent, const char* name) {
        return korvella::support::ControlNamed<T>(*parent, QLatin1String(name));
    }
    void Click(const char* name) { korvella::support::ClickButton(*form, QLatin1String(name)); }
    void SetField(const char* name, const QString& text) {
        Control<QLineEdit>(form.get(), name)->setText(text);
    }

    // Enter data and Start with a period of 0, so that only the test's own ticks add seconds.
    void EnterDataAndStart() {
        SetField("Text2", QStringLiteral("0"));
        Click("Command3");
        Click("Command1");
        QCOMPARE(form->runControl().state(), RunState::kRunning);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) QVERIFY(form->runControl().OnTick());
    }

    PlotWindow* OpenPlot() {
        form->ShowPlot();
        auto* const plot = form->findChild<PlotWindow*>();
        if (plot == nullptr) qFatal("no plot window");
        if (!QTest::qWaitForWindowExposed(plot)) qFatal("plot window not exposed");
        return plot;
    }
    QCustomPlot* Plot(PlotWindow* window) { return Control<QCustomPlot>(window, "Plot"); }
    QString Summary(PlotWindow* window) { return Control<QLabel>(window, "Summary")->text(); }
    // The graph of the current flight is drawn last, on top of the earlier ones.
    QCPGraph* Current(PlotWindow* window) {
        QCustomPlot* const plot = Plot(window);
        return plot->graphCount() > 0 ? plot->graph(plot->graphCount() - 1) : nullptr;
    }
    static int CurrentPoints(QCPGraph* graph) { return graph != nullptr ? graph->dataCount() : -1; }

  private slots:
    void init() {
        form = std::make_unique<Form1>(korvella::NumberFormat{});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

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
        SetField("Text2", QStringLiteral("1"));
        Click("Command3");
        Click("Command1");
        const auto flown = [this] {
            return static_cast<int>(form->runControl().history().current().record.seconds().size());
        };
        QTRY_VERIFY_WITH_TIMEOUT(flown() >= 300, 20000);
        // Drawn while the flight goes on, not only once it stops.
        QTRY_VERIFY(CurrentPoints(Current(window)) > 1);
        QVERIFY(Summary(window).endsWith(QStringLiteral("Полёт идёт.")));
        Click("Command2");
        QTRY_COMPARE(CurrentPoints(Current(window)), flown() + 1);
        QTRY_VERIFY(Summary(window).endsWith(QStringLiteral("Остановлен пользователем.")));
    }

    void enterDataKeepsTheEarlierFlightDimmedAndNamed() {
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        Ticks(30);
        SetField("Text4", QStringLiteral("0.003"));
        Click("Command3");
        Click("Command1");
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
            SetField("Text5", QString::number(flight * 10));
            Click("Command3");
            Click("Command1");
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

    void namesAnEarlierFlightByWhatDiffers_data() {
        QTest::addColumn<korvella::LaunchInputs>("earlier");
        QTest::addColumn<QString>("name");
        const korvella::LaunchInputs base = korvella::kDefaultInputs;
        auto with = [base](auto change) {
            korvella::LaunchInputs inputs = base;
            change(inputs);
            return inputs;
        };
        QTest::newRow("gas loss") << with([](auto& i) { i.gasLoss = 0.003; })
                                  << QStringLiteral("Потеря газа 0.003");
        QTest::newRow("volume and k") << with([](auto& i) {
            i.volume = 0.03;
            i.speedPerGram = 0.5;
        }) << QStringLiteral("Объём шара 0.03, k 0.5");
        QTest::newRow("envelope and Vh0") << with([](auto& i) {
            i.envelopeMass = 7.5;
            i.horizontalSpeed = -1;
        }) << QStringLiteral("Масса оболочки 7.5, Vh0 -1");
        QTest::newRow("full precision") << with([](auto& i) { i.probeMass = 20.000000000000004; })
                                        << QStringLiteral("Масса зонда 20.000000000000004");
        QTest::newRow("huge") << with([](auto& i) { i.volume = 1e308; })
                              << QStringLiteral("Объём шара 1e+308");
        QTest::newRow("same inputs") << base << QStringLiteral("Полёт 4, те же данные");
    }
    void namesAnEarlierFlightByWhatDiffers() {
        QFETCH(korvella::LaunchInputs, earlier);
        QFETCH(QString, name);
        korvella::FlightRun run;
        run.number = 4;
        run.inputs = earlier;
        QCOMPARE(korvella::EarlierFlightName(run, korvella::kDefaultInputs), name);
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
        SetField("Text4", gasLoss);
        SetField("Text5", probeMass);
        SetField("Text6", envelopeMass);
        SetField("Text7", k);
        EnterDataAndStart();
        PlotWindow* const window = OpenPlot();
        for (int i = 0; i < ticks && form->runControl().OnTick(); ++i) {
        }
        if (stopByUser) {
            // Stop once the window has drawn every second: the stop alone must reach the summary.
            QTRY_VERIFY(Summary(window).contains(QStringLiteral("На %1 с:").arg(ticks)));
            Click("Command2");
        }
        QTRY_VERIFY2(Summary(window).endsWith(state), qPrintable(Summary(window)));
    }

    void summaryGivesPeakAndLanding() {
        // A heavy gas loss brings the balloon down within a few hundred seconds.
        SetField("Text4", QStringLiteral("0.003"));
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
