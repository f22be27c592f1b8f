// The plot window's actions: one table of what the user can ask of the plot, each row with its
// key and, if it has one, its entry in the context menu, from which the plot's keys, the
// window's shortcuts and the menu all follow; and the mouse on the plot (a rubber band, the
// read-out, the legend's tooltips). A new action is a row here.
#include <qcustomplot.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolTip>
#include <algorithm>

#include "help_window.h"
#include "plot_window.h"

namespace korvella {

namespace {

constexpr double kZoomStep = 0.8;  // + shows 80 % of the span, - the inverse
constexpr double kPanStep = 0.1;   // an arrow key moves the view by a tenth of its span

}  // namespace

// Where a key acts: anywhere in the window (a shortcut), or as one of the plot's own keys, while
// the plot has the focus or a selector has it with its list closed. A plot key acts whatever
// other modifiers are held, with Shift as the row says.
enum class PlotKeyReach { kWindow, kPlot, kPlotWithShift, kPlotWithoutShift };

struct PlotWindow::Action {
    // The context menu's entry: its text in the PlotWindow context, none for a key alone, and
    // its object name, if it has one.
    const char* menuText;
    const char* objectName;
    // The key: a standard one where the platform has its own (Save, Open), otherwise a key with
    // its modifiers.
    QKeySequence::StandardKey standardKey;
    QKeyCombination key;
    PlotKeyReach reach;
    void (*run)(PlotWindow& window);

