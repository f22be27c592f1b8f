/*
 * Connects the main window's flight files to its fields, run control and spread window. It
 * provides actions and menus to open, save, reopen recent and example flights, pick class work and
 * copy the flightlog command, and it accepts a flight file dropped on the window. Opening reads a
 * file, writes its inputs and tick duration into the fields through lineField_, applies any
 * lesson, sets the flight up through RunControl when the lesson allows, hands the file's spread to
 * ShownSpread and records the path among the recent flights. Saving lays the fields, the lesson
 * panel's work and the spread window's rows over document_, then writes the result in the
 * background. document_ and lesson_ are the shared state: document_ supplies what the fields
 * cannot show, such as the title, note and an unchanged spread, and lesson_ exists only while the
 * file opened last has a lesson.
 */
#include "flight_file_actions.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <span>
#include <utility>

#include "app_settings.h"
#include "class_table.h"
#include "flightlog_command.h"
#include "form1_layout.h"
#include "lesson_panel.h"
#include "reason_text.h"
#include "run_control.h"
#include "save_dialog.h"
#include "window_actions.h"

namespace korvella {

namespace {

// Paths shown to the user in tooltips and messages use the platform's separators.
QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Matches the extension regardless of case, so a name ending in the extension in capitals also
// counts as a flight file.
bool IsFlightFile(const QString& path) {
    return path.endsWith(QString::fromUtf8(kFlightFileExtension), Qt::CaseInsensitive);
}

// The flight file a drag carries: one local file ending in .korvella.
std::optional<QString> DraggedFlight(const QMimeData* data) {
    // A drag of zero files or of several files is refused, so dropping two flight files at once
    // does nothing.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().front();
    // URLs that are not local files are refused, as are local files with another extension.
    if (!url.isLocalFile() || !IsFlightFile(url.toLocalFile())) return std::nullopt;
    return url.toLocalFile();
}

void StoreRecent(const QStringList& paths) {
    StoreSetting(kRecentFlightsKey, paths);
}

// The same spread, whatever the texts: the same flights drawn in the same order.
bool SameSpread(const FlightSpread& a, const FlightSpread& b) {
    // The four-iterator std::equal also requires both row lists to have the same length. Only each
    // row's spread is compared, so rows that differ in text alone still count as equal.
    return a.n == b.n && a.seed == b.seed &&
           std::equal(a.vary.begin(), a.vary.end(), b.vary.begin(), b.vary.end(),
                      [](const SpreadInput& x, const SpreadInput& y) {
                          const design::Spread& s = x.spread;
                          const design::Spread& t = y.spread;
                          return s.input == t.input && s.kind == t.kind && s.percent == t.percent &&
                                 s.a == t.a && s.b == t.b;
                      });
}

// A file's spread as the spread window shows it once set from it: a row an input, in the inputs'
// order, and no spread where no input varies.
std::optional<FlightSpread> AsTheWindowShowsIt(const std::optional<FlightSpread>& spread) {
    // A missing spread, or one whose rows are empty, counts as no spread, since that is what the
    // window would show.
    if (!spread || spread->vary.empty()) return std::nullopt;
    FlightSpread shown = *spread;
    // The sort is stable and keyed on the input, so rows for inputs 3 then 1 become 1 then 3,
    // while rows for the same input keep their order.
    std::ranges::stable_sort(shown.vary, {}, &SpreadInput::input);
    return shown;
}

bool SameShown(const std::optional<FlightSpread>& a, const std::optional<FlightSpread>& b) {
    // Both absent compare equal, one absent compares unequal, and when both are present the rows,
    // N and seed decide.
    return a.has_value() == b.has_value() && (!a || SameSpread(*a, *b));
}

}  // namespace

QString FlightFileReasonText(const Reason& reason) {
    // Works on a copy, so the caller's reason is left unchanged.
    Reason worded = reason;
    if (const std::optional<std::size_t> input = ReasonInput(reason)) {
        // When the reason concerns an input, that input's field label is appended as an extra
        // value, so ReasonText can name the field.
        worded.values.push_back(LaunchInputLabel(*input).toStdString());
    }
    return ReasonText(worded);
}

// The QObject parent is the window, so this object and the actions it parents to itself live as
// long as the window.
FlightFileActions::FlightFileActions(QWidget& window, RunControl& control,
                                     std::function<QLineEdit*(Field)> lineField,
                                     ShownSpread& spread)
    : QObject(&window),
      window_(window),
      control_(control),
      lineField_(std::move(lineField)),
      spread_(spread) {
    open_ = new QAction(QCoreApplication::translate("FlightFileActions", "Открыть полёт…"), this);
    open_->setObjectName(QStringLiteral("actionOpenFlight"));
    open_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open_, &QAction::triggered, this, &FlightFileActions::OpenOpenDialog);

