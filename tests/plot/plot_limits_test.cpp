// A flight brought to each limit of the model that the window's fields can reach, by F10 and by a
// tick, in Russian and in English, with the plot open: every view that shows the run's state
// says so at once (the plot's summary, the tooltip by Start and its screen-reader description),
// in the window's one language. The temperature limit lies beyond the pressure limit for every
// launch the fields allow, so it has no row.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "plot_window.h"

using korvella::DomainLimit;
using korvella::Field;
using korvella::Form1;
using korvella::PlotWindow;
using korvella::RunState;
using korvella::support::Command;

// Registering Field and DomainLimit as metatypes lets QTest::addColumn and QFETCH carry them as
// data-table values.
Q_DECLARE_METATYPE(korvella::Field)
Q_DECLARE_METATYPE(korvella::DomainLimit)

namespace {

// How a row drives the flight to its limit: kStep triggers the step action once more, as F10 does;
// kTick starts the flight and feeds it ticks.
enum class Way { kStep, kTick };

bool HasCyrillic(const QString& text) {
    // The range U+0400 to U+04FF is the Cyrillic block. The expression is static, so it is built
    // once for all rows.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

}  // namespace

// This sits after the anonymous namespace because the macro needs Way declared.
Q_DECLARE_METATYPE(Way)

class PlotLimitsTest final : public QObject {
    Q_OBJECT

  private:
    // This is set only in English rows and kept so that cleanup can remove the translator from the
    // application before destroying it.
    std::unique_ptr<QTranslator> english;
    std::unique_ptr<Form1> form;

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Clearing the settings before each row keeps whatever an earlier row's form stored from
    // changing how the next form opens.
    void init() { QSettings(QStringLiteral("korvella"), QStringLiteral("korvella")).clear(); }
    void cleanup() {
        // The form goes first, so no window of it is still open when removing the translator sends
        // the language change.
        form.reset();
        if (english) QCoreApplication::removeTranslator(english.get());
        english.reset();
    }

