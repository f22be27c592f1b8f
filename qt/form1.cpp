// Form1 itself: the controls made from the layout table, the run control's calls answered on
// them, and the window's shortcuts and log menu. The plot window is opened in form1_plot.cpp;
// what the save dialog offers, the background write and centring with the frame are
// window_actions' helpers, and the dialog itself is save_dialog's, shared with the plot window.
#include "form1.h"

#include <malloc.h>

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <algorithm>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "about_box.h"
#include "app_settings.h"
#include "flight_file_actions.h"
#include "help_window.h"
#include "log_saver.h"
#include "number_format.h"
#include "paste_guard.h"
#include "translations.h"
#include "window_actions.h"

// The icons live in a resource of this static library: nothing in it is referenced by name, so
// the linker would drop the resource unless it is initialised explicitly, outside any namespace.
static void InitIconResource() {
    Q_INIT_RESOURCE(icons);
}

namespace korvella {

using Kind = ControlLayout::Kind;
using Command = ControlLayout::Command;

namespace {

QRect PixelRect(const ControlLayout& control) {
    return {control.left / kTwipsPerPixel, control.top / kTwipsPerPixel,
            control.width / kTwipsPerPixel, control.height / kTwipsPerPixel};
}

// A push button whose caption wraps onto further lines when it is wider than the button: the
// Enter-data caption needs three.
class WrappingButton final : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = std::exchange(option.text, QString());
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect contents =
            style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap, option.palette,
                             isEnabled(), caption, QPalette::ButtonText);
    }
};

QWidget* Create(const ControlLayout& control, QWidget* parent) {
    // The fields' opening texts are numbers, the same in every language.
    const QString text = control.kind == Kind::kField || control.kind == Kind::kLog
                             ? QString::fromStdString(OpeningText(control))
                             : Translated("Form1", control.text);
    switch (control.kind) {
        case Kind::kFrame:
            return new QGroupBox(text, parent);
        case Kind::kLabel: {
            auto* label = new QLabel(text, parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            return label;
        }
        case Kind::kField: {
            auto* field = new QLineEdit(text, parent);
            field->setMaxLength(std::numeric_limits<int>::max());
            return field;
        }
        case Kind::kLog: {
            auto* log = new QPlainTextEdit(text, parent);
            log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            log->setTabChangesFocus(true);
            // A row a tick for as long as the flight runs: an undo history of every row would
            // grow without end.
            log->setUndoRedoEnabled(false);
            return log;
        }
        case Kind::kButton: {
            auto* button = new WrappingButton(text, parent);
            // Return and Enter press the focused button as Space does. The window is no dialog,
            // so without this Qt lets both keys fall through and they do nothing.
            button->setAutoDefault(true);
            return button;
        }
    }
    return nullptr;
}

}  // namespace

QFont Form1Font() {
    // A condensed face keeps the labels on one line within their 17-pixel-high places and lets
    // the tick-duration caption take two lines within its 25 pixels.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(10);
    return font;
}

QIcon Form1Icon() {
    InitIconResource();
    QIcon icon;
    // The 64 px picture is for screens of twice the density: there a 32 px icon would
    // otherwise be the 32 px picture enlarged, blocky.
    for (const int size : {64, 32, 16}) {
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/korvella-%1.png").arg(size)));
    }
    return icon;
}

Form1::Form1(QWidget* parent) : Form1(NumberFormatOf(QLocale::system()), parent) {}