    save_ = new QAction(QCoreApplication::translate("FlightFileActions", "Сохранить полёт…"), this);
    save_->setObjectName(QStringLiteral("actionSaveFlight"));
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(save_, &QAction::triggered, this, &FlightFileActions::OpenSaveDialog);

    copyCommand_ = new QAction(
        QCoreApplication::translate("FlightFileActions", "Копировать как команду flightlog"), this);
    copyCommand_->setObjectName(QStringLiteral("actionCopyFlightlogCommand"));
    connect(copyCommand_, &QAction::triggered, this, &FlightFileActions::CopyCommand);

    // Only open and save get shortcuts. The copy-command action has none and is reached only
    // through the menu AddTo builds.
    for (QAction* action : {open_, save_}) {
        // WindowShortcut makes Ctrl+O and Ctrl+Shift+S work whichever child of the window has
        // focus.
        action->setShortcutContext(Qt::WindowShortcut);
        window_.addAction(action);
    }

    // A drop anywhere on the window: the fields and the log take drops of text themselves, so
    // they are watched too, and give up only a flight file.
    window_.setAcceptDrops(true);
    // The filter sees each watched object's drag events before that object handles them.
    window_.installEventFilter(this);
    // Only the line edits that exist when this object is built are watched.
    for (QLineEdit* field : window_.findChildren<QLineEdit*>()) field->installEventFilter(this);
    for (QPlainTextEdit* log : window_.findChildren<QPlainTextEdit*>()) {
        // A QPlainTextEdit receives drag and drop events on its viewport, so the filter goes there
        // and not on the widget itself.
        log->viewport()->installEventFilter(this);
    }
}

// The recent and example submenus are built anew on each call, so they reflect the settings and
// the examples folder at the time the menu is made.
void FlightFileActions::AddTo(QMenu& menu) {
    menu.addSeparator();
    menu.addAction(open_);
    menu.addAction(save_);
    menu.addMenu(RecentMenu(menu));
    menu.addMenu(ExamplesMenu(menu));
    menu.addAction(copyCommand_);
    QAction* classFiles =
        menu.addAction(QCoreApplication::translate("FlightFileActions", "Работы класса: файлы…"));
    classFiles->setObjectName(QStringLiteral("actionClassFiles"));
    // false selects several existing files, and true selects a single folder.
    connect(classFiles, &QAction::triggered, this, [this] { OpenClassDialog(false); });
    QAction* classFolder =
        menu.addAction(QCoreApplication::translate("FlightFileActions", "Работы класса: папка…"));
    classFolder->setObjectName(QStringLiteral("actionClassFolder"));
    connect(classFolder, &QAction::triggered, this, [this] { OpenClassDialog(true); });
}

QFileDialog* FlightFileActions::OpenClassDialog(bool folder) {
    auto* dialog = new QFileDialog(
        &window_, QCoreApplication::translate("FlightFileActions", "Работы класса"));
    dialog->setObjectName(QStringLiteral("classWorkDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setNameFilters(
            {QCoreApplication::translate("FlightFileActions", "Полёты Корвеллы (*.korvella)"),
             QCoreApplication::translate("FlightFileActions", "Все файлы (*)")});
    }
    // The dialog starts in the folder of the last successful save.
    dialog->setDirectory(LastSaveFolder());
    // In file mode this yields the chosen files, and in folder mode the chosen folder. Both are
    // passed to OpenClassTable as they come.
    connect(dialog, &QFileDialog::filesSelected, this,
            [this](const QStringList& paths) { OpenClassTable(window_, paths); });
    dialog->open();
    return dialog;
}

