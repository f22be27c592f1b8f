// What the main window offers beyond its own face, leaving its layout, texts and behaviour as
// they are: the shortcuts F10 (one simulated second while set up and stopped), Ctrl+G (the plot),
// Ctrl+S (save the log) and F1 (the About box), the same four entries after Qt's standard ones in
// the log's context menu, the save dialog with its error message, centring the window with its
// frame once the window manager has framed it, and the guard on its single-line fields against
// large pastes.
//
//   Ctrl+S / "Сохранить журнал…" -> save dialog (non-blocking) -> name confirmed -> snapshot of
//   the header, the log or the flight's record -> pool thread: LogFileBytes -> WriteAtomically
//   -> on failure a message box with the reason; the flight runs on throughout
#pragma once

#include <QFuture>
#include <QString>
#include <optional>

class QFileDialog;
class QMenu;
class QPlainTextEdit;

namespace korvella {

class Form1;

// The object name of the step action, which Form1 enables as the run state allows.
inline constexpr auto kStepActionName = "actionStep";

// Adds the shortcuts, the context menu, the centring and the paste guards to `form`. Called once by
// its constructor, after its controls exist.
void InstallWindowActions(Form1& form);

// The log's context menu: Qt's standard entries, a separator, "Шаг на секунду", "График полёта"
// and "Сохранить журнал…", another separator and "О программе". The caller owns the menu.
QMenu* CreateLogMenu(Form1& form, QPlainTextEdit& log);

// Opens the save dialog without blocking, with the file-name field focused, and returns it; it
// deletes itself when closed.
QFileDialog* OpenSaveLogDialog(Form1& form);

// Saves what the window holds now to `path` (CSV for a name ending in ".csv", the text
// otherwise): the snapshot is taken at once, the file is written on a pool thread. The future
// gives the reason when the save failed; the window then shows it in a message box, without
// blocking. The earlier file, the log and the flight stay as they were.
QFuture<std::optional<QString>> SaveLogTo(Form1& form, const QString& path);

}  // namespace korvella
