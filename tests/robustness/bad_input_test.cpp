// Hostile and careless input through the real window: every text a user could type or paste
// into a launch field, and every kind of text in the tick-duration field. Whatever goes in, the
// window must keep answering, write only well-formed rows (exactly the model's own rows for the
// numbers the fields read as), move between its run states as the buttons say, and still give
// an ordinary flight afterwards.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flight_log.h"
#include "flight_model.h"
#include "model_flight.h"
#include "row_grammar.h"
#include "window_driver.h"

using namespace Qt::StringLiterals;
using korvella::DomainLimitName;
using korvella::Field;
using korvella::LaunchInputField;
using korvella::LaunchInputs;
using korvella::RunState;
using korvella::robustness::Entry;
using korvella::robustness::WindowDriver;
using korvella::support::Command;
using korvella::support::DefaultFirstRow;
using korvella::support::DefaultLaunchTexts;
using korvella::support::LogProblem;
using korvella::support::ModelFlight;
using korvella::support::RowProblem;

// Stops the calling test function when a state check inside a helper has failed.
#define VERIFY_STATE(window, state)             \
    do {                                        \
        VerifyState(window, state);             \
        if (QTest::currentTestFailed()) return; \
    } while (false)

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr int kOneMegabyte = 1 << 20;
// Enough seconds for a hostile flight to show where it goes, few enough to compare every log.
constexpr int kSeconds = 20;

// A text for a launch field, built as head + fill repeated + tail so that the megabyte texts
// are made only when their row runs, and the number the lenient reader must make of it.
struct BadText {
    const char* name;
    QString head;
    QString fill;
    int repeat;
    QString tail;
    Entry entry;
    double reads;
    bool realTimer;  // run by the window's own timer rather than by single ticks
};

