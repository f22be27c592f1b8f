// The class's work side by side: a row a student, from the work files a teacher collects, with
// each question's prediction, the model's answer, their difference and whether it lies within
// the tolerance. Toolkit-free, so that the window's table and a printed one agree.
//
// The model's answers are those of the student's last flight, as the work file keeps them. A
// work file never holds a hidden input's value, nor an answer that would tell it: those come
// from the teacher's own lesson file, when it is among the files given (a lesson without any
// work), and the table is then the one place besides the answer key that shows them.
//
//   files read (LoadFlightFile) -> ClassSheetOf -> header and rows of texts, and the files left
//   out with why (another lesson, or no work)
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "flight_file.h"

namespace korvella {

// The most files one table takes: a class, or a school's year of classes, not a disk.
inline constexpr std::size_t kMaxClassFiles = 2000;

struct ClassFile {
    std::string name;  // how the table names the file: its name without the folder
    FlightFile flight;
};

// One question's cells in a student's row.
struct ClassAnswer {
    std::optional<double> prediction;
    std::optional<double> answer;
    std::optional<double> difference;  // prediction - answer
    std::optional<bool> within;
};

struct ClassRow {
    std::string student;
    std::string file;
    std::vector<ClassAnswer> answers;  // a question each
};

struct ClassSheet {
    std::optional<Lesson> lesson;  // the lesson the rows answer; none when no file had work
    // The hidden inputs' values from the teacher's lesson file, by input; empty without it.
    std::vector<std::pair<std::size_t, std::string>> hiddenValues;
    std::vector<ClassRow> rows;  // in the order the files were given
    // Files given but not in the table, with why, in English: "another lesson", "no work".
    std::vector<std::pair<std::string, std::string>> leftOut;
};

ClassSheet ClassSheetOf(const std::vector<ClassFile>& files);

// The table as text: a header ("student", "file", then for each question COLUMN_prediction,
// COLUMN_model, COLUMN_difference and COLUMN_within, then HIDDEN_true for each hidden input whose
// value is known), a line a row, fields separated by `separator`, quoted where they need it.
// Numbers as the summary writes them; within as "yes" or "no".
std::string ClassSheetText(const ClassSheet& sheet, char separator);

}  // namespace korvella
