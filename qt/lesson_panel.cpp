/*
 * Builds the lesson's own window beside the main window: instructions, then a prediction field and
 * a judgement label for each question, and a button for printing the worksheet. A 100 ms timer
 * polls the run control's history, and each newly ended flight freezes the predictions, is added
 * to the student's flights with any hidden inputs withheld, and is judged against the predictions.
 * The form checks field texts through RefusalOfInputs and asks PredictionsMissing before a start.
 * Numbers are kept as locale-free text, but shown and read with the user's decimal separator.
 */
#include "lesson_panel.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <memory>

#include "flight_summary.h"
#include "form1.h"
#include "readers.h"
#include "report_kinds.h"
#include "run_control.h"
#include "translations.h"

namespace korvella {

namespace {

// to_chars with no format gives the shortest text that reads back as the same double, always with
// '.', whatever the locale: 0.1 gives "0.1".
std::string Shortest(double value) {
    std::array<char, 32> buffer;
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

// A question's column as the window names it: an input by its field's label, a summary column
// by its own.
QString FieldLabel(std::size_t field) {
    // Fields start with the launch inputs, then continue with the summary columns: with six
    // inputs, field 7 names summary column 1.
    if (field < kLaunchInputs.size()) return LaunchInputLabel(field);
    return Translated("korvella::SummaryColumn",
                      kSummaryColumns[field - kLaunchInputs.size()].label);
}

}  // namespace

std::string LessonLanguage() {
    // The locale's language code alone: "ru_RU" gives "ru".
    return QLocale().name().section(u'_', 0, 0).toStdString();
}

LessonPanel::LessonPanel(Lesson lesson, const std::array<std::string, kLaunchInputs.size()>& inputs,
                         std::optional<LessonWork> work, const RunControl& control,
                         QWidget& mainWindow)
    : QWidget(&mainWindow, Qt::Window), lesson_(std::move(lesson)), control_(control) {
    setObjectName(QStringLiteral("LessonPanel"));
    setWindowTitle(QCoreApplication::translate("LessonPanel", "Корвелла — урок"));
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        // Only hidden inputs keep their text; the others stay empty, which is how HiddenText and
        // RefusalOfInputs tell them apart.
        if (lesson_.hidden[i]) hiddenTexts_[i] = inputs[i];
    }
    const std::string language = LessonLanguage();

    auto* const layout = new QVBoxLayout(this);
    auto* const instructions =
        new QLabel(QString::fromStdString(lesson_.instructions.In(language)));
    instructions->setObjectName(QStringLiteral("lessonInstructions"));
    // The lesson's texts come from a file: plain text, never rich text that could load from
    // elsewhere.
    instructions->setTextFormat(Qt::PlainText);
    instructions->setWordWrap(true);
    instructions->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(instructions);