QMenu* FlightFileActions::RecentMenu(QMenu& parent) {
    auto* menu =
        new QMenu(QCoreApplication::translate("FlightFileActions", "Недавние полёты"), &parent);
    menu->setObjectName(QStringLiteral("recentFlightsMenu"));
    menu->setToolTipsVisible(true);
    const QStringList recent = RecentFlights();
    for (const QString& path : recent) {
        // Each entry shows the file name, with the full native path as its tooltip. The path is
        // captured by value for the entry's lambda.
        QAction* entry = menu->addAction(QFileInfo(path).fileName());
        entry->setToolTip(Native(path));
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecent(path); });
    }
    // A disabled, empty submenu is still added, so the menu keeps the same shape.
    menu->setEnabled(!recent.isEmpty());
    return menu;
}

QMenu* FlightFileActions::ExamplesMenu(QMenu& parent) {
    auto* menu = new QMenu(QCoreApplication::translate("FlightFileActions", "Примеры"), &parent);
    menu->setObjectName(QStringLiteral("examplesMenu"));
    menu->setToolTipsVisible(true);
    const QString folder = ExamplesFolder();
    const QStringList names =
        folder.isEmpty()
            ? QStringList()
            : QDir(folder).entryList({QStringLiteral("*.korvella")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        // A few hundred bytes each: read for their titles as the menu opens.
        const FlightFileRead read = LoadFlightFile(QFile::encodeName(path).toStdString());
        // Falls back to the file name when the file cannot be read or its title is missing or
        // empty.
        const bool titled = read.flight && read.flight->title && !read.flight->title->empty();
        QAction* entry =
            menu->addAction(titled ? QString::fromStdString(*read.flight->title) : name);
        if (read.flight && read.flight->note) {
            entry->setToolTip(QString::fromStdString(*read.flight->note));
        }
        // Examples go through Open, so an opened example joins the recent flights too.
        connect(entry, &QAction::triggered, this, [this, path] { Open(path); });
    }
    menu->setEnabled(!names.isEmpty());
    return menu;
}

QString FlightFileActions::ExamplesFolder() {
    // Installed, and in the build tree, the examples lie at ../share/korvella/examples from the
    // program; elsewhere wherever the system keeps programs' data.
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral("../share/korvella/examples"));
    // cleanPath removes the "..", so the menu and its tooltips work with a normalised path.
    if (QFileInfo(beside).isDir()) return QDir::cleanPath(beside);
    // Returns an empty string when no such folder exists.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("korvella/examples"),
                                  QStandardPaths::LocateDirectory);
}

QStringList FlightFileActions::RecentFlights() {
    QStringList recent = LoadSetting(kRecentFlightsKey).toStringList();
    // Trims a stored list that is longer than kRecentKept, for example one written by another
    // build.
    if (recent.size() > kRecentKept) recent.resize(kRecentKept);
    return recent;
}

// Moves the path to the front. Remembering b when the list is [a, b, c] gives [b, a, c].
void FlightFileActions::Remember(const QString& path) {
    // The absolute form keeps a relative and an absolute spelling of the same file from appearing
    // twice.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = RecentFlights();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    // The ninth distinct flight drops the oldest one.
    if (recent.size() > kRecentKept) recent.resize(kRecentKept);
    StoreRecent(recent);
}

void FlightFileActions::OpenRecent(const QString& path) {
    // A recent entry that still exists opens normally. A missing one is removed from the list
    // before the user is told.
    if (QFileInfo::exists(path)) {
        Open(path);
        return;
    }
    QStringList recent = RecentFlights();
    recent.removeAll(path);
    StoreRecent(recent);
    ShowSaveFailure(
        window_, QStringLiteral("recentFlightMissing"),
        QCoreApplication::translate("FlightFileActions", "Полёта «%1» больше нет.")
            .arg(Native(path)),
        QCoreApplication::translate("FlightFileActions", "Он убран из недавних полётов."));
}

