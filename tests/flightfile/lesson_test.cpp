// A lesson and a student's work in a flight file: what reads, what is refused and why, what is
// written back, the tolerance's edges, and the class's table from work files.
#include "lesson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_sheet.h"
#include "flight_file.h"

namespace korvella {
namespace {

// Each input value is written as quoted text. Later checks search for gas_loss_g_m2_s's 0.00138 to
// prove that the hidden value never reaches a work file. The value_outside_its_range case reports
// probe_mass_g's 20.
const std::string kSixInputs =
    "\"volume_m3\": \"0.025\", \"gas_loss_g_m2_s\": \"0.00138\", \"probe_mass_g\": \"20\", "
    "\"envelope_mass_g\": \"7\", \"speed_per_gram_m_s_g\": \"0.25\", "
    "\"horizontal_speed_m_s\": \"2\"";

// Builds a whole version-1 flight file around the six inputs. The lesson JSON goes right after
// "lesson": and `more` is pasted in raw before the closing brace. That lets a case add a top-level
// key after the lesson, such as ", \"work\": 5", without quoting rules of its own.
std::string WithLesson(const std::string& lesson, const std::string& more = {}) {
    return "{\"format\": \"korvella-flight\", \"version\": 1, \"inputs\": {" + kSixInputs +
           "}, \"lesson\": " + lesson + more + "}";
}

// Inputs are named, not numbered: one locked, one hidden, and one range on the horizontal speed.
// The first question has a percentage tolerance given as a string, the second an absolute number.
// The second question asks about the hidden input, which TellsHidden relies on. later_key holds a
// nested object, and the lesson must still read with it present.
const std::string kLesson =
    R"({"instructions": {"ru": "Предскажите", "en": "Predict"},
        "locked": ["volume_m3", "probe_mass_g"], "hidden": ["gas_loss_g_m2_s"],
        "ranges": {"horizontal_speed_m_s": [0, 10]},
        "questions": [{"column": "peak_altitude_m", "text": "How high?", "tolerance": "5%"},
                      {"column": "gas_loss_g_m2_s", "text": "k?", "tolerance": 0.0001}],
        "later_key": {"of": ["a", "later", "version"]}})";

// Indices follow the input order of kSixInputs, so 0 is volume_m3, 1 is gas_loss_g_m2_s and 5 is
// horizontal_speed_m_s. Index 1 is hidden but not locked, and it still is not Editable. A language
// the lesson lacks, "de" here, falls back to the English text. A file with no "work" key reads
// with an empty work.
TEST(Lesson, ReadsWithItsMeaning) {
    const FlightFileRead read = ParseFlightFile(WithLesson(kLesson), "l.korvella");
    ASSERT_TRUE(read.flight) << read.problem;
    ASSERT_TRUE(read.flight->lesson);
    const Lesson& lesson = *read.flight->lesson;
    EXPECT_EQ(lesson.instructions.In("ru"), "Предскажите");
    EXPECT_EQ(lesson.instructions.In("en"), "Predict");
    EXPECT_EQ(lesson.instructions.In("de"), "Predict");
    EXPECT_TRUE(lesson.locked[0]);
    EXPECT_TRUE(lesson.hidden[1]);
    EXPECT_FALSE(lesson.Editable(1));
    EXPECT_TRUE(lesson.Editable(5));
    ASSERT_NE(lesson.RangeOf(5), nullptr);
    EXPECT_EQ(lesson.RangeOf(5)->high, 10);
    ASSERT_EQ(lesson.questions.size(), 2U);
    EXPECT_EQ(FieldName(lesson.questions[0].field), "peak_altitude_m");
    EXPECT_TRUE(lesson.questions[0].tolerance.percent);
    EXPECT_EQ(lesson.questions[0].tolerance.amount, 5);
    // True because the question's column names gas_loss_g_m2_s, which the lesson hides.
    EXPECT_TRUE(TellsHidden(lesson, lesson.questions[1]));
    EXPECT_FALSE(read.flight->work);
}

