// Lessons in the main window: the panel beside it, locked and hidden inputs, ranges refusing a
// value with a sentence, «Пуск» asking for the predictions, the predictions judged once the
// flight has landed, the student's work saved and reopened without the hidden value, and the
// class's table from a folder of work files. Dialogs are waited on by condition.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "class_table.h"
#include "comparison_table.h"
#include "flight_file.h"
#include "flight_file_actions.h"
#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "lesson_panel.h"
#include "plot_window.h"
#include "spread_window.h"
#include "window_with_folder.h"

using korvella::Field;
using korvella::FlightFile;
using korvella::FlightFileActions;
using korvella::LessonPanel;
using korvella::RunState;
using korvella::support::ActiveModal;
using korvella::support::Choose;
using korvella::support::Command;
using korvella::support::FileContents;
using korvella::support::WriteFile;

class LessonWindowTest final : public QObject, private korvella::support::WindowWithFolder {
    Q_OBJECT

  private:
    FlightFileActions& Files() { return form->flightFiles(); }
    LessonPanel* Panel() { return Files().lessonPanel(); }

    bool OpenExample(const QString& name) {
        return Files().Open(QDir(FlightFileActions::ExamplesFolder()).filePath(name));
    }

    template <typename T>
    T* Named(const QString& name) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(widget); found && found->objectName() == name) {
                if (found->isVisible()) return found;
            }
        }
        return nullptr;
    }

    // Flies the flight set up, second by second, until the lesson's flight has ended, and lets
    // the panel look.
    void FlyToTheEnd() {
        while (form->runControl().OnStep()) {
            if (form->runControl().history().current().record.seconds().size() % 64 == 0) {
                Panel()->Watch();
                if (Panel()->judgementLabel(0)->property("within").isValid()) return;
            }
        }
        Panel()->Watch();
    }

  private slots:
    void initTestCase() { KeepSettingsApart(); }
    void init() { QVERIFY(Open()); }
    void cleanup() { Close(); }

    // The hidden input is flown and shown as «?», not editable, like the locked ones; the panel
    // stands beside the window, which keeps its own place and size.
    void lockedAndHiddenInputs() {
        const QRect before = form->geometry();
        QVERIFY(OpenExample(QStringLiteral("lesson-hidden-gas-loss.korvella")));
        QVERIFY(Panel() != nullptr);
        QTRY_VERIFY(Panel()->isVisible());
        QCOMPARE(form->geometry(), before);
        // Beside it, where the screen leaves room.
        const QRect main = form->frameGeometry();
        QVERIFY(Panel()->x() > main.right() || Panel()->frameGeometry().right() < main.left() ||
                form->screen()->availableGeometry().width() < main.width() + Panel()->width());
        QCOMPARE(Edit(Field::kGasLoss)->text(), QStringLiteral("?"));
        for (const korvella::LaunchInputField& input : korvella::kLaunchInputFields) {
            QVERIFY(Edit(input.field)->isReadOnly());
        }
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QCOMPARE(form->runControl().history().current().inputs.gasLoss, 0.001);
        // Typed into, the read-only field keeps «?».
        QTest::keyClicks(Edit(Field::kGasLoss), QStringLiteral("5"));
        QCOMPARE(Edit(Field::kGasLoss)->text(), QStringLiteral("?"));
        // Nothing the window shows or copies names it.
        QVERIFY(!Edit(Field::kHeader)->text().contains(QStringLiteral("0.001")));
        QVERIFY(Files().CopyCommand().isEmpty());
        Click(Command::kEnterData);
        QCOMPARE(form->runControl().history().current().inputs.gasLoss, 0.001);

        // Nor the plot's comparison of flights, nor a spread around it.
        QVERIFY(form->runControl().OnStep());
        form->ShowPlot();
        auto* plot = form->findChild<korvella::PlotWindow*>();
        QVERIFY(plot != nullptr);
        korvella::ComparisonTable* compared = plot->ShowComparison();
        QCOMPARE(compared->rows().front().fields[1], std::string("?"));
        QVERIFY(!QString::fromStdString(korvella::ComparisonText(compared->rows(), ','))
                     .contains(QStringLiteral("0.001,")));
        compared->close();
        form->ShowSpread();
        QTRY_VERIFY(form->findChild<QMessageBox*>(QStringLiteral("spreadRefusedInLesson")) !=
                    nullptr);
        QVERIFY(form->findChild<korvella::SpreadWindow*>() == nullptr);
    }

    // A value outside its range is refused with a sentence, the edges taken.
    void rangesRefuseAValueOutside_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("low edge") << "18" << true;
        QTest::newRow("high edge") << "22" << true;
        QTest::newRow("inside") << "21" << true;
        QTest::newRow("just above") << "22.0001" << false;
        QTest::newRow("below") << "17.9" << false;
        QTest::newRow("far above") << "1e300" << false;
    }
    void rangesRefuseAValueOutside() {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QVERIFY(OpenExample(QStringLiteral("lesson-probe-mass.korvella")));
        QVERIFY(!Edit(Field::kProbeMass)->isReadOnly());
        QVERIFY(Edit(Field::kVolume)->isReadOnly());
        Edit(Field::kProbeMass)->setText(typed);
        Click(Command::kEnterData);
        const double flown = form->runControl().history().current().inputs.probeMass;
        if (taken) {
            QCOMPARE(flown, korvella::ReadNumber(typed.toStdString()));
            return;
        }
        QCOMPARE(flown, 20.0);
        QMessageBox* refusal = nullptr;
        QTRY_VERIFY((refusal = form->findChild<QMessageBox*>(
                         QStringLiteral("lessonInputRefused"))) != nullptr);
        QVERIFY2(refusal->informativeText().contains(QStringLiteral("от 18 до 22")) ||
                     refusal->text().contains(QStringLiteral("от 18 до 22")),
                 qPrintable(refusal->text() + refusal->informativeText()));
    }

    // «Пуск» without a prediction asks for one; the student may write it, or decline and fly.
    void startAsksForPredictions() {
        QVERIFY(OpenExample(QStringLiteral("lesson-peak-altitude.korvella")));
        Click(Command::kStart);
        QMessageBox* ask = nullptr;
        QTRY_VERIFY((ask = form->findChild<QMessageBox*>(QStringLiteral("askPredictions"))) !=
                    nullptr);
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QTest::mouseClick(ask->findChild<QPushButton*>(QStringLiteral("writePrediction")),
                          Qt::LeftButton);
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QTRY_VERIFY(form->findChild<QMessageBox*>(QStringLiteral("askPredictions")) == nullptr);

        Click(Command::kStart);
        QTRY_VERIFY((ask = form->findChild<QMessageBox*>(QStringLiteral("askPredictions"))) !=
                    nullptr);
        QTest::mouseClick(ask->findChild<QPushButton*>(QStringLiteral("flyWithoutPrediction")),
                          Qt::LeftButton);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        // An answer seen cannot become a prediction.
        QVERIFY(Panel()->predictionField(0)->isReadOnly());
    }

    // Once the flight has landed each prediction stands beside the model's answer, judged with
    // the tolerance's edge included: 10% of 362.0957… m is 36.2096 m.
    void predictionsJudgedAtTheEdges_data() {
        QTest::addColumn<QString>("prediction");
        QTest::addColumn<bool>("within");
        QTest::newRow("exact") << "362.09570881824425" << true;
        QTest::newRow("just inside above") << "398.305" << true;
        QTest::newRow("just outside above") << "398.306" << false;
        QTest::newRow("just inside below") << "325.887" << true;
        QTest::newRow("just outside below") << "325.886" << false;
    }
    void predictionsJudgedAtTheEdges() {
        QFETCH(QString, prediction);
        QFETCH(bool, within);
        QVERIFY(OpenExample(QStringLiteral("lesson-peak-altitude.korvella")));
        Panel()->predictionField(0)->setText(prediction);
        Click(Command::kStart);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        QVERIFY(form->findChild<QMessageBox*>(QStringLiteral("askPredictions")) == nullptr);
        Click(Command::kStop);
        FlyToTheEnd();
        QLabel* judgement = Panel()->judgementLabel(0);
        QCOMPARE(judgement->property("within").toBool(), within);
        QVERIFY2(judgement->text().contains(QStringLiteral("362.09570881824425")),
                 qPrintable(judgement->text()));
        QCOMPARE(Panel()->Work().flights.size(), std::size_t{1});
    }

    // Ctrl+Shift+S asks the student's name once and saves the work; the hidden value is in no
    // save, and the work reopens with its predictions but cannot fly without the teacher's file.
    void workIsSavedWithoutTheHiddenValue() {
        QVERIFY(OpenExample(QStringLiteral("lesson-hidden-gas-loss.korvella")));
        Click(Command::kStart);  // a hidden input's question is not asked for before
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        Click(Command::kStop);
        FlyToTheEnd();
        QVERIFY(Panel()->judgementLabel(0)->text().contains(QStringLiteral("учитель")));
        QVERIFY(!Panel()->predictionField(0)->isReadOnly());
        Panel()->predictionField(0)->setText(QStringLiteral("0.000997"));

        const QString log = PathOf(QStringLiteral("log.txt"));
        QVERIFY(Save(log));
        const QString csv = PathOf(QStringLiteral("log.csv"));
        QVERIFY(Save(csv));

        QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QInputDialog* name = nullptr;
        QTRY_VERIFY((name = form->findChild<QInputDialog*>(QStringLiteral("studentNameDialog"))) !=
                    nullptr);
        name->setTextValue(QStringLiteral("Аня"));
        name->accept();
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = ActiveModal<QFileDialog>()) != nullptr);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                 QStringLiteral("Аня.korvella"));
        const QString work = PathOf(QStringLiteral("anna.korvella"));
        Choose(*dialog, work);
        QTRY_VERIFY(QFile::exists(work));

        for (const QString& saved : {log, csv, work}) {
            QVERIFY2(!FileContents(saved).contains("\"0.001\""), qPrintable(saved));
        }
        const korvella::FlightFileRead read = korvella::LoadFlightFile(work.toStdString());
        QVERIFY(read.flight && read.flight->work);
        QCOMPARE(read.flight->inputs[1], std::string("?"));
        QCOMPARE(read.flight->work->student, std::string("Аня"));
        QCOMPARE(read.flight->work->predictions.at(0), std::optional<double>(0.000997));
        QCOMPARE(read.flight->work->flights.size(), std::size_t{1});
        QCOMPARE(read.flight->work->flights[0].inputs[1], std::string("?"));

        // Asked once: the next save goes straight to the dialog.
        Files().OpenSaveDialog();
        QTRY_VERIFY(ActiveModal<QFileDialog>() != nullptr);
        QVERIFY(form->findChild<QInputDialog*>(QStringLiteral("studentNameDialog")) == nullptr);
        ActiveModal<QFileDialog>()->reject();

        QVERIFY(Files().Open(work));
        QCOMPARE(Panel()->predictionField(0)->text(), QStringLiteral("0.000997"));
        QCOMPARE(Panel()->student(), QStringLiteral("Аня"));
        QCOMPARE(Edit(Field::kGasLoss)->text(), QStringLiteral("?"));
        QTRY_VERIFY(form->findChild<QMessageBox*>(QStringLiteral("lessonInputRefused")) != nullptr);
    }

    // The class's table from a folder: a row a student, the teacher's lesson giving the hidden
    // value, a file that is no flight named with why; sorted by a column, copied as shown.
    void classTableFromAFolder() {
        const QString lessonPath = QDir(FlightFileActions::ExamplesFolder())
                                       .filePath(QStringLiteral("lesson-hidden-gas-loss.korvella"));
        const korvella::FlightFileRead lesson = korvella::LoadFlightFile(lessonPath.toStdString());
        QVERIFY(lesson.flight);
        QDir folder(PathOf(QStringLiteral("class")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        QVERIFY(QFile::copy(lessonPath, folder.filePath(QStringLiteral("lesson.korvella"))));
        const std::vector<std::pair<std::string, double>> students{
            {"Вера", 0.0012}, {"Аня", 0.00102}, {"Борис", 0.0009}};
        for (const auto& [student, prediction] : students) {
            FlightFile work = *lesson.flight;
            work.inputs[1] = std::string(korvella::kWithheld);
            work.work = korvella::LessonWork{.student = student,
                                             .predictions = {prediction},
                                             .flights = {{.inputs = work.inputs, .answers = {{}}}}};
            QVERIFY(WriteFile(folder.filePath(QString::fromStdString(student) + ".korvella"),
                              QByteArray::fromStdString(korvella::FlightFileBytes(work))));
        }
        QVERIFY(WriteFile(folder.filePath(QStringLiteral("broken.korvella")), "{"));

        korvella::ClassTable* table = korvella::OpenClassTable(*form, {folder.path()});
        QTRY_VERIFY(table->isVisible());
        QCOMPARE(table->table()->rowCount(), 3);
        auto* leftOut = table->findChild<QLabel*>(QStringLiteral("classLeftOut"));
        QVERIFY(leftOut != nullptr && leftOut->text().contains(QStringLiteral("broken.korvella")));
        // Sorted by the prediction, the third column.
        table->table()->sortByColumn(2, Qt::AscendingOrder);
        table->CopyToClipboard();
        const QStringList lines =
            QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].endsWith(QStringLiteral("gas_loss_g_m2_s_true")));
        QVERIFY(lines[1].startsWith(QStringLiteral("Борис\tБорис.korvella\t9e-04\t0.001\t")));
        QVERIFY(lines[1].endsWith(QStringLiteral("\tno\t0.001")));
        QVERIFY(lines[2].startsWith(QStringLiteral("Аня\t")));
        QVERIFY(lines[2].endsWith(QStringLiteral("\tyes\t0.001")));
        QVERIFY(lines[3].startsWith(QStringLiteral("Вера\t")));

        // Saved as CSV in the order shown.
        table->table()->sortByColumn(0, Qt::DescendingOrder);
        const QString csv = PathOf(QStringLiteral("class.csv"));
        table->SaveWithDialog();
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = ActiveModal<QFileDialog>()) != nullptr);
        Choose(*dialog, csv);
        QTRY_VERIFY(QFile::exists(csv));
        const QList<QByteArray> rows = FileContents(csv).split('\n');
        QVERIFY(rows.value(1).startsWith("Вера,"));
        QVERIFY(rows.value(3).startsWith("Аня,"));
        table->close();
    }
};

QTEST_MAIN(LessonWindowTest)
#include "lesson_window_test.moc"