bool FlightFileActions::Open(const QString& path) {
    // encodeName converts the path to the file system's encoding for the byte-string loader.
    const FlightFileRead read = LoadFlightFile(QFile::encodeName(path).toStdString(),
                                               QFileInfo(path).fileName().toStdString());
    // When the file is refused, nothing is changed: not the fields, not document_, not the lesson
    // and not the recent list.
    if (!read.flight) {
        ShowSaveFailure(window_, QStringLiteral("openFlightError"),
                        QCoreApplication::translate("FlightFileActions", "Полёт не открыт из «%1».")
                            .arg(Native(path)),
                        FlightFileReasonText(read.reason));
        return false;
    }
    document_ = *read.flight;
    // kLaunchInputFields and document_.inputs share their indices, so field i takes input i.
    for (std::size_t i = 0; i < kLaunchInputFields.size(); ++i) {
        lineField_(kLaunchInputFields[i].field)
            ->setText(QString::fromStdString(document_.inputs[i]));
    }
    // Runs after the inputs are written, so a hidden input's field is overwritten with «?» and
    // made read-only.
    ApplyLesson(document_);
    // Written as if typed, so the run control takes the new period as it takes an edit.
    if (document_.tickMs) {
        // Without a tick duration in the file, the field keeps whatever it showed before.
        lineField_(Field::kTickDuration)->setText(QString::fromStdString(*document_.tickMs));
    }
    // If the lesson refuses the inputs, the fields still show the file but no set-up happens. Open
    // still returns true.
    if (AllowEnterData()) control_.OnEnterData();
    // A spread shown takes the flight's spread, or none, as the fields take its inputs.
    spread_.ShowFileSpread(document_.spread);
    Remember(path);
    return true;
}

FlightFile FlightFileActions::FlightOfFields() const {
    // Starting from document_ carries over the title, note and anything else the fields cannot
    // hold.
    FlightFile flight = document_;
    for (std::size_t i = 0; i < kLaunchInputFields.size(); ++i) {
        flight.inputs[i] = lineField_(kLaunchInputFields[i].field)->text().toStdString();
    }
    // The tick duration is always written from the field, even when the opened file had none.
    flight.tickMs = lineField_(Field::kTickDuration)->text().toStdString();
    // A student's save: the lesson as given (it names what is hidden, never a value), the work,
    // and every hidden input as the fields show it, «?».
    flight.work.reset();
    if (lesson_ != nullptr) {
        flight.lesson = lesson_->lesson();
        flight.work = lesson_->Work();
        for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
            if (flight.lesson->hidden[i]) flight.inputs[i] = std::string(kWithheld);
        }
    }
    // Once the spread is shown and the user has changed its rows, N or seed, they are the
    // flight's spread: none when they vary nothing. While they still show the file's spread, the
    // file's own is kept whole, its order and texts included, and one the window cannot show
    // (varying nothing) too: nothing the user did not change is dropped.
    if (const std::optional<std::optional<FlightSpread>> shown = spread_.Shown()) {
        // An empty outer optional keeps document_'s spread. If the file held rows for inputs 3
        // then 1 and the user changed nothing, the shown rows equal the sorted copy, and the
        // file's order is kept.
        if (!SameShown(*shown, AsTheWindowShowsIt(flight.spread))) flight.spread = *shown;
    }
    return flight;
}

QFuture<std::optional<QString>> FlightFileActions::Save(const QString& path) {
    // The flight is captured by value in both lambdas, so the bytes reflect the fields as they
    // were now, and edits made during the write do not change them.
    FlightFile flight = FlightOfFields();
    return WriteInBackground(
        window_, path, [flight] { return FlightFileBytes(flight); },
        QStringLiteral("saveFlightError"),
        QCoreApplication::translate("FlightFileActions", "Полёт не сохранён в «%1».")
            .arg(Native(path)),
        [this, path, flight] {
            // Once the write's callback runs, the saved flight becomes document_, so later saves
            // compare the spread against what was saved.
            document_ = flight;
            Remember(path);
        });
}

QFileDialog* FlightFileActions::OpenOpenDialog() {
    auto* dialog = new QFileDialog(
        &window_, QCoreApplication::translate("FlightFileActions", "Открыть полёт"));
    dialog->setObjectName(QStringLiteral("openFlightDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog, as for saving: the same everywhere, and driven by the tests.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the user pick only one file that already exists. A refused file is
    // reported by Open.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(
        {QCoreApplication::translate("FlightFileActions", "Полёты Корвеллы (*.korvella)"),
         QCoreApplication::translate("FlightFileActions", "Все файлы (*)")});
    dialog->setDirectory(LastSaveFolder());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { Open(path); });
    dialog->open();
    return dialog;
}

