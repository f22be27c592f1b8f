#include "window_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <span>

#include "about_box.h"
#include "app_settings.h"
#include "form1.h"
#include "log_saver.h"
#include "paste_guard.h"

namespace korvella {

namespace {

constexpr auto kPlotActionName = "actionShowPlot";
constexpr auto kSaveActionName = "actionSaveLog";
constexpr auto kAboutActionName = "actionAbout";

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

QAction* FormAction(Form1& form, const char* name) {
    return form.findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// The reason a save failed, in a message box that does not block the window.
void ShowSaveFailure(Form1& form, const QString& path, const QString& reason) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("Form1", "Корвелла"),
                        QCoreApplication::translate("WindowActions", "Журнал не сохранён в «%1».")
                            .arg(QDir::toNativeSeparators(path)),
                        QMessageBox::Ok, &form);
    box->setObjectName(QStringLiteral("saveLogError"));
    box->setInformativeText(reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace

void InstallWindowActions(Form1& form) {
    auto* step = new QAction(QCoreApplication::translate("WindowActions", "Шаг на секунду"), &form);
    step->setObjectName(QLatin1String(kStepActionName));
    step->setShortcut(QKeySequence(Qt::Key_F10));
    // From here on the run control keeps it matched to the run state (Form1::SetStepEnabled).
    step->setEnabled(form.runControl().state() == RunState::kReady);
    QObject::connect(step, &QAction::triggered, &form, [&form] { form.runControl().OnStep(); });

    auto* plot = new QAction(QCoreApplication::translate("WindowActions", "График полёта"), &form);
    plot->setObjectName(QLatin1String(kPlotActionName));
    plot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QObject::connect(plot, &QAction::triggered, &form, [&form] { form.ShowPlot(); });

    auto* save =
        new QAction(QCoreApplication::translate("WindowActions", "Сохранить журнал…"), &form);
    save->setObjectName(QLatin1String(kSaveActionName));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QObject::connect(save, &QAction::triggered, &form, [&form] { OpenSaveLogDialog(form); });

    auto* about = new QAction(QCoreApplication::translate("WindowActions", "О программе"), &form);
    about->setObjectName(QLatin1String(kAboutActionName));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    QObject::connect(about, &QAction::triggered, &form, [&form] { OpenAboutBox(form); });

    // Shortcuts of the whole window, whichever control has the focus.
    for (QAction* action : {step, plot, save, about}) {
        action->setShortcutContext(Qt::WindowShortcut);
        form.addAction(action);
    }

    if (auto* log = form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))) {
        log->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(log, &QWidget::customContextMenuRequested, log,
                         [&form, log](const QPoint& where) {
                             QMenu* menu = CreateLogMenu(form, *log);
                             menu->setAttribute(Qt::WA_DeleteOnClose);
                             menu->popup(log->viewport()->mapToGlobal(where));
                         });
    }

    for (QLineEdit* field : form.findChildren<QLineEdit*>()) GuardLargePastes(*field);
    form.installEventFilter(new FrameCentring(&form));
}

QMenu* CreateLogMenu(Form1& form, QPlainTextEdit& log) {
    QMenu* menu = log.createStandardContextMenu();
    menu->setObjectName(QStringLiteral("logMenu"));
    menu->addSeparator();
    menu->addAction(FormAction(form, kStepActionName));
    menu->addAction(FormAction(form, kPlotActionName));
    menu->addAction(FormAction(form, kSaveActionName));
    menu->addSeparator();
    menu->addAction(FormAction(form, kAboutActionName));
    return menu;
}

QFileDialog* OpenSaveLogDialog(Form1& form) {
    // Qt's own dialog rather than the desktop's: the same everywhere, and driven by the tests.
    auto* dialog =
        new QFileDialog(&form, QCoreApplication::translate("WindowActions", "Сохранить журнал"));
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
    QObject::connect(dialog, &QFileDialog::fileSelected, &form, [&form](const QString& path) {
        RememberSaveFolder(path);
        SaveLogTo(form, path);
    });
    dialog->open();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setFocus();
        name->selectAll();
    }
    return dialog;
}

QFuture<std::optional<QString>> SaveLogTo(Form1& form, const QString& path) {
    // Only the copies are taken here, between two ticks; the bytes and the write, which take
    // longer than the 64 seconds' burst a late tick can make up, run on a pool thread.
    LogSnapshot snapshot;
    snapshot.format = SaveFormatFor(path);
    if (snapshot.format == SaveFormat::kCsv) {
        const std::span<const FlightSample> seconds =
            form.runControl().history().current().record.seconds();
        snapshot.seconds.assign(seconds.begin(), seconds.end());
    } else {
        snapshot.header = form.findChild<QLineEdit*>(QStringLiteral("Text9"))->text();
        snapshot.log = form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    }
    QFuture<std::optional<QString>> saving =
        QtConcurrent::run([path, snapshot = std::move(snapshot)] {
            return WriteAtomically(path, LogFileBytes(snapshot));
        });

    auto* watcher = new QFutureWatcher<std::optional<QString>>(&form);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &form, [&form, watcher, path] {
        const std::optional<QString> failure = watcher->result();
        watcher->deleteLater();
        if (failure) ShowSaveFailure(form, path, *failure);
    });
    watcher->setFuture(saving);
    return saving;
}

}  // namespace korvella
