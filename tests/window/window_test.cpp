// The window as a user meets it: what it shows when it opens, where its controls stand, the
// order of focus, and what the buttons, the tick-duration field and the ticks do to the log.
// Single ticks are driven through the window's run control; runs of the real timer are waited
// on by their outcome, never for a fixed time.
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "flight_log.h"
#include "flight_model.h"
#include "form1.h"
#include "form_controls.h"
#include "model_flight.h"

using korvella::Field;
using korvella::Form1;
using korvella::RunState;
using korvella::support::Command;

namespace {

// The log text of the first `count` seconds: newest row first, CR LF after every row.
std::string DefaultLog(int count) {
    return korvella::LogText(korvella::support::FlightRows(count));
}

// The block of the log at the top of its view.
QString TopVisibleRow(QPlainTextEdit* log) {
    return log->cursorForPosition(QPoint(2, 2)).block().text();
}

class PaintCounter final : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

class Form1Test final : public QObject, private korvella::support::WindowUnderTest {
    Q_OBJECT

  private:
    QTimer* Timer() { return Control<QTimer>(QStringLiteral("Timer1")); }
    std::string LogText() const { return form->FieldText(Field::kLog); }

    void EnterDataAndStart() {
        Click(Command::kEnterData);
        Click(Command::kStart);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
    }

    // Running, with a period of 0 so that only the test's own ticks write rows, however long
    // they take (under a sanitizer 200 ticks outlast the opening 100 ms period).
    void EnterDataAndStartWithoutTimerTicks() {
        Edit(Field::kTickDuration)->setText(QStringLiteral("0"));
        EnterDataAndStart();
        QVERIFY(!Timer()->isActive());
    }

  private slots:
    void init() {
        form = korvella::support::ShownForm();
        QVERIFY(form);
    }
    void cleanup() { form.reset(); }

    void opensWithItsCaptionSizeAndFrame() {
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Корвелла"));
        QCOMPARE(form->size(), QSize(995, 511));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowTitleHint);
    }

    void opensCentredOnTheScreen() {
        const QPoint screen = form->screen()->availableGeometry().center();
        const QRect frame = form->frameGeometry();
        // Up to half the frame's borders off, as the frame is not known before the window shows.
        const QSize borders = frame.size() - form->size();
        const QPoint off = frame.center() - screen;
        QVERIFY2(std::abs(off.x()) <= borders.width() / 2 + 1 &&
                     std::abs(off.y()) <= borders.height() / 2 + 1,
                 qPrintable(QStringLiteral("window centre off by %1,%2 with borders %3x%4")
                                .arg(off.x())
                                .arg(off.y())
                                .arg(borders.width())
                                .arg(borders.height())));
    }

