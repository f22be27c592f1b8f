// The windows' printed reports: Ctrl+P opens a print preview in the main, plot and spread
// windows without blocking them; the preview saves the same report as a PDF, and a save that
// fails says why and leaves no file; the main window's report holds the figures of the flight
// it has flown, read back out of the PDF.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "flight_file_actions.h"
#include "flight_report_data.h"
#include "form_fixture.h"
#include "lesson_panel.h"
#include "plot_window.h"
#include "report.h"
#include "report_kinds.h"
#include "spread_window.h"
#include "summary_columns.h"

using korvella::Form1;
using korvella::Report;

namespace {

QPrintPreviewDialog* OpenPreview(QWidget& parent) {
    QPrintPreviewDialog* found = nullptr;
    QTest::keyClick(&parent, Qt::Key_P, Qt::ControlModifier);
    for (int i = 0; i < 200 && found == nullptr; ++i) {
        found = parent.findChild<QPrintPreviewDialog*>(QStringLiteral("printPreview"));
        if (found == nullptr) QTest::qWait(10);
    }
    return found;
}

QString PdfText(const QByteArray& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-"), QStringLiteral("-")});
    text.write(pdf);
    text.closeWriteChannel();
    if (!text.waitForFinished(30000)) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Types `path` into the save dialog the preview's «Сохранить в PDF…» opens, and confirms it.
void SaveFromPreview(QPrintPreviewDialog& preview, const QString& path) {
    auto* const save = preview.findChild<QAction*>(QStringLiteral("actionSaveReportPdf"));
    QVERIFY(save != nullptr);
    save->trigger();
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = preview.findChild<QFileDialog*>(QStringLiteral("saveReportDialog"))) !=
                nullptr);
    auto* const name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

}  // namespace

class ReportWindowTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<Form1> form;
    QTemporaryDir folder;

  private slots:
    void init() {
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        korvella::support::CloseModals();
        form.reset();
    }

    // The report's figures are those of the flight the window flew, each as the summary writes
    // it: the report flies the flight again, and must come to the same seconds.
    void mainWindowReportHoldsTheFlightsSummary() {
        korvella::support::FlyWithoutTimer(*form, 2500);
        const korvella::FlightRun& run = form->runControl().history().current();
        const korvella::FlightSummary summary =
            korvella::Summarize(run.record.launch(), run.record.seconds());
        const auto fields = korvella::design::SummaryFields(
            run.inputs, {summary, {static_cast<int>(run.record.seconds().size()), {}}});
        const std::optional<QByteArray> pdf = korvella::ReportPdf(*form->MakeReport());
        QVERIFY(pdf.has_value());
        const QString text = PdfText(*pdf);
        QVERIFY(!text.isEmpty());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i == korvella::kLaunchInputs.size() + korvella::kStopColumn || fields[i].empty()) {
                continue;
            }
            QVERIFY2(text.contains(QString::fromStdString(fields[i])), fields[i].c_str());
        }
        QVERIFY(text.contains(QStringLiteral("002500")));  // the last row of the log
    }

    void ctrlPPreviewsAndSavesThePdf() {
        korvella::support::FlyWithoutTimer(*form, 30);
        QPrintPreviewDialog* preview = OpenPreview(*form);
        QVERIFY(preview != nullptr);
        QTRY_VERIFY(preview->isVisible());
        const QString path = folder.filePath(QStringLiteral("flight.pdf"));
        SaveFromPreview(*preview, path);
        QTRY_VERIFY(QFile::exists(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.read(5) == "%PDF-");
    }

    void aFailedSaveSaysWhyAndLeavesNoFile() {
        QPrintPreviewDialog* preview = OpenPreview(*form);
        QVERIFY(preview != nullptr);
        const QString path = folder.filePath(QStringLiteral("missing/flight.pdf"));
        SaveFromPreview(*preview, path);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = preview->findChild<QMessageBox*>(QStringLiteral("saveReportError"))) !=
                    nullptr);
        QVERIFY(box->text().contains(QStringLiteral("flight.pdf")));
        QVERIFY(!QFile::exists(path));
    }

    void plotWindowPrintsWhatItDraws() {
        korvella::support::FlyWithoutTimer(*form, 100);
        korvella::PlotWindow* plot = korvella::support::OpenPlot(*form);
        QVERIFY(plot != nullptr);
        QVERIFY(OpenPreview(*plot) != nullptr);
        const std::optional<QByteArray> pdf = korvella::ReportPdf(*plot->MakeReport());
        QVERIFY(pdf.has_value());
        // The comparison table's own figures: the current flight's peak as the summary has it.
        const korvella::FlightRun& run = form->runControl().history().current();
        const auto fields = korvella::design::SummaryFields(
            run.inputs, {korvella::Summarize(run.record.launch(), run.record.seconds()), {}});
        const std::size_t peak =
            korvella::kLaunchInputs.size() + *korvella::SummaryColumnIndex("peak_altitude_m");
        QVERIFY(PdfText(*pdf).contains(QString::fromStdString(fields[peak])));
    }

    void spreadWindowPrintsItsTableAndAnswer() {
        form->ShowSpread();
        auto* spread = form->findChild<korvella::SpreadWindow*>();
        QVERIFY(spread != nullptr);
        spread->SetFlights(40);
        spread->SetSteps(3000);
        QSignalSpy shown(spread, &korvella::SpreadWindow::resultShown);
        QVERIFY(spread->Start());
        QVERIFY(shown.wait(60000));
        spread->Query(0, korvella::spread::Compare::kAtLeast, QStringLiteral("0"));
        QVERIFY(OpenPreview(*spread) != nullptr);
        const std::optional<QByteArray> pdf = korvella::ReportPdf(*spread->MakeReport());
        QVERIFY(pdf.has_value());
        const QString text = PdfText(*pdf);
        const QString simple = text.simplified();
        for (int column = 0; column < spread->table().columnCount(); ++column) {
            const QString cell = spread->table().item(0, column)->text().simplified();
            QVERIFY2(simple.contains(cell), qPrintable(cell));
        }
        QVERIFY(!spread->queryText().isEmpty());
        QVERIFY(simple.contains(spread->queryText().simplified()));
    }

    // A worksheet shows the questions and never an answer; its key shows every answer.
    void worksheetHoldsNoAnswerAndItsKeyEvery_data() {
        QTest::addColumn<bool>("answers");
        QTest::newRow("worksheet") << false;
        QTest::newRow("answer key") << true;
    }
    void worksheetHoldsNoAnswerAndItsKeyEvery() {
        QFETCH(bool, answers);
        const std::vector<korvella::WorksheetQuestion> questions{
            {QStringLiteral("How high will it rise?"), QStringLiteral("362,0957088")},
            {QStringLiteral("When will it land?"), QStringLiteral("4155")}};
        const std::optional<QByteArray> pdf = korvella::ReportPdf(korvella::WorksheetReport(
            QStringLiteral("Lesson"), QStringLiteral("Predict, then fly."), questions, answers));
        QVERIFY(pdf.has_value());
        const QString text = PdfText(*pdf);
        QVERIFY2(text.contains(QStringLiteral("Predict, then fly.")), qPrintable(text));
        for (const korvella::WorksheetQuestion& question : questions) {
            QVERIFY(text.contains(question.text));
            QCOMPARE(text.contains(*question.answer), answers);
        }
    }

    // A student's reports, the main window's and the plot window's with its comparison table,
    // fly the hidden gas loss and show «?» for it; the lesson panel's Ctrl+P previews the
    // worksheet.
    void aHiddenInputStaysHiddenInTheStudentsReports() {
        korvella::FlightFileActions& files = form->flightFiles();
        QVERIFY(files.Open(QDir(korvella::FlightFileActions::ExamplesFolder())
                               .filePath(QStringLiteral("lesson-hidden-gas-loss.korvella"))));
        QVERIFY(files.lessonPanel() != nullptr);
        QCOMPARE(form->runControl().history().current().inputs.gasLoss, 0.001);
        korvella::support::FlyWithoutTimer(*form, 300);
        // The value as the summary writes it and as the window's number format does.
        const QRegularExpression hiddenValue(QStringLiteral("(?<![\\d.,])0[.,]001(?!\\d)"));

        const std::optional<QByteArray> main = korvella::ReportPdf(*form->MakeReport());
        QVERIFY(main.has_value());
        const QString mainText = PdfText(*main);
        QVERIFY(!mainText.isEmpty());
        QVERIFY2(!mainText.contains(hiddenValue), qPrintable(mainText));
        QVERIFY(mainText.contains(QRegularExpression(QStringLiteral("\\s\\?\\s"))));

        korvella::PlotWindow* plot = korvella::support::OpenPlot(*form);
        QVERIFY(plot != nullptr);
        const std::optional<QByteArray> plotted = korvella::ReportPdf(*plot->MakeReport());
        QVERIFY(plotted.has_value());
        const QString plotText = PdfText(*plotted);
        QVERIFY(!plotText.isEmpty());
        QVERIFY2(!plotText.contains(hiddenValue), qPrintable(plotText));

        // «Печать листа…» on the panel: the worksheet's preview.
        korvella::LessonPanel* const panel = files.lessonPanel();
        auto* const print = panel->findChild<QPushButton*>(QStringLiteral("printWorksheet"));
        QVERIFY(print != nullptr);
        QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
        print->click();
        QPrintPreviewDialog* preview = nullptr;
        QTRY_VERIFY((preview = panel->findChild<QPrintPreviewDialog*>(
                         QStringLiteral("printPreview"))) != nullptr);
        preview->reject();
    }
};

QTEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