const std::vector<BadText>& BadTexts() {
    static const std::vector<BadText> texts{
        {"empty", "", "", 0, "", Entry::kTyped, 0, false},
        {"blanks only", "", " ", 5, "", Entry::kTyped, 0, false},
        {"comma decimal", "0,025", "", 0, "", Entry::kTyped, 0, false},
        {"comma after digits", "2,5", "", 0, "", Entry::kTyped, 2, false},
        {"letters", "abc", "", 0, "", Entry::kTyped, 0, true},
        {"blanks between digits", "1 0 0", "", 0, "", Entry::kTyped, 100, false},
        {"digits then letters", "12abc", "", 0, "", Entry::kTyped, 12, false},
        {"a lone point", ".", "", 0, "", Entry::kTyped, 0, false},
        {"a lone minus", "-", "", 0, "", Entry::kTyped, 0, false},
        {"signed point fraction", "+.5E+1", "", 0, "", Entry::kTyped, 5, false},
        {"1e400", "1e400", "", 0, "", Entry::kTyped, kMax, true},
        {"-1e400", "-1e400", "", 0, "", Entry::kTyped, -kMax, false},
        {"1e-400", "1e-400", "", 0, "", Entry::kTyped, 0, false},
        {"hexadecimal", "&H7FFF", "", 0, "", Entry::kTyped, 0, false},
        {"octal", "&O777", "", 0, "", Entry::kTyped, 0, false},
        {"10000 nines", "", "9", 10000, "", Entry::kPasted, kMax, false},
        {"10000 digits negative", "-", "9", 10000, "", Entry::kPasted, -kMax, false},
        {"10000 digits scaled back to one", "1", "0", 9999, "e-9999", Entry::kPasted, 1, false},
        {"10000 digits of a tiny fraction", "0.", "0", 9998, "1", Entry::kPasted, 0, false},
        {"1 MB of nines", "", "9", kOneMegabyte, "", Entry::kPasted, kMax, false},
        {"1 MB of blanks before 7", "", " ", kOneMegabyte, "7", Entry::kPasted, 7, true},
        {"1 MB of zeros after 0.025", "0.025", "0", kOneMegabyte, "", Entry::kPasted, 0.025, false},
        {"1 MB of Cyrillic", "", "абв", kOneMegabyte / 3, "", Entry::kPasted, 0, false},
        {"1 MB of lines", "", "1\n", kOneMegabyte / 2, "", Entry::kPasted, kMax, false},
        {"NUL typed", "7", QString(QChar(0)), 1, "9", Entry::kTyped, 79, false},
        {"NUL pasted", "7", QString(QChar(0)), 1, "9", Entry::kPasted, 7, false},
        {"CR typed", "7\r9", "", 0, "", Entry::kTyped, 79, false},
        {"CR pasted", "7\r9", "", 0, "", Entry::kPasted, 7, false},
        {"ESC typed",
         "\x1b"
         "7",
         "", 0, "", Entry::kTyped, 7, false},
        {"ESC pasted",
         "\x1b"
         "7",
         "", 0, "", Entry::kPasted, 0, false},
        {"tab and line feed pasted", "\t7\n", "", 0, "", Entry::kPasted, 7, false},
        {"line feed between digits pasted", "1\n000", "", 0, "", Entry::kPasted, 1000, false},
        {"Arabic-Indic digits", u"٢٥"_s, "", 0, "", Entry::kTyped, 0, false},
        {"Arabic decimal separator", u"7٫5"_s, "", 0, "", Entry::kTyped, 7, false},
        {"Hebrew", u"שבע"_s, "", 0, "", Entry::kTyped, 0, false},
        {"digits then Hebrew", u"7 שבע"_s, "", 0, "", Entry::kTyped, 7, false},
        {"right-to-left mark first", u"\u200F7"_s, "", 0, "", Entry::kTyped, 0, false},
        {"right-to-left override pasted", u"\u202E52\u202C"_s, "", 0, "", Entry::kPasted, 0, false},
        {"emoji", u"🎈"_s, "", 0, "", Entry::kTyped, 0, true},
        {"digit emoji digit", u"7🎈5"_s, "", 0, "", Entry::kTyped, 7, false},
        {"emoji pasted before a digit", u"🎈7"_s, "", 0, "", Entry::kPasted, 0, false},
        {"lone surrogate pasted", "7", QString(QChar(0xD83C)), 1, "5", Entry::kPasted, 7, false},
    };
    return texts;
}

// The limits of every field, also under the Russian format, where the unrounded columns take a
// comma and their exponent forms show.
const std::vector<BadText>& LimitTexts() {
    static const std::vector<BadText> texts{
        {"zero", "0", "", 0, "", Entry::kTyped, 0, false},
        {"negative", "-1", "", 0, "", Entry::kTyped, -1, true},
        {"1e308", "1e308", "", 0, "", Entry::kTyped, 1e308, true},
        {"-1e308", "-1e308", "", 0, "", Entry::kTyped, -1e308, false},
        // Large and tiny but finite: the flight goes on with lift or vertical speed in exponent
        // form.
        {"1e20", "1e20", "", 0, "", Entry::kTyped, 1e20, false},
        {"1e-20", "1e-20", "", 0, "", Entry::kTyped, 1e-20, false},
    };
    return texts;
}