// The whole lesson sits under a top-level key the reader does not know, and the file still reads.
// No lesson is taken from that key.
TEST(Lesson, AnEarlierReaderPassesItOverAsAnUnknownKey) {
    // What an earlier version reads: the same file with "lesson" as a key it does not know.
    const FlightFileRead read =
        ParseFlightFile("{\"format\": \"korvella-flight\", \"version\": 1, \"inputs\": {" +
                            kSixInputs + "}, \"lessons_of_the_future\": " + kLesson + "}",
                        "l.korvella");
    ASSERT_TRUE(read.flight) << read.problem;
    EXPECT_FALSE(read.flight->lesson);
}

// Round trip of a work. The student text carries quote characters. Each second question has a null
// prediction and null answers, and one answer is as small as 1e-300. After parsing, writing again
// must give the very same bytes.
TEST(Lesson, WorkIsWrittenAndReadBackByteForByte) {
    FlightFile flight = *ParseFlightFile(WithLesson(kLesson), "l.korvella").flight;
    // Withholding the hidden input before writing is what keeps 0.00138 out of the bytes. The
    // lesson text itself never holds it, so the last check depends on this line.
    flight.inputs[1] = kWithheld;
    flight.work =
        LessonWork{.student = "Аня «Петрова»",
                   .predictions = {350.5, std::nullopt},
                   .flights = {{.inputs = flight.inputs, .answers = {362.25, std::nullopt}},
                               {.inputs = flight.inputs, .answers = {1e-300, std::nullopt}}}};
    const std::string bytes = FlightFileBytes(flight);
    const FlightFileRead read = ParseFlightFile(bytes, "w.korvella");
    ASSERT_TRUE(read.flight) << read.problem;
    EXPECT_EQ(read.flight->lesson, flight.lesson);
    EXPECT_EQ(read.flight->work, flight.work);
    EXPECT_EQ(FlightFileBytes(*read.flight), bytes);
    EXPECT_EQ(bytes.find("0.00138"), std::string::npos) << "the hidden value never in a work";
}

// One refused file: name becomes the test name, bytes is the whole file, and problem is the
// expected message without the file-name prefix.
struct LessonRefusal {
    const char* name;
    std::string bytes;
    std::string problem;
};

// Prints only the name, so a failure does not dump the whole file.
void PrintTo(const LessonRefusal& c, std::ostream* out) {
    *out << c.name;
}

class RefusedLesson : public testing::TestWithParam<LessonRefusal> {};

// Every refusal gives no flight and a problem that starts with the file name, a colon and a space.
TEST_P(RefusedLesson, IsRefusedWithItsReason) {
    const FlightFileRead read = ParseFlightFile(GetParam().bytes, "bad.korvella");
    EXPECT_FALSE(read.flight);
    EXPECT_EQ(read.problem, "bad.korvella: " + GetParam().problem);
}

// A question with an absolute tolerance of 5 and no text.
const std::string kQuestion = R"({"column": "peak_altitude_m", "tolerance": 5})";

// Repeats kQuestion count times, comma-separated. For example, Questions(2) gives {"questions":
// [Q, Q]}, which sets how many predictions and answers a work must hold.
std::string Questions(int count) {
    std::string list = "{\"questions\": [";
    for (int i = 0; i < count; ++i) list += (i > 0 ? ", " : "") + kQuestion;
    return list + "]}";
}

