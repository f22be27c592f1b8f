// The window's behaviour through a fake window: run states, rows, the tick duration, refused
// ticks and the pace of late timer events.
#include "run_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_window.h"
#include "model_flight.h"
#include "state_bits.h"

namespace korvella {
namespace {

using namespace std::chrono_literals;
using Clock = TickPacer::Clock;

const NumberFormat kEnglish{".", ",", "-", "+"};

class RunControlTest : public testing::Test {
  protected:
    // OnOpen runs before each test body, so every test starts from the opened window: not set up,
    // with Start off and a 100 ms period.
    RunControlTest() : control(window, kEnglish) { control.OnOpen(); }

    // The rows an undisturbed default flight writes, computed straight from the model and log.
    static std::vector<std::string> ExpectedRows(int count) { return support::FlightRows(count); }

    // The field is written first and the change handler called second, as typing would do. The
    // handler takes no text, so it must find the new value already in the window.
    void EditTickDuration(const std::string& text) {
        window.fields[Field::kTickDuration] = text;
        control.OnTickDurationChanged();
    }

    // Members are built in declaration order, so the window exists before control is constructed
    // with it and is destroyed after it.
    support::FakeWindow window;
    RunControl control;
};

TEST_F(RunControlTest, OpensNotSetUpWithStartDisabledAndAHundredMillisecondPeriod) {
    EXPECT_EQ(control.state(), RunState::kNotSetUp);
    EXPECT_FALSE(window.startEnabled);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_FALSE(window.stepEnabled);
    EXPECT_EQ(window.period, 100ms);
    EXPECT_EQ(window.fields[Field::kTickDuration], "1000");  // shown, but not applied until edited
}

// Stop, Start, a tick and a timer event before Enter data all leave the control not set up.
// OnTimer returns the number of seconds it wrote, here 0.
TEST_F(RunControlTest, NothingIsWrittenBeforeSetUpWhateverIsPressed) {
    control.OnStop();
    control.OnStart();
    EXPECT_FALSE(control.OnTick());
    EXPECT_EQ(control.OnTimer(Clock::now()), 0);
    EXPECT_EQ(control.state(), RunState::kNotSetUp);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_TRUE(window.rows.empty());
    EXPECT_TRUE(window.header.empty());
}

// The buttons a Transitions case presses, in order.
enum class Click { kEnter, kStart, kStop };

// startEnabled and timerEnabled are the window flags expected after all the clicks.
struct TransitionCase {
    const char* name;
    std::vector<Click> clicks;
    RunState state;
    bool startEnabled;
    bool timerEnabled;
};
void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case gets a fresh fixture, so its clicks start from the opened window.
class Transitions : public RunControlTest, public testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, EndInTheExpectedState) {
    for (const Click click : GetParam().clicks) {
        switch (click) {
            case Click::kEnter:
                control.OnEnterData();
                break;
            case Click::kStart:
                control.OnStart();
                break;
            case Click::kStop:
                control.OnStop();
                break;
        }
    }
    EXPECT_EQ(control.state(), GetParam().state);
    EXPECT_EQ(window.startEnabled, GetParam().startEnabled);
    EXPECT_EQ(window.timerEnabled, GetParam().timerEnabled);
    // A single step is offered exactly when the flight is set up and not running.
    EXPECT_EQ(window.stepEnabled, GetParam().state == RunState::kReady);
}

// For example, Start twice changes nothing, Enter data while running keeps the run going, and
// Start after Stop runs again.
INSTANTIATE_TEST_SUITE_P(
    Table, Transitions,
    testing::Values(
        TransitionCase{"StopBeforeSetUp", {Click::kStop}, RunState::kNotSetUp, false, false},
        TransitionCase{"StartBeforeSetUp", {Click::kStart}, RunState::kNotSetUp, false, false},
        TransitionCase{"EnterData", {Click::kEnter}, RunState::kReady, true, false},
        TransitionCase{
            "StopWhenReady", {Click::kEnter, Click::kStop}, RunState::kReady, true, false},
        TransitionCase{"Start", {Click::kEnter, Click::kStart}, RunState::kRunning, true, true},
        TransitionCase{"StartTwice",
                       {Click::kEnter, Click::kStart, Click::kStart},
                       RunState::kRunning,
                       true,
                       true},
        TransitionCase{
            "Stop", {Click::kEnter, Click::kStart, Click::kStop}, RunState::kReady, true, false},
        TransitionCase{"EnterWhileRunningKeepsRunning",
                       {Click::kEnter, Click::kStart, Click::kEnter},
                       RunState::kRunning,
                       true,
                       true},
        TransitionCase{"EnterWhenReadyStaysReady",
                       {Click::kEnter, Click::kEnter},
                       RunState::kReady,
                       true,
                       false},
        TransitionCase{"StartAfterStop",
                       {Click::kEnter, Click::kStart, Click::kStop, Click::kStart},
                       RunState::kRunning,
                       true,
                       true}),
    [](const testing::TestParamInfo<TransitionCase>& info) {
        return std::string(info.param.name);
    });

// window.rows holds rows oldest first, while the log text is newest first, so expected[1], the row
// of second 2, comes first.
TEST_F(RunControlTest, TwoTicksPutTheNewestRowFirstAndWriteTheHeader) {
    control.OnEnterData();
    control.OnStart();
    ASSERT_TRUE(control.OnTick());
    ASSERT_TRUE(control.OnTick());
    const auto expected = ExpectedRows(2);
    EXPECT_EQ(window.LogText(), expected[1] + "\r\n" + expected[0] + "\r\n");
    EXPECT_EQ(window.header, kLogHeader);
}

// Stop only pauses the run, so the fourth row after a restart carries 000004, not 000001.
TEST_F(RunControlTest, StopThenStartContinuesTheCounter) {
    control.OnEnterData();
    control.OnStart();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(control.OnTick());
    control.OnStop();
    EXPECT_FALSE(control.OnTick());  // no ticks while stopped
    control.OnStart();
    ASSERT_TRUE(control.OnTick());
    const auto expected = ExpectedRows(4);
    ASSERT_EQ(window.rows.size(), 4u);
    EXPECT_EQ(window.rows.back(), expected[3]);
    EXPECT_EQ(window.rows.back().substr(0, 6), "000004");
}

// The first flight uses a probe mass of 25. The second, with 20, matches the default flight's
// first row, so the new log restarts at 000001 under the kept header.
TEST_F(RunControlTest, EnterDataWhileRunningEmptiesTheLogAndStartsAgainAtOne) {
    window.fields[Field::kProbeMass] = "25";  // a different flight first
    control.OnEnterData();
    control.OnStart();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(control.OnTick());
    window.fields[Field::kProbeMass] = "20";
    control.OnEnterData();
    EXPECT_TRUE(window.LogText().empty());
    EXPECT_EQ(window.header, kLogHeader);  // the header stays
    ASSERT_TRUE(control.OnTick());
    EXPECT_EQ(window.LogText(), ExpectedRows(1)[0] + "\r\n");
}

// New rows go in above the existing log text, so a note typed after the first row stays at the
// bottom after the second.
TEST_F(RunControlTest, TextTypedIntoTheLogStaysBelowLaterRows) {
    control.OnEnterData();
    control.OnStart();
    ASSERT_TRUE(control.OnTick());
    window.TypeIntoLog("note");
    ASSERT_TRUE(control.OnTick());
    const auto expected = ExpectedRows(2);
    EXPECT_EQ(window.LogText(), expected[1] + "\r\n" + expected[0] + "\r\nnote");
}

// A leading space, a unit, a space inside the digits and a trailing ",0" are all read as the
// default inputs, since the first row equals the default flight's.
TEST_F(RunControlTest, LaunchFieldsAreReadLeniently) {
    window.fields[Field::kVolume] = " 0.025 m3";
    window.fields[Field::kProbeMass] = "2 0";
    window.fields[Field::kSpeedPerGram] = "0.25,0";
    control.OnEnterData();
    control.OnStart();
    ASSERT_TRUE(control.OnTick());
    EXPECT_EQ(window.rows.front(), ExpectedRows(1)[0]);
}

// period is in milliseconds, the value both the control and the window must end up with.
struct PeriodCase {
    const char* name;
    std::vector<std::string> edits;
    long long period;
};
void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << c.name;
}