    for (std::size_t q = 0; q < lesson_.questions.size(); ++q) {
        const LessonQuestion& question = lesson_.questions[q];
        QString asked = QString::fromStdString(question.text.In(language));
        // A question without text in this language is asked by its column's name.
        if (asked.isEmpty()) asked = FieldLabel(question.field);
        auto* const text = new QLabel(QStringLiteral("%1. %2").arg(q + 1).arg(asked));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        auto* const field = new QLineEdit;
        field->setObjectName(QStringLiteral("prediction%1").arg(q + 1));
        field->setAccessibleName(
            QCoreApplication::translate("LessonPanel", "Прогноз: %1").arg(asked));
        field->setPlaceholderText(QCoreApplication::translate("LessonPanel", "ваш прогноз: %1")
                                      .arg(FieldLabel(question.field)));
        field->setMaxLength(64);
        // Links the numbered question to its field, so the label's mnemonic and accessibility
        // point at the field.
        text->setBuddy(field);
        auto* const judgement = new QLabel;
        judgement->setTextFormat(Qt::PlainText);
        judgement->setObjectName(QStringLiteral("judgement%1").arg(q + 1));
        judgement->setWordWrap(true);
        layout->addWidget(text);
        layout->addWidget(field);
        layout->addWidget(judgement);
        predictions_.push_back(field);
        judgements_.push_back(judgement);
    }
    layout->addStretch();
    auto* const print =
        new QPushButton(QCoreApplication::translate("LessonPanel", "Печать листа…"));
    print->setObjectName(QStringLiteral("printWorksheet"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QPushButton::clicked, this, &LessonPanel::PrintWorksheet);
    layout->addWidget(print, 0, Qt::AlignRight);

    if (work) {
        student_ = QString::fromStdString(work->student);
        // Predictions beyond the number of questions are dropped, and questions the work does not
        // cover keep an empty field.
        for (std::size_t q = 0; q < predictions_.size() && q < work->predictions.size(); ++q) {
            if (work->predictions[q]) {
                predictions_[q]->setText(NumberText(*work->predictions[q]));
            }
        }
        flights_ = work->flights;
        // A work that already holds flights has seen answers, so its predictions are frozen and
        // the latest flight's judgement is shown again.
        if (!flights_.empty()) {
            FreezePredictions();
            Judge(flights_.back().answers);
        }
    }

    // About 90 pixels per question on a 120 base, at least 300: three questions give 390 and one
    // gives 300.
    resize(360, std::max(300, 120 + 90 * int(lesson_.questions.size())));
    // Beside the main window, on its right where the screen has room, else on its left.
    const QRect main = mainWindow.frameGeometry();
    QPoint at(main.right() + 8, main.top());
    if (const QScreen* screen = mainWindow.screen()) {
        if (at.x() + width() > screen->availableGeometry().right()) {
            // On the left, 8 pixels from the main window, but never past the left edge of the
            // screen's available area.
            at.setX(std::max(screen->availableGeometry().left(), main.left() - width() - 8));
        }
    }
    move(at);

    connect(&watch_, &QTimer::timeout, this, &LessonPanel::Watch);
    watch_.start(100);
    // The flight already in the history when the panel opens is taken as judged, so Watch only
    // judges flights that end after it opens.
    judgedFlight_ = control_.history().hasFlight() ? control_.history().current().number : 0;
}

std::optional<std::string> LessonPanel::HiddenText(std::size_t input) const {
    // An index beyond the inputs gives nothing rather than reading outside the array.
    return input < hiddenTexts_.size() ? hiddenTexts_[input] : std::nullopt;
}

std::optional<QString> LessonPanel::RefusalOfInputs(
    const std::array<std::string, kLaunchInputs.size()>& fieldTexts) const {
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        // Inputs are checked in order and the first refusal is returned; a withheld value refuses
        // before its range is looked at.
        if (hiddenTexts_[i] && *hiddenTexts_[i] == kWithheld) {
            return QCoreApplication::translate(
                       "LessonPanel",
                       "Скрытое значение «%1» в работе ученика не хранится: чтобы летать, "
                       "откройте урок учителя.")
                .arg(LaunchInputLabel(i));
        }
        const InputRange* range = lesson_.RangeOf(i);
        if (range == nullptr) continue;
        const double value = ReadNumber(fieldTexts[i]);
        // The bounds are inclusive: with a range from 10 to 20, 20 passes and 20.5 is refused.
        if (value < range->low || value > range->high) {
            return QCoreApplication::translate("LessonPanel",
                                               "«%1» в этом уроке — от %2 до %3, а введено %4.")
                .arg(LaunchInputLabel(i), NumberText(range->low), NumberText(range->high),
                     NumberText(value));
        }
    }
    return std::nullopt;
}

bool LessonPanel::PredictionsMissing() const {
    // Once frozen, predictions can no longer be given, so none counts as missing.
    if (frozen_) return false;
    const std::vector<std::optional<double>> given = Predictions();
    for (std::size_t q = 0; q < given.size(); ++q) {
        if (!given[q] && !TellsHidden(lesson_, lesson_.questions[q])) return true;
    }
    return false;
}

void LessonPanel::FreezePredictions() {
    frozen_ = true;
    // A hidden input is found from the flights, and its answer is never shown: that field
    // stays open.
    for (std::size_t q = 0; q < predictions_.size(); ++q) {
        if (!TellsHidden(lesson_, lesson_.questions[q])) predictions_[q]->setReadOnly(true);
    }
}

void LessonPanel::FocusPredictions() {
    show();
    raise();
    activateWindow();
    const std::vector<std::optional<double>> given = Predictions();
    for (std::size_t q = 0; q < given.size(); ++q) {
        // The first field whose text reads as no number gets the focus, whatever question it
        // belongs to; if every field reads, the panel is only raised.
        if (!given[q]) {
            predictions_[q]->setFocus();
            return;
        }
    }
}

std::vector<std::optional<double>> LessonPanel::Predictions() const {
    std::vector<std::optional<double>> given;
    given.reserve(predictions_.size());
    const QString separator = QLocale().decimalPoint();
    for (const QLineEdit* field : predictions_) {
        // The user's decimal separator or a point, blanks around it allowed; nothing more.
        QString text = field->text().trimmed();
        // In a Russian locale " 1,5 " becomes "1.5" and reads as 1.5; a U+2212 minus becomes '-'.
        text.replace(separator, QStringLiteral("."));
        text.replace(QChar(0x2212), u'-');
        given.push_back(ReadStrictNumber(text.toStdString()));
    }
    return given;
}

LessonWork LessonPanel::Work() const {
    return {.student = student_.toStdString(), .predictions = Predictions(), .flights = flights_};
}

QPrintPreviewDialog* LessonPanel::PrintWorksheet() {
    return OpenPrintPreview(
        *this, std::make_shared<const Report>(
                   LessonReport(title_, lesson_, LessonLanguage(), std::nullopt, NumberFormat{})));
}

QString LessonPanel::NumberText(double value) const {
    QString text = QString::fromStdString(Shortest(value));
    // The reverse of Predictions' reading: 1.5 shows as "1,5" where the decimal separator is a
    // comma.
    return text.replace(u'.', QLocale().decimalPoint());
}

void LessonPanel::Watch() {
    const FlightHistory& history = control_.history();
    // The same flight number means the flight was judged already, or was there when the panel
    // opened.
    if (!history.hasFlight() || history.current().number == judgedFlight_) return;
    const FlightRun& run = history.current();
    const FlightSummary summary = Summarize(run.record.launch(), run.record.seconds());
    // judgedFlight_ is not advanced for a flight still under way, so the next tick looks at it
    // again.
    if (!LessonFlightEnded(summary, run.refusedBy)) return;
    judgedFlight_ = run.number;
    FreezePredictions();
    WorkFlight flown;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        // A hidden input is stored as kWithheld, never as its value, so the work file cannot give
        // it away.
        flown.inputs[i] = lesson_.hidden[i] ? std::string(kWithheld)
                                            : Shortest(run.inputs.*kLaunchInputs[i].member);
    }
    flown.answers = LessonAnswers(lesson_, run.inputs, summary);
    flights_.push_back(flown);
    Judge(flown.answers);
}

