// The toolkit helpers the main window uses that are not its own business, each taking only what
// it works on: what the log's save dialog offers, the write of a log snapshot on a pool thread
// with its error message, and centring a window with its frame once the window manager has
// framed it. Form1 holds the controls, the actions and the run control, and passes in what a
// helper needs.
//
//   Ctrl+S / "Сохранить журнал…" -> OpenSaveDialog(SaveLogDialogSetup()) (save_dialog.h, the
//   plot window's too; non-blocking) -> name confirmed, folder remembered -> the window's
//   snapshot of the header, the log or the flight's record -> WriteLogInBackground:
//   pool thread: LogFileBytes -> WriteAtomically -> on failure ShowSaveFailure with the reason;
//   the flight runs on throughout
#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "log_saver.h"
#include "save_dialog.h"

class QWidget;

namespace korvella {

// The log's save dialog: the text as in the window, every second as CSV, or any file, named
// журнал.txt to begin with.
SaveDialogSetup SaveLogDialogSetup();

// Makes a file's bytes and writes them to `path` atomically, both on a pool thread. The future
// gives the reason when the write failed; a message box over `parent`, named `failureName`, then
// shows `failureMessage` and the reason, without blocking. `saved` runs on `parent`'s thread once
// the file is written. The earlier file stays as it was on a failure.
QFuture<std::optional<QString>> WriteInBackground(QWidget& parent, const QString& path,
                                                  std::function<std::string()> bytes,
                                                  const QString& failureName,
                                                  const QString& failureMessage,
                                                  std::function<void()> saved = {});

// Writes `snapshot` to `path` on a pool thread. The future gives the reason when the write
// failed; a message box over `parent` then shows it, without blocking. The earlier file stays
// as it was.
QFuture<std::optional<QString>> WriteLogInBackground(QWidget& parent, const QString& path,
                                                     LogSnapshot snapshot);

// Centres `window` with its frame once the window manager has framed it; where there is no
// frame it leaves the window where it is.
void CentreWithFrameOnceFramed(QWidget& window);

}  // namespace korvella