class TickDuration : public RunControlTest, public testing::WithParamInterface<PeriodCase> {};

TEST_P(TickDuration, SetsOrKeepsThePeriod) {
    for (const std::string& text : GetParam().edits) EditTickDuration(text);
    EXPECT_EQ(control.period(), Milliseconds(GetParam().period));
    EXPECT_EQ(window.period, Milliseconds(GetParam().period));
}

// Text that is not accepted leaves the previous period: 100 ms at first, 20 after "-5", 30 after
// "32768". Zero is accepted, "2.5" rounds half to even to 2, and an empty field while typing does
// not stop a later "50" from applying.
INSTANTIATE_TEST_SUITE_P(
    Edits, TickDuration,
    testing::Values(PeriodCase{"Valid", {"250"}, 250}, PeriodCase{"Invalid", {"abc"}, 100},
                    PeriodCase{"EmptyWhileTyping", {"5", "", "50"}, 50},
                    PeriodCase{"Negative", {"20", "-5"}, 20},
                    PeriodCase{"MinusWhileTyping", {"-"}, 100}, PeriodCase{"Zero", {"0"}, 0},
                    PeriodCase{"RoundedHalfToEven", {"2.5"}, 2},
                    PeriodCase{"Largest", {"32767"}, 32767},
                    PeriodCase{"TooLarge", {"30", "32768"}, 30},
                    PeriodCase{"Exponent", {"1e9"}, 100}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

// A period of zero keeps the run and the timer on but writes nothing. Once 5 ms is set, the next
// event writes one second.
TEST_F(RunControlTest, ZeroPeriodPausesTicksAndAPositiveOneResumes) {
    control.OnEnterData();
    control.OnStart();
    EditTickDuration("0");
    EXPECT_EQ(control.state(), RunState::kRunning);
    EXPECT_TRUE(window.timerEnabled);
    EXPECT_EQ(control.OnTimer(Clock::now()), 0);
    EXPECT_TRUE(window.rows.empty());
    EditTickDuration("5");
    EXPECT_EQ(control.OnTimer(Clock::now()), 1);
    EXPECT_EQ(window.rows.size(), 1u);
}

// The typed text is the whole log, so any row written or any clearing would show. Start and a
// timer event at the limit each show the notice again, counted 2 and 3. Enter data clears the
// notice without showing one.
TEST_F(RunControlTest, RefusedTickStopsTheTimerAndLeavesTheLog) {
    window.fields[Field::kVolume] = "1e308";  // the gas mass overflows
    control.OnEnterData();
    control.OnStart();
    window.TypeIntoLog("kept");
    EXPECT_FALSE(control.OnTick());
    EXPECT_EQ(window.LogText(), "kept");
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_EQ(control.state(), RunState::kReady);
    EXPECT_EQ(control.lastRefusal(), DomainLimit::kNonFinite);
    EXPECT_EQ(window.limitNotice, DomainLimit::kNonFinite);
    EXPECT_EQ(window.limitNoticesShown, 1);
    control.OnStart();  // pressing Start again meets the same limit, and says so again
    EXPECT_EQ(window.limitNoticesShown, 2);
    EXPECT_EQ(control.OnTimer(Clock::now()), 0);
    EXPECT_EQ(control.state(), RunState::kReady);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(window.limitNoticesShown, 3);
    control.OnEnterData();  // a new flight takes the notice away
    EXPECT_EQ(window.limitNotice, std::nullopt);
    EXPECT_EQ(window.limitNoticesShown, 3);
}

// Every tick up to 32767 writes a row, and the next is refused with kCounter. That leaves the run
// ready, with Start on and the timer off.
TEST_F(RunControlTest, WholeFlightStopsAtTheCounterLimitWithStartStillEnabled) {
    control.OnEnterData();
    control.OnStart();
    int written = 0;
    while (control.OnTick()) ++written;
    EXPECT_EQ(written, 32767);
    EXPECT_EQ(window.rows.size(), 32767u);
    EXPECT_EQ(window.rows.back().substr(0, 6), "032767");
    EXPECT_EQ(control.lastRefusal(), DomainLimit::kCounter);
    EXPECT_EQ(window.limitNotice, DomainLimit::kCounter);
    EXPECT_EQ(control.state(), RunState::kReady);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_FALSE(window.timerEnabled);
}

// The period is 2 ms. The event at t0 writes second 1, and the one 2 ms later writes second 2. The
// event at t0+10ms finds seconds due at 4, 6, 8 and 10 ms and writes all four, giving six rows
// that match the undisturbed flight.
TEST_F(RunControlTest, LateTimerEventMakesUpTheSecondsThatFellDue) {
    EditTickDuration("2");
    control.OnEnterData();
    control.OnStart();
    const Clock::time_point t0 = Clock::now();
    EXPECT_EQ(control.OnTimer(t0), 1);
    EXPECT_EQ(control.OnTimer(t0 + 2ms), 1);
    EXPECT_EQ(control.OnTimer(t0 + 10ms), 4);  // three events were missed
    EXPECT_EQ(window.rows.size(), 6u);
    const auto expected = ExpectedRows(6);
    EXPECT_EQ(window.rows, expected);  // each second has its own row, in order
}

// At a 1 ms period the event 20 ms later has many seconds due. The flight's second second is
// refused, though, so none is written and the timer stops.
TEST_F(RunControlTest, BurstStopsAtARefusedSecond) {
    window.fields[Field::kGasLoss] = "1e6";  // the volume turns negative after one second
    EditTickDuration("1");
    control.OnEnterData();
    control.OnStart();
    const Clock::time_point t0 = Clock::now();
    EXPECT_EQ(control.OnTimer(t0), 1);
    EXPECT_EQ(control.OnTimer(t0 + 20ms), 0);
    EXPECT_EQ(window.rows.size(), 1u);
    EXPECT_EQ(control.lastRefusal(), DomainLimit::kNegativeVolume);
    EXPECT_FALSE(window.timerEnabled);
}

// The flight's record: a sample for every row written, holding what that row shows unrounded.
TEST_F(RunControlTest, TheRecordKeepsEverySecondAsTheRowsShowIt) {
    control.OnEnterData();
    control.OnStart();
    FlightState model;
    korvella::SetUp(model, kDefaultInputs);
    // The launch sample exists after Enter data, before any tick, with the default 25 l volume and
    // 2 m/s horizontal speed.
    const FlightSample launch = control.history().current().record.launch();
    EXPECT_EQ(launch.time_s, 0);
    EXPECT_EQ(launch.altitude_m, 0);
    EXPECT_EQ(launch.volume_l, 25);
    EXPECT_EQ(launch.horizontal_speed_m_s, 2);
    // The model steps in lockstep with the control, so each tick's newest sample is compared with
    // the model state after the same number of seconds.
    for (int second = 1; second <= 50; ++second) {
        ASSERT_TRUE(control.OnTick());
        const StepResult step = AdvanceOneSecond(model);
        const auto seconds = control.history().current().record.seconds();
        ASSERT_EQ(seconds.size(), static_cast<std::size_t>(second));
        const FlightSample& sample = seconds.back();
        EXPECT_EQ(sample.time_s, second);
        // Exactly the values the row was formatted from, not the row's rounded text.
        EXPECT_EQ(sample.altitude_m, model.h);
        EXPECT_EQ(sample.pressure_Pa, model.P2);
        // The record uses an offset of 273, the volume in litres as V2 times 1000, and the
        // horizontal speed from the step result rather than from the state.
        EXPECT_EQ(sample.temperature_C, model.T2 - 273);
        EXPECT_EQ(sample.volume_l, model.V2 * 1000);
        EXPECT_EQ(sample.lift_g, model.FL);
        EXPECT_EQ(sample.vertical_speed_m_s, model.Vv);
        EXPECT_EQ(sample.horizontal_speed_m_s, step.Vh());
        EXPECT_EQ(sample.distance_m, model.s1);
    }
}

// The first flight is refused at its second tick. Enter data then keeps it in the earlier list
// with its inputs, its one second and its refusal, and lastRefusal is empty again for the new
// flight.
TEST_F(RunControlTest, EnterDataKeepsTheEarlierFlightsWithTheirInputsAndStops) {
    window.fields[Field::kGasLoss] = "1e6";  // refused after one second
    control.OnEnterData();
    control.OnStart();
    ASSERT_TRUE(control.OnTick());
    ASSERT_FALSE(control.OnTick());
    window.fields[Field::kGasLoss] = "0.003";
    control.OnEnterData();
    control.OnStart();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(control.OnTick());

    const FlightHistory& history = control.history();
    ASSERT_EQ(history.earlier().size(), 1u);
    const FlightRun& first = history.earlier().front();
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.inputs.gasLoss, 1e6);
    EXPECT_EQ(first.record.seconds().size(), 1u);
    EXPECT_EQ(first.refusedBy, DomainLimit::kNegativeVolume);
    EXPECT_EQ(history.current().number, 2);
    EXPECT_EQ(history.current().inputs.gasLoss, 0.003);
    EXPECT_EQ(history.current().record.seconds().size(), 3u);
    EXPECT_FALSE(history.current().refusedBy);
    EXPECT_EQ(control.lastRefusal(), std::nullopt);
}

// Enter data alone opens a new flight, with or without ticks. With kEarlierKept plus 4 flights the
// oldest drop out: the earlier list runs from number flights minus kEarlierKept to flights minus
// 1. The newest kept flight has a probe mass equal to its number.
TEST_F(RunControlTest, OnlyTheNewestEarlierFlightsAreKept) {
    const int flights = static_cast<int>(FlightHistory::kEarlierKept) + 4;
    for (int i = 1; i <= flights; ++i) {
        window.fields[Field::kProbeMass] = std::to_string(i);
        control.OnEnterData();
    }
    const auto& earlier = control.history().earlier();
    ASSERT_EQ(earlier.size(), FlightHistory::kEarlierKept);
    EXPECT_EQ(earlier.front().number, flights - static_cast<int>(FlightHistory::kEarlierKept));
    EXPECT_EQ(earlier.back().number, flights - 1);
    EXPECT_EQ(earlier.back().inputs.probeMass, flights - 1);
    EXPECT_EQ(control.history().current().number, flights);
}

// A second control beside the fixture's, so that a flight of steps and one of ticks from the same
// inputs can be compared as they go.
struct Twin {
    // Built like the fixture: opened before use, with the window constructed before the control.
    Twin() : control(window, kEnglish) { control.OnOpen(); }
    support::FakeWindow window;
    RunControl control;
};

// Compares log text and header byte for byte, the flight state and each record sample bit for bit,
// and the last refusal. A sample that differs is reported by its second, counted from 1.
void ExpectSameFlight(const Twin& stepped, const Twin& ticked) {
    EXPECT_EQ(stepped.window.LogText(), ticked.window.LogText());
    EXPECT_EQ(stepped.window.header, ticked.window.header);
    EXPECT_TRUE(support::SameBits(stepped.control.flight(), ticked.control.flight()));
    const auto a = stepped.control.history().current().record.seconds();
    const auto b = ticked.control.history().current().record.seconds();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(support::SameSampleBits(a[i], b[i])) << "second " << i + 1;
    }
    EXPECT_EQ(stepped.control.lastRefusal(), ticked.control.lastRefusal());
}