void LessonPanel::Judge(const std::vector<std::optional<double>>& answers) {
    const std::vector<std::optional<double>> given = Predictions();
    // Stops at the shorter of the questions' labels and the answers, so a short answer list leaves
    // the later judgements as they were.
    for (std::size_t q = 0; q < judgements_.size() && q < answers.size(); ++q) {
        const LessonQuestion& question = lesson_.questions[q];
        const QString prediction =
            given[q] ? NumberText(*given[q]) : QCoreApplication::translate("LessonPanel", "нет");
        // A percent tolerance shows as "±5 %", an absolute one as "±5".
        const QString tolerance = question.tolerance.percent
                                      ? QCoreApplication::translate("LessonPanel", "±%1 %")
                                            .arg(NumberText(question.tolerance.amount))
                                      : QCoreApplication::translate("LessonPanel", "±%1")
                                            .arg(NumberText(question.tolerance.amount));
        QString verdict;
        if (TellsHidden(lesson_, question)) {
            verdict = QCoreApplication::translate(
                          "LessonPanel", "Прогноз: %1. Ответ модели скрыт: его проверит учитель.")
                          .arg(prediction);
        } else if (!answers[q]) {
            verdict =
                QCoreApplication::translate(
                    "LessonPanel", "Прогноз: %1. У модели ответа нет: полёт до него не дошёл.")
                    .arg(prediction);
        } else if (!given[q]) {
            verdict = QCoreApplication::translate("LessonPanel", "Прогноза нет. Модель: %1.")
                          .arg(NumberText(*answers[q]));
        } else {
            const bool within = WithinTolerance(*given[q], *answers[q], question.tolerance);
            // The "within" property is set only here, where both a prediction and an answer exist.
            judgements_[q]->setProperty("within", within);
            verdict =
                (within ? QCoreApplication::translate(
                              "LessonPanel", "Прогноз: %1, модель: %2 — в пределах допуска (%3).")
                        : QCoreApplication::translate(
                              "LessonPanel", "Прогноз: %1, модель: %2 — вне допуска (%3)."))
                    .arg(prediction, NumberText(*answers[q]), tolerance);
        }
        judgements_[q]->setText(verdict);
    }
}

}  // namespace korvella
