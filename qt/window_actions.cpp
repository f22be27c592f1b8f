#include "window_actions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFutureWatcher>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <utility>

#include "log_saver.h"
#include "save_dialog.h"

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

}  // namespace

SaveDialogSetup SaveLogDialogSetup() {
    // "All files" keeps the text's extension for a name typed without one.
    return {.title = QCoreApplication::translate("WindowActions", "Сохранить журнал"),
            .objectName = QStringLiteral("saveLogDialog"),
            .defaultName = QCoreApplication::translate("WindowActions", "журнал.txt"),
            .filters = {
                {QCoreApplication::translate("WindowActions", "Журнал как в окне (*.txt)"),
                 QStringLiteral("txt")},
                {QCoreApplication::translate("WindowActions", "Все секунды полёта, CSV (*.csv)"),
                 QStringLiteral("csv")},
                {QCoreApplication::translate("WindowActions", "Все файлы (*)"),
                 QStringLiteral("txt")}}};
}

QFuture<std::optional<QString>> WriteInBackground(QWidget& parent, const QString& path,
                                                  std::function<std::string()> bytes,
                                                  const QString& failureName,
                                                  const QString& failureMessage,
                                                  std::function<void()> saved) {
    QFuture<std::optional<QString>> saving = QtConcurrent::run(
        [path, bytes = std::move(bytes)] { return WriteAtomically(path, bytes()); });

    auto* watcher = new QFutureWatcher<std::optional<QString>>(&parent);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &parent,
                     [&parent, watcher, failureName, failureMessage, saved = std::move(saved)] {
                         const std::optional<QString> failure = watcher->result();
                         watcher->deleteLater();
                         if (!failure) {
                             if (saved) saved();
                             return;
                         }
                         ShowSaveFailure(parent, failureName, failureMessage, *failure);
                     });
    watcher->setFuture(saving);
    return saving;
}

QFuture<std::optional<QString>> WriteLogInBackground(QWidget& parent, const QString& path,
                                                     LogSnapshot snapshot) {
    return WriteInBackground(
        parent, path, [snapshot = std::move(snapshot)] { return LogFileBytes(snapshot); },
        QStringLiteral("saveLogError"),
        QCoreApplication::translate("WindowActions", "Журнал не сохранён в «%1».")
            .arg(QDir::toNativeSeparators(path)));
}

void CentreWithFrameOnceFramed(QWidget& window) {
    window.installEventFilter(new FrameCentring(&window));
}

}  // namespace korvella
