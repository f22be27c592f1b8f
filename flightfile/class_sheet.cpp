/*
 * Builds the class table from flight files already read, then writes it as separated text.
 * ClassSheetOf takes the lesson from the first file holding both a lesson and work. It takes the
 * hidden inputs' values from the first file of that lesson without work that gives them all, then
 * makes a row for each work file of that lesson. Every other file goes to leftOut with a reason.
 * ClassSheetText builds its header from the same sheet's questions and hidden values, so its
 * columns match the rows.
 */
#include "class_sheet.h"

#include "flight_csv.h"
#include "readers.h"

namespace korvella {

namespace {

// A file with work but no lesson does not count as work.
bool IsWork(const FlightFile& flight) {
    return flight.lesson.has_value() && flight.work.has_value();
}

}  // namespace

ClassSheet ClassSheetOf(const std::vector<ClassFile>& files) {
    ClassSheet sheet;
    for (const ClassFile& file : files) {
        if (IsWork(file.flight)) {
            sheet.lesson = file.flight.lesson;
            break;
        }
    }
    // Without any work there is no lesson to compare with, so every file is left out as "no work",
    // a teacher's lesson file too.
    if (!sheet.lesson) {
        for (const ClassFile& file : files) sheet.leftOut.emplace_back(file.name, "no work");
        return sheet;
    }
    const Lesson& lesson = *sheet.lesson;
    // The teacher's lesson: the same lesson, no work, and its hidden values given.
    std::array<std::optional<double>, kLaunchInputs.size()> hidden{};
    bool keyFound = false;
    for (const ClassFile& file : files) {
        if (IsWork(file.flight)) continue;
        if (!file.flight.lesson || !(*file.flight.lesson == lesson)) {
            sheet.leftOut.emplace_back(file.name,
                                       file.flight.lesson ? "another lesson" : "no lesson");
            continue;
        }
        // The file is a key only if none of the lesson's hidden inputs holds kWithheld; otherwise
        // it is left out as "no work".
        bool given = true;
        for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
            if (lesson.hidden[i] && file.flight.inputs[i] == kWithheld) given = false;
        }
        // Only the first qualifying file gives the hidden values; each later one is refused as "a
        // second lesson file", whatever it holds.
        if (!given || keyFound) {
            sheet.leftOut.emplace_back(file.name, keyFound ? "a second lesson file" : "no work");
            continue;
        }
        keyFound = true;
        for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
            if (!lesson.hidden[i]) continue;
            // `hidden` keeps the number for the answers, while hiddenValues keeps the text as
            // written for the _true columns.
            hidden[i] = ReadNumber(file.flight.inputs[i]);
            sheet.hiddenValues.emplace_back(i, file.flight.inputs[i]);
        }
    }
    for (const ClassFile& file : files) {
        if (!IsWork(file.flight)) continue;
        if (!(*file.flight.lesson == lesson)) {
            sheet.leftOut.emplace_back(file.name, "another lesson");
            continue;
        }
        const LessonWork& work = *file.flight.work;
        ClassRow row{.student = work.student, .file = file.name, .answers = {}};
        for (std::size_t q = 0; q < lesson.questions.size(); ++q) {
            const LessonQuestion& question = lesson.questions[q];
            ClassAnswer cell;
            // Predictions shorter than the questions leave the later cells without a prediction.
            cell.prediction = q < work.predictions.size() ? work.predictions[q] : std::nullopt;
            // An answer that would tell a hidden input comes from the key's values, and stays
            // empty when no key was found.
            if (TellsHidden(lesson, question)) {
                cell.answer = hidden[question.field];
            } else if (!work.flights.empty() && q < work.flights.back().answers.size()) {
                cell.answer = work.flights.back().answers[q];
            }
            // Both are needed; a prediction of 120 against an answer of 100 gives a difference of
            // 20.
            if (cell.prediction && cell.answer) {
                cell.difference = *cell.prediction - *cell.answer;
                cell.within = WithinTolerance(*cell.prediction, *cell.answer, question.tolerance);
            }
            row.answers.push_back(cell);
        }
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

std::string ClassSheetText(const ClassSheet& sheet, char separator) {
    std::string out = "student";
    (out += separator) += "file";
    if (sheet.lesson) {
        for (const LessonQuestion& question : sheet.lesson->questions) {
            for (const char* part : {"_prediction", "_model", "_difference", "_within"}) {
                ((out += separator) += FieldName(question.field)) += part;
            }
        }
    }
    for (const auto& [input, value] : sheet.hiddenValues) {
        ((out += separator) += kLaunchInputs[input].column) += "_true";
    }
    out += '\n';
    // The separator is written before each cell even when it is empty, so the columns stay aligned
    // under the header.
    const auto number = [&](const std::optional<double>& value) {
        out += separator;
        if (value) AppendExactNumber(out, *value);
    };
    for (const ClassRow& row : sheet.rows) {
        AppendQuotedField(out, row.student, separator);
        out += separator;
        AppendQuotedField(out, row.file, separator);
        for (const ClassAnswer& cell : row.answers) {
            number(cell.prediction);
            number(cell.answer);
            number(cell.difference);
            out += separator;
            if (cell.within) out += *cell.within ? "yes" : "no";
        }
        // The true values are the same in every row.
        for (const auto& [input, value] : sheet.hiddenValues) {
            out += separator;
            AppendQuotedField(out, value, separator);
        }
        out += '\n';
    }
    return out;
}

}  // namespace korvella
