// A lesson in a flight file, and a student's work on it: plain values without a toolkit, so that
// the window, the class's table and the printed sheets read the same lesson the same way.
//
// A lesson locks inputs (shown, not editable), hides inputs (flown, shown as kWithheld), bounds
// inputs to ranges and asks questions, each naming a field of the summary line (an input or a
// summary column) with a tolerance. A student's work is the student's name, a prediction a
// question and the flights flown in order, each with its inputs (a hidden one as kWithheld) and
// the model's answer a question (none where the answer would tell a hidden input).
//
// The flight file (flight_file.h) reads and writes them under "lesson" and "work".
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flight_summary.h"
#include "launch_inputs.h"
#include "summary_columns.h"

namespace korvella {

// What a hidden input's value is written as wherever a student sees or saves it.
inline constexpr std::string_view kWithheld = "?";

// The most questions one lesson asks: a panel of fields, not a questionnaire.
inline constexpr std::size_t kMaxLessonQuestions = 50;

// A text given once for every language, or by language ({"ru": …, "en": …}).
struct LessonText {
    std::string plain;
    std::vector<std::pair<std::string, std::string>> byLanguage;  // in the file's order

    // The text in `language` ("ru", "en"): that language's, else English, else the first given.
    std::string In(std::string_view language) const;
    bool operator==(const LessonText&) const = default;
};

// Within: |prediction - answer| <= amount, or <= percent of |answer|.
struct Tolerance {
    double amount = 0;
    bool percent = false;
    bool operator==(const Tolerance&) const = default;
};

struct LessonQuestion {
    // The field of the summary line it asks for: an input (below kLaunchInputs.size()) or
    // kSummaryColumns[field - kLaunchInputs.size()]; never the stop, which is no number.
    std::size_t field = 0;
    LessonText text;
    Tolerance tolerance;
    bool operator==(const LessonQuestion&) const = default;
};

struct InputRange {
    std::size_t input = 0;  // in kLaunchInputs
    double low = 0;
    double high = 0;
    bool operator==(const InputRange&) const = default;
};

struct Lesson {
    LessonText instructions;
    std::array<bool, kLaunchInputs.size()> locked{};
    std::array<bool, kLaunchInputs.size()> hidden{};
    std::vector<InputRange> ranges;  // in the file's order, an input once
    std::vector<LessonQuestion> questions;

    // Whether the student may change the input: neither locked nor hidden.
    bool Editable(std::size_t input) const { return !locked[input] && !hidden[input]; }
    const InputRange* RangeOf(std::size_t input) const;
    bool HidesAny() const;
    bool operator==(const Lesson&) const = default;
};

// One flight the student flew: the inputs as typed (a hidden one as kWithheld), the model's answer
// to each question (none where it has none, or where it is a hidden input).
struct WorkFlight {
    std::array<std::string, kLaunchInputs.size()> inputs;
    std::vector<std::optional<double>> answers;
    bool operator==(const WorkFlight&) const = default;
};

struct LessonWork {
    std::string student;
    std::vector<std::optional<double>> predictions;  // a question each; none where not given
    std::vector<WorkFlight> flights;                 // in the order flown
    bool operator==(const LessonWork&) const = default;
};

// The summary line's field name: an input's column or a summary column's name.
std::string_view FieldName(std::size_t field);
// The field of that name, if it is a number's.
std::optional<std::size_t> NumericFieldIndex(std::string_view name);

// The field's value for a flight launched with `inputs` and summarised as `summary`.
std::optional<double> FieldValue(std::size_t field, const LaunchInputs& inputs,
                                 const FlightSummary& summary);

// Whether the question's answer would show a hidden input.
bool TellsHidden(const Lesson& lesson, const LessonQuestion& question);

// Whether `prediction` lies within the tolerance of `answer`: |p - a| <= amount, or <= percent %
// of |a|, the edge included. The decimal texts a teacher and a student type seldom have exact
// binary values (5% of 362.47 is 18.1235, which no double is), so the comparison allows the
// rounding of those texts and no more: a few units in the last place of the larger of p and a.
bool WithinTolerance(double prediction, double answer, const Tolerance& tolerance);

// The flight a lesson's answers come from: flown until it is back at launch height after its
// peak, or until the model refuses a second; the summary then.
struct LessonFlight {
    FlightSummary summary;
    std::optional<DomainLimit> refusedBy;
};
LessonFlight FlyLessonFlight(const LaunchInputs& inputs);

// Whether a flight in the window has ended for a lesson: it has landed, or a limit stopped it.
bool LessonFlightEnded(const FlightSummary& summary, std::optional<DomainLimit> refusedBy);

// The model's answers to the lesson's questions for a flight: none where the answer is a hidden
// input's, unless `withHidden` (the teacher's key and the class's table).
std::vector<std::optional<double>> LessonAnswers(const Lesson& lesson, const LaunchInputs& inputs,
                                                 const FlightSummary& summary,
                                                 bool withHidden = false);

}  // namespace korvella