Form1::Form1(NumberFormat format, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      control_(*this, std::move(format)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QCoreApplication::translate("Form1", "Корвелла"));
    setWindowIcon(Form1Icon());
    setFont(Form1Font());
    setFixedSize(kClientWidthTwips / kTwipsPerPixel, kClientHeightTwips / kTwipsPerPixel);

    // The window keeps the controls it works with by what they do; the layout table alone knows
    // their classic names.
    const auto holdField = [this](Field field, QWidget* widget) {
        const auto line = [widget] { return static_cast<QLineEdit*>(widget); };
        if (const std::optional<std::size_t> input = LaunchInputIndexOf(field)) {
            launchFields_[*input] = line();
        } else if (field == Field::kLog) {
            log_ = static_cast<QPlainTextEdit*>(widget);
        } else if (field == Field::kTickDuration) {
            tickDuration_ = line();
        } else if (field == Field::kHeader) {
            header_ = line();
        }
    };
    const auto holdButton = [this](Command command, QWidget* widget) {
        auto* const button = static_cast<QPushButton*>(widget);
        switch (command) {
            case Command::kStart:
                start_ = button;
                break;
            case Command::kStop:
                stop_ = button;
                break;
            case Command::kEnterData:
                enterData_ = button;
                break;
        }
    };

    QHash<QString, QWidget*> byName;
    QWidget* frame = nullptr;
    for (const ControlLayout& control : kForm1Layout) {
        QWidget* widget = Create(control, control.inFrame ? frame : this);
        widget->setObjectName(QString::fromUtf8(control.name));
        widget->setGeometry(PixelRect(control));
        if (!control.accessibleName.empty()) {
            widget->setAccessibleName(Translated("Form1", control.accessibleName));
        }
        if (!control.description.empty()) {
            widget->setAccessibleDescription(Translated("Form1", control.description));
        }
        if (control.kind == Kind::kFrame) frame = widget;
        byName.insert(widget->objectName(), widget);
        if (control.field) holdField(*control.field, widget);
        if (control.command) holdButton(*control.command, widget);
    }
    for (const ControlLayout& control : kForm1Layout) {
        if (control.buddy.empty()) continue;
        auto* label = static_cast<QLabel*>(byName.value(QString::fromUtf8(control.name)));
        QWidget* field = byName.value(QString::fromUtf8(control.buddy));
        label->setBuddy(field);
        field->setAccessibleName(label->text());
    }

    // The order of focus follows the tab places; labels and the frame hold theirs but take no
    // focus.
    std::vector<const ControlLayout*> focusable;
    for (const ControlLayout& control : kForm1Layout) {
        if (control.kind != Kind::kLabel && control.kind != Kind::kFrame) {
            focusable.push_back(&control);
        }
    }
    std::ranges::sort(focusable, {}, &ControlLayout::tab);
    for (std::size_t i = 1; i < focusable.size(); ++i) {
        setTabOrder(byName.value(QString::fromUtf8(focusable[i - 1]->name)),
                    byName.value(QString::fromUtf8(focusable[i]->name)));
    }
    log_->setFocus();

    tickTimer_.setObjectName(QStringLiteral("Timer1"));
    tickTimer_.setTimerType(Qt::PreciseTimer);
    control_.OnOpen();

    // Connected once the opening texts stand: Text2's "1000" is applied only when the user
    // changes it, so until then a simulated second lasts the opening 100 ms.
    // A lesson may refuse the fields as they stand, and asks for predictions before a start.
    connect(enterData_, &QPushButton::clicked, this, [this] {
        if (flightFiles_->AllowEnterData()) control_.OnEnterData();
    });
    connect(start_, &QPushButton::clicked, this,
            [this] { flightFiles_->BeforeStart([this] { control_.OnStart(); }); });
    connect(stop_, &QPushButton::clicked, this, [this] { control_.OnStop(); });
    connect(tickDuration_, &QLineEdit::textChanged, this,
            [this] { control_.OnTickDurationChanged(); });
    connect(&tickTimer_, &QTimer::timeout, this,
            [this] { control_.OnTimer(TickPacer::Clock::now()); });

    // The frame is not known before the window is shown: the client area's size stands in for
    // it until then, and the window is centred again with its frame once that is known.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                 screen->availableGeometry())
                 .topLeft());
    }

    CreateActions();
    CreateReportAction();
    GuardLargePastes(*tickDuration_);
    for (QLineEdit* field : launchFields_) GuardLargePastes(*field);
    GuardLargePastes(*header_);
    CentreWithFrameOnceFramed(*this);
}

// Where an action's entry stands in the log's menu: above the flight files' entries, or below
// them after a separator, with the manual and the About box.
enum class LogMenuPart { kFlight, kHelp };

struct Form1::Action {
    const char* menuText;  // in the WindowActions context
    const char* objectName;
    QKeyCombination key;  // a shortcut of the whole window; Qt::Key_unknown for a menu entry alone
    LogMenuPart part;
    // Enabled only while the flight is set up and stopped; the run control keeps it so
    // (SetStepEnabled).
    bool whileReady;
    void (*run)(Form1& window);
};