// The parameter is the horizontal speed field's text, set in both twins.
class StepAgainstTick : public testing::TestWithParam<const char*> {};

// Steps, then a run, then steps again, against the same number of ticks: the log byte for byte,
// the state and the record bit for bit, second by second. The comma locale checks that a step
// writes the user's decimal separator as a tick does.
TEST_P(StepAgainstTick, WritesTheSameSecondAsATick) {
    Twin stepped;
    Twin ticked;
    for (Twin* twin : {&stepped, &ticked}) {
        twin->window.fields[Field::kHorizontalSpeed] = GetParam();
        twin->control.OnEnterData();
    }
    ticked.control.OnStart();
    for (int second = 1; second <= 40; ++second) {
        // Seconds 1 to 10 and 31 to 40 are single steps taken while ready. Seconds 11 to 30 are
        // ticks of a run started at second 11 and stopped before second 31.
        const bool byStep = second <= 10 || second > 30;
        if (second == 11) stepped.control.OnStart();
        if (second == 31) stepped.control.OnStop();
        ASSERT_TRUE(byStep ? stepped.control.OnStep() : stepped.control.OnTick());
        ASSERT_TRUE(ticked.control.OnTick());
        ExpectSameFlight(stepped, ticked);
        // A step leaves the state ready, while a tick inside the run keeps it running.
        EXPECT_EQ(stepped.control.state(), byStep ? RunState::kReady : RunState::kRunning);
    }
    EXPECT_EQ(stepped.window.rows.size(), 40u);
    EXPECT_EQ(stepped.window.rows.back().substr(0, 6), "000040");
}

