// The About box: the program's name, version and purpose, its licence as distributed, and the
// libraries it is built on, with Qt's own About box a button away. It opens from F1 and from the
// log's context menu, without blocking the window, as the save dialog does.
#pragma once

class QDialog;
class QWidget;

namespace korvella {

// Opens the box over `parent` and returns it; it deletes itself when closed.
QDialog* OpenAboutBox(QWidget& parent);

}  // namespace korvella
