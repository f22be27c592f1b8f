// Flight files in the main window: opened from the menu, the keys, the recent list, the examples
// and a drop, saved through the save dialog, refused with the reason and nothing changed, and the
// flightlog command that reproduces the window's flight. A flight opened from a file is compared
// with the same texts typed into the fields; the copied command, run by sh, with the window's own
// CSV save. Dialogs are waited on by condition, never for a fixed time.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>
#include <memory>

#include "app_settings.h"
#include "flight_csv.h"
#include "flight_file.h"
#include "flight_file_actions.h"
#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "spread_window.h"
#include "translations.h"
#include "window_with_folder.h"

using korvella::Field;
using korvella::FlightFile;
using korvella::FlightFileActions;
using korvella::Form1;
using korvella::RunState;
using korvella::support::ActiveModal;
using korvella::support::Choose;
using korvella::support::Command;
using korvella::support::FileContents;
using korvella::support::WriteFile;

namespace {

// A flight file of these six texts and tick duration.
QByteArray FlightBytes(const QStringList& inputs, const QString& tick) {
    FlightFile flight;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        flight.inputs[static_cast<std::size_t>(i)] = inputs[i].toStdString();
    }
    flight.tickMs = tick.toStdString();
    flight.title = "Тест";
    return QByteArray::fromStdString(korvella::FlightFileBytes(flight));
}

}  // namespace

class FlightFileWindowTest final : public QObject, private korvella::support::WindowWithFolder {
    Q_OBJECT

  private:
    FlightFileActions& Files() { return form->flightFiles(); }

    QStringList LaunchTexts() {
        QStringList texts;
        for (const korvella::LaunchInputField& input : korvella::kLaunchInputFields) {
            texts << Edit(input.field)->text();
        }
        return texts;
    }

    // The CSV the window saves for its current flight.
    QByteArray WindowCsv() {
        const QString path = PathOf(QStringLiteral("window.csv"));
        if (!Save(path)) return {};
        return FileContents(path);
    }

    // Up to `seconds` single steps of the flight as set up, until a limit refuses one; how
    // many were taken.
    int Step(int seconds) {
        int taken = 0;
        while (taken < seconds && form->runControl().OnStep()) ++taken;
        return taken;
    }

    QAction* MenuEntry(QMenu& menu, const QString& objectName) {
        for (QAction* action : menu.actions()) {
            if (action->objectName() == objectName) return action;
            if (action->menu() != nullptr && action->menu()->objectName() == objectName) {
                return action;
            }
        }
        return nullptr;
    }

  private slots:
    void initTestCase() { KeepSettingsApart(); }
    void init() {
        korvella::StoreSetting(korvella::kRecentFlightsKey, QStringList());
        QVERIFY(Open());
    }
    void cleanup() { Close(); }

