// The toolkit helpers the main window uses that are not its own business, each taking only what
// it works on: the save dialog, the write of a log snapshot on a pool thread with its error
// message, and centring a window with its frame once the window manager has framed it. Form1
// holds the controls, the actions and the run control, and passes in what a helper needs.
//
//   Ctrl+S / "Сохранить журнал…" -> OpenSaveLogDialog (non-blocking) -> name confirmed -> the
//   window's snapshot of the header, the log or the flight's record -> WriteLogInBackground:
//   pool thread: LogFileBytes -> WriteAtomically -> on failure a message box with the reason;
//   the flight runs on throughout
#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

#include "log_saver.h"

class QFileDialog;
class QWidget;

namespace korvella {

// Opens the save dialog over `parent` without blocking, with the file-name field focused, and
// returns it; it deletes itself when closed. A confirmed name is remembered as the folder of
// the next save and handed to `save`.
QFileDialog* OpenSaveLogDialog(QWidget& parent, std::function<void(const QString& path)> save);

// Writes `snapshot` to `path` on a pool thread. The future gives the reason when the write
// failed; a message box over `parent` then shows it, without blocking. The earlier file stays
// as it was.
QFuture<std::optional<QString>> WriteLogInBackground(QWidget& parent, const QString& path,
                                                     LogSnapshot snapshot);

// Centres `window` with its frame once the window manager has framed it; where there is no
// frame it leaves the window where it is.
void CentreWithFrameOnceFramed(QWidget& window);

}  // namespace korvella
