// «Работы класса»: the comparison of a class's work files (class_sheet.h) in a table window, a
// row a student: each question's prediction, the model's answer, the difference and whether it
// lies within the tolerance, and the hidden inputs' true values when the teacher's lesson file is
// among the files. Sorted by a click on a column's header; Ctrl+C copies it as shown,
// tab-separated; «Сохранить…» writes it as CSV through the shared save dialog.
//
//   files or folders chosen -> ClassFilesIn (a folder's *.korvella, each read whole) ->
//   ClassSheetOf -> ClassTable; a file refused or left out is named below the table with why
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "class_sheet.h"

class QFileDialog;
class QLabel;
class QTableWidget;

namespace korvella {

// The flight files among `paths`, each a file or a folder (whose *.korvella files are taken, in
// the order of their names), read; those refused are added to `refused` with their reason in
// the window's language. At most kMaxClassFiles.
std::vector<ClassFile> ClassFilesIn(const QStringList& paths, QStringList& refused);

class ClassTable final : public QWidget {
  public:
    ClassTable(ClassSheet sheet, const QStringList& refused, QWidget* parent = nullptr);

    const ClassSheet& sheet() const { return sheet_; }
    QTableWidget* table() const { return table_; }
    // The table as shown now, sorted as it is: tab-separated for the clipboard, ',' for CSV.
    std::string ShownText(char separator) const;
    void CopyToClipboard() const;
    QFileDialog* SaveWithDialog();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ClassSheet sheet_;
    QTableWidget* table_ = nullptr;
};

// Opens the class's table for `paths` over `parent` and returns it.
ClassTable* OpenClassTable(QWidget& parent, const QStringList& paths);

}  // namespace korvella
