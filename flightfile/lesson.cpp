/*
 * Works out a lesson's view of a flight. It picks lesson texts by language, maps summary-line
 * field indices to names and values, and flies a flight until landing or refusal. It then gathers
 * the model's answers to each question and compares predictions with answers within a tolerance.
 */
#include "lesson.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flight_record.h"
#include "fly_flight.h"

namespace korvella {

std::string LessonText::In(std::string_view language) const {
    if (byLanguage.empty()) return plain;
    // The requested language is tried first, then "en". With texts {"ru", "de"} and "fr" asked,
    // neither is found, so the "ru" text is returned.
    for (const std::string_view wanted : {language, std::string_view("en")}) {
        const auto found = std::ranges::find(
            byLanguage, wanted, [](const auto& pair) { return std::string_view(pair.first); });
        if (found != byLanguage.end()) return found->second;
    }
    return byLanguage.front().second;
}

const InputRange* Lesson::RangeOf(std::size_t input) const {
    // The search is linear over the lesson's ranges; a null result means the input is unbounded.
    const auto found = std::ranges::find(ranges, input, &InputRange::input);
    return found == ranges.end() ? nullptr : &*found;
}

bool Lesson::HidesAny() const {
    return std::ranges::any_of(hidden, [](bool h) { return h; });
}

std::string_view FieldName(std::size_t field) {
    // Fields number the inputs first and the summary columns after them, so field
    // kLaunchInputs.size() + 2 is kSummaryColumns[2]. The index is not range-checked.
    if (field < kLaunchInputs.size()) return kLaunchInputs[field].column;
    return kSummaryColumns[field - kLaunchInputs.size()].name;
}

std::optional<std::size_t> NumericFieldIndex(std::string_view name) {
    // An input name is matched before the summary columns are searched.
    if (const std::optional<std::size_t> input = LaunchInputIndex(name)) return input;
    const std::optional<std::size_t> column = SummaryColumnIndex(name);
    // The stop column is refused because it holds no number.
    if (!column || *column == kStopColumn) return std::nullopt;
    return kLaunchInputs.size() + *column;
}

std::optional<double> FieldValue(std::size_t field, const LaunchInputs& inputs,
                                 const FlightSummary& summary) {
    if (field < kLaunchInputs.size()) return inputs.*kLaunchInputs[field].member;
    const std::optional<double> value =
        kSummaryColumns[field - kLaunchInputs.size()].value(summary);
    // A value beyond a double's range is no number, as the summary line leaves it empty.
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

bool TellsHidden(const Lesson& lesson, const LessonQuestion& question) {
    // Only input fields can be hidden, so a summary column never tells a hidden value.
    return question.field < kLaunchInputs.size() && lesson.hidden[question.field];
}

bool WithinTolerance(double prediction, double answer, const Tolerance& tolerance) {
    // A NaN or infinite operand is never within tolerance.
    if (!std::isfinite(prediction) || !std::isfinite(answer)) return false;
    const long double difference =
        std::fabs(static_cast<long double>(prediction) - static_cast<long double>(answer));
    const long double allowed = tolerance.percent
                                    ? std::fabs(static_cast<long double>(answer)) *
                                          static_cast<long double>(tolerance.amount) / 100.0L
                                    : static_cast<long double>(tolerance.amount);
    // The rounding of the typed decimals: a double's last places of the larger magnitude.
    constexpr long double kRounding = 4 * std::numeric_limits<double>::epsilon();
    const long double scale = std::max(std::fabs(static_cast<long double>(prediction)),
                                       std::fabs(static_cast<long double>(answer)));
    // With 5 percent of 362.47, allowed is 18.1235, plus about 3.2e-13 of rounding, so a
    // prediction of 344.3465 passes.
    return difference <= allowed + kRounding * scale;
}

LessonFlight FlyLessonFlight(const LaunchInputs& inputs) {
    // The builder exists only once the launch callback has run; the step callback and the final
    // summary both rely on it being there.
    std::optional<SummaryBuilder> builder;
    const FlightEnd end = FlyFlight(
        inputs, kLastSecond + 1,
        [&](const FlightState& state, double Vh) {
            builder->Add(SampleAfterStep(state, Vh));
            // Returning false once a landing time is recorded ends the flight early; otherwise
            // kLastSecond + 1 bounds it.
            return !builder->summary().landing_time_s.has_value();
        },
        [&](const FlightState& state) { builder.emplace(LaunchSample(state)); });
    return {.summary = builder->summary(), .refusedBy = end.refusedBy};
}

bool LessonFlightEnded(const FlightSummary& summary, std::optional<DomainLimit> refusedBy) {
    return summary.landing_time_s.has_value() || refusedBy.has_value();
}

std::vector<std::optional<double>> LessonAnswers(const Lesson& lesson, const LaunchInputs& inputs,
                                                 const FlightSummary& summary, bool withHidden) {
    std::vector<std::optional<double>> answers;
    answers.reserve(lesson.questions.size());
    for (const LessonQuestion& question : lesson.questions) {
        if (!withHidden && TellsHidden(lesson, question)) {
            // An empty entry keeps the answers aligned one-for-one with the questions.
            answers.emplace_back();
        } else {
            answers.push_back(FieldValue(question.field, inputs, summary));
        }
    }
    return answers;
}

}  // namespace korvella