// The speeds are the default, a negative zero and a huge value. Names are picked by index, since
// the texts are not valid test names.
INSTANTIATE_TEST_SUITE_P(Speeds, StepAgainstTick, testing::Values("2", "-0", "1e300"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0   ? "DefaultSpeed"
                                                : info.index == 1 ? "NegativeZeroSpeed"
                                                                  : "HugeSpeed");
                         });

struct RefusalCase {
    const char* name;
    Field field;
    const char* text;
    // The number of seconds both flights write before the refused one.
    int secondsBeforeTheLimit;
    DomainLimit limit;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class StepRefusal : public testing::TestWithParam<RefusalCase> {};

// A step at a limit is refused as a tick is: the log, state and record stay, the limit is
// recorded and its notice shown, and every further press shows it again.
TEST_P(StepRefusal, IsRefusedWhereATickIs) {
    const RefusalCase& c = GetParam();
    Twin stepped;
    Twin ticked;
    for (Twin* twin : {&stepped, &ticked}) {
        twin->window.fields[c.field] = c.text;
        twin->control.OnEnterData();
    }
    ticked.control.OnStart();
    for (int i = 0; i < c.secondsBeforeTheLimit; ++i) {
        ASSERT_TRUE(stepped.control.OnStep());
        ASSERT_TRUE(ticked.control.OnTick());
    }
    // Saved before the refused step, to show afterwards that neither the state nor the log moved.
    const FlightState before = stepped.control.flight();
    const std::string logBefore = stepped.window.LogText();
    // The tick is refused first, so ExpectSameFlight compares both refusals.
    EXPECT_FALSE(ticked.control.OnTick());
    EXPECT_FALSE(stepped.control.OnStep());
    ExpectSameFlight(stepped, ticked);
    EXPECT_TRUE(support::SameBits(stepped.control.flight(), before));
    EXPECT_EQ(stepped.window.LogText(), logBefore);
    EXPECT_EQ(stepped.control.lastRefusal(), c.limit);
    EXPECT_EQ(stepped.window.limitNotice, c.limit);
    EXPECT_EQ(stepped.window.limitNoticesShown, 1);
    EXPECT_EQ(stepped.control.state(), RunState::kReady);
    // After a refusal Step stays offered, so it can be pressed again at the limit.
    EXPECT_TRUE(stepped.window.stepEnabled);
    EXPECT_FALSE(stepped.window.timerEnabled);

    EXPECT_FALSE(stepped.control.OnStep());  // pressed again at the limit: said again
    EXPECT_EQ(stepped.window.limitNoticesShown, 2);
    EXPECT_EQ(stepped.window.LogText(), logBefore);
}

// A volume of 1e308 is refused at once as non-finite. A gas loss of 1e6 is refused after one
// second for negative volume. A volume of 0.025 runs 32767 seconds to the counter limit.
INSTANTIATE_TEST_SUITE_P(
    Limits, StepRefusal,
    testing::Values(RefusalCase{"OverflowAtOnce", Field::kVolume, "1e308", 0,
                                DomainLimit::kNonFinite},
                    RefusalCase{"NegativeVolumeAfterOneSecond", Field::kGasLoss, "1e6", 1,
                                DomainLimit::kNegativeVolume},
                    RefusalCase{"CounterAtTheLongestFlight", Field::kVolume, "0.025", 32767,
                                DomainLimit::kCounter}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Step writes nothing before set up and nothing while running. Once stopped, it writes the second
// second, the same row a tick would have written.
TEST_F(RunControlTest, StepDoesNothingBeforeSetUpOrWhileRunning) {
    EXPECT_FALSE(control.OnStep());
    EXPECT_EQ(control.state(), RunState::kNotSetUp);
    EXPECT_TRUE(window.rows.empty());
    EXPECT_TRUE(window.header.empty());
    EXPECT_FALSE(window.stepEnabled);

    control.OnEnterData();
    EXPECT_TRUE(window.stepEnabled);
    control.OnStart();
    EXPECT_FALSE(window.stepEnabled);
    ASSERT_TRUE(control.OnTick());
    const FlightState before = control.flight();
    EXPECT_FALSE(control.OnStep());
    EXPECT_EQ(window.rows.size(), 1u);
    EXPECT_TRUE(support::SameBits(control.flight(), before));
    EXPECT_EQ(control.history().current().record.seconds().size(), 1u);
    EXPECT_EQ(control.state(), RunState::kRunning);

    control.OnStop();
    EXPECT_TRUE(window.stepEnabled);
    EXPECT_TRUE(control.OnStep());
    EXPECT_EQ(window.rows, ExpectedRows(2));
}

}  // namespace
}  // namespace korvella