// Each case breaks one rule in an otherwise valid file. Question numbers in messages count from 1,
// so the second question is "question 2". A range is refused on a locked input, and the file's own
// input value, 20, is checked against a range it falls outside. The too_many_questions message
// spells out 50, so it must follow kMaxLessonQuestions. A work needs a lesson, one prediction per
// question, and per flight one answer per question.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLesson,
    testing::Values(
        LessonRefusal{"not_an_object", WithLesson("[]"),
                      "\"lesson\" must be an object: instructions, locked, hidden, ranges and "
                      "questions"},
        LessonRefusal{"locked_not_a_list", WithLesson(R"({"locked": "volume_m3"})"),
                      "\"lesson\"'s \"locked\" must be a list of input names"},
        LessonRefusal{"hidden_of_numbers", WithLesson(R"({"hidden": [1]})"),
                      "\"lesson\"'s \"hidden\" must be a list of input names"},
        LessonRefusal{"unknown_input", WithLesson(R"({"hidden": ["mass"]})"),
                      "unknown input \"mass\" in \"lesson\"'s \"hidden\" (the inputs are "
                      "volume_m3, gas_loss_g_m2_s, probe_mass_g, envelope_mass_g, "
                      "speed_per_gram_m_s_g and horizontal_speed_m_s)"},
        LessonRefusal{"input_twice", WithLesson(R"({"locked": ["volume_m3", "volume_m3"]})"),
                      "input \"volume_m3\" appears twice in \"lesson\"'s \"locked\""},
        LessonRefusal{"ranges_a_list", WithLesson(R"({"ranges": [0, 10]})"),
                      "\"lesson\"'s \"ranges\" must be an object of INPUT: [LOW, HIGH]"},
        LessonRefusal{"range_of_one", WithLesson(R"({"ranges": {"probe_mass_g": [5]}})"),
                      "the range of \"probe_mass_g\" must be two numbers [LOW, HIGH], LOW not "
                      "above HIGH"},
        LessonRefusal{"range_reversed", WithLesson(R"({"ranges": {"probe_mass_g": [50, 5]}})"),
                      "the range of \"probe_mass_g\" must be two numbers [LOW, HIGH], LOW not "
                      "above HIGH"},
        LessonRefusal{"range_of_texts", WithLesson(R"({"ranges": {"probe_mass_g": ["5", "50"]}})"),
                      "the range of \"probe_mass_g\" must be two numbers [LOW, HIGH], LOW not "
                      "above HIGH"},
        LessonRefusal{"range_of_a_locked_input", WithLesson(R"({"locked": ["probe_mass_g"],
                                    "ranges": {"probe_mass_g": [5, 50]}})"),
                      "input \"probe_mass_g\" is locked or hidden and so cannot have a range"},
        LessonRefusal{"value_outside_its_range",
                      WithLesson(R"({"ranges": {"probe_mass_g": [30, 50]}})"),
                      "input \"probe_mass_g\" (20) lies outside its range, 30 to 50"},
        LessonRefusal{"questions_an_object", WithLesson(R"({"questions": {}})"),
                      "\"lesson\"'s \"questions\" must be a list of objects: column, text, "
                      "tolerance"},
        LessonRefusal{"too_many_questions", WithLesson(Questions(kMaxLessonQuestions + 1)),
                      "a lesson asks at most 50 questions"},
        LessonRefusal{"question_of_the_stop",
                      WithLesson(R"({"questions": [{"column": "stop", "tolerance": 1}]})"),
                      "question 1: \"column\" must name a number of the summary (volume_m3, "
                      "gas_loss_g_m2_s, probe_mass_g, envelope_mass_g, speed_per_gram_m_s_g, "
                      "horizontal_speed_m_s, seconds, peak_altitude_m, peak_time_s, "
                      "landing_time_s, landing_distance_m, final_altitude_m, final_distance_m, "
                      "final_volume_l)"},
        LessonRefusal{"question_without_tolerance",
                      WithLesson(R"({"questions": [{"column": "seconds"}]})"),
                      "question 1: \"tolerance\" must be a number not below 0 or a percentage "
                      "such as \"5%\""},
        LessonRefusal{"negative_tolerance",
                      WithLesson(R"({"questions": [)" + kQuestion +
                                 R"(, {"column": "seconds", "tolerance": -1}]})"),
                      "question 2: \"tolerance\" must be a number not below 0 or a percentage "
                      "such as \"5%\""},
        LessonRefusal{"percent_of_words",
                      WithLesson(R"({"questions": [{"column": "seconds", "tolerance": "five%"}]})"),
                      "question 1: \"tolerance\" must be a number not below 0 or a percentage "
                      "such as \"5%\""},
        LessonRefusal{"text_a_number", WithLesson(R"({"instructions": 5})"),
                      "\"instructions\" must be a text, or an object of texts by language such "
                      "as {\"ru\": …, \"en\": …}"},
        LessonRefusal{"text_by_language_a_number",
                      WithLesson(R"({"questions": [{"column": "seconds", "tolerance": 1,
                                                    "text": {"ru": 5}}]})"),
                      "\"text\" of question 1 must be a text, or an object of texts by "
                      "language such as {\"ru\": …, \"en\": …}"},
        LessonRefusal{"key_twice_inside", WithLesson(R"({"locked": [], "locked": []})"),
                      "the key \"locked\" appears twice in one object"},
        LessonRefusal{"work_without_lesson",
                      "{\"format\": \"korvella-flight\", \"version\": 1, \"inputs\": {" +
                          kSixInputs + "}, \"work\": {}}",
                      "a student's \"work\" without its \"lesson\""},
        LessonRefusal{"work_not_an_object", WithLesson(Questions(1), ", \"work\": 5"),
                      "\"work\" must be an object: student, predictions and flights"},
        LessonRefusal{"student_not_a_text",
                      WithLesson(Questions(1), ", \"work\": {\"student\": 5}"),
                      "\"work\"'s \"student\" must be a text"},
        LessonRefusal{"predictions_too_few",
                      WithLesson(Questions(2), ", \"work\": {\"predictions\": [1]}"),
                      "\"work\"'s \"predictions\" must be a list of a number or null for each "
                      "of the 2 questions"},
        LessonRefusal{"flight_without_answers",
                      WithLesson(Questions(1),
                                 ", \"work\": {\"flights\": [{\"inputs\": {" + kSixInputs + "}}]}"),
                      "\"work\"'s flight 1: \"answers\" must be a number or null for each of "
                      "the 1 questions"}),
    [](const testing::TestParamInfo<LessonRefusal>& info) { return info.param.name; });