QFileDialog* FlightFileActions::OpenSaveDialog() {
    // A student's work is saved under the student's name, asked once.
    if (lesson_ != nullptr && lesson_->student().trimmed().isEmpty()) {
        auto* ask = new QInputDialog(&window_);
        ask->setObjectName(QStringLiteral("studentNameDialog"));
        ask->setAttribute(Qt::WA_DeleteOnClose);
        ask->setWindowTitle(QCoreApplication::translate("FlightFileActions", "Сохранить работу"));
        ask->setLabelText(QCoreApplication::translate("FlightFileActions", "Ваше имя:"));
        ask->setTextValue({});
        connect(ask, &QInputDialog::textValueSelected, this, [this](const QString& name) {
            // An empty or blank name ends here without a save dialog, and the next save asks
            // again.
            if (lesson_ == nullptr || name.trimmed().isEmpty()) return;
            lesson_->SetStudent(name.trimmed());
            // Calls itself again; now that a student name is set, the question is skipped.
            OpenSaveDialog();
        });
        ask->open();
        return nullptr;
    }
    // A student's file is named after the student, for example a name followed by the flight
    // extension. Otherwise it gets the translated default name.
    const QString name = lesson_ != nullptr
                             ? lesson_->student() + QString::fromUtf8(kFlightFileExtension)
                             : QCoreApplication::translate("FlightFileActions", "полёт.korvella");
    return korvella::OpenSaveDialog(
        window_,
        {.title = QCoreApplication::translate("FlightFileActions", "Сохранить полёт"),
         .objectName = QStringLiteral("saveFlightDialog"),
         .defaultName = name,
         .filters = {{QCoreApplication::translate("FlightFileActions",
                                                  "Полёты Корвеллы (*.korvella)"),
                      QStringLiteral("korvella")},
                     {QCoreApplication::translate("FlightFileActions", "Все файлы (*)"),
                      QStringLiteral("korvella")}}},
        [this](const QString& path) { Save(path); });
}

std::optional<std::string> FlightFileActions::HiddenText(Field field) const {
    const std::optional<std::size_t> input = LaunchInputIndexOf(field);
    // Fields that are not launch inputs, and any field when there is no lesson, stand for their
    // own text.
    if (lesson_ == nullptr || !input) return std::nullopt;
    return lesson_->HiddenText(*input);
}

void FlightFileActions::ApplyLesson(const FlightFile& flight) {
    if (lesson_ != nullptr) {
        // The old panel is hidden at once, but deleteLater waits for the event loop, because the
        // call may come from within one of the panel's own events.
        lesson_->hide();
        lesson_->deleteLater();
        lesson_ = nullptr;
    }
    for (std::size_t i = 0; i < kLaunchInputFields.size(); ++i) {
        QLineEdit* field = lineField_(kLaunchInputFields[i].field);
        // Each field is set read-only or editable on every call, so a field locked by the previous
        // lesson becomes editable again.
        const bool fixed = flight.lesson && !flight.lesson->Editable(i);
        field->setReadOnly(fixed);
        if (flight.lesson && flight.lesson->hidden[i]) {
            field->setText(QString::fromUtf8(kWithheld));
        }
    }
    // The command would name the hidden value.
    copyCommand_->setEnabled(!flight.lesson || !flight.lesson->HidesAny());
    if (!flight.lesson) return;
    // The panel gets the file's real inputs and saved work, not the «?» the fields show.
    lesson_ = new LessonPanel(*flight.lesson, flight.inputs, flight.work, control_, window_);
    lesson_->SetTitle(QString::fromStdString(flight.title.value_or(std::string())));
    lesson_->show();
}