const std::vector<Form1::Action>& Form1::Actions() {
    // The menu's entries in its order.
    static const std::vector<Action> actions{
        {QT_TRANSLATE_NOOP("WindowActions", "Шаг на секунду"), "actionStep", Qt::Key_F10,
         LogMenuPart::kFlight, true, [](Form1& w) { w.control_.OnStep(); }},
        {QT_TRANSLATE_NOOP("WindowActions", "График полёта"), "actionShowPlot",
         Qt::CTRL | Qt::Key_G, LogMenuPart::kFlight, false, [](Form1& w) { w.ShowPlot(); }},
        {QT_TRANSLATE_NOOP("WindowActions", "Разброс полёта"), "actionShowSpread",
         Qt::CTRL | Qt::Key_R, LogMenuPart::kFlight, false, [](Form1& w) { w.ShowSpread(); }},
        {QT_TRANSLATE_NOOP("WindowActions", "Сохранить журнал…"), "actionSaveLog",
         Qt::CTRL | Qt::Key_S, LogMenuPart::kFlight, false,
         [](Form1& w) { w.OpenSaveLogDialog(); }},
        // F1 is the manual's, at the page of this window, as in most programs; the About box is
        // a menu entry.
        {QT_TRANSLATE_NOOP("WindowActions", "Справка"), "actionHelp", Qt::Key_F1,
         LogMenuPart::kHelp, false,
         [](Form1& w) { OpenManual(w, QStringLiteral("first-flight.md")); }},
        {QT_TRANSLATE_NOOP("WindowActions", "О программе"), "actionAbout", Qt::Key_unknown,
         LogMenuPart::kHelp, false, [](Form1& w) { OpenAboutBox(w); }},
    };
    return actions;
}

void Form1::CreateActions() {
    for (const Action& row : Actions()) {
        auto* const action =
            new QAction(QCoreApplication::translate("WindowActions", row.menuText), this);
        action->setObjectName(QLatin1String(row.objectName));
        // From here on the run control keeps it matched to the run state (SetStepEnabled).
        if (row.whileReady) action->setEnabled(control_.state() == RunState::kReady);
        const auto run = row.run;
        connect(action, &QAction::triggered, this, [this, run] { run(*this); });
        // Shortcuts of the whole window, whichever control has the focus.
        if (row.key.key() != Qt::Key_unknown) {
            action->setShortcut(QKeySequence(row.key));
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        actions_.push_back(action);
    }

    flightFiles_ = new FlightFileActions(
        *this, control_, [this](Field field) { return LineField(field); }, *this);

    log_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(log_, &QWidget::customContextMenuRequested, this, [this](const QPoint& where) {
        QMenu* menu = CreateLogMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(log_->viewport()->mapToGlobal(where));
    });
}

QMenu* Form1::CreateLogMenu() {
    QMenu* menu = log_->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("logMenu"));
    for (const LogMenuPart part : {LogMenuPart::kFlight, LogMenuPart::kHelp}) {
        if (part == LogMenuPart::kHelp) flightFiles_->AddTo(*menu);
        menu->addSeparator();
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            if (Actions()[i].part == part) menu->addAction(actions_[i]);
        }
    }
    return menu;
}

QFileDialog* Form1::OpenSaveLogDialog() {
    return OpenSaveDialog(*this, SaveLogDialogSetup(), [this](const QString& path) {
        // Only a folder a save reached is offered again.
        SaveLog(path).then(this, [path](const std::optional<QString>& failure) {
            if (!failure) RememberSaveFolder(path);
        });
    });
}

QFuture<std::optional<QString>> Form1::SaveLog(const QString& path) {
    // Only the copies are taken here, between two ticks; the bytes and the write, which take
    // longer than the 64 seconds' burst a late tick can make up, run on a pool thread.
    LogSnapshot snapshot;
    snapshot.format = SaveFormatFor(path);
    if (snapshot.format == SaveFormat::kCsv) {
        const std::span<const FlightSample> seconds = control_.history().current().record.seconds();
        snapshot.seconds.assign(seconds.begin(), seconds.end());
    } else {
        snapshot.header = header_->text();
        snapshot.log = log_->toPlainText();
    }
    return WriteLogInBackground(*this, path, std::move(snapshot));
}

const LessonPanel* Form1::lessonPanel() const {
    return flightFiles_ == nullptr ? nullptr : flightFiles_->lessonPanel();
}

