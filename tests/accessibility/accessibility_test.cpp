// The window for users of screen readers and of the keyboard alone: what assistive technology is
// told about each control, and a whole flight set up, started and stopped without the mouse.
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "form1.h"
#include "form_controls.h"

using korvella::Form1;
using korvella::RunState;
using korvella::support::Command;

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The focus stops in the order Tab visits them from the log, round to the log again, as the
// window's layout table orders them; Start is a stop only once it is enabled by a set-up.
QStringList TabOrder(bool setUp) {
    return korvella::support::FocusStopsFromTheLog(setUp);
}

// The stops Tab visits after `from`, round the order, up to and including `to`.
QStringList StopsBetween(const QStringList& order, const QString& from, const QString& to) {
    QStringList stops;
    for (qsizetype i = (order.indexOf(from) + 1) % order.size();; i = (i + 1) % order.size()) {
        stops << order[i];
        if (order[i] == to) return stops;
    }
}

QStringList Reversed(QStringList names) {
    std::reverse(names.begin(), names.end());
    return names;
}

}  // namespace

class AccessibilityTest final : public QObject, private korvella::support::WindowUnderTest {
    Q_OBJECT

  private:
    int LogRows() {
        const QString text = Log()->toPlainText();
        return text.isEmpty() ? 0 : static_cast<int>(text.count(u'\n'));
    }

