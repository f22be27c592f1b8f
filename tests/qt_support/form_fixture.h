// The window as its tests, benchmarks and screenshots meet it: its controls found by the field
// they hold or the command they give, its opening texts, places and order of focus read from the
// window's own layout table and the launch inputs' table, one rule for a text that fits its
// control, and flights flown through the run control with the timer silent. Nothing here writes
// a control's name, a default or a place a second time.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "form1.h"
#include "plot_window.h"
#include "window_port.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace korvella::support {

using Command = ControlLayout::Command;

// The layout row of a field, of a command's button, or of a classic name; a row that is not
// there stops the program, as every check after it would only report the broken table.
const ControlLayout& LayoutOf(Field field);
const ControlLayout& LayoutOf(Command command);
const ControlLayout& LayoutNamed(const QString& name);

// The child of `parent` of type T with this object name. One that is not there stops the
// program, since every check after it would only report the broken fixture again; every lookup
// of a control by name in the tests comes here.
template <typename T = QWidget>
T* ControlNamed(const QObject& parent, const QString& name) {
    T* control = parent.findChild<T*>(name);
    if (control == nullptr) qFatal("no control %s", qPrintable(name));
    return control;
}

// The classic name the window gives a control (its Qt object name).
QString NameOf(const ControlLayout& control);
QString NameOf(Field field);
QString NameOf(Command command);

// The window's controls by what they hold or do; a missing control stops the program.
QWidget* ControlOf(const QObject& form, Field field);
QLineEdit* LineFieldOf(const QObject& form, Field field);  // any field but the log
QPlainTextEdit* LogOf(const QObject& form);
QPushButton* ButtonOf(const QObject& form, Command command);

// The six launch inputs' opening texts, in the launch inputs' order, as the core's table gives
// them.
QStringList DefaultLaunchTexts();
// The opening text of one launch field.
QString DefaultTextOf(Field field);
// Writes the six launch fields, in the launch inputs' order.
void SetLaunchTexts(const QObject& form, const QStringList& texts);

// Where a control stands in pixels, relative to its parent, at a scale factor: the layout's
// twips divided by the twips per pixel, then scaled. Unrounded, as a fractional scale places it.
QRectF PlaceAt(const ControlLayout& control, double factor);
// The layout's rectangle in whole pixels at scale 1, as the window sets it.
QRect PixelPlace(const ControlLayout& control);

// The classic names of the controls that take the focus, in the order Tab moves it through
// them: the layout's tab column, labels and the frame left out.
QStringList TabOrder();
// The stops Tab visits from the log, in that order, ending at the log again; Start is one only
// while it is enabled (after a set-up), as a disabled button takes no focus.
QStringList FocusStopsFromTheLog(bool startEnabled);

// Whether the text a control shows (a label's, a button's caption, a line edit's value, the
// frame's title) lies whole within the place the control lays it out in, wrapped at word
// boundaries where the control wraps: in the control's own font metrics, and in the same face at
// device resolution within that place in device pixels. `detail` says what was needed where.
struct TextFit {
    bool fits = true;
    QString detail;
    explicit operator bool() const { return fits; }
};
TextFit TextFits(const QWidget& control);

// What of `window`'s labels, captions, field values and frame titles does not fit its place, one
// line each; empty when everything fits.
QString TextsThatDoNotFit(const QWidget& window);

// A rectangle as "(x, y w x h)", for a failed check's message.
QString Describe(const QRectF& rect);

// The plot window of `form`, opened and exposed.
PlotWindow* OpenPlot(Form1& form);

// Closes every modal dialog and message box left open, so that the next test starts without one.
void CloseModals();

// The outcome of a run of ticks: how many the run control took, and whether it refused one (a
// limit of the model) before the count was reached.
struct Flown {
    long long seconds = 0;
    bool refused = false;
};

// Ticks the run control up to `count` times, stopping at the first refusal, and lets the
// window's events run every `eventsEvery` ticks, as between the timer's own ticks, so that the
// log lays out and the plot redraws on the way instead of all at once at the end.
Flown Tick(Form1& form, long long count, long long eventsEvery = 64);

// A whole flight without the timer: the tick duration set to 0 (the timer stays silent), Enter
// data, Start, `seconds` ticks as Tick gives them, and Stop. After a refusal the flight stands as
// the limit left it, without Stop.
Flown FlyWithoutTimer(Form1& form, long long seconds, long long eventsEvery = 64);

}  // namespace korvella::support
