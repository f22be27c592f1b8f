// The lesson panel: a window of its own beside the main window, opened with a flight file that
// holds a lesson (lesson.h). It shows the instructions and a prediction field a question; once
// a flight has ended (landed, or stopped at a limit of the model) it shows each prediction beside
// the model's answer and whether it lies within the question's tolerance. It keeps the student's
// work: the name, the predictions and every flight that ended, with its inputs and answers, a
// hidden input's value and any answer that would tell it withheld.
//
//   FlightFileActions::Open (a lesson) -> LessonPanel, beside Form1, Form1's child
//   Form1's «Ввод данных» -> RefusalOfInputs: a range or a withheld value refuses the set-up
//   Form1's «Пуск» -> PredictionsMissing: the student is asked first, and may decline
//   RunControl's history, watched -> a flight ended -> judged, kept in the work
//   Ctrl+Shift+S -> Work() into the work file (flight_file_actions.h)
//   Ctrl+P, «Печать листа…» -> the lesson's worksheet in a print preview (report_kinds.h)
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "lesson.h"

class QLabel;
class QLineEdit;
class QPrintPreviewDialog;

namespace korvella {

class RunControl;

class LessonPanel final : public QWidget {
  public:
    // `inputs` are the file's six input texts (a hidden one's value among them, or kWithheld when
    // the file is a student's work); `work` the work the file holds, if it is a work file.
    LessonPanel(Lesson lesson, const std::array<std::string, kLaunchInputs.size()>& inputs,
                std::optional<LessonWork> work, const RunControl& control, QWidget& mainWindow);

    const Lesson& lesson() const { return lesson_; }
    // The flight file's title, which the printed worksheet carries.
    void SetTitle(const QString& title) { title_ = title; }
    // The worksheet's print preview (Ctrl+P in the panel, «Печать листа…»): never an answer.
    QPrintPreviewDialog* PrintWorksheet();
    // The text a hidden input's field stands for; nothing for an input that is not hidden.
    std::optional<std::string> HiddenText(std::size_t input) const;
    // Why the fields cannot be set up, in the window's language: a value outside its range, or
    // a hidden value a work file does not hold. `fieldText` gives a field's text by input.
    std::optional<QString> RefusalOfInputs(
        const std::array<std::string, kLaunchInputs.size()>& fieldTexts) const;
    // Whether a question has no prediction yet while predictions may still be given; a question
    // of a hidden input is answered after flying, and is not asked for before.
    bool PredictionsMissing() const;
    // Predictions stand from the first start on: an answer seen cannot become a prediction. Those
    // of hidden inputs, whose answers are never shown, stay open.
    void FreezePredictions();
    // The first empty prediction field, focused and the panel raised.
    void FocusPredictions();

    // The predictions as read now: a number a question, none where a field is empty or no number.
    std::vector<std::optional<double>> Predictions() const;
    QString student() const { return student_; }
    void SetStudent(const QString& name) { student_ = name; }
    // Everything the student did, for the work file.
    LessonWork Work() const;

    // The field of question `index`'s prediction and the label of its judgement.
    QLineEdit* predictionField(std::size_t index) const { return predictions_[index]; }
    QLabel* judgementLabel(std::size_t index) const { return judgements_[index]; }
    // Looks at the run control's flight now (the panel's own timer does so ten times a second).
    void Watch();

  private:
    void Judge(const std::vector<std::optional<double>>& answers);
    QString NumberText(double value) const;

    Lesson lesson_;
    std::array<std::optional<std::string>, kLaunchInputs.size()> hiddenTexts_;
    QString title_;
    const RunControl& control_;
    QString student_;
    std::vector<WorkFlight> flights_;
    std::vector<QLineEdit*> predictions_;
    std::vector<QLabel*> judgements_;
    bool frozen_ = false;
    int judgedFlight_ = 0;  // the number of the flight judged last
    QTimer watch_{this};
};

// The language a lesson's texts are shown in: the window's ("ru", "en").
std::string LessonLanguage();

}  // namespace korvella