bool SameDouble(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

class BadInputTest final : public QObject {
    Q_OBJECT

  private:
    // The run state and what the window shows of it.
    static void VerifyState(WindowDriver& window, RunState state) {
        QCOMPARE(window.control().state(), state);
        QCOMPARE(window.Button(Command::kStart)->isEnabled(), state != RunState::kNotSetUp);
        QCOMPARE(window.Timer()->isActive(),
                 state == RunState::kRunning && window.control().period().count() > 0);
    }

  private slots:
    void launchFieldTakesAnyText_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("entry");
        QTest::addColumn<double>("reads");
        QTest::addColumn<bool>("realTimer");
        const auto add = [](const LaunchInputField& field, const char* format,
                            const BadText& text) {
            const std::string column(korvella::LaunchInputOf(field.field)->column);
            QTest::addRow("%s %s, %s, %s", qPrintable(korvella::support::NameOf(field.field)),
                          column.c_str(), format, text.name)
                << static_cast<int>(field.field) << format << text.head << text.fill << text.repeat
                << text.tail << static_cast<int>(text.entry) << text.reads << text.realTimer;
        };
        // Every launch field goes through the one lenient reader, whose own tables and fuzzer
        // cover what a text reads as; the window adds only that a hostile text, however long or
        // strange, reaches the model and the log safely. One field carries those texts.
        for (const BadText& text : BadTexts())
            add(korvella::kLaunchInputFields.front(), "en", text);
        // Each field reaches its own input, and its limits drive a quantity of their own.
        for (const LaunchInputField& field : korvella::kLaunchInputFields) {
            for (const BadText& text : LimitTexts()) {
                add(field, "en", text);
                add(field, "ru", text);
            }
        }
    }
    void launchFieldTakesAnyText() {
        QFETCH(int, field);
        QFETCH(QString, format);
        QFETCH(QString, head);
        QFETCH(QString, fill);
        QFETCH(int, repeat);
        QFETCH(QString, tail);
        QFETCH(int, entry);
        QFETCH(double, reads);
        QFETCH(bool, realTimer);

        const bool russian = format == QStringLiteral("ru");
        korvella::NumberFormat numbers =
            russian ? korvella::robustness::RussianFormat() : korvella::robustness::EnglishFormat();
        const std::string separator = numbers.decimalSeparator;
        WindowDriver window(std::move(numbers));
        QVERIFY(window.Exposed());
        EnterRunAndRecover(window, static_cast<Field>(field), head + fill.repeated(repeat) + tail,
                           static_cast<Entry>(entry), reads, realTimer, separator);
    }

  private:
    void EnterRunAndRecover(WindowDriver& window, Field fieldOf, const QString& text, Entry entry,
                            double reads, bool realTimer, const std::string& separator) {
        const korvella::LaunchInput* launch = korvella::LaunchInputOf(fieldOf);
        QVERIFY(launch != nullptr);
        QLineEdit* field = window.Edit(fieldOf);
        WindowDriver::Enter(field, text, entry);

        // Before set-up the text is only text: nothing runs, nothing is written.
        VERIFY_STATE(window, RunState::kNotSetUp);
        QVERIFY(!window.control().OnTick());
        QVERIFY(window.LogText().empty());
        QVERIFY(window.Header().empty());
        QVERIFY(window.EventLoopResponds());
        QVERIFY(!window.form().grab().isNull());

        window.Click(Command::kStart);  // still disabled
        VERIFY_STATE(window, RunState::kNotSetUp);

        window.Click(Command::kEnterData);
        VERIFY_STATE(window, RunState::kReady);
        QVERIFY(window.LogText().empty());
        LaunchInputs inputs = korvella::kDefaultInputs;
        inputs.*(launch->member) = reads;
        {
            korvella::FlightState expected;
            korvella::SetUp(expected, inputs);
            const korvella::FlightState& actual = window.control().flight();
            const double got[] = {actual.V2, actual.kpot, actual.MP,
                                  actual.MO, actual.k,    actual.v0};
            const double want[] = {expected.V2, expected.kpot, expected.MP,
                                   expected.MO, expected.k,    expected.v0};
            for (std::size_t i = 0; i < std::size(got); ++i) {
                QVERIFY2(SameDouble(got[i], want[i]),
                         qPrintable(QStringLiteral("launch input %1 read as %2, not %3")
                                        .arg(i + 1)
                                        .arg(got[i], 0, 'g', 17)
                                        .arg(want[i], 0, 'g', 17)));
            }
        }

        window.Click(Command::kStart);
        VERIFY_STATE(window, RunState::kRunning);
        QCOMPARE(window.Timer()->interval(), 100);

        ModelFlight model(inputs, separator);
        if (realTimer) {
            QVERIFY(RunOnTheTimer(window, model));
        } else {
            QVERIFY(RunTickByTick(window, model));
        }
        const std::string problem = LogProblem(window.LogText(), separator);
        QVERIFY2(problem.empty(), problem.c_str());

        QVERIFY(window.EventLoopResponds());
        QVERIFY(!window.form().grab().isNull());
        QVERIFY(OrdinaryFlightFollows(window, separator));
    }

    // Single ticks: each either writes the model's next row on top, or is refused and leaves
    // the log and header as they were with the run stopped.
    bool RunTickByTick(WindowDriver& window, ModelFlight& model) {
        for (int second = 1; second <= kSeconds; ++second) {
            const std::string logBefore = window.LogText();
            const std::string headerBefore = window.Header();
            const std::optional<std::string> row = model.Step();
            const bool ticked = window.control().OnTick();
            [&] {
                QCOMPARE(ticked, row.has_value());
                if (ticked) {
                    VERIFY_STATE(window, RunState::kRunning);
                    QCOMPARE(window.LogText(), model.Log());
                    QCOMPARE(window.Header(), std::string(korvella::kLogHeader));
                } else {
                    VerifyRefused(window, model, logBefore, headerBefore);
                }
            }();
            if (QTest::currentTestFailed()) return false;
            if (!ticked) break;
        }
        return true;
    }

    // The window's own timer at 1 ms until a few seconds are written or the model refuses one.
    bool RunOnTheTimer(WindowDriver& window, ModelFlight& model) {
        const auto& control = window.control();
        [&] {
            WindowDriver::Enter(window.Edit(Field::kTickDuration), QStringLiteral("1"),
                                Entry::kTyped);
            QCOMPARE(control.period().count(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(
                control.flight().tek >= 5 || control.state() == RunState::kReady, 30000);
            const bool refused = control.state() == RunState::kReady;
            window.Click(Command::kStop);
            VERIFY_STATE(window, RunState::kReady);
            while (model.seconds() < control.flight().tek) {
                QVERIFY2(model.Step().has_value(), "the window went past the model's refusal");
            }
            if (refused) {
                QVERIFY(!model.Step().has_value());
                QVERIFY(control.lastRefusal().has_value());
                QCOMPARE(QString::fromUtf8(DomainLimitName(*control.lastRefusal())),
                         QString::fromUtf8(DomainLimitName(*model.refusal())));
            }
            QCOMPARE(window.LogText(), model.Log());
        }();
        return !QTest::currentTestFailed();
    }

    static void VerifyRefused(WindowDriver& window, const ModelFlight& model,
                              const std::string& logBefore, const std::string& headerBefore) {
        VERIFY_STATE(window, RunState::kReady);
        QCOMPARE(window.LogText(), logBefore);
        QCOMPARE(window.Header(), headerBefore);
        QVERIFY(window.control().lastRefusal().has_value());
        QCOMPARE(QString::fromUtf8(DomainLimitName(*window.control().lastRefusal())),
                 QString::fromUtf8(DomainLimitName(*model.refusal())));
        // Stopped for good: a stray tick writes nothing.
        QVERIFY(!window.control().OnTick());
        QCOMPARE(window.LogText(), logBefore);
    }

    // The user types the opening texts back and sets up again: the first row is the ordinary
    // one, and the run state is what it was.
    bool OrdinaryFlightFollows(WindowDriver& window, const std::string& separator) {
        [&] {
            const RunState before = window.control().state();
            for (std::size_t i = 0; i < korvella::kLaunchInputFields.size(); ++i) {
                WindowDriver::Enter(window.Edit(korvella::kLaunchInputFields[i].field),
                                    DefaultLaunchTexts()[static_cast<qsizetype>(i)], Entry::kTyped);
            }
            window.Click(Command::kEnterData);
            VERIFY_STATE(window, before);
            QVERIFY(window.LogText().empty());
            if (before == RunState::kReady) window.Click(Command::kStart);
            VERIFY_STATE(window, RunState::kRunning);
            QVERIFY(window.control().OnTick());
            QCOMPARE(window.LogText(), DefaultFirstRow(separator) + "\r\n");
        }();
        return !QTest::currentTestFailed();
    }

  private slots:
    // Each text arrives as one change, as a paste brings it, after the user has set 40 ms.
    void tickDurationField_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("period");  // -1: the previous period stays
        struct Row {
            const char* name;
            QString text;
            int english;
            int russian;
        };
        const Row rows[] = {
            {"empty", "", -1, -1},
            {"a lone minus", "-", -1, -1},
            {"letters", "abc", -1, -1},
            {"negative", "-5", -1, -1},
            {"zero", "0", 0, 0},
            {"largest", "32767", 32767, 32767},
            {"one beyond the largest", "32768", -1, -1},
            {"1e9", "1e9", -1, -1},
            {"comma fraction", "2,5", -1, 2},
            {"point fraction", "2.5", 2, -1},
            {"half rounds to even upward", "3.5", 4, -1},
            {"blanks around", " 25 ", 25, 25},
            {"1e400", "1e400", -1, -1},
            {"hexadecimal", "&H7FFF", -1, -1},
            {"blanks only", "   ", -1, -1},
            {"10000 digits", QString(10000, u'7'), -1, -1},
            {"1 MB of digits", QString(kOneMegabyte, u'7'), -1, -1},
            {"NUL inside", QStringLiteral("2") + QChar(0) + QStringLiteral("5"), -1, -1},
            {"CR after", "25\r", -1, -1},
            {"ESC before",
             "\x1b"
             "25",
             -1, -1},
            {"Arabic-Indic digits", u"٢٥"_s, -1, -1},
            {"Hebrew", u"שבע"_s, -1, -1},
            {"right-to-left override", u"\u202E25\u202C"_s, -1, -1},
            {"emoji", u"🎈"_s, -1, -1},
            {"digits then emoji", u"25🎈"_s, -1, -1},
        };
        for (const Row& row : rows) {
            QTest::addRow("%s, en", row.name) << "en" << row.text << row.english;
            QTest::addRow("%s, ru", row.name) << "ru" << row.text << row.russian;
        }
    }
    void tickDurationField() {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(int, period);
        WindowDriver window(format == QStringLiteral("ru") ? korvella::robustness::RussianFormat()
                                                           : korvella::robustness::EnglishFormat());
        QVERIFY(window.Exposed());
        QLineEdit* field = window.Edit(Field::kTickDuration);
        window.Click(Command::kEnterData);
        window.Click(Command::kStart);
        WindowDriver::Enter(field, QStringLiteral("40"), Entry::kTyped);
        QCOMPARE(window.control().period().count(), 40);

        QSignalSpy changes(field, &QLineEdit::textChanged);
        WindowDriver::Enter(field, text, Entry::kPasted);
        QCOMPARE(field->text(), text);
        QCOMPARE(changes.count(), 1);

        const int expected = period < 0 ? 40 : period;
        QCOMPARE(window.control().period().count(), expected);
        VERIFY_STATE(window, RunState::kRunning);
        if (expected > 0) QCOMPARE(window.Timer()->interval(), expected);

        // Running with a period of 0: no timer event may come, yet a set period resumes it.
        if (expected == 0) {
            QSignalSpy timeouts(window.Timer(), &QTimer::timeout);
            QVERIFY(window.EventLoopResponds());
            QCOMPARE(timeouts.count(), 0);
            QCOMPARE(window.control().flight().tek, 0);
            WindowDriver::Enter(field, QStringLiteral("1"), Entry::kTyped);
            QTRY_VERIFY_WITH_TIMEOUT(window.control().flight().tek >= 2, 30000);
        }
        QVERIFY(window.EventLoopResponds());
    }
};

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