    QKeySequence sequence() const {
        return standardKey != QKeySequence::UnknownKey ? QKeySequence(standardKey)
                                                       : QKeySequence(key);
    }
};

const std::vector<PlotWindow::Action>& PlotWindow::Actions() {
    constexpr auto kNone = QKeySequence::UnknownKey;
    // The menu's entries in its order, then the keys without one.
    static const std::vector<Action> actions{
        {QT_TRANSLATE_NOOP("PlotWindow", "Весь полёт"), "actionWholeFlight", kNone, Qt::Key_Home,
         PlotKeyReach::kPlot, [](PlotWindow& w) { w.ShowWholeFlight(); }},
        {QT_TRANSLATE_NOOP("PlotWindow", "Сохранить график…"), nullptr, QKeySequence::Save,
         Qt::Key_unknown, PlotKeyReach::kWindow, [](PlotWindow& w) { w.SaveWithDialog(); }},
        {QT_TRANSLATE_NOOP("PlotWindow", "Добавить полёт из файла…"), "actionAddFlightFromFile",
         QKeySequence::Open, Qt::Key_unknown, PlotKeyReach::kWindow,
         [](PlotWindow& w) { w.AddOverlayWithDialog(); }},
        {QT_TRANSLATE_NOOP("PlotWindow", "Сравнение полётов"), "actionCompareFlights", kNone,
         Qt::CTRL | Qt::Key_T, PlotKeyReach::kWindow, [](PlotWindow& w) { w.ShowComparison(); }},
        {QT_TRANSLATE_NOOP("PlotWindow", "Печать…"), "actionPrintReport", QKeySequence::Print,
         Qt::Key_unknown, PlotKeyReach::kWindow, [](PlotWindow& w) { w.PrintReport(); }},
        {QT_TRANSLATE_NOOP("PlotWindow", "Справка"), "actionHelp", QKeySequence::HelpContents,
         Qt::Key_unknown, PlotKeyReach::kWindow,
         [](PlotWindow& w) { OpenManual(w, QStringLiteral("plot.md")); }},
        {nullptr, nullptr, kNone, Qt::Key_Escape, PlotKeyReach::kWindow,
         [](PlotWindow& w) { w.close(); }},
        // + without Shift on most layouts is =.
        {nullptr, nullptr, kNone, Qt::Key_Plus, PlotKeyReach::kPlot,
         [](PlotWindow& w) { w.ZoomBy(kZoomStep); }},
        {nullptr, nullptr, kNone, Qt::Key_Equal, PlotKeyReach::kPlot,
         [](PlotWindow& w) { w.ZoomBy(kZoomStep); }},
        {nullptr, nullptr, kNone, Qt::Key_Minus, PlotKeyReach::kPlot,
         [](PlotWindow& w) { w.ZoomBy(1 / kZoomStep); }},
        {nullptr, nullptr, kNone, Qt::Key_Left, PlotKeyReach::kPlotWithoutShift,
         [](PlotWindow& w) { w.PanBy(-kPanStep, 0); }},
        {nullptr, nullptr, kNone, Qt::Key_Right, PlotKeyReach::kPlotWithoutShift,
         [](PlotWindow& w) { w.PanBy(kPanStep, 0); }},
        {nullptr, nullptr, kNone, Qt::Key_Up, PlotKeyReach::kPlotWithoutShift,
         [](PlotWindow& w) { w.PanBy(0, kPanStep); }},
        {nullptr, nullptr, kNone, Qt::Key_Down, PlotKeyReach::kPlotWithoutShift,
         [](PlotWindow& w) { w.PanBy(0, -kPanStep); }},
        {nullptr, nullptr, kNone, Qt::Key_Left, PlotKeyReach::kPlotWithShift,
         [](PlotWindow& w) { w.StepReadout(-1); }},
        {nullptr, nullptr, kNone, Qt::Key_Right, PlotKeyReach::kPlotWithShift,
         [](PlotWindow& w) { w.StepReadout(1); }},
    };
    return actions;
}

void PlotWindow::MakeShortcuts() {
    for (const Action& action : Actions()) {
        if (action.reach != PlotKeyReach::kWindow) continue;
        // A standard key is every key the platform binds to it.
        auto* const shortcut = action.standardKey != QKeySequence::UnknownKey
                                   ? new QShortcut(action.standardKey, this)
                                   : new QShortcut(QKeySequence(action.key), this);
        const auto run = action.run;
        connect(shortcut, &QShortcut::activated, this, [this, run] { run(*this); });
    }
}

bool PlotWindow::HandlePlotKey(const QKeyEvent& key) {
    const bool shift = key.modifiers().testFlag(Qt::ShiftModifier);
    for (const Action& action : Actions()) {
        const bool reaches = action.reach == PlotKeyReach::kPlot ||
                             (action.reach == PlotKeyReach::kPlotWithShift && shift) ||
                             (action.reach == PlotKeyReach::kPlotWithoutShift && !shift);
        if (reaches && action.standardKey == QKeySequence::UnknownKey &&
            key.key() == action.key.key()) {
            action.run(*this);
            return true;
        }
    }
    return false;
}

void PlotWindow::ShowPlotMenu(const QPoint& where) {
    auto* const menu = new QMenu(plot_);
    menu->setObjectName(QStringLiteral("plotMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Action& action : Actions()) {
        if (action.menuText == nullptr) continue;
        QAction* const entry =
            menu->addAction(QCoreApplication::translate("PlotWindow", action.menuText));
        if (action.objectName != nullptr) entry->setObjectName(QLatin1String(action.objectName));
        entry->setShortcut(action.sequence());
        const auto run = action.run;
        connect(entry, &QAction::triggered, this, [this, run] { run(*this); });
    }
    menu->popup(plot_->mapToGlobal(where));
}

void PlotWindow::ShowWholeFlight() {
    following_ = true;
    ApplyRanges();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWindow::ZoomBy(double factor) {
    for (QCPAxis* const axisOfPlot : {plot_->xAxis, plot_->yAxis}) {
        axisOfPlot->scaleRange(factor, axisOfPlot->range().center());
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWindow::PanBy(double xShare, double yShare) {
    plot_->xAxis->moveRange(plot_->xAxis->range().size() * xShare);
    plot_->yAxis->moveRange(plot_->yAxis->range().size() * yShare);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWindow::StepReadout(int direction) {
    Refresh();
    if (readoutSecond_) {
        ShowReadoutAtSecond(std::clamp(*readoutSecond_ + direction, 0,
                                       LongestDrawn(control_.history(), overlays_)));
    } else {
        // The first press starts the read-out in the middle of the view.
        ShowReadoutAtKey(plot_->xAxis->range().center());
    }
}

bool PlotWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == quantitySelector_ || watched == axisSelector_) {
        // A selector keeps the focus once a quantity or axis is chosen; while its list is closed
        // the plot's keys still act on the plot (the list's own keys then go to the list, not
        // here). Alt+↓, F4 and Space still open the list.
        if (event->type() == QEvent::KeyPress) {
            const auto* const key = static_cast<QKeyEvent*>(event);
            if (!key->modifiers().testAnyFlags(Qt::AltModifier | Qt::ControlModifier) &&
                HandlePlotKey(*key)) {
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != plot_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // A rubber band with Ctrl held zooms into its rectangle; without Ctrl a drag pans.
            const auto* const press = static_cast<QMouseEvent*>(event);
            const bool band = press->modifiers().testFlag(Qt::ControlModifier) &&
                              press->button() == Qt::LeftButton;
            plot_->setSelectionRectMode(band ? QCP::srmZoom : QCP::srmNone);
            break;
        }
        case QEvent::MouseMove: {
            const auto* const move = static_cast<QMouseEvent*>(event);
            if (plot_->axisRect()->rect().contains(move->position().toPoint())) {
                ShowReadoutAtKey(plot_->xAxis->pixelToCoord(move->position().x()));
            } else {
                HideReadout();
            }
            break;
        }
        case QEvent::Leave:
            HideReadout();
            break;
        case QEvent::KeyPress:
            if (HandlePlotKey(*static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::ToolTip: {
            // QCustomPlot has no tooltips of its own: the legend's entries show their whole
            // names here.
            auto* const help = static_cast<QHelpEvent*>(event);
            for (int i = 0; i < plot_->legend->itemCount(); ++i) {
                auto* const item = qobject_cast<QCPPlottableLegendItem*>(plot_->legend->item(i));
                if (item == nullptr || !item->realVisibility() ||
                    !item->rect().contains(help->pos())) {
                    continue;
                }
                QToolTip::showText(help->globalPos(), fullNames_.value(item->plottable()), plot_,
                                   item->rect());
                return true;
            }
            QToolTip::hideText();
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvella
