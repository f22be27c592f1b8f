// Saving the log from the window, the log's context menu and the window's shortcuts. The files
// are compared byte for byte with what the flightlog tool prints for the same inputs and seconds
// (its path comes in FLIGHTLOG), so the window and the tool cannot drift apart. Dialogs and
// message boxes open without blocking and are waited on by condition, never for a fixed time.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "flight_log.h"
#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "log_saver.h"
#include "window_with_folder.h"

using korvella::Field;
using korvella::Form1;
using korvella::RunState;
using korvella::support::ActiveModal;
using korvella::support::Command;
using korvella::support::WriteFile;

namespace {

QStringList DefaultInputs() {
    return korvella::support::DefaultLaunchTexts();
}

}  // namespace

class SaveTest final : public QObject, private korvella::support::WindowWithFolder {
    Q_OBJECT

  private:
    // A flight of exactly `seconds` seconds with these launch texts, the timer silent.
    void Fly(const QStringList& inputs, int seconds) {
        korvella::support::SetLaunchTexts(*form, inputs);
        Edit(Field::kTickDuration)->setText(QStringLiteral("0"));
        Click(Command::kEnterData);
        Click(Command::kStart);
        const korvella::support::Flown flown = korvella::support::Tick(*form, seconds);
        QVERIFY(!flown.refused);
    }

    void Activate() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

  private slots:
    // The folder of the last save is remembered: in a test folder, not the user's.
    void initTestCase() { KeepSettingsApart(); }
    void init() { QVERIFY(Open()); }
    void cleanup() { Close(); }

    // An unedited log saves as flightlog prints it, the text and the CSV alike.
    void aSaveEqualsFlightlog_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("csv");
        const QStringList other{"0.05", "0.003", "35", "9", "0.3", "5"};
        QTest::newRow("text, one second") << DefaultInputs() << 1 << false;
        QTest::newRow("text, 300 seconds") << DefaultInputs() << 300 << false;
        QTest::newRow("text, other inputs") << other << 120 << false;
        QTest::newRow("csv, no second yet") << DefaultInputs() << 0 << true;
        QTest::newRow("csv, one second") << DefaultInputs() << 1 << true;
        QTest::newRow("csv, 300 seconds") << DefaultInputs() << 300 << true;
        QTest::newRow("csv, other inputs") << other << 120 << true;
    }
    void aSaveEqualsFlightlog() {
        QFETCH(QStringList, inputs);
        QFETCH(int, seconds);
        QFETCH(bool, csv);
        Fly(inputs, seconds);
        const QString path = PathOf(csv ? "flight.csv" : "flight.txt");
        QVERIFY(Save(path));
        QCOMPARE(korvella::support::FileContents(path),
                 korvella::support::FlightlogOutput(csv, seconds, inputs));
    }

    // The text is what the fields show, the user's edits included, with CR LF line ends.
    void theTextKeepsTheUsersEdits() {
        Fly(DefaultInputs(), 2);
        Edit(Field::kHeader)->setText(QStringLiteral("Мой полёт"));
        Log()->moveCursor(QTextCursor::End);
        QTest::keyClicks(Log(), "note ");
        Log()->insertPlainText(QStringLiteral("заметка"));  // keyClicks types Latin-1 only
        QTest::keyClick(Log(), Qt::Key_Return);
        QTest::keyClicks(Log(), "second");
        const QString path = PathOf("edited.txt");
        QVERIFY(Save(path));

        const QByteArray rows = korvella::support::FlightlogOutput(false, 2, DefaultInputs())
                                    .mid(static_cast<qsizetype>(korvella::kLogHeader.size() +
                                                                korvella::kLogLineEnd.size()));
        QCOMPARE(korvella::support::FileContents(path),
                 QByteArray("Мой полёт\r\n") + rows + QByteArray("note заметка\r\nsecond"));
    }

    // The flight runs on while it is saved, and the file holds one consistent moment of it.
    void savingWhileRunningKeepsTheFlightGoing() {
        Click(Command::kEnterData);
        Edit(Field::kTickDuration)->setText(QStringLiteral("1"));
        Click(Command::kStart);
        QTRY_VERIFY_WITH_TIMEOUT(form->runControl().flight().tek >= 20, 20000);

        const QString text = PathOf("running.txt");
        const QString csv = PathOf("running.csv");
        QVERIFY(Save(text));
        QVERIFY(Save(csv));
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        QVERIFY(Control<QTimer>("Timer1")->isActive());
        const int savedBy = form->runControl().flight().tek;
        QTRY_VERIFY_WITH_TIMEOUT(form->runControl().flight().tek >= savedBy + 20, 20000);
        Click(Command::kStop);

        // The text's newest row and the CSV's line count tell how many seconds each holds.
        const QByteArray textBytes = korvella::support::FileContents(text);
        const qsizetype firstRow =
            static_cast<qsizetype>(korvella::kLogHeader.size() + korvella::kLogLineEnd.size());
        const int textSeconds = textBytes.mid(firstRow, 6).toInt();
        QVERIFY(textSeconds >= 20 && textSeconds <= savedBy);
        QCOMPARE(textBytes,
                 korvella::support::FlightlogOutput(false, textSeconds, DefaultInputs()));
        const QByteArray csvBytes = korvella::support::FileContents(csv);
        const int csvSeconds = static_cast<int>(csvBytes.count('\n')) - 1;
        QVERIFY(csvSeconds >= textSeconds && csvSeconds <= savedBy);
        QCOMPARE(csvBytes, korvella::support::FlightlogOutput(true, csvSeconds, DefaultInputs()));
    }

    // A failed save says why in a message box and changes nothing: not the earlier file, not
    // the log, not the flight. (The tests run as root, so no row relies on permissions.)
    void aTargetThatCannotBeWrittenShowsTheReason_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("a folder's name") << "folder" << false;
        QTest::newRow("a folder's name ending in .csv") << "folder.csv" << false;
        QTest::newRow("inside a missing folder") << "missing/flight.txt" << false;
        // The file's name takes 252 of the 255 bytes a name may have: it exists, but the
        // temporary file written beside it cannot be named.
        QTest::newRow("an earlier file whose twin cannot be made")
            << QString(124, u'ж') + QStringLiteral(".txt") << true;
    }
    void aTargetThatCannotBeWrittenShowsTheReason() {
        QFETCH(QString, name);
        QFETCH(bool, earlierFile);
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("folder")));
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("folder.csv")));
        const QString path = PathOf(name);
        const QByteArray earlier("an earlier file\r\n");
        if (earlierFile) QVERIFY(WriteFile(path, earlier));
        Fly(DefaultInputs(), 3);
        const QStringList before = QDir(folder->path()).entryList(QDir::AllEntries);
        const std::string log = form->FieldText(Field::kLog);
        const std::string header = form->FieldText(Field::kHeader);

        QVERIFY(!Save(path));
        QTRY_VERIFY(ActiveModal<QMessageBox>() != nullptr);
        QMessageBox* box = ActiveModal<QMessageBox>();
        QCOMPARE(box->objectName(), QStringLiteral("saveLogError"));
        QVERIFY(box->text().contains(name.section(u'/', -1)));
        QVERIFY2(!box->informativeText().trimmed().isEmpty(), "the message gives no reason");

        QCOMPARE(QDir(folder->path()).entryList(QDir::AllEntries), before);  // no leftovers
        if (earlierFile) QCOMPARE(korvella::support::FileContents(path), earlier);
        QCOMPARE(form->FieldText(Field::kLog), log);
        QCOMPARE(form->FieldText(Field::kHeader), header);
        QCOMPARE(form->runControl().flight().tek, 3);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        QCOMPARE(form->runControl().history().current().record.seconds().size(), std::size_t{3});

        box->close();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // Ctrl+S, from whichever control has the focus, opens Qt's own save dialog with the focus in
    // its file-name field; typing a name and Return saves there.
    void ctrlSSavesThroughTheDialog_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chooseCsv");  // the CSV kind picked in the dialog's type list
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("csv");
        QTest::newRow("from the log, text") << "Text1"
                                            << "dialog.txt" << false << "dialog.txt" << false;
        QTest::newRow("from a launch field, csv") << "Text4"
                                                  << "dialog.csv" << false << "dialog.csv" << true;
        QTest::newRow("from the header, no extension")
            << "Text9"
            << "dialog" << false << "dialog.txt" << false;
        QTest::newRow("no extension, the CSV kind chosen")
            << "Text1"
            << "dialog" << true << "dialog.csv" << true;
    }
    void ctrlSSavesThroughTheDialog() {
        QFETCH(QString, focus);
        QFETCH(QString, name);
        QFETCH(bool, chooseCsv);
        QFETCH(QString, saved);
        QFETCH(bool, csv);
        Fly(DefaultInputs(), 5);
        Activate();
        QWidget* focused = form->findChild<QWidget*>(focus);
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);

        QTest::keyClick(focused, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(ActiveModal<QFileDialog>() != nullptr);
        auto* dialog = ActiveModal<QFileDialog>();
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameField != nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), nameField);

        // Still running behind the dialog.
        QCOMPARE(form->runControl().state(), RunState::kRunning);

        if (chooseCsv) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types != nullptr);
            types->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), types);
            QTest::keyClick(types, Qt::Key_Down);
            QVERIFY(types->currentText().contains(QStringLiteral("*.csv")));
        }
        nameField->setFocus();
        nameField->selectAll();
        QTest::keyClicks(nameField, PathOf(name));
        QTest::keyClick(nameField, Qt::Key_Return);
        // A name without an extension gets that of the kind chosen, the text by default.
        QTRY_VERIFY(QFile::exists(PathOf(saved)));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(korvella::support::FileContents(PathOf(saved)),
                 korvella::support::FlightlogOutput(csv, 5, DefaultInputs()));
    }

    void ctrlGTriggersThePlot() {
        Activate();
        auto* plot = form->findChild<QAction*>(QStringLiteral("actionShowPlot"));
        QVERIFY(plot != nullptr);
        QSignalSpy triggered(plot, &QAction::triggered);
        Edit(Field::kVolume)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Edit(Field::kVolume));
        QTest::keyClick(Edit(Field::kVolume), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 1);
        // The key typed nothing.
        QCOMPARE(Edit(Field::kVolume)->text(), korvella::support::DefaultLaunchTexts().front());
    }

    // F10 and the log's «Шаг на секунду» take one second only while the flight is set up and
    // not running; before set-up and while running the key does nothing and the entry is grey.
    void theStepFollowsTheRunState() {
        Activate();
        auto* step = form->findChild<QAction*>(QStringLiteral("actionStep"));
        QVERIFY(step != nullptr);
        QCOMPARE(step->shortcut(), QKeySequence(Qt::Key_F10));
        const auto pressF10 = [this] { QTest::keyClick(Log(), Qt::Key_F10); };
        const auto rows = [this] {
            return form->runControl().history().current().record.seconds().size();
        };

        QVERIFY(!step->isEnabled());
        pressF10();
        QCOMPARE(form->runControl().state(), RunState::kNotSetUp);
        QVERIFY(Log()->toPlainText().isEmpty());

        Edit(Field::kTickDuration)
            ->setText(QStringLiteral("0"));  // the timer stays silent while running
        Click(Command::kEnterData);
        QVERIFY(step->isEnabled());
        pressF10();
        pressF10();
        QCOMPARE(rows(), 2u);
        QVERIFY(Log()->toPlainText().startsWith(QStringLiteral("000002")));

        Click(Command::kStart);
        QVERIFY(!step->isEnabled());
        pressF10();
        QCOMPARE(rows(), 2u);

        Click(Command::kStop);
        QVERIFY(step->isEnabled());
        // The menu's entry is the same action: enabled as the key is, and one second a press.
        const std::unique_ptr<QMenu> menu(form->CreateLogMenu());
        QAction* entry = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Шаг на секунду")) entry = action;
        }
        QVERIFY(entry != nullptr);
        QVERIFY(entry->isEnabled());
        entry->trigger();
        QCOMPARE(rows(), 3u);
        QVERIFY(Log()->toPlainText().startsWith(QStringLiteral("000003")));
    }

    // The log's context menu keeps every standard entry in its order, then a separator, the
    // step, plot, spread and save entries, the flight files' entries (the class's work among
    // them) after a separator, another
    // separator, the manual and the About entry, each with its shortcut.
    void theLogsContextMenuAddsOurEntries() {
        Fly(DefaultInputs(), 2);
        const std::unique_ptr<QMenu> standard(Log()->createStandardContextMenu());
        QStringList expected;
        for (QAction* action : standard->actions()) {
            expected << (action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        expected << QStringLiteral("---") << QStringLiteral("Шаг на секунду")
                 << QStringLiteral("График полёта") << QStringLiteral("Разброс полёта")
                 << QStringLiteral("Сохранить журнал…") << QStringLiteral("---")
                 << QStringLiteral("Открыть полёт…") << QStringLiteral("Сохранить полёт…")
                 << QStringLiteral("Недавние полёты") << QStringLiteral("Примеры")
                 << QStringLiteral("Копировать как команду flightlog")
                 << QStringLiteral("Работы класса: файлы…")
                 << QStringLiteral("Работы класса: папка…") << QStringLiteral("---")
                 << QStringLiteral("Справка") << QStringLiteral("О программе");

        const QPoint where(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, where,
                                Log()->viewport()->mapToGlobal(where));
        QApplication::sendEvent(Log()->viewport(), &event);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList shown;
        for (QAction* action : menu->actions()) {
            shown << (action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        QCOMPARE(shown, expected);
        QVERIFY(standard->actions().size() >= 5);  // Qt's own entries are there at all
        const qsizetype saveAt = shown.indexOf(QStringLiteral("Сохранить журнал…"));
        QAction* const save = menu->actions().at(saveAt);
        QCOMPARE(menu->actions().at(saveAt - 2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(menu->actions().at(saveAt - 1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QCOMPARE(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        const qsizetype helpAt = shown.indexOf(QStringLiteral("Справка"));
        QCOMPARE(menu->actions().at(helpAt)->shortcut(), QKeySequence(Qt::Key_F1));

        // The save entry opens the dialog, as Ctrl+S does.
        save->trigger();
        menu->close();
        QTRY_VERIFY(ActiveModal<QFileDialog>() != nullptr);
        QCOMPARE(ActiveModal<QFileDialog>()->objectName(), QStringLiteral("saveLogDialog"));
    }
};

QTEST_MAIN(SaveTest)
#include "save_test.moc"
