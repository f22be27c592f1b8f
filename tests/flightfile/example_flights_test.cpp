// The example flights shipped with the program show what their titles promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "class_sheet.h"
#include "flight_batch.h"
#include "flight_file.h"
#include "readers.h"

namespace korvella {
namespace {

// One shipped example and what flying it for design::kMaxSteps seconds must show: whether it
// lands, which limit stops it if any, and whether its peak lies above launch height.
struct Example {
    const char* file;
    // What the flight comes to over the longest flight the model allows.
    bool lands;
    // std::nullopt when the model refuses no second and the flight simply runs out of steps.
    std::optional<DomainLimit> stoppedBy;
    bool rises;
};

void PrintTo(const Example& example, std::ostream* out) {
    *out << example.file;
}

// A failed read fails the current test with the reader's problem text. A default FlightFile is
// then returned so the caller's remaining checks can still run.
FlightFile Load(const std::string& name) {
    const FlightFileRead read = LoadFlightFile(std::filesystem::path(KORVELLA_EXAMPLES_DIR) / name);
    EXPECT_TRUE(read.flight) << read.problem;
    return read.flight.value_or(FlightFile{});
}

class ExampleFlight : public testing::TestWithParam<Example> {};

TEST_P(ExampleFlight, IsWrittenAsTheProgramWritesAndFliesAsItsNoteSays) {
    const std::filesystem::path path =
        std::filesystem::path(KORVELLA_EXAMPLES_DIR) / GetParam().file;
    std::ifstream in(path, std::ios::binary);
    // The bytes exactly as stored, read in binary, so that rewriting the parsed file must
    // reproduce every one of them, line endings included.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const FlightFile flight = Load(GetParam().file);
    // Opened and saved unchanged, an example keeps its bytes.
    EXPECT_EQ(FlightFileBytes(flight), bytes);
    EXPECT_TRUE(flight.title && !flight.title->empty());
    EXPECT_TRUE(flight.note && !flight.note->empty());

    // The longest flight the design tool allows, flown from the file's inputs as the window would
    // read them.
    const design::SummarizedFlight flown =
        design::FlySummary({.steps = design::kMaxSteps, .inputs = InputsOf(flight)});
    EXPECT_EQ(flown.summary.landing_time_s.has_value(), GetParam().lands);
    EXPECT_EQ(flown.end.refusedBy, GetParam().stoppedBy);
    // The launch point is at 0 m, so a peak above zero means the flight rose at some second.
    EXPECT_EQ(flown.summary.peak_altitude_m > 0, GetParam().rises);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ExampleFlight,
    testing::Values(Example{"lands.korvella", true, std::nullopt, true},
                    Example{"top-of-atmosphere.korvella", false, DomainLimit::kPressureBase, true},
                    Example{"never-rises.korvella", true, DomainLimit::kNegativeVolume, false},
                    Example{"gas-loss-slow.korvella", true, std::nullopt, true},
                    Example{"gas-loss-fast.korvella", true, DomainLimit::kNegativeVolume, true},
                    Example{"lesson-peak-altitude.korvella", true, std::nullopt, true},
                    Example{"lesson-hidden-gas-loss.korvella", true, std::nullopt, true},
                    Example{"lesson-probe-mass.korvella", true, std::nullopt, true}),
    [](const testing::TestParamInfo<Example>& info) {
        // Test names keep the file name up to its first dot and turn dashes into underscores,
        // because gtest parameter names take only letters, digits and underscores. For example,
        // gas-loss-slow.korvella becomes gas_loss_slow.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        return name;
    });

TEST(ExampleFlights, ThePairDiffersOnlyInGasLoss) {
    FlightFile slow = Load("gas-loss-slow.korvella");
    const FlightFile fast = Load("gas-loss-fast.korvella");
    // Dereferenced without a check, so the name must be one of the six input keys.
    const std::size_t gasLoss = *LaunchInputIndex("gas_loss_g_m2_s");
    EXPECT_LT(ReadNumber(slow.inputs[gasLoss]), ReadNumber(fast.inputs[gasLoss]));
    // Once the slow file is given the fast file's gas loss, its inputs must equal the fast file's.
    // That shows gas loss is the only input in which the pair differ.
    slow.inputs[gasLoss] = fast.inputs[gasLoss];
    EXPECT_EQ(slow.inputs, fast.inputs);
    EXPECT_EQ(slow.tickMs, fast.tickMs);
}

// Each lesson, tried as a student would: the answer its instructions lead to judged against the
// model's, both languages' texts given, and the work file saved from it telling no hidden value.
struct LessonExample {
    const char* file;
    // One prediction per lesson question, in question order. Each must land within that question's
    // tolerance of the model's answer.
    std::vector<std::optional<double>> goodPredictions;  // within, each
    std::vector<std::optional<double>> poorPredictions;  // outside, each
    // Takes the file's inputs and returns them as the student sets them before flying.
    LaunchInputs (*student)(LaunchInputs);               // what the student changes
};

void PrintTo(const LessonExample& example, std::ostream* out) {
    *out << example.file;
}

class ExampleLesson : public testing::TestWithParam<LessonExample> {};

TEST_P(ExampleLesson, LeadsTheStudentToAnAnswerWithinItsTolerance) {
    const FlightFile flight = Load(GetParam().file);
    ASSERT_TRUE(flight.lesson);
    const Lesson& lesson = *flight.lesson;
    // The instructions and the first question each need a Russian and an English text, both
    // non-empty and not equal to each other.
    for (const LessonText* text : {&lesson.instructions, &lesson.questions.front().text}) {
        EXPECT_NE(text->In("ru"), text->In("en"));
        EXPECT_FALSE(text->In("ru").empty());
        EXPECT_FALSE(text->In("en").empty());
    }
    const LaunchInputs inputs = GetParam().student(InputsOf(flight));
    const LessonFlight flown = FlyLessonFlight(inputs);
    // Answers are only judged on a flight the lesson counts as ended. Without this, the answers
    // below could come from a flight that is still going.
    ASSERT_TRUE(LessonFlightEnded(flown.summary, flown.refusedBy));
    // Called here with the trailing true. The call for the saved work below omits it, giving the
    // answers a student sees.
    const auto answers = LessonAnswers(lesson, inputs, flown.summary, true);
    ASSERT_EQ(answers.size(), GetParam().goodPredictions.size());
    for (std::size_t q = 0; q < answers.size(); ++q) {
        ASSERT_TRUE(answers[q]);
        const Tolerance& tolerance = lesson.questions[q].tolerance;
        EXPECT_TRUE(WithinTolerance(*GetParam().goodPredictions[q], *answers[q], tolerance))
            << q << ": " << *answers[q];
        EXPECT_FALSE(WithinTolerance(*GetParam().poorPredictions[q], *answers[q], tolerance))
            << q << ": " << *answers[q];
    }
    // Whatever the student changed must stay inside each range the lesson sets. Inputs with no
    // range, where RangeOf gives null, are skipped.
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        const InputRange* range = lesson.RangeOf(i);
        if (range == nullptr) continue;
        // kLaunchInputs[i].member points to a LaunchInputs member, so inputs.* reads the i-th
        // input as a number.
        EXPECT_GE(inputs.*kLaunchInputs[i].member, range->low);
        EXPECT_LE(inputs.*kLaunchInputs[i].member, range->high);
    }

