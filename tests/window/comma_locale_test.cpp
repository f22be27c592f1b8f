// The window as the program builds it, in a locale whose decimal separator is a comma: the number
// format comes from the environment through Qt, not from a test's injection, so this is where a
// point hard-wired anywhere between the locale and the log would show.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "form1.h"
#include "form_controls.h"
#include "model_flight.h"

using korvella::Form1;

class CommaLocaleTest final : public QObject {
    Q_OBJECT

  private slots:
    void theLocaleIsTheEnvironments() {
        QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
    }

    void theLogAndTheTickDurationUseTheComma() {
        Form1 form;  // as main builds it: the user's number format from QLocale::system()
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLineEdit* tickDuration =
            korvella::support::LineFieldOf(form, korvella::Field::kTickDuration);
        auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(tickDuration != nullptr && timer != nullptr);

        // Typed key by key, as a user does: a half rounds to the even neighbour.
        tickDuration->selectAll();
        QTest::keyClicks(tickDuration, QStringLiteral("3,5"));
        QCOMPARE(form.runControl().period().count(), 4);
        // In this locale the point is no decimal separator: the period stays as it was.
        QTest::keyClicks(tickDuration, QStringLiteral(".5"));
        QCOMPARE(form.runControl().period().count(), 4);

        // Hold the ticks so that only the test's own tick writes a row.
        tickDuration->setText(QStringLiteral("0"));
        korvella::support::Click(form, korvella::support::Command::kEnterData);
        korvella::support::Click(form, korvella::support::Command::kStart);
        QVERIFY(!timer->isActive());
        QVERIFY(form.runControl().OnTick());
        QCOMPARE(form.FieldText(korvella::Field::kLog),
                 korvella::support::DefaultFirstRow(",") + "\r\n");
        QVERIFY(form.FieldText(korvella::Field::kLog).find("      1,38      ") !=
                std::string::npos);
    }
};

QTEST_MAIN(CommaLocaleTest)
#include "comma_locale_test.moc"
