// The one save dialog of both windows and its failure message, neither of which blocks the
// window behind it: the main window's log and the plot window's picture are saved through the
// same flow, differing only in what the dialog offers.
//
//   OpenSaveDialog -> the user picks a kind (its extension becomes the default suffix) and a
//   name -> `save` -> on success the folder remembered (app_settings.h), on failure
//   ShowSaveFailure
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace korvella {

// A kind of file the dialog offers: the filter's text ("SVG (*.svg)") and the extension,
// without its point, that a name typed without one is given while the kind is chosen.
struct SaveFilter {
    QString text;
    QString suffix;
};

struct SaveDialogSetup {
    QString title;
    QString objectName;
    QString defaultName;
    std::vector<SaveFilter> filters;  // the first is chosen when the dialog opens
};

// Opens Qt's own save dialog over `parent` without blocking, in the folder of the last save of
// either window, with the default name selected in the focused file-name field, and returns
// it; it deletes itself when closed. A confirmed name is handed to `save`; the caller
// remembers its folder for the next save once the file is written (a failed save is no
// folder to come back to).
QFileDialog* OpenSaveDialog(QWidget& parent, const SaveDialogSetup& setup,
                            std::function<void(const QString& path)> save);

// Shows why a save failed in a message box over `parent` that does not block it, captioned as
// `parent`'s window is: `message` as its text, `reason` below it. It deletes itself when closed.
QMessageBox* ShowSaveFailure(QWidget& parent, const QString& objectName, const QString& message,
                             const QString& reason);

}  // namespace korvella