    // Moves the focus one stop with the keyboard and names where it lands. Every stop must be
    // one a screen reader can announce: named, and reported as focused.
    QString Step(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) return QStringLiteral("<nothing>");
        QAccessibleInterface* accessible = Accessible(focused);
        if (accessible == nullptr || accessible->text(QAccessible::Name).isEmpty() ||
            !accessible->state().focused) {
            return focused->objectName() + QStringLiteral(" (not announced)");
        }
        return focused->objectName();
    }
    QStringList Walk(qsizetype stops, Qt::Key key = Qt::Key_Tab,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QStringList names;
        for (qsizetype i = 0; i < stops; ++i) names << Step(key, modifiers);
        return names;
    }

    // Presses the focused button the way a keyboard user does.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

  private slots:
    void init() {
        form = korvella::support::ShownForm(korvella::support::Wait::kActive);
        QVERIFY(form);
        QCOMPARE(QApplication::focusWidget(), Log());
    }
    void cleanup() { form.reset(); }

    void fieldsAreNamedByTheirLabels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::newRow("volume") << "Label1"
                                << "Text3";
        QTest::newRow("gas loss") << "Label2"
                                  << "Text4";
        QTest::newRow("probe mass") << "Label3"
                                    << "Text5";
        QTest::newRow("envelope mass") << "Label4"
                                       << "Text6";
        QTest::newRow("speed per gram") << "Label5"
                                        << "Text7";
        QTest::newRow("horizontal speed") << "Label6"
                                          << "Text8";
        QTest::newRow("tick duration") << "Label7"
                                       << "Text2";
    }
    void fieldsAreNamedByTheirLabels() {
        QFETCH(QString, label);
        QFETCH(QString, field);
        auto* labelControl = Control<QLabel>(label);
        QAccessibleInterface* fieldAccessible = Accessible(Control(field));
        QVERIFY(fieldAccessible != nullptr);
        QCOMPARE(fieldAccessible->text(QAccessible::Name), labelControl->text());
        QVERIFY(!fieldAccessible->text(QAccessible::Description).isEmpty());
        // The label is also reported as the field's label, so a reader can tie the two.
        QAccessibleInterface* labelAccessible = Accessible(labelControl);
        bool labelled = false;
        for (const auto& [other, relation] : fieldAccessible->relations(QAccessible::Label)) {
            labelled = labelled || other == labelAccessible;
        }
        QVERIFY(labelled);
    }

    void controlsTellWhatTheyAre_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("Start") << "Command1" << QAccessible::Button;
        QTest::newRow("Stop") << "Command2" << QAccessible::Button;
        QTest::newRow("Enter data") << "Command3" << QAccessible::Button;
        QTest::newRow("log") << "Text1" << QAccessible::EditableText;
        QTest::newRow("header") << "Text9" << QAccessible::EditableText;
        QTest::newRow("tick duration") << "Text2" << QAccessible::EditableText;
        QTest::newRow("volume") << "Text3" << QAccessible::EditableText;
        QTest::newRow("frame") << "Frame1" << QAccessible::Grouping;
    }
    // Names and descriptions are what a screen reader speaks, the role tells how to use it.
    void controlsTellWhatTheyAre() {
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QAccessibleInterface* accessible = Accessible(Control(name));
        QVERIFY(accessible != nullptr);
        QVERIFY(accessible->isValid());
        QCOMPARE(accessible->role(), role);
        QVERIFY(!accessible->text(QAccessible::Name).trimmed().isEmpty());
        QVERIFY(!accessible->text(QAccessible::Description).trimmed().isEmpty());
    }

    void buttonsAreNamedByTheirCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Start") << "Command1";
        QTest::newRow("Stop") << "Command2";
        QTest::newRow("Enter data") << "Command3";
    }
    void buttonsAreNamedByTheirCaptions() {
        QFETCH(QString, name);
        auto* button = Control<QPushButton>(name);
        QCOMPARE(Accessible(button)->text(QAccessible::Name), button->text());
        // A reader offers to press a button only while it can be pressed: Start after set-up.
        QTest::keyClick(Button(Command::kEnterData), Qt::Key_Space);
        QVERIFY(button->isEnabled());
        QAccessibleActionInterface* actions = Accessible(button)->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }

    void theFrameIsNamedByItsCaptionAndHoldsTheInputs() {
        auto* frame = Control<QGroupBox>(QStringLiteral("Frame1"));
        QAccessibleInterface* accessible = Accessible(frame);
        QCOMPARE(accessible->text(QAccessible::Name), frame->title());
        for (const char* name :
             {"Label1", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Command3"}) {
            QVERIFY2(accessible->indexOfChild(Accessible(Control(QLatin1String(name)))) >= 0, name);
        }
    }

    void startIsReportedUnavailableUntilSetUp() {
        QAccessibleInterface* start = Accessible(Button(Command::kStart));
        QVERIFY(start->state().disabled);
        QVERIFY(!start->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // Through the reader's own press action, as a screen-reader user would press it.
        Accessible(Button(Command::kEnterData))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // The press is animated: the click follows once the button has shown itself down.
        QTRY_COMPARE(form->runControl().state(), RunState::kReady);
        QVERIFY(!start->state().disabled);
        QVERIFY(start->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }

    // Forward from the log, round to the log again, every stop announced.
    void tabWalksRoundInOrder_data() {
        QTest::addColumn<bool>("setUp");
        QTest::newRow("before set-up") << false;
        QTest::newRow("after set-up") << true;
    }
    void tabWalksRoundInOrder() {
        QFETCH(bool, setUp);
        if (setUp) {
            QTest::keyClick(Button(Command::kEnterData), Qt::Key_Space);
            Log()->setFocus(Qt::OtherFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), Log());
        }
        const QStringList forward = TabOrder(setUp);
        QCOMPARE(Walk(forward.size()), forward);
    }

    void shiftTabWalksBackInReverseOrder_data() {
        QTest::addColumn<bool>("setUp");
        QTest::addColumn<Qt::Key>("key");
        // X11 delivers Shift+Tab as Backtab; other platforms as Tab with Shift held.
        QTest::newRow("before set-up, Backtab") << false << Qt::Key_Backtab;
        QTest::newRow("before set-up, Tab") << false << Qt::Key_Tab;
        QTest::newRow("after set-up, Backtab") << true << Qt::Key_Backtab;
        QTest::newRow("after set-up, Tab") << true << Qt::Key_Tab;
    }
    void shiftTabWalksBackInReverseOrder() {
        QFETCH(bool, setUp);
        QFETCH(Qt::Key, key);
        if (setUp) {
            QTest::keyClick(Button(Command::kEnterData), Qt::Key_Space);
            Log()->setFocus(Qt::OtherFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), Log());
        }
        const QStringList forward = TabOrder(setUp);
        // Back from the log, round to the log again: the exact reverse of the Tab order.
        QStringList backward = Reversed(forward);
        backward.removeFirst();
        backward << korvella::support::NameOf(korvella::Field::kLog);
        QCOMPARE(Walk(backward.size(), key, Qt::ShiftModifier), backward);
    }

    void aFlightByKeyboardAlone_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers{};
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers{};
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers{Qt::KeypadModifier};
    }
    void aFlightByKeyboardAlone() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);

        // Before set-up Start is no stop of its own: from the log to Enter data.
        QStringList toEnterData = TabOrder(false);
        toEnterData = toEnterData.mid(
            0,
            toEnterData.indexOf(korvella::support::NameOf(korvella::support::Command::kEnterData)) +
                1);
        QCOMPARE(Walk(toEnterData.size()), toEnterData);
        Press(key, modifiers);
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QVERIFY(Button(Command::kStart)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Button(Command::kEnterData));

        // Start now follows the tick duration: round past the header and the log to it.
        const QStringList order = TabOrder(true);
        const QStringList toStart =
            StopsBetween(order, korvella::support::NameOf(Command::kEnterData),
                         korvella::support::NameOf(Command::kStart));
        QCOMPARE(Walk(toStart.size()), toStart);
        Press(key, modifiers);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
        QTRY_VERIFY(LogRows() >= 1);
        QTRY_VERIFY(
            !korvella::support::LineFieldOf(*form, korvella::Field::kHeader)->text().isEmpty());

        // On through the inputs to Stop.
        const QStringList toStop = StopsBetween(order, korvella::support::NameOf(Command::kStart),
                                                korvella::support::NameOf(Command::kStop));
        QCOMPARE(Walk(toStop.size()), toStop);
        Press(key, modifiers);
        QCOMPARE(form->runControl().state(), RunState::kReady);
        QCOMPARE(QApplication::focusWidget(), Button(Command::kStop));

        // Stopped: over several timer periods no further row arrives. The wait runs out
        // without its condition, as it should.
        const int rows = LogRows();
        const auto period = form->runControl().period();
        QVERIFY(!QTest::qWaitFor([&] { return LogRows() != rows; },
                                 static_cast<int>(5 * period.count())));
        QCOMPARE(LogRows(), rows);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