    // The work as the window saves it: hidden inputs withheld, the answers a student sees.
    FlightFile work = flight;
    work.work = LessonWork{.student = "Аня",
                           .predictions = GetParam().goodPredictions,
                           .flights = {{.inputs = flight.inputs,
                                        .answers = LessonAnswers(lesson, inputs, flown.summary)}}};
    // Each hidden input is replaced by kWithheld both in the file's inputs and in the one recorded
    // flight, since either would otherwise carry the value into the saved bytes.
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (lesson.hidden[i]) {
            work.inputs[i] = kWithheld;
            work.work->flights[0].inputs[i] = kWithheld;
        }
    }
    const std::string bytes = FlightFileBytes(work);
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (!lesson.hidden[i]) continue;
        // The hidden value's text must not appear anywhere as a quoted JSON string.
        EXPECT_EQ(bytes.find('"' + flight.inputs[i] + '"'), std::string::npos);
        // Nor in words: the title and note, which the examples' menu shows, tell no answer.
        std::string decimalComma = flight.inputs[i];
        std::ranges::replace(decimalComma, '.', ',');
        // The value is also searched for with a decimal comma, as Russian prose writes it. Each
        // occurrence must be followed by a further digit, so it is only the start of a longer
        // number. For example, hidden 0.00138 is searched as 0,00138, and 0,001385 would pass.
        for (std::size_t at = bytes.find(decimalComma); at != std::string::npos;
             at = bytes.find(decimalComma, at + 1)) {
            const std::size_t after = at + decimalComma.size();
            EXPECT_TRUE(after < bytes.size() && bytes[after] >= '0' && bytes[after] <= '9')
                << bytes.substr(at, 20);
        }
    }
    // The class's table with the teacher's lesson: every answer judged, the hidden one too.
    const FlightFileRead read = ParseFlightFile(bytes, "anna.korvella");
    ASSERT_TRUE(read.flight) << read.problem;
    // Of the two files, only the student's work may yield a row. Every answer in it must come out
    // within tolerance.
    const ClassSheet sheet = ClassSheetOf({{.name = "anna.korvella", .flight = *read.flight},
                                           {.name = "lesson.korvella", .flight = flight}});
    ASSERT_EQ(sheet.rows.size(), 1U);
    for (const ClassAnswer& cell : sheet.rows[0].answers) EXPECT_EQ(cell.within, true);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ExampleLesson,
    testing::Values(
        // A guess near 350 m; 300 m is too low.
        LessonExample{
            "lesson-peak-altitude.korvella", {350}, {300}, [](LaunchInputs in) { return in; }},
        // As the instructions say: 0.00138 * 4155 / 5750, the landing second flown.
        LessonExample{"lesson-hidden-gas-loss.korvella",
                      {0.00138 * 4155 / 5750},
                      {0.00138},
                      [](LaunchInputs in) { return in; }},
        // 21 g lands 2.4 km away: a guess of 2 km is within 20%, 5 km is not.
        LessonExample{"lesson-probe-mass.korvella",
                      {2000},
                      {5000},
                      [](LaunchInputs in) {
                          // The probe-mass lesson's student raises the probe mass to 21 g before
                          // flying.
                          in.probeMass = 21;
                          return in;
                      }}),
    [](const testing::TestParamInfo<LessonExample>& info) {
        // Named the same way as the example suite: file name up to its first dot, dashes turned
        // into underscores.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        return name;
    });

// The file's own gas loss lands at second 5750, while 0.00138 lands at 4155. These two landing
// seconds are the ones the gas-loss lesson's good prediction, 0.00138 * 4155 / 5750, is built
// from.
TEST(ExampleLessons, TheHiddenLandingIsTheOneTheInstructionsName) {
    const FlightFile flight = Load("lesson-hidden-gas-loss.korvella");
    EXPECT_EQ(FlyLessonFlight(InputsOf(flight)).summary.landing_time_s, 5750);
    FlightFile shown = flight;
    shown.inputs[*LaunchInputIndex("gas_loss_g_m2_s")] = "0.00138";
    EXPECT_EQ(FlyLessonFlight(InputsOf(shown)).summary.landing_time_s, 4155);
}

}  // namespace
}  // namespace korvella