QFuture<std::optional<QString>> SaveLogTo(Form1& form, const QString& path) {
    return form.SaveLog(path);
}

QLineEdit* Form1::LineField(Field field) const {
    if (const std::optional<std::size_t> input = LaunchInputIndexOf(field)) {
        return launchFields_[*input];
    }
    if (field == Field::kTickDuration) return tickDuration_;
    if (field == Field::kHeader) return header_;
    return nullptr;
}

std::string Form1::FieldText(Field field) const {
    if (field == Field::kLog) {
        QString text = log_->toPlainText();
        text.replace(u'\n', QStringLiteral("\r\n"));
        return text.toStdString();
    }
    // A hidden input's field shows «?»; the flight takes the value it stands for.
    if (flightFiles_ != nullptr) {
        if (std::optional<std::string> hidden = flightFiles_->HiddenText(field)) return *hidden;
    }
    return LineField(field)->text().toStdString();
}

void Form1::ClearLog() {
    log_->clear();
#ifdef __GLIBC__
    // A whole log of long rows is tens of megabytes in many small blocks; glibc keeps freed
    // blocks for reuse, so without a trim resident memory would only ever grow from flight to
    // flight.
    malloc_trim(0);
#endif
}

void Form1::AddLogRowAtTop(std::string_view row) {
    QScrollBar* scroll = log_->verticalScrollBar();
    const int before = scroll->value();
    const int linesBefore = scroll->maximum();
    QTextCursor cursor(log_->document());
    cursor.movePosition(QTextCursor::Start);
    // The line break makes the row a block of its own above the older text. Outside an edit
    // block the cursor would work out its x position in the block below the new row, the
    // previous top row, and that block would keep the shaping data for it until painted: rows
    // inserted in a burst of seconds are never painted, and with rows of hundreds of
    // characters that held hundreds of megabytes.
    cursor.beginEditBlock();
    cursor.insertText(QString::fromUtf8(row) + u'\n');
    cursor.endEditBlock();
    // At the top the newest row stays in view; further down, the rows the user reads stay put.
    if (before != scroll->minimum()) scroll->setValue(before + scroll->maximum() - linesBefore);
}

void Form1::SetHeaderText(std::string_view text) {
    // Rewritten on every tick, but laid out again only when it changed (the user may have
    // edited it): shaping a 124-character line costs more than the rest of the tick.
    const QString wanted = QString::fromUtf8(text);
    if (header_->text() != wanted) header_->setText(wanted);
}

void Form1::SetStartEnabled(bool enabled) {
    start_->setEnabled(enabled);
}

void Form1::SetTimerEnabled(bool enabled) {
    timerEnabled_ = enabled;
    ApplyTimer();
}

void Form1::SetTimerPeriod(Milliseconds period) {
    timerPeriod_ = period;
    ApplyTimer();
}

void Form1::SetStepEnabled(bool enabled) {
    // The actions are made after the run control has put the window in its opening state, and
    // then take their enabled state from the run state itself (CreateActions).
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (Actions()[i].whileReady) actions_[i]->setEnabled(enabled);
    }
}

void Form1::ShowLimitNotice(std::optional<DomainLimit> limit) {
    if (!limit) {
        if (start_->toolTip().isEmpty()) return;
        start_->setToolTip({});
        const auto own = std::ranges::find(kForm1Layout, std::optional(Command::kStart),
                                           &ControlLayout::command);
        start_->setAccessibleDescription(Translated("Form1", own->description));
        return;
    }
    const QString notice =
        QCoreApplication::translate(
            "Form1",
            "Полёт остановлен: %1. Новый полёт начинает «Ввод данных и исходных значений».")
            .arg(LimitPhrase(*limit));
    start_->setToolTip(notice);
    start_->setAccessibleDescription(notice);
    if (start_->isVisible()) {
        QToolTip::showText(start_->mapToGlobal(QPoint(0, start_->height())), notice, start_);
    }
    QAccessibleEvent alert(start_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void Form1::ApplyTimer() {
    if (!timerEnabled_ || timerPeriod_ <= Milliseconds::zero()) {
        tickTimer_.stop();
    } else if (!tickTimer_.isActive() || tickTimer_.intervalAsDuration() != timerPeriod_) {
        tickTimer_.start(timerPeriod_);
    }
}

}  // namespace korvella