// One tolerance check: the student's prediction, the model's answer, the tolerance, and whether
// the check must pass.
struct Edge {
    const char* name;
    double prediction;
    double answer;
    Tolerance tolerance;
    bool within;
};

void PrintTo(const Edge& c, std::ostream* out) {
    *out << c.name;
}

class ToleranceEdge : public testing::TestWithParam<Edge> {};

// Arguments go in the order prediction, answer, tolerance. A percentage is taken of the answer.
TEST_P(ToleranceEdge, IsJudgedWithTheEdgeIncluded) {
    EXPECT_EQ(WithinTolerance(GetParam().prediction, GetParam().answer, GetParam().tolerance),
              GetParam().within);
}

// Five percent of the answer, and an absolute band of 10 either way.
constexpr Tolerance kFivePercent{.amount = 5, .percent = true};
constexpr Tolerance kTen{.amount = 10, .percent = false};

INSTANTIATE_TEST_SUITE_P(
    Cases, ToleranceEdge,
    testing::Values(Edge{"percent_upper_edge", 105, 100, kFivePercent, true},
                    Edge{"percent_lower_edge", 95, 100, kFivePercent, true},
                    Edge{"percent_just_above", 105.0001, 100, kFivePercent, false},
                    Edge{"percent_just_below", 94.9999, 100, kFivePercent, false},
                    // 5% of 362.47 is 18.1235, which no double is: the edge stands all the same.
                    Edge{"percent_edge_of_a_decimal", 380.5935, 362.47, kFivePercent, true},
                    Edge{"percent_below_edge_of_a_decimal", 344.3465, 362.47, kFivePercent, true},
                    Edge{"percent_past_edge_of_a_decimal", 380.594, 362.47, kFivePercent, false},
                    // Of the model's answer, not of the prediction: 5% of 190.4 is 9.52, below
                    // the 9.6 between them, though 5% of 200 is 10.
                    Edge{"percent_of_the_answer", 200, 190.4, kFivePercent, false},
                    Edge{"percent_of_a_negative_answer", -105, -100, kFivePercent, true},
                    Edge{"percent_of_zero_only_zero", 1e-300, 0, kFivePercent, false},
                    Edge{"absolute_upper_edge", 4165, 4155, kTen, true},
                    Edge{"absolute_lower_edge", 4145, 4155, kTen, true},
                    Edge{"absolute_past_edge", 4165.001, 4155, kTen, false},
                    Edge{"absolute_decimal_edge", 0.3, 0.2, {.amount = 0.1}, true},
                    Edge{"zero_tolerance_exact", 7, 7, {.amount = 0}, true},
                    Edge{"zero_tolerance_off", 7.000001, 7, {.amount = 0}, false}),
    [](const testing::TestParamInfo<Edge>& info) { return info.param.name; });

