// The manual in the program: its pages (docs/manual/<language>/*.md, compiled into the program's
// resources, so it works offline wherever the program runs) shown in the window's language, with
// contents, a full-text search and links between pages. F1 opens it at the page for where the
// user is: the main window's first flight, the plot's page, the spread's.
//
//   F1 / «Справка» -> OpenManual(from, "spread.md") -> one help window for the program, raised
//   and turned to the page -> links, contents and search move within it
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace korvella {

class HelpWindow final : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Turns to `page` ("first-flight.md") of the manual in the window's language.
    void ShowPage(const QString& page);
    // Lists the pages that hold `text` (any case), most hits first; empty text lists the contents.
    void Search(const QString& text);

    // The folder of the manual in the window's language, ":/manual/ru".
    static QString Folder();

  private:
    void ListContents();

    QLineEdit* search_ = nullptr;
    QListWidget* pages_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

// The program's one help window, made on first use, shown and turned to `page`.
HelpWindow* OpenManual(QWidget& from, const QString& page);

}  // namespace korvella