    // The table has four reaches, two ways and two languages, making 16 rows named like "counter
    // tick en". The expected phrase is picked by language here, so the test compares whole
    // sentences.
    void aLimitIsSaidByEveryViewAtOnce_data() {
        QTest::addColumn<bool>("inEnglish");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("secondsBefore");
        QTest::addColumn<DomainLimit>("limit");
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("phrase");
        struct Reach {
            const char* name;
            Field field;
            const char* text;
            int secondsBefore;
            DomainLimit limit;
            const char* russian;
            const char* english;
        };
        // clang-format off
        const Reach reaches[] = {
            {"range", Field::kVolume, "1e308", 0, DomainLimit::kNonFinite,
             "значение вышло за пределы представимых чисел", "a value left the range of representable numbers"},
            {"pressure", Field::kVolume, "1e306", 0, DomainLimit::kPressureBase,
             "шар поднялся до верха стандартной атмосферы", "the balloon rose to the top of the standard atmosphere"},
            {"volume", Field::kGasLoss, "1e6", 1, DomainLimit::kNegativeVolume,
             "объём шара стал отрицательным", "the balloon's volume became negative"},
            {"counter", Field::kVolume, "0.025", 32767, DomainLimit::kCounter,
             "счётчик секунд дошёл до 32767", "the second counter reached 32767"},
        };
        // clang-format on
        for (const Reach& reach : reaches) {
            // For each reach, secondsBefore is how many seconds fly before the limit refuses the
            // next one. The counter row, for example, flies 32767 and is refused at the 32768th.
            for (const Way way : {Way::kStep, Way::kTick}) {
                for (const bool inEnglish : {false, true}) {
                    QTest::addRow("%s %s %s", reach.name, way == Way::kStep ? "F10" : "tick",
                                  inEnglish ? "en" : "ru")
                        << inEnglish << reach.field << QString::fromLatin1(reach.text)
                        << reach.secondsBefore << reach.limit << way
                        << (inEnglish ? QString::fromUtf8(reach.english)
                                      : QString::fromUtf8(reach.russian));
                }
            }
        }
    }
    void aLimitIsSaidByEveryViewAtOnce() {
        QFETCH(bool, inEnglish);
        QFETCH(Field, field);
        QFETCH(QString, text);
        QFETCH(int, secondsBefore);
        QFETCH(DomainLimit, limit);
        QFETCH(Way, way);
        QFETCH(QString, phrase);
        // The translator is installed before the form is made, so the form's strings are built in
        // English from the start.
        if (inEnglish) {
            english = std::make_unique<QTranslator>();
            QVERIFY(english->load(QStringLiteral("korvella_en"), QStringLiteral(":/i18n")));
            QCoreApplication::installTranslator(english.get());
        }
        form = korvella::support::ShownForm();
        QVERIFY(form);
        // A tick duration of 0 keeps the form's own timer from adding seconds, so only this test's
        // steps or ticks move the flight.
        korvella::support::LineFieldOf(*form, Field::kTickDuration)->setText(QStringLiteral("0"));
        korvella::support::LineFieldOf(*form, field)->setText(text);
        korvella::support::Click(*form, Command::kEnterData);
        PlotWindow* const plot = korvella::support::OpenPlot(*form);
        auto* const summary = plot->findChild<QLabel*>(QStringLiteral("Summary"));
        QVERIFY(summary != nullptr);
        // Only the summary's last line, which holds the run's state, is compared.
        const auto lastLine = [summary] { return summary->text().split(u'\n').last(); };

        if (way == Way::kStep) {
            auto* const step = form->findChild<QAction*>(QStringLiteral("actionStep"));
            QVERIFY(step != nullptr);
            // QTRY waits because the plot takes in the form's new state through the event loop.
            QTRY_COMPARE(lastLine(), inEnglish ? QStringLiteral("Ready to start.")
                                               : QStringLiteral("Готов к пуску."));
            // The steps bring the flight to the second just before the limit. Each OnStep must
            // succeed, and after any step the run reads as stopped by the user.
            for (int i = 0; i < secondsBefore; ++i) QVERIFY(form->runControl().OnStep());
            if (secondsBefore > 0) {
                QTRY_COMPARE(lastLine(), inEnglish ? QStringLiteral("Stopped by the user.")
                                                   : QStringLiteral("Остановлен пользователем."));
            }
            // The action must still be enabled here, otherwise trigger would do nothing and no
            // refusal would follow.
            QVERIFY(step->isEnabled());
            step->trigger();  // what F10 does
        } else {
            korvella::support::Click(*form, Command::kStart);
            const korvella::support::Flown flown =
                korvella::support::Tick(*form, secondsBefore + 1);
            QVERIFY(flown.refused);
            QCOMPARE(flown.seconds, secondsBefore);
        }
        // Whichever way the limit was reached, the run records which limit refused it and falls
        // back to kReady.
        QCOMPARE(form->runControl().lastRefusal(), limit);
        QCOMPARE(form->runControl().state(), RunState::kReady);

        const QString state = inEnglish ? QStringLiteral("Stopped at a limit of the model: %1.")
                                        : QStringLiteral("Остановлен у предела модели: %1.");
        QTRY_COMPARE(lastLine(), state.arg(phrase));
        const QString notice =
            (inEnglish ? QStringLiteral("The flight stopped: %1. A new flight begins with “Enter "
                                        "data and initial values”.")
                       : QStringLiteral("Полёт остановлен: %1. Новый полёт начинает «Ввод данных и "
                                        "исходных значений»."))
                .arg(phrase);
        const QPushButton* const start = korvella::support::ButtonOf(*form, Command::kStart);
        // The tooltip and the screen-reader description carry the same notice, so both are held to
        // one string.
        QCOMPARE(start->toolTip(), notice);
        QCOMPARE(start->accessibleDescription(), notice);
        if (inEnglish) {
            // Only English rows are checked for Cyrillic. The whole summary is checked, not just
            // its last line, so a Russian string anywhere in it fails the row.
            for (const QString& said : {summary->text(), start->toolTip()}) {
                QVERIFY2(!HasCyrillic(said), qPrintable(said));
            }
        }

        // The next set-up takes the notice away and the summary says the flight is ready.
        korvella::support::Click(*form, Command::kEnterData);
        QTRY_COMPARE(lastLine(), inEnglish ? QStringLiteral("Ready to start.")
                                           : QStringLiteral("Готов к пуску."));
        // After the new set-up, the limit's notice is gone from Start's tooltip.
        QVERIFY(start->toolTip().isEmpty());
    }
};

// QTEST_MAIN makes the application the widgets need and runs each test slot once per data row.
QTEST_MAIN(PlotLimitsTest)
#include "plot_limits_test.moc"
