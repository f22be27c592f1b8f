// Form1, the program's one window: the launch inputs in the "Начальные данные" frame on the
// upper left, the tick duration with Start and Stop on the upper right, the header line and the
// log across the full width below. Every control keeps its classic name (Text1..Text9,
// Command1..Command3, Label1..Label7, Frame1, Timer1) as its Qt object name; the layout table
// (form1_layout.h) is where those names are written, and the window holds its controls by their
// roles.
//
// The window is the toolkit side of the run control: clicks, every change of the tick-duration
// field and the timer's events go to the RunControl it owns (and with it the flight), and the
// run control writes back through the WindowPort calls. The window also owns its shortcuts,
// F10 (one simulated second while set up and stopped), Ctrl+G (the plot), Ctrl+R (the spread
// window), Ctrl+S (save the log) and F1 (the manual, help_window.h), and the log's context menu
// that offers the same five and the About box, all from one table of actions (form1.cpp); the
// flight files' entries and keys (Ctrl+O, Ctrl+Shift+S) are flight_file_actions.h's. The spread
// window Form1 opens is linked to it here: Form1 hands it the inputs and answers for it to the
// flight files (shown_spread.h).
//
//   Enter data/Start/Stop clicked, tick duration changed, tick timer timeout -> RunControl
//     (under a lesson, Enter data and Start pass its checks first: FlightFileActions'
//     AllowEnterData and BeforeStart; a hidden input's field reads as the value it hides)
//   RunControl -> FieldText / ClearLog / AddLogRowAtTop / SetHeaderText / Start / tick timer
//   F10 / Ctrl+G / Ctrl+R / Ctrl+S / F1 or the log's menu -> step / plot window / spread window /
//   save dialog / manual; the log's menu -> About box
//
// form1.cpp builds the window, its actions and its log menu and answers the run control;
// form1_plot.cpp opens the plot window and form1_spread.cpp the spread window; window_actions.h
// holds the toolkit helpers the window uses that are not its own (what the save dialog offers, the
// background write, centring with the frame) and save_dialog.h the save dialog both windows share;
// they take plain parameters and know nothing of Form1.
#pragma once

#include <QFont>
#include <QFuture>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form1_layout.h"
#include "run_control.h"
#include "shown_spread.h"
#include "window_port.h"

class QAction;
class QFileDialog;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrintPreviewDialog;
class QPushButton;

namespace korvella {

class FlightFileActions;
class SpreadWindow;
class LessonPanel;
class Report;

class Form1 final : public QWidget, public WindowPort, private ShownSpread {
  public:
    // Reads the tick-duration field in the user's number format and writes the log's
    // unrounded columns with its decimal separator.
    explicit Form1(QWidget* parent = nullptr);
    // The same in a given number format.
    explicit Form1(NumberFormat format, QWidget* parent = nullptr);

    // The run control behind the window: its state, period and flight. Tests also drive single
    // ticks through it.
    const RunControl& runControl() const { return control_; }
    RunControl& runControl() { return control_; }

    // Opens the flight's plot window, or raises it when it is open already.
    void ShowPlot();
    // Opens the spread window (Ctrl+R) around the launch inputs as «Ввод данных» would read
    // them now, or raises it with those inputs.
    void ShowSpread();

    // Ctrl+P: the current flight's report (form1_report.cpp) in a print preview that does not
    // block, which also saves it as a PDF.
    std::shared_ptr<const Report> MakeReport() const;
    QPrintPreviewDialog* PrintReport();

    // Opening, saving and handing on flight files.
    FlightFileActions& flightFiles() { return *flightFiles_; }
    // The lesson of the flight file opened last, if it had one (lesson_panel.h).
    const LessonPanel* lessonPanel() const;

    // The log's context menu: Qt's standard entries, a separator, "Шаг на секунду", "График
    // полёта", "Разброс полёта" and "Сохранить журнал…", the flight files' entries
    // (FlightFileActions::AddTo), another separator and "О программе". The caller owns the menu.
    QMenu* CreateLogMenu();

    // Opens the save dialog without blocking, with the file-name field focused, and returns it;
    // it deletes itself when closed. A confirmed name is remembered and saved to (SaveLog).
    QFileDialog* OpenSaveLogDialog();

    // Saves what the window holds now to `path` (CSV for a name ending in ".csv", the text
    // otherwise): the snapshot is taken at once, the file is written on a pool thread. The
    // future gives the reason when the save failed; the window then shows it in a message box,
    // without blocking. The earlier file, the log and the flight stay as they were.
    QFuture<std::optional<QString>> SaveLog(const QString& path);

    std::string FieldText(Field field) const override;
    void ClearLog() override;
    void AddLogRowAtTop(std::string_view row) override;
    void SetHeaderText(std::string_view text) override;
    void SetStartEnabled(bool enabled) override;
    void SetTimerEnabled(bool enabled) override;
    void SetTimerPeriod(Milliseconds period) override;
    // The enabled state of the step action (F10 and the log's menu entry).
    void SetStepEnabled(bool enabled) override;
    // A tooltip by Пуск, shown at once, and Пуск's description for screen readers.
    void ShowLimitNotice(std::optional<DomainLimit> limit) override;

  private:
    // form1.cpp: one row a thing the user can ask of the window, with its key and its place in
    // the log's menu, from which the window's shortcuts and the menu follow.
    struct Action;
    static const std::vector<Action>& Actions();

    // The shortcuts and the log's context menu, made once the controls exist.
    void CreateActions();
    void CreateReportAction();

    // The spread window's, once it is open (form1_spread.cpp).
    std::optional<std::optional<FlightSpread>> Shown() const override;
    void ShowFileSpread(const std::optional<FlightSpread>& spread) override;

    // Starts, restarts or stops the tick timer to match the enabled state and period.
    void ApplyTimer();

    // The single-line field that holds `field` (every field but the log).
    QLineEdit* LineField(Field field) const;

    QPlainTextEdit* log_ = nullptr;      // Text1
    QLineEdit* tickDuration_ = nullptr;  // Text2
    // Text3 to Text8, by the index of the input each holds in kLaunchInputs.
    std::array<QLineEdit*, kLaunchInputs.size()> launchFields_{};
    QLineEdit* header_ = nullptr;       // Text9
    QPushButton* start_ = nullptr;      // Command1
    QPushButton* stop_ = nullptr;       // Command2
    QPushButton* enterData_ = nullptr;  // Command3
    QTimer tickTimer_{this};            // Timer1
    std::vector<QAction*> actions_;     // in Actions()' order, once made
    FlightFileActions* flightFiles_ = nullptr;
    // A child like the plot window, and a top-level window of its own; hidden when closed.
    QPointer<SpreadWindow> spread_;
    bool timerEnabled_ = false;
    Milliseconds timerPeriod_{0};
    RunControl control_;
};

// The window's font: one face and size for every control, small enough that every caption and
// label shows whole within its place.
QFont Form1Font();

// The window's icon, 32 x 32 and 16 x 16 pixels in the 16-colour palette.
QIcon Form1Icon();

// form.SaveLog(path), for the benchmarks that save from outside the window.
QFuture<std::optional<QString>> SaveLogTo(Form1& form, const QString& path);

}  // namespace korvella