    void opensWithTheDefaultTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Text1 log") << "Text1"
                                   << "";
        QTest::newRow("Text2 tick duration") << "Text2"
                                             << "1000";
        // The launch fields open with the launch inputs' defaults (layout_table_test.cpp pins them
        // down as literals).
        const QStringList defaults = korvella::support::DefaultLaunchTexts();
        for (std::size_t i = 0; i < korvella::kLaunchInputFields.size(); ++i) {
            const QString name = korvella::support::NameOf(korvella::kLaunchInputFields[i].field);
            QTest::newRow(
                qPrintable(name + u' ' + QString::fromUtf8(korvella::kLaunchInputs[i].column)))
                << name << defaults[static_cast<qsizetype>(i)];
        }
        QTest::newRow("Text9 header") << "Text9"
                                      << "";
        QTest::newRow("Label1") << "Label1"
                                << "Объем шара, м3";
        QTest::newRow("Label2") << "Label2"
                                << "Потеря газа, г/м2 с";
        QTest::newRow("Label3") << "Label3"
                                << "Масса зонда, г";
        QTest::newRow("Label4") << "Label4"
                                << "Масса оболочки, г";
        // The "с" of "м/с" here is Cyrillic, unlike the Latin "c" of the log header.
        QTest::newRow("Label5") << "Label5"
                                << "k, м/\u0441 за грамм";
        QTest::newRow("Label6") << "Label6"
                                << "Vh0, м/\u0441";
        QTest::newRow("Label7") << "Label7"
                                << "длительность секунды в мс.";
        QTest::newRow("Command1") << "Command1"
                                  << "Пуск";
        QTest::newRow("Command2") << "Command2"
                                  << "Стоп";
        QTest::newRow("Command3") << "Command3"
                                  << "Ввод данных и исходных значений";
        QTest::newRow("Frame1") << "Frame1"
                                << "Начальные данные";
    }
    void opensWithTheDefaultTexts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QWidget* control = form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QString shown;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
        if (auto* log = qobject_cast<QPlainTextEdit*>(control)) shown = log->toPlainText();
        if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
        if (auto* button = qobject_cast<QPushButton*>(control)) shown = button->text();
        if (auto* frame = qobject_cast<QGroupBox*>(control)) shown = frame->title();
        QCOMPARE(shown, text);
    }

    void opensNotSetUpWithStartDisabledAndTheTimerAt100Ms() {
        QVERIFY(!Button(Command::kStart)->isEnabled());
        QVERIFY(Button(Command::kStop)->isEnabled());
        QVERIFY(Button(Command::kEnterData)->isEnabled());
        QVERIFY(!Timer()->isActive());
        QCOMPARE(form->runControl().state(), RunState::kNotSetUp);
        // Text2 shows 1000, but only an edit of it sets the period.
        QCOMPARE(form->runControl().period(), korvella::Milliseconds{100});
    }

    void controlsStandAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::newRow("Frame1") << "Frame1"
                                << "Form1" << QRect(40, 16, 761, 121);
        QTest::newRow("Label1") << "Label1"
                                << "Frame1" << QRect(16, 24, 97, 17);
        QTest::newRow("Text3") << "Text3"
                               << "Frame1" << QRect(136, 24, 49, 19);
        QTest::newRow("Label2") << "Label2"
                                << "Frame1" << QRect(16, 48, 105, 17);
        QTest::newRow("Text4") << "Text4"
                               << "Frame1" << QRect(136, 48, 49, 19);
        QTest::newRow("Text6") << "Text6"
                               << "Frame1" << QRect(136, 96, 57, 19);
        QTest::newRow("Label5") << "Label5"
                                << "Frame1" << QRect(224, 24, 97, 17);
        QTest::newRow("Text8") << "Text8"
                               << "Frame1" << QRect(336, 48, 57, 19);
        QTest::newRow("Command3") << "Command3"
                                  << "Frame1" << QRect(448, 24, 121, 81);
        QTest::newRow("Label7") << "Label7"
                                << "Form1" << QRect(816, 16, 89, 25);
        QTest::newRow("Text2") << "Text2"
                               << "Form1" << QRect(816, 48, 73, 19);
        QTest::newRow("Command1") << "Command1"
                                  << "Form1" << QRect(816, 80, 57, 33);
        QTest::newRow("Command2") << "Command2"
                                  << "Form1" << QRect(880, 80, 49, 33);
        QTest::newRow("Text9") << "Text9"
                               << "Form1" << QRect(48, 152, 881, 19);
        QTest::newRow("Text1") << "Text1"
                               << "Form1" << QRect(48, 184, 881, 273);
    }
    void controlsStandAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QWidget* control = form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), place);
    }

    // Every caption and label shows whole in its place, wrapped at word boundaries where it
    // needs more than one line; every opening value shows whole in its field.
    void textsFitTheirPlaces() {
        const QString misfits = korvella::support::TextsThatDoNotFit(*form);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits));
    }

    void oneFontForTheWholeWindow() {
        for (QWidget* control : form->findChildren<QWidget*>()) {
            QCOMPARE(control->font(), form->font());
        }
    }

    void focusStartsInTheLogAndFollowsTheTabOrder() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), Log());

        const auto walk = [&](int steps) {
            QStringList names;
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                names << QApplication::focusWidget()->objectName();
            }
            return names;
        };
        // The classic order written out on purpose, as the user meets it; the accessibility
        // suite walks it both ways from the layout table, which this holds to the same order.
        const QStringList setUp({"Text2", "Command1", "Text3", "Text4", "Text5", "Text6", "Text7",
                                 "Text8", "Command2", "Command3", "Text9", "Text1"});
        QCOMPARE(korvella::support::FocusStopsFromTheLog(true), setUp);
        // Start is disabled until the first set-up and takes no focus.
        QStringList notSetUp = setUp;
        notSetUp.removeOne(QStringLiteral("Command1"));
        QCOMPARE(walk(11), notSetUp);
        Click(Command::kEnterData);
        Log()->setFocus();
        QCOMPARE(walk(12), setUp);
    }

    void theIconIsABalloonAt64_32And16Pixels() {
        const QIcon icon = form->windowIcon();
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY(sizes.contains(QSize(64, 64)));
        QVERIFY(sizes.contains(QSize(32, 32)));
        QVERIFY(sizes.contains(QSize(16, 16)));
        for (const int size : {64, 32, 16}) {
            const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(size, size));
            std::set<QRgb> colours;
            int white = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    if (qAlpha(pixel) == 0) continue;
                    colours.insert(pixel);
                    if (pixel == qRgb(255, 255, 255)) ++white;
                }
            }
            QVERIFY(colours.size() <= 16);
            QVERIFY(colours.count(qRgb(128, 128, 128)) == 1);  // the seams
            QVERIFY(white > size * size / 8);                  // the envelope
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);            // transparent ground
        }
    }

    void beforeSetUpNothingRuns() {
        Click(Command::kStart);  // disabled: the click goes nowhere
        Click(Command::kStop);
        QTest::keyClicks(Edit(Field::kTickDuration), "5");
        QCOMPARE(form->runControl().state(), RunState::kNotSetUp);
        QVERIFY(!Timer()->isActive());
        QVERIFY(!form->runControl().OnTick());
        QVERIFY(Log()->toPlainText().isEmpty());
        QVERIFY(Edit(Field::kHeader)->text().isEmpty());
    }

    void enterDataEnablesStartWithoutStartingTheTimer() {
        Log()->setPlainText(QStringLiteral("older text"));
        Click(Command::kEnterData);
        QVERIFY(Button(Command::kStart)->isEnabled());
        QVERIFY(Log()->toPlainText().isEmpty());
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QVERIFY(!Timer()->isActive());
        QCOMPARE(form->runControl().flight().V2, 0.025);
    }

    void twoTicksGiveTwoRowsNewestFirstAndTheHeader() {
        EnterDataAndStart();
        QVERIFY(form->runControl().OnTick());
        QCOMPARE(Edit(Field::kHeader)->text().toStdString(), std::string(korvella::kLogHeader));
        QVERIFY(form->runControl().OnTick());
        const std::vector<std::string> rows = korvella::support::FlightRows(2);
        QCOMPARE(rows[0], korvella::support::DefaultFirstRow());
        QCOMPARE(LogText(), rows[1] + "\r\n" + rows[0] + "\r\n");
        QCOMPARE(Log()->document()->firstBlock().text().toStdString(), rows[1]);
    }

    void theTimerRunsTheFlightAndStopAndStartContinueIt() {
        Click(Command::kEnterData);
        Edit(Field::kTickDuration)->setText(QStringLiteral("5"));
        Click(Command::kStart);
        QVERIFY(Timer()->isActive());
        QCOMPARE(Timer()->interval(), 5);
        QTRY_VERIFY_WITH_TIMEOUT(form->runControl().flight().tek >= 3, 10000);
        Click(Command::kStop);
        QVERIFY(!Timer()->isActive());
        QCOMPARE(form->runControl().state(), RunState::kReady);
        const int stoppedAt = form->runControl().flight().tek;
        QCOMPARE(LogText(), DefaultLog(stoppedAt));

        // Stop holds the flight: the ticks that were due are not made up afterwards.
        Click(Command::kStop);
        QCOMPARE(form->runControl().flight().tek, stoppedAt);

        Click(Command::kStart);
        QTRY_VERIFY_WITH_TIMEOUT(form->runControl().flight().tek >= stoppedAt + 2, 10000);
        Click(Command::kStop);
        // One flight without a gap or a restart.
        QCOMPARE(LogText(), DefaultLog(form->runControl().flight().tek));
    }

    void enterDataWhileRunningStartsAFreshFlightAndKeepsRunning() {
        EnterDataAndStart();
        QVERIFY(!korvella::support::Tick(*form, 3).refused);
        Click(Command::kEnterData);
        QVERIFY(Log()->toPlainText().isEmpty());
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        QVERIFY(Timer()->isActive());
        QVERIFY(form->runControl().OnTick());
        QCOMPARE(LogText(), DefaultLog(1));
    }

    // Each row's text arrives as one change, as a paste would bring it.
    void tickDurationField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("ticking");
        QTest::newRow("whole number") << "250" << 250 << true;
        QTest::newRow("half rounds to even") << "2.5" << 2 << true;
        QTest::newRow("blanks around") << " 40 " << 40 << true;
        QTest::newRow("zero keeps it enabled but silent") << "0" << 0 << false;
        QTest::newRow("empty keeps the period") << "" << 100 << true;
        QTest::newRow("not a number keeps the period") << "12ab" << 100 << true;
        QTest::newRow("negative keeps the period") << "-5" << 100 << true;
        QTest::newRow("beyond 32767 keeps the period") << "40000" << 100 << true;
    }
    void tickDurationField() {
        QFETCH(QString, text);
        QFETCH(int, period);
        QFETCH(bool, ticking);
        EnterDataAndStart();
        Edit(Field::kTickDuration)->clear();  // an empty text: the period stays
        Edit(Field::kTickDuration)->setText(text);
        QCOMPARE(form->runControl().period().count(), period);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        QCOMPARE(Timer()->isActive(), ticking);
        if (ticking) QCOMPARE(Timer()->interval(), period);
    }

    // Every keystroke is a change: a half-typed text that reads as a number sets the period,
    // one that does not keeps the last.
    void typingSetsThePeriodAtEveryKeystroke() {
        EnterDataAndStart();
        Edit(Field::kTickDuration)->selectAll();
        QTest::keyClicks(Edit(Field::kTickDuration), "35x");
        QCOMPARE(form->runControl().period().count(), 35);
        QCOMPARE(Timer()->interval(), 35);
        QTest::keyClick(Edit(Field::kTickDuration), Qt::Key_Backspace);
        QTest::keyClick(Edit(Field::kTickDuration), Qt::Key_Backspace);
        QCOMPARE(form->runControl().period().count(), 3);
        QCOMPARE(Timer()->interval(), 3);
    }

    void aPositivePeriodAfterZeroResumesTheTicks() {
        EnterDataAndStart();
        Edit(Field::kTickDuration)->setText(QStringLiteral("0"));
        QVERIFY(!Timer()->isActive());
        Edit(Field::kTickDuration)->setText(QStringLiteral("3"));
        QVERIFY(Timer()->isActive());
        QCOMPARE(Timer()->interval(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(form->runControl().flight().tek >= 2, 10000);
    }

    void theTickDurationAppliesWhileStoppedToo() {
        Click(Command::kEnterData);
        Edit(Field::kTickDuration)->setText(QStringLiteral("40"));
        QVERIFY(!Timer()->isActive());
        Click(Command::kStart);
        QCOMPARE(Timer()->interval(), 40);
    }

    void aRefusedTickLeavesTheLogAndStopsTheTimer() {
        // A gas mass beyond the range of a double: the first step cannot be taken.
        Edit(Field::kVolume)->setText(QStringLiteral("1e308"));
        EnterDataAndStart();
        Log()->setPlainText(QStringLiteral("заметка"));
        QVERIFY(!form->runControl().OnTick());
        QCOMPARE(Log()->toPlainText(), QStringLiteral("заметка"));
        QVERIFY(Edit(Field::kHeader)->text().isEmpty());
        QVERIFY(!Timer()->isActive());
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QVERIFY(Button(Command::kStart)->isEnabled());
    }

    // The limit is named by Пуск, for the eye and for screen readers, without touching the
    // window's texts; pressing Пуск there says it again; a new set-up takes the notice away.
    void aLimitIsNamedByStartUntilTheNextSetUp() {
        QPushButton* start = Button(Command::kStart);
        const QString description = start->accessibleDescription();
        Edit(Field::kVolume)->setText(QStringLiteral("1e308"));
        EnterDataAndStart();
        QVERIFY(!form->runControl().OnTick());
        const QString notice = start->toolTip();
        QVERIFY2(notice.contains(QStringLiteral("за пределы представимых чисел")),
                 qPrintable(notice));
        QVERIFY(notice.contains(QStringLiteral("«Ввод данных и исходных значений»")));
        QCOMPARE(start->accessibleDescription(), notice);
        QCOMPARE(start->text(), QStringLiteral("Пуск"));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), notice);

        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        Edit(Field::kTickDuration)
            ->setText(QStringLiteral("0"));  // no tick to meet the limit for it
        Click(Command::kStart);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), notice);

        Edit(Field::kVolume)->setText(korvella::support::DefaultTextOf(Field::kVolume));
        Click(Command::kEnterData);
        QVERIFY(start->toolTip().isEmpty());
        QCOMPARE(start->accessibleDescription(), description);
    }

    void textTypedIntoTheLogStaysBelowTheRows() {
        EnterDataAndStartWithoutTimerTicks();
        QVERIFY(form->runControl().OnTick());
        Log()->moveCursor(QTextCursor::End);
        QTest::keyClicks(Log(), "my note");
        QVERIFY(form->runControl().OnTick());
        const std::vector<std::string> rows = korvella::support::FlightRows(2);
        QCOMPARE(LogText(), rows[1] + "\r\n" + rows[0] + "\r\nmy note");
    }

    void theViewFollowsTheNewestRowOnlyFromTheTop() {
        EnterDataAndStartWithoutTimerTicks();
        QVERIFY(!korvella::support::Tick(*form, 200).refused);
        QApplication::processEvents();
        QScrollBar* scroll = Log()->verticalScrollBar();
        QCOMPARE(scroll->value(), scroll->minimum());
        QCOMPARE(TopVisibleRow(Log()).left(6), QStringLiteral("000200"));

        // A reader further down keeps the rows in view while newer ones arrive above them.
        scroll->setValue(scroll->maximum() / 2);
        QApplication::processEvents();
        const QString reading = TopVisibleRow(Log());
        QVERIFY(!korvella::support::Tick(*form, 10).refused);
        QApplication::processEvents();
        QCOMPARE(TopVisibleRow(Log()), reading);

        // Back at the top, the newest row is in view again.
        scroll->setValue(scroll->minimum());
        QVERIFY(form->runControl().OnTick());
        QApplication::processEvents();
        QCOMPARE(TopVisibleRow(Log()).left(6), QStringLiteral("000211"));
    }

    void aBurstOfRowsIsPaintedOnce() {
        EnterDataAndStartWithoutTimerTicks();
        QApplication::processEvents();
        PaintCounter counter;
        Log()->viewport()->installEventFilter(&counter);
        // By hand, not through the fixture's Tick: no event may run within the burst.
        for (int i = 0; i < korvella::TickPacer::kMaxBurst; ++i) {
            QVERIFY(form->runControl().OnTick());
        }
        QCOMPARE(counter.paints, 0);  // rows only schedule a repaint
        QTRY_VERIFY(counter.paints >= 1);
        QVERIFY(counter.paints <= 2);
    }
};

QTEST_MAIN(Form1Test)
#include "window_test.moc"
