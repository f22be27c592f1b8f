#include "window_actions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <utility>

#include "app_settings.h"
#include "log_saver.h"

namespace korvella {

namespace {

// Centres the window with its frame. Before the window is shown its frame is unknown and the
// constructor can centre only the client area; the frame becomes known when the window manager
// has framed the window, which Qt learns asynchronously, so this waits for the first show, move
// or resize at which the frame is larger than the client area. Where there is no frame (the
// offscreen platform, a frameless session) it never finds one and leaves the window alone.
class FrameCentring final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
        auto* window = static_cast<QWidget*>(watched);
        const QRect frame = window->frameGeometry();
        const QScreen* screen = window->screen();
        if (frame.size() == window->size() || screen == nullptr) return false;
        window->removeEventFilter(this);
        // move() places a window's frame, not its client area.
        window->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frame.size(),
                                         screen->availableGeometry())
                         .topLeft());
        deleteLater();
        return false;
    }
};

// The reason a save failed, in a message box that does not block the window.
void ShowSaveFailure(QWidget& parent, const QString& path, const QString& reason) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("Form1", "Корвелла"),
                        QCoreApplication::translate("WindowActions", "Журнал не сохранён в «%1».")
                            .arg(QDir::toNativeSeparators(path)),
                        QMessageBox::Ok, &parent);
    box->setObjectName(QStringLiteral("saveLogError"));
    box->setInformativeText(reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace

QFileDialog* OpenSaveLogDialog(QWidget& parent, std::function<void(const QString& path)> save) {
    // Qt's own dialog rather than the desktop's: the same everywhere, and driven by the tests.
    auto* dialog =
        new QFileDialog(&parent, QCoreApplication::translate("WindowActions", "Сохранить журнал"));
    dialog->setObjectName(QStringLiteral("saveLogDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QString text = QCoreApplication::translate("WindowActions", "Журнал как в окне (*.txt)");
    const QString csv =
        QCoreApplication::translate("WindowActions", "Все секунды полёта, CSV (*.csv)");
    dialog->setNameFilters(
        {text, csv, QCoreApplication::translate("WindowActions", "Все файлы (*)")});
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    // A name typed without an extension takes that of the chosen kind.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, csv](const QString& f) {
        dialog->setDefaultSuffix(f == csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    });
    dialog->setDirectory(LastSaveFolder());
    dialog->selectFile(QCoreApplication::translate("WindowActions", "журнал.txt"));
    QObject::connect(dialog, &QFileDialog::fileSelected, &parent,
                     [save = std::move(save)](const QString& path) {
                         RememberSaveFolder(path);
                         save(path);
                     });
    dialog->open();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setFocus();
        name->selectAll();
    }
    return dialog;
}

QFuture<std::optional<QString>> WriteLogInBackground(QWidget& parent, const QString& path,
                                                     LogSnapshot snapshot) {
    QFuture<std::optional<QString>> saving =
        QtConcurrent::run([path, snapshot = std::move(snapshot)] {
            return WriteAtomically(path, LogFileBytes(snapshot));
        });

    auto* watcher = new QFutureWatcher<std::optional<QString>>(&parent);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &parent, [&parent, watcher, path] {
        const std::optional<QString> failure = watcher->result();
        watcher->deleteLater();
        if (failure) ShowSaveFailure(parent, path, *failure);
    });
    watcher->setFuture(saving);
    return saving;
}

void CentreWithFrameOnceFramed(QWidget& window) {
    window.installEventFilter(new FrameCentring(&window));
}

}  // namespace korvella
