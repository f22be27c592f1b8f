// The main window's flight files, beside Form1 rather than in it: open and save a flight
// (Ctrl+O, Ctrl+Shift+S), the recent flights, the shipped examples, a flight file dropped on the
// window, and the flightlog command that reproduces the current flight. Form1 hands in its run
// control, a way to its fields and the spread it shows, and adds the entries to its log menu
// with AddTo.
//
//   Ctrl+O / «Открыть полёт…» / recent / example / drop / `korvella FILE` -> Open:
//       LoadFlightFile (flight_file.h) -> refused: message box, nothing changes
//                                      -> the six fields and the tick duration written
//                                      -> RunControl::OnEnterData, as «Ввод данных» -> recent
//   a file with a lesson -> LessonPanel (lesson_panel.h) beside the window; locked and hidden
//       inputs' fields read-only, a hidden one showing «?»
//   Ctrl+Shift+S under a lesson -> the student's name, asked once -> a work file: the lesson,
//       the name, the predictions and the flights, a hidden input «?» throughout
//   Ctrl+Shift+S / «Сохранить полёт…» -> OpenSaveDialog (save_dialog.h) -> the fields as they
//       stand, with the title and note of the flight opened last and its spread, as the file
//       had it unless the user changed it in the spread window -> FlightFileBytes ->
//       WriteInBackground (window_actions.h) -> recent
//   Open -> ShownSpread::ShowFileSpread (shown_spread.h), the file's spread or none; Save takes
//       ShownSpread::Shown
//   «Копировать как команду flightlog» -> FlightlogCsvCommand -> clipboard
//   «Работы класса: файлы…» / «…: папка…» -> OpenClassTable (class_table.h)
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "flight_file.h"
#include "reason.h"
#include "shown_spread.h"
#include "window_port.h"

class QAction;
class QFileDialog;
class QLineEdit;
class QMenu;
class QWidget;

namespace korvella {

class LessonPanel;
class RunControl;

// Why a flight file was refused, in the window's language, an input named by its field's label.
QString FlightFileReasonText(const Reason& reason);

class FlightFileActions final : public QObject {
  public:
    // Adds the actions' shortcuts to `window` and lets a flight file be dropped on it.
    FlightFileActions(QWidget& window, RunControl& control,
                      std::function<QLineEdit*(Field)> lineField, ShownSpread& spread);

    // A separator, «Открыть полёт…», «Сохранить полёт…», «Недавние полёты», «Примеры» and
    // «Копировать как команду flightlog».
    void AddTo(QMenu& menu);

    // Opens the flight file at `path` into the window and sets the flight up. Returns false,
    // after showing why in a message box that does not block, when the file is refused; the
    // window then stays as it was.
    bool Open(const QString& path);
    // Writes the fields as they stand to `path` on a pool thread; the future gives the reason
    // when the write failed, which a message box then shows.
    QFuture<std::optional<QString>> Save(const QString& path);
    // The non-blocking dialogs, each deleting itself when closed.
    QFileDialog* OpenOpenDialog();
    QFileDialog* OpenSaveDialog();
    // The class's work files to compare (class_table.h): several files, or a folder.
    QFileDialog* OpenClassDialog(bool folder);
    // Puts the flightlog command of the current flight on the clipboard and returns it.
    QString CopyCommand();
    // The flight file opened or saved last, as it was then: its title, note and spread.
    const FlightFile& document() const { return document_; }

    // The lesson of the file opened last, if it had one: its panel beside the window.
    LessonPanel* lessonPanel() const { return lesson_; }
    // The text a hidden input's field stands for while a lesson hides it.
    std::optional<std::string> HiddenText(Field field) const;
    // Whether the fields may be set up as they stand: a lesson's ranges and a work file's withheld
    // value may refuse them, saying why in a message box that does not block.
    bool AllowEnterData();
    // «Пуск» under a lesson: without every prediction the student is asked first, and `start`
    // runs once the student declines; without a lesson, or with the predictions given, at once.
    void BeforeStart(std::function<void()> start);

    // The flight files opened or saved last, newest first, at most kRecentKept.
    static constexpr int kRecentKept = 8;
    static QStringList RecentFlights();
    // The folder the examples are in, installed or in the build tree; empty when there is none.
    static QString ExamplesFolder();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FlightFile FlightOfFields() const;
    void Remember(const QString& path);
    void OpenRecent(const QString& path);
    QMenu* RecentMenu(QMenu& parent);
    QMenu* ExamplesMenu(QMenu& parent);

    QWidget& window_;
    RunControl& control_;
    std::function<QLineEdit*(Field)> lineField_;
    ShownSpread& spread_;
    // The title, note and spread of the flight opened or saved last, kept with the fields.
    FlightFile document_ = DefaultFlightFile();
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* copyCommand_ = nullptr;
    LessonPanel* lesson_ = nullptr;
    // Applies the lesson of the file just read, or takes the last one's away.
    void ApplyLesson(const FlightFile& flight);
    void SaveWithDialog();
};

}  // namespace korvella