bool FlightFileActions::AllowEnterData() {
    if (lesson_ == nullptr) return true;
    // The lesson judges the texts exactly as the fields show them, «?» included.
    std::array<std::string, kLaunchInputs.size()> texts;
    for (std::size_t i = 0; i < kLaunchInputFields.size(); ++i) {
        texts[i] = lineField_(kLaunchInputFields[i].field)->text().toStdString();
    }
    const std::optional<QString> refusal = lesson_->RefusalOfInputs(texts);
    if (!refusal) return true;
    ShowSaveFailure(window_, QStringLiteral("lessonInputRefused"),
                    QCoreApplication::translate("FlightFileActions", "Полёт не начат."), *refusal);
    return false;
}

void FlightFileActions::BeforeStart(std::function<void()> start) {
    if (lesson_ == nullptr) {
        start();
        return;
    }
    if (!lesson_->PredictionsMissing()) {
        // In every lesson path, the predictions are frozen before start runs.
        lesson_->FreezePredictions();
        start();
        return;
    }
    auto* ask = new QMessageBox(
        QMessageBox::Question, window_.windowTitle(),
        QCoreApplication::translate("FlightFileActions",
                                    "Прогноз ещё не записан. Запишите его до полёта: после "
                                    "полёта прогноз уже не изменить."),
        QMessageBox::NoButton, &window_);
    ask->setObjectName(QStringLiteral("askPredictions"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* predict =
        ask->addButton(QCoreApplication::translate("FlightFileActions", "Записать прогноз"),
                       QMessageBox::AcceptRole);
    predict->setObjectName(QStringLiteral("writePrediction"));
    QPushButton* fly =
        ask->addButton(QCoreApplication::translate("FlightFileActions", "Лететь без прогноза"),
                       QMessageBox::RejectRole);
    fly->setObjectName(QStringLiteral("flyWithoutPrediction"));
    ask->setDefaultButton(predict);
    // Choosing to write a prediction only moves focus to the predictions. The flight does not
    // start until Пуск is pressed again.
    connect(predict, &QPushButton::clicked, this, [this] {
        if (lesson_ != nullptr) lesson_->FocusPredictions();
    });
    // start is moved into this lambda and runs only when the user chooses to fly without a
    // prediction.
    connect(fly, &QPushButton::clicked, this, [this, start = std::move(start)] {
        if (lesson_ != nullptr) lesson_->FreezePredictions();
        start();
    });
    ask->open();
}

QString FlightFileActions::CopyCommand() {
    // Does nothing and returns an empty string while a lesson hides an input, even when called
    // directly rather than from the menu.
    if (!copyCommand_->isEnabled()) return {};
    std::array<std::string, kLaunchInputs.size()> typed;
    for (std::size_t i = 0; i < kLaunchInputFields.size(); ++i) {
        typed[i] = lineField_(kLaunchInputFields[i].field)->text().toStdString();
    }
    // Before the first set-up the command flies what «Ввод данных» would set up, for no seconds.
    const FlightHistory& history = control_.history();
    FlightFile fields;
    fields.inputs = typed;
    // After a set-up, the command uses the inputs of the current flight in the history. Before
    // one, it uses the inputs parsed from the typed texts.
    const LaunchInputs flown = history.hasFlight() ? history.current().inputs : InputsOf(fields);
    const int seconds = static_cast<int>(history.current().record.seconds().size());
    // Both the flown inputs and the typed texts are passed, along with the number of seconds
    // recorded.
    const QString command = QString::fromStdString(FlightlogCsvCommand(seconds, flown, typed));
    QGuiApplication::clipboard()->setText(command);
    return command;
}

bool FlightFileActions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A DragEnterEvent is a QDragMoveEvent, so one cast serves both event types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Any other drag falls through to default handling, so the fields and the log still
            // accept dropped text.
            if (!DraggedFlight(drag->mimeData())) break;
            drag->acceptProposedAction();
            // Returning true consumes the event, so the line edit or log under the cursor never
            // handles the flight file.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::optional<QString> path = DraggedFlight(drop->mimeData());
            if (!path) break;
            drop->acceptProposedAction();
            // Open's result is not needed here, because Open reports a refused file itself.
            Open(*path);
            return true;
        }
        default:
            break;
    }
    // Every event that is not a flight-file drag goes on to its target unchanged.
    return QObject::eventFilter(watched, event);
}

}  // namespace korvella