// The flight stops at its landing, so landing_time_s equals the final seconds. LessonAnswers gives
// the model's value for each question. For a question on a hidden input it gives nothing, unless
// the last argument is true. Then it returns that input's own value, 0.00138 in kDefaultInputs.
TEST(Lesson, AnswersComeFromTheFlightFlownToItsLanding) {
    const LessonFlight flown = FlyLessonFlight(kDefaultInputs);
    ASSERT_TRUE(flown.summary.landing_time_s);
    EXPECT_EQ(*flown.summary.landing_time_s, flown.summary.seconds);
    EXPECT_TRUE(LessonFlightEnded(flown.summary, flown.refusedBy));
    const Lesson lesson = *ParseFlightFile(WithLesson(kLesson), "l").flight->lesson;
    const auto student = LessonAnswers(lesson, kDefaultInputs, flown.summary);
    EXPECT_EQ(student[0], flown.summary.peak_altitude_m);
    EXPECT_FALSE(student[1]) << "the hidden input is no answer a student sees";
    EXPECT_EQ(LessonAnswers(lesson, kDefaultInputs, flown.summary, true)[1], 0.00138);
}

// A student's work on kLesson with the hidden input withheld. The prediction for the second
// question is fixed at 0.002. The one flight carries the given answer for the first question and
// an empty one for the hidden input.
ClassFile Work(const std::string& name, const std::string& student, double prediction,
               double answer) {
    FlightFile flight = *ParseFlightFile(WithLesson(kLesson), "l").flight;
    flight.inputs[1] = kWithheld;
    flight.work = LessonWork{.student = student,
                             .predictions = {prediction, 0.002},
                             .flights = {{.inputs = flight.inputs, .answers = {answer, {}}}}};
    return {.name = name, .flight = flight};
}

// The teacher's lesson file has no work. It becomes no row and only supplies the hidden value.
// Rows keep the order of the files. For each question the columns are prediction, model,
// difference (prediction minus model: 380.5935 - 362.47 shows as 18.12349999999998) and within. A
// question on a hidden input also gets a _true column. A student text holding the separator is
// quoted. 0.002 lies 0.00062 from 0.00138, past 0.0001, so "no".
TEST(ClassSheet, RowsFromWorkFilesAndTheHiddenValueOnlyFromTheTeachersLesson) {
    const ClassFile key{.name = "lesson.korvella",
                        .flight = *ParseFlightFile(WithLesson(kLesson), "l").flight};
    // With one question removed from its lesson, and its work trimmed to match, this file is
    // consistent in itself. It is still left out as "another lesson".
    ClassFile other = Work("other.korvella", "Вова", 1, 1);
    other.flight.lesson->questions.pop_back();
    other.flight.work->predictions.pop_back();
    other.flight.work->flights[0].answers.pop_back();
    const std::vector<ClassFile> files{Work("anna.korvella", "Аня", 380.5935, 362.47), key,
                                       Work("boris.korvella", "Борис, 7Б", 300, 362.47), other};
    const ClassSheet sheet = ClassSheetOf(files);
    ASSERT_EQ(sheet.rows.size(), 2U);
    EXPECT_EQ(
        sheet.leftOut,
        (std::vector<std::pair<std::string, std::string>>{{"other.korvella", "another lesson"}}));
    EXPECT_EQ(ClassSheetText(sheet, ','),
              "student,file,peak_altitude_m_prediction,peak_altitude_m_model,"
              "peak_altitude_m_difference,peak_altitude_m_within,gas_loss_g_m2_s_prediction,"
              "gas_loss_g_m2_s_model,gas_loss_g_m2_s_difference,gas_loss_g_m2_s_within,"
              "gas_loss_g_m2_s_true\n"
              "Аня,anna.korvella,380.5935,362.47,18.12349999999998,yes,0.002,0.00138,"
              "0.0006200000000000001,no,0.00138\n"
              "\"Борис, 7Б\",boris.korvella,300,362.47,-62.47000000000003,no,0.002,0.00138,"
              "0.0006200000000000001,no,0.00138\n");
    // Without the teacher's file the hidden value is nowhere.
    const ClassSheet withoutKey = ClassSheetOf({files[0], files[2]});
    // Without the teacher's file the hidden value is nowhere, since every work file holds it
    // withheld.
    EXPECT_EQ(ClassSheetText(withoutKey, ',').find("0.00138"), std::string::npos);
}

}  // namespace
}  // namespace korvella