    // A file opened gives the flight the same texts give when typed and entered.
    void anOpenedFlightIsTheTypedFlight_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<int>("seconds");
        QTest::newRow("defaults") << korvella::support::DefaultLaunchTexts() << 300;
        QTest::newRow("texts as typed")
            << QStringList{"0,05 ", "0.003x", " 35", "9", "3e-1", "-5"} << 120;
        // Refused at once by a limit of the model, in both.
        QTest::newRow("huge") << QStringList{"1e300", "0", "1e400", "7", "0.25", "2"} << 5;
    }
    void anOpenedFlightIsTheTypedFlight() {
        QFETCH(QStringList, inputs);
        QFETCH(int, seconds);
        const QString path = PathOf(QStringLiteral("flight.korvella"));
        QVERIFY(WriteFile(path, FlightBytes(inputs, QStringLiteral("0"))));

        QVERIFY(Files().Open(path));
        QCOMPARE(LaunchTexts(), inputs);
        QCOMPARE(Edit(Field::kTickDuration)->text(), QStringLiteral("0"));
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QCOMPARE(form->runControl().period(), korvella::Milliseconds{0});
        const int flown = Step(seconds);
        const QByteArray opened = WindowCsv();

        korvella::support::SetLaunchTexts(*form, inputs);
        korvella::support::Click(*form, Command::kEnterData);
        QCOMPARE(Step(seconds), flown);
        QCOMPARE(WindowCsv(), opened);
        QCOMPARE(opened.count('\n'), flown + 1);
    }

    // Opens `path`, which must be refused: nothing in the window changes, and a message box
    // names the file and says why, in the window's language (Russian: no translation loaded).
    void RefusedWithItsReason(const QString& path, const QString& reason) {
        Edit(Field::kVolume)->setText(QStringLiteral("0.04"));
        const QStringList before = LaunchTexts();

        QVERIFY(!Files().Open(path));
        QTRY_VERIFY(form->findChild<QMessageBox*>(QStringLiteral("openFlightError")) != nullptr);
        auto* box = form->findChild<QMessageBox*>(QStringLiteral("openFlightError"));
        QVERIFY2(box->informativeText().startsWith(reason), qPrintable(box->informativeText()));
        QVERIFY(box->text().contains(QDir::toNativeSeparators(path)));
        QCOMPARE(LaunchTexts(), before);
        QCOMPARE(form->runControl().state(), RunState::kNotSetUp);
        QVERIFY(Files().RecentFlights().isEmpty());
    }

    // A refused file changes nothing in the window and says why.
    void aBadFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{\n  \"format\": x")
                                  << "не JSON: лишний знак в строке 2, столбце 13";
        QTest::newRow("newer") << QByteArray(R"({"format": "korvella-flight", "version": 7})")
                               << "версия 7 новее той, что читает эта программа (1)";
        QTest::newRow("empty") << QByteArray() << "файл пуст";
        QTest::newRow("blank") << QByteArray(1024 * 1024, ' ')
                               << "в файле нет значения JSON, одни пробелы";
        QTest::newRow("too large")
            << QByteArray(2 * 1024 * 1024, ' ') << "больше 1 МБ (размер в байтах: 2097152)";
        // An input is named by its field's label.
        QTest::newRow("input missing")
            << QByteArray(R"({"format": "korvella-flight", "version": 1, "inputs": {)"
                          R"("volume_m3": 1, "gas_loss_g_m2_s": 1, "envelope_mass_g": 1, )"
                          R"("speed_per_gram_m_s_g": 1, "horizontal_speed_m_s": 1}})")
            << "нет начального данного «Масса зонда, г» (probe_mass_g)";
        QTest::newRow("spread beyond the window")
            << QByteArray(R"({"format": "korvella-flight", "version": 1, "inputs": {)"
                          R"("volume_m3": 1, "gas_loss_g_m2_s": 1, "probe_mass_g": 1, )"
                          R"("envelope_mass_g": 1, "speed_per_gram_m_s_g": 1, )"
                          R"("horizontal_speed_m_s": 1}, "spread": {"n": 2000000, "seed": 1}})")
            << "«n» в «spread» должно быть целым числом от 1 до 1000000";
    }
    void aBadFileChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = PathOf(QStringLiteral("bad.korvella"));
        QVERIFY(WriteFile(path, bytes));
        RefusedWithItsReason(path, reason);
    }

    // What is no regular file is refused at once, though named .korvella: a FIFO nothing
    // writes to would hold the window for good.
    void aFileThatIsNoFileIsRefusedAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "это именованный канал (FIFO), а не обычный файл";
        QTest::newRow("folder") << "folder"
                                << "это папка, а не файл полёта";
        QTest::newRow("device") << "device"
                                << "это устройство, а не обычный файл";
    }
    void aFileThatIsNoFileIsRefusedAtOnce() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path = PathOf(QStringLiteral("thing.korvella"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            path = QStringLiteral("/dev/null");
        }
        RefusedWithItsReason(path, reason);
    }

    // A flight file's spread survives a save while the user leaves the spread window as the file
    // set it, whether or not the window can show it all: at the bounds of N the reader takes,
    // varying nothing, or varying the inputs in an order of its own.
    void theSpreadIsKeptThroughASave_data() {
        QTest::addColumn<QByteArray>("spread");
        QTest::newRow("the fewest flights")
            << QByteArray(R"({"n": 1, "seed": 3, "vary": {"volume_m3": "normal:5%"}})");
        QTest::newRow("the most flights")
            << QByteArray(R"({"n": 1000000, "seed": 3, "vary": {"volume_m3": "normal:5%"}})");
        QTest::newRow("nothing varied") << QByteArray(R"({"n": 40, "seed": 3, "vary": {}})");
        QTest::newRow("no vary") << QByteArray(R"({"n": 40, "seed": 3})");
        QTest::newRow("an order of its own")
            << QByteArray(R"({"n": 40, "seed": 3, "vary": {"probe_mass_g": "uniform:1:2", )"
                          R"("volume_m3": "normal:0.001"}})");
    }
    void theSpreadIsKeptThroughASave() {
        QFETCH(QByteArray, spread);
        const QByteArray written =
            R"({"format": "korvella-flight", "version": 1, "title": "t", "inputs": {)"
            R"("volume_m3": "0.025", "gas_loss_g_m2_s": "0.00138", "probe_mass_g": "20", )"
            R"("envelope_mass_g": "7", "speed_per_gram_m_s_g": "0.25", )"
            R"("horizontal_speed_m_s": "2"}, "tick_ms": "100", "spread": )" +
            spread + "}";
        const korvella::FlightFileRead read =
            korvella::ParseFlightFile(written.toStdString(), "spread.korvella");
        QVERIFY2(read.flight, read.problem.c_str());
        // The file as the window writes it, so that a save that keeps it keeps its bytes.
        const QByteArray bytes = QByteArray::fromStdString(korvella::FlightFileBytes(*read.flight));
        const QString path = PathOf(QStringLiteral("spread.korvella"));
        QVERIFY(WriteFile(path, bytes));
        QVERIFY(Files().Open(path));

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(form->findChild<korvella::SpreadWindow*>() != nullptr);

        const QString saved = PathOf(QStringLiteral("saved.korvella"));
        QFuture<std::optional<QString>> saving = Files().Save(saved);
        saving.waitForFinished();
        QVERIFY(!saving.result());
        QCOMPARE(FileContents(saved), bytes);
    }

    // Every reason a flight file is refused for is worded in the window's language, Russian and
    // English alike, its values put in and an input named by its field's label.
    void everyReasonIsInTheWindowsLanguage_data() {
        QTest::addColumn<int>("fault");
        for (std::size_t i = 0; i < korvella::kFlightFileFaults.size(); ++i) {
            const korvella::ReasonKind& kind = korvella::kFlightFileFaults[i].kind;
            QTest::addRow("%zu %s", i, kind.source) << static_cast<int>(i);
        }
    }
    void everyReasonIsInTheWindowsLanguage() {
        QFETCH(int, fault);
        const korvella::FlightFileFaultRow& row =
            korvella::kFlightFileFaults[static_cast<std::size_t>(fault)];
        // As many values as the kind takes, the highest %N of its texts, but for the label a
        // window puts after them; distinct, the one an input's column where the row says so.
        const auto highest = [](std::string_view text) {
            std::size_t n = 0;
            for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
                    n = std::max(n, static_cast<std::size_t>(text[i + 1] - '0'));
                }
            }
            return n;
        };
        const std::size_t count =
            row.inputValue ? highest(row.kind.english)
                           : std::max(highest(row.kind.english), highest(row.kind.source));
        std::vector<std::string> values;
        for (std::size_t i = 0; i < count; ++i) values.push_back("v" + std::to_string(i + 1));
        if (row.inputValue) values.at(*row.inputValue) = "probe_mass_g";
        korvella::Reason reason = korvella::FlightFileReason(row.fault, {});
        reason.values = values;
        const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        const QRegularExpression placeholder(QStringLiteral("%[1-9]"));

        const QString russian = korvella::FlightFileReasonText(reason);
        QVERIFY2(russian.contains(cyrillic), qPrintable(russian));
        QVERIFY2(!russian.contains(placeholder), qPrintable(russian));

        const auto russianAgain = qScopeGuard([] {
            for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
                QCoreApplication::removeTranslator(translator);
                delete translator;
            }
        });
        const QStringList missing = korvella::InstallTranslations(*qApp, QLocale(QLocale::English));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        const QString english = korvella::FlightFileReasonText(reason);
        QVERIFY2(!english.contains(cyrillic), qPrintable(english));
        QVERIFY2(!english.contains(placeholder), qPrintable(english));
        if (row.inputValue) {
            QVERIFY2(russian.contains(QStringLiteral("«Масса зонда, г» (probe_mass_g)")),
                     qPrintable(russian));
            QVERIFY2(english.contains(QStringLiteral("“Probe mass, g” (probe_mass_g)")),
                     qPrintable(english));
        }
    }

    // Ctrl+O opens the dialog; the file chosen is opened and joins the recent flights. Ctrl+Shift+S
    // saves the fields as they stand, and a file opened and saved unchanged keeps its bytes.
    void theKeysOpenAndSaveThroughTheDialogs() {
        const QString example = QDir(FlightFileActions::ExamplesFolder())
                                    .filePath(QStringLiteral("top-of-atmosphere.korvella"));
        QVERIFY2(QFileInfo::exists(example), qPrintable(example));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));

        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(ActiveModal<QFileDialog>() != nullptr);
        QFileDialog* open = ActiveModal<QFileDialog>();
        QCOMPARE(open->objectName(), QStringLiteral("openFlightDialog"));
        Choose(*open, example);
        QTRY_COMPARE(Edit(Field::kVolume)->text(), QStringLiteral("0.1"));
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QCOMPARE(Files().RecentFlights(), QStringList{example});

        const QString saved = PathOf(QStringLiteral("same"));
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(ActiveModal<QFileDialog>() != nullptr);
        QFileDialog* save = ActiveModal<QFileDialog>();
        QCOMPARE(save->objectName(), QStringLiteral("saveFlightDialog"));
        Choose(*save, saved);
        // The kind chosen gives a name typed without an extension its .korvella.
        QTRY_VERIFY(QFileInfo::exists(saved + QStringLiteral(".korvella")));
        QCOMPARE(FileContents(saved + QStringLiteral(".korvella")), FileContents(example));
        QTRY_COMPARE(Files().RecentFlights().value(0), saved + QStringLiteral(".korvella"));

        // Edited fields are saved as they stand, with the title and note opened.
        Edit(Field::kProbeMass)->setText(QStringLiteral(" 21,5"));
        QFuture<std::optional<QString>> saving = Files().Save(PathOf(QStringLiteral("b.korvella")));
        saving.waitForFinished();
        QVERIFY(!saving.result());
        const korvella::FlightFileRead read =
            korvella::LoadFlightFile(PathOf(QStringLiteral("b.korvella")).toStdString());
        QVERIFY(read.flight);
        QCOMPARE(read.flight->inputs[2], std::string(" 21,5"));
        QCOMPARE(read.flight->title, korvella::LoadFlightFile(example.toStdString()).flight->title);
    }

    // The recent flights: newest first, eight at most, and a file gone since is dropped with a
    // word when chosen.
    void theRecentFlightsKeepTheLastEight() {
        QStringList paths;
        for (int i = 0; i < 10; ++i) {
            paths.prepend(PathOf(QStringLiteral("f%1.korvella").arg(i)));
            QVERIFY(WriteFile(paths.front(),
                              FlightBytes(korvella::support::DefaultLaunchTexts(), "5")));
            QVERIFY(Files().Open(paths.front()));
        }
        QVERIFY(Files().Open(paths[3]));
        QStringList expected = paths.mid(0, 8);
        expected.move(3, 0);
        QCOMPARE(Files().RecentFlights(), expected);

        QFile::remove(expected[1]);
        QMenu menu;
        Files().AddTo(menu);
        QAction* recent = MenuEntry(menu, QStringLiteral("recentFlightsMenu"));
        QVERIFY(recent != nullptr);
        QCOMPARE(recent->menu()->actions().size(), 8);
        recent->menu()->actions().at(1)->trigger();
        QTRY_VERIFY(form->findChild<QMessageBox*>(QStringLiteral("recentFlightMissing")) !=
                    nullptr);
        expected.removeAt(1);
        QCOMPARE(Files().RecentFlights(), expected);
    }

    // Every shipped example is in the menu by its title, and opens.
    void theExamplesAreOffered() {
        QMenu menu;
        Files().AddTo(menu);
        QAction* examples = MenuEntry(menu, QStringLiteral("examplesMenu"));
        QVERIFY(examples != nullptr);
        const QStringList files = QDir(FlightFileActions::ExamplesFolder())
                                      .entryList({QStringLiteral("*.korvella")}, QDir::Files);
        QCOMPARE(files.size(), 8);
        QCOMPARE(examples->menu()->actions().size(), files.size());
        QAction* neverRises = nullptr;
        for (QAction* entry : examples->menu()->actions()) {
            if (entry->text() == QStringLiteral("Не взлетает")) neverRises = entry;
        }
        QVERIFY(neverRises != nullptr);
        QVERIFY(!neverRises->toolTip().isEmpty());
        neverRises->trigger();
        QCOMPARE(Edit(Field::kProbeMass)->text(), QStringLiteral("40"));
        QCOMPARE(form->runControl().state(), RunState::kReady);
    }

    // A flight file dropped on the log, a field or the window opens; other drops are the
    // controls' own.
    void aDroppedFlightFileOpens_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("log") << "log";
        QTest::newRow("field") << "field";
        QTest::newRow("window") << "window";
    }
    void aDroppedFlightFileOpens() {
        QFETCH(QString, target);
        const QString path = PathOf(QStringLiteral("dropped.korvella"));
        QVERIFY(WriteFile(path, FlightBytes({"0.03", "0.001", "22", "8", "0.2", "3"}, "50")));
        QWidget* on = target == QLatin1String("log") ? korvella::support::LogOf(*form)->viewport()
                      : target == QLatin1String("field")
                          ? static_cast<QWidget*>(Edit(Field::kGasLoss))
                          : form.get();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &drop);
        QCOMPARE(LaunchTexts(), (QStringList{"0.03", "0.001", "22", "8", "0.2", "3"}));
        QCOMPARE(form->runControl().period(), korvella::Milliseconds{50});

        // A text file is no flight: the field takes its drop as text, as before.
        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(PathOf(QStringLiteral("notes.txt")))});
        QDragEnterEvent plain(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        plain.setAccepted(false);
        QApplication::sendEvent(form.get(), &plain);
        QVERIFY(!plain.isAccepted());
    }

    // The copied command, run through sh, writes the window's CSV save byte for byte: texts as
    // typed, quoted where a shell would read them otherwise, and the values themselves where a
    // field was edited after the set-up.
    void theCopiedCommandReproducesTheWindowsCsv_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("editedAfter");
        QTest::newRow("defaults") << korvella::support::DefaultLaunchTexts() << 200
                                  << QStringList();
        QTest::newRow("before any set-up")
            << korvella::support::DefaultLaunchTexts() << -1 << QStringList();
        QTest::newRow("shell's own characters")
            << QStringList{"0.03 m3", "0.001;rm", "2'2", "$(x)7", "0.25`", "-2"} << 40
            << QStringList();
        QTest::newRow("dashes and comma")
            << QStringList{"--5", "-x", "0,9", "7", "0.25", "-.5"} << 3 << QStringList();
        QTest::newRow("edited after the set-up") << korvella::support::DefaultLaunchTexts() << 50
                                                 << QStringList{"0.5", "1", "2", "3", "4", "5"};
        QTest::newRow("huge") << QStringList{"1e400", "0", "20", "7", "0.25", "2"} << 2
                              << QStringList();
    }
    void theCopiedCommandReproducesTheWindowsCsv() {
        QFETCH(QStringList, inputs);
        QFETCH(int, seconds);
        QFETCH(QStringList, editedAfter);
        korvella::support::SetLaunchTexts(*form, inputs);
        if (seconds >= 0) {
            korvella::support::Click(*form, Command::kEnterData);
            Step(seconds);
        }
        if (!editedAfter.isEmpty()) korvella::support::SetLaunchTexts(*form, editedAfter);

        QMenu menu;
        Files().AddTo(menu);
        QAction* copy = MenuEntry(menu, QStringLiteral("actionCopyFlightlogCommand"));
        QVERIFY(copy != nullptr);
        copy->trigger();
        const QString command = QGuiApplication::clipboard()->text();
        QVERIFY2(command.startsWith(QStringLiteral("flightlog --csv ")), qPrintable(command));

        QProcess sh;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           QFileInfo(qEnvironmentVariable("FLIGHTLOG")).absolutePath() +
                               QStringLiteral(":/usr/bin:/bin"));
        sh.setProcessEnvironment(environment);
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        QVERIFY(sh.waitForFinished(60000));
        QCOMPARE(sh.exitCode(), 0);
        QCOMPARE(sh.readAllStandardOutput(), WindowCsv());
    }
};

QTEST_MAIN(FlightFileWindowTest)
#include "flight_file_window_test.moc"
