// Saving the plot through its dialog, as a user does with Ctrl+S: the dialog and the failure
// message leave the plot drawing the flight behind them, the kind chosen names a file typed
// without an extension, the folder is offered again by either window and by the next session,
// and a save that fails says why and leaves the earlier file as it was. Everything is waited on
// by its outcome, never for a fixed time.
#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app_settings.h"
#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "plot_window.h"

using korvella::Form1;
using korvella::PlotWindow;
using korvella::RunState;

namespace {

template <typename T>
T* ActiveModal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

QString FolderOf(const QFileDialog& dialog) {
    return QDir(dialog.directory()).absolutePath();
}

// The name field of Qt's own dialog: a name typed there and Return, as the user does.
void TypeNameAndReturn(QFileDialog& dialog, const QString& name) {
    auto* field =
        korvella::support::ControlNamed<QLineEdit>(dialog, QStringLiteral("fileNameEdit"));
    field->setText(name);  // keyClicks types Latin-1 only
    QTest::keyClick(field, Qt::Key_Return);
}

// Picks the kind at `index` of the dialog's type list with the keyboard, as the user does.
void ChooseKind(QFileDialog& dialog, int index) {
    auto* types =
        korvella::support::ControlNamed<QComboBox>(dialog, QStringLiteral("fileTypeCombo"));
    types->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), types);
    for (int i = 0; i < index; ++i) QTest::keyClick(types, Qt::Key_Down);
    QCOMPARE(types->currentIndex(), index);
}

}  // namespace

class PlotSaveTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;
    std::unique_ptr<QTemporaryDir> folder;

    // Enter data and Start with a period of 0, so that only the test's own ticks add seconds.
    void EnterDataAndStart() {
        korvella::support::ControlNamed<QLineEdit>(*form, QStringLiteral("Text2"))
            ->setText(QStringLiteral("0"));
        korvella::support::ClickButton(*form, QStringLiteral("Command3"));
        korvella::support::ClickButton(*form, QStringLiteral("Command1"));
        QCOMPARE(form->runControl().state(), RunState::kRunning);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) QVERIFY(form->runControl().OnTick());
    }
    PlotWindow* OpenPlot() { return korvella::support::OpenPlot(*form); }
    // The points of the current flight's graph, drawn last; the launch is one of them.
    static int CurrentPoints(PlotWindow* window) {
        auto* const plot = korvella::support::ControlNamed<QCustomPlot>(*window, "Plot");
        return plot->graphCount() > 0 ? plot->graph(plot->graphCount() - 1)->dataCount() : -1;
    }
    // The plot goes on drawing new seconds: its timer runs, so nothing blocks the event loop.
    void PlotKeepsDrawing(PlotWindow* window) {
        const int before = CurrentPoints(window);
        Ticks(7);
        QTRY_COMPARE(CurrentPoints(window), before + 7);
    }
    QString PathOf(const QString& name) const { return folder->filePath(name); }
    QStringList Entries() const {
        return QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

  private slots:
    void initTestCase() {
        // The folder of the last save is remembered: in a test folder, not the user's.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() {
        QSettings(QStringLiteral("korvella"), QStringLiteral("korvella")).clear();
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        form = korvella::support::ShownForm();
        QVERIFY(form);
    }
    void cleanup() {
        korvella::support::CloseModals();
        form.reset();
        folder.reset();
    }

    // Ctrl+S in the plot opens Qt's own dialog, named as the plot's save, with the picture's
    // default name in the focused field, and returns at once: the flight goes on being drawn.
    void ctrlSOpensTheDialogWithoutBlocking() {
        EnterDataAndStart();
        Ticks(10);
        PlotWindow* const window = OpenPlot();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* const plot = korvella::support::ControlNamed<QCustomPlot>(*window, "Plot");
        QTRY_COMPARE(QApplication::focusWidget(), plot);

        QTest::keyClick(plot, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(ActiveModal<QFileDialog>() != nullptr);
        auto* const dialog = ActiveModal<QFileDialog>();
        QCOMPARE(dialog->objectName(), QStringLiteral("savePlotDialog"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Сохранить график"));
        QCOMPARE(dialog->parentWidget(), window);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->nameFilters().size(), 4);
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("PNG (*.png)"));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("png"));
        QCOMPARE(FolderOf(*dialog), QDir(korvella::LastSaveFolder()).absolutePath());
        auto* const name = korvella::support::ControlNamed<QLineEdit>(*dialog, "fileNameEdit");
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QCOMPARE(name->text(), QStringLiteral("график.png"));

        PlotKeepsDrawing(window);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        dialog->reject();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // The kind chosen in the type list gives its extension to a name typed without one; a name
    // with an extension of its own keeps it. Only the one file is written.
    void aNameWithoutExtensionTakesTheChosenKind_data() {
        QTest::addColumn<int>("kind");  // in the type list: PNG, SVG, PDF, CSV
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("magic");  // empty: the drawn flights' CSV
        QTest::newRow("PNG, as it opens") << 0 << "plot"
                                          << "plot.png" << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("SVG chosen") << 1 << "plot"
                                    << "plot.svg" << QByteArray("<?xml");
        QTest::newRow("PDF chosen") << 2 << "plot"
                                    << "plot.pdf" << QByteArray("%PDF-");
        QTest::newRow("CSV chosen") << 3 << "plot"
                                    << "plot.csv" << QByteArray();
        QTest::newRow("SVG chosen, the name's own extension kept")
            << 1 << "plot.pdf"
            << "plot.pdf" << QByteArray("%PDF-");
    }
    void aNameWithoutExtensionTakesTheChosenKind() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QByteArray, magic);
        EnterDataAndStart();
        Ticks(60);
        PlotWindow* const window = OpenPlot();

        QFileDialog* const dialog = window->SaveWithDialog();
        QTRY_COMPARE(ActiveModal<QFileDialog>(), dialog);
        ChooseKind(*dialog, kind);
        TypeNameAndReturn(*dialog, PathOf(typed));
        QTRY_VERIFY(QFile::exists(PathOf(saved)));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        QCOMPARE(Entries(), QStringList{saved});
        const QByteArray bytes = korvella::support::FileContents(PathOf(saved));
        if (magic.isEmpty()) {
            QCOMPARE(bytes, QByteArray::fromStdString(korvella::DrawnFlightsCsv(
                                form->runControl().history(), PlotWindow::kEarlierShown)));
        } else {
            QVERIFY(bytes.size() > 1000);
            QVERIFY2(bytes.startsWith(magic), bytes.left(16).constData());
        }
    }

    // The folder a plot was saved to is where the next dialog of either window opens, in this
    // session and, through the settings, in the next.
    void theFolderSavedToIsOfferedNextTime() {
        EnterDataAndStart();
        Ticks(20);
        PlotWindow* window = OpenPlot();
        const QString saved = QDir(folder->path()).absolutePath();
        {
            QFileDialog* const first = window->SaveWithDialog();
            QVERIFY(FolderOf(*first) != saved);  // a test that could pass by chance proves nothing
            QTRY_COMPARE(ActiveModal<QFileDialog>(), first);
            TypeNameAndReturn(*first, PathOf(QStringLiteral("plot")));
            QTRY_VERIFY(QFile::exists(PathOf(QStringLiteral("plot.png"))));
            QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        }

        QFileDialog* const again = window->SaveWithDialog();
        QCOMPARE(FolderOf(*again), saved);
        again->reject();
        QFileDialog* const log = form->OpenSaveLogDialog();
        QCOMPARE(FolderOf(*log), saved);
        log->reject();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        window->close();
        QTRY_VERIFY(!window->isVisible());
        form.reset();
        form = korvella::support::ShownForm();
        QVERIFY(form);
        window = OpenPlot();
        QFileDialog* const nextSession = window->SaveWithDialog();
        QCOMPARE(FolderOf(*nextSession), saved);
        nextSession->reject();
    }

    // A save that fails shows why in a message box over the plot that blocks nothing; the
    // earlier file and the folder stay as they were. (The tests run as root, so no row relies
    // on permissions.)
    void aFailedSaveShowsTheReasonAndKeepsTheEarlierFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("inside a missing folder") << "missing/plot.png" << false;
        QTest::newRow("an extension the plot has no picture for") << "plot.txt" << false;
        // The file's name takes 252 of the 255 bytes a name may have: it exists, but the
        // temporary file written beside it cannot be named.
        QTest::newRow("an earlier file whose twin cannot be made")
            << QString(124, u'ж') + QStringLiteral(".svg") << true;
    }
    void aFailedSaveShowsTheReasonAndKeepsTheEarlierFile() {
        QFETCH(QString, name);
        QFETCH(bool, earlierFile);
        const QString path = PathOf(name);
        const QByteArray earlier("an earlier file\n");
        if (earlierFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(earlier), earlier.size());
        }
        EnterDataAndStart();
        Ticks(30);
        PlotWindow* const window = OpenPlot();
        const QStringList before = Entries();
        const QVariant folderBefore = korvella::LoadSetting(korvella::kSaveFolderKey);

        QFileDialog* const dialog = window->SaveWithDialog();
        QTRY_COMPARE(ActiveModal<QFileDialog>(), dialog);
        // Qt's dialog asks before it replaces a file, in a loop of its own inside Return's
        // handling: the answer has to come from a timer that waits there for the question.
        QTimer answer;
        answer.setInterval(0);
        connect(&answer, &QTimer::timeout, this, [&answer] {
            auto* const question = ActiveModal<QMessageBox>();
            if (question == nullptr || question->objectName() == QLatin1String("savePlotError"))
                return;
            answer.stop();
            question->button(QMessageBox::Yes)->click();
        });
        if (earlierFile) answer.start();
        TypeNameAndReturn(*dialog, path);
        if (earlierFile) QVERIFY(!answer.isActive());

        QTRY_VERIFY(ActiveModal<QMessageBox>() != nullptr);
        QMessageBox* const box = ActiveModal<QMessageBox>();
        QCOMPARE(box->objectName(), QStringLiteral("savePlotError"));
        QCOMPARE(box->parentWidget(), window);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QVERIFY(box->text().contains(name.section(u'/', -1)));
        QVERIFY2(!box->informativeText().trimmed().isEmpty(), "the message gives no reason");
        PlotKeepsDrawing(window);

        QCOMPARE(Entries(), before);  // no leftovers
        if (earlierFile) QCOMPARE(korvella::support::FileContents(path), earlier);
        // A folder no save reached is not offered again.
        QCOMPARE(korvella::LoadSetting(korvella::kSaveFolderKey), folderBefore);
        box->close();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

QTEST_MAIN(PlotSaveTest)
#include "plot_save_test.moc"
