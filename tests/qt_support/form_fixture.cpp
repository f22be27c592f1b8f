// The fixture's lookups, tables, text-fit rule and flights; see form_fixture.h.
#include "form_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

namespace korvella::support {

namespace {

// Turns a search of kForm1Layout into a row. The end iterator means the table has no such row, and
// qFatal ends the program there, so every caller can use the reference without checking it. `what`
// only names the missing row in the message.
const ControlLayout& Found(decltype(kForm1Layout)::const_iterator row, const char* what) {
    if (row == kForm1Layout.end()) qFatal("the window's layout has no row for %s", what);
    return *row;
}

// The face the glyph rasteriser meets at a device pixel ratio: the same font in device pixels.
QFont AtDeviceResolution(QFont font, double ratio) {
    // pixelSize() is positive only for a font sized in pixels; a font sized in points reports -1
    // and takes the other branch. A pixel size is rounded to the nearest whole pixel with halves
    // going away from zero: 12 px at ratio 1.5 gives 18, and 13 px gives 19.5, which becomes 20. A
    // point size is scaled without rounding: 9 pt at 1.25 gives 11.25.
    if (font.pixelSize() > 0) {
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * ratio)));
    } else {
        font.setPointSizeF(font.pointSizeF() * ratio);
    }
    return font;
}

// Where a control lays out its text, with the flags it lays it out with, and the text.
struct TextPlace {
    // In the control's own coordinates, as contentsRect and subElementRect return it.
    QRect place;
    // Alignment and wrap flags ORed together as an int, in the form QFontMetricsF::boundingRect
    // takes them.
    int flags = 0;
    QString text;
};

// Chooses by the control's class, in this order: label, push button, line edit, group box. Any
// other class stops the program. TextsThatDoNotFit only passes these four classes, so it never
// reaches that stop.
TextPlace PlaceOfText(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // Word wrap is added only when the label itself wraps; the label's own alignment is kept
        // alongside it.
        const int wrap = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
        return {label->contentsRect(), wrap | int(label->alignment()), label->text()};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        QStyleOptionButton option;
        // initFrom copies the button's rectangle, state and font into the option, which
        // subElementRect uses to work out the contents area.
        option.initFrom(button);
        // The window's buttons wrap their captions, centred (Form1's WrappingButton).
        return {button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button),
                Qt::AlignCenter | Qt::TextWordWrap, button->text()};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        // The contents rectangle the style returns depends on the option's lineWidth, so the
        // option is given the frame width this style draws for this edit.
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        // The line edit keeps 2 pixels beside its text and 1 above and below it.
        return {edit->style()
                    ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                    .adjusted(2, 1, -2, -1),
                Qt::AlignLeft | Qt::AlignVCenter, edit->text()};
    }
    // A group box is checked by its title against its whole contents rectangle, top left.
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) {
        return {frame->contentsRect(), Qt::AlignLeft | Qt::AlignTop, frame->title()};
    }
    qFatal("%s shows no text of its own", qPrintable(control.objectName()));
}

// Whether `text` laid out with `flags` in `font` lies within `place`, and a line of the font is
// no taller than the place, so that an empty field still has room for what is typed into it.
TextFit FitsIn(const QFont& font, const QRectF& place, int flags, const QString& text,
               const QString& what) {
    const QFontMetricsF metrics(font);
    // The rectangle the text needs when laid out inside `place` with these flags, positioned by
    // their alignment. A text that is wider or taller than `place` sticks out of it.
    const QRectF need = metrics.boundingRect(place, flags, text);
    // Empty text passes the containment test whatever its bounding rectangle is. The line-height
    // test still applies to it: with a place 20 high and metrics.height() of 21.5, even an empty
    // field fails.
    if ((text.isEmpty() || place.contains(need)) && metrics.height() <= place.height()) return {};
    return {false, what + QStringLiteral(" needs ") + Describe(need) + QStringLiteral(", lines ") +
                       QString::number(metrics.height()) + QStringLiteral(" high, in ") +
                       Describe(place)};
}

}  // namespace

// Rows without a field hold nullopt and never match. If two rows hold the same field, the first
// one wins.
const ControlLayout& LayoutOf(Field field) {
    return Found(std::ranges::find(kForm1Layout, std::optional(field), &ControlLayout::field),
                 "a field");
}

const ControlLayout& LayoutOf(Command command) {
    return Found(std::ranges::find(kForm1Layout, std::optional(command), &ControlLayout::command),
                 "a command");
}

// Each row's UTF-8 name is converted and compared, and the first match is returned. The qPrintable
// buffer lasts to the end of the full expression, so Found's message can still use it.
const ControlLayout& LayoutNamed(const QString& name) {
    return Found(std::ranges::find_if(
                     kForm1Layout, [&name](const ControlLayout& c) { return NameOf(c) == name; }),
                 qPrintable(name));
}

QString NameOf(const ControlLayout& control) {
    return QString::fromUtf8(control.name);
}

// Goes through the layout lookup, so a field that has no row stops the program before any widget
// is searched for.
QString NameOf(Field field) {
    return NameOf(LayoutOf(field));
}

QString NameOf(Command command) {
    return NameOf(LayoutOf(command));
}

QWidget* ControlOf(const QObject& form, Field field) {
    return ControlNamed<QWidget>(form, NameOf(field));
}

QLineEdit* LineFieldOf(const QObject& form, Field field) {
    return ControlNamed<QLineEdit>(form, NameOf(field));
}

// The log is a QPlainTextEdit, so LineFieldOf's QLineEdit search would not find it; it is looked
// up by the log field's name with its own type.
QPlainTextEdit* LogOf(const QObject& form) {
    return ControlNamed<QPlainTextEdit>(form, NameOf(Field::kLog));
}

QPushButton* ButtonOf(const QObject& form, Command command) {
    return ControlNamed<QPushButton>(form, NameOf(command));
}

// One text per entry of kLaunchInputs, in that table's order; fromStdString treats the core's
// strings as UTF-8.
QStringList DefaultLaunchTexts() {
    QStringList texts;
    for (const LaunchInput& input : kLaunchInputs) {
        texts << QString::fromStdString(DefaultText(input));
    }
    return texts;
}

QString DefaultTextOf(Field field) {
    // LaunchInputOf gives nullptr for a field that is not a launch input, such as the log.
    const LaunchInput* input = LaunchInputOf(field);
    if (input == nullptr) qFatal("%s is no launch field", qPrintable(NameOf(field)));
    return QString::fromStdString(DefaultText(*input));
}

void SetLaunchTexts(const QObject& form, const QStringList& texts) {
    // The count must match exactly: five texts for six fields stops the program rather than
    // leaving one field unchanged.
    if (texts.size() != static_cast<qsizetype>(kLaunchInputFields.size())) {
        qFatal("%lld launch texts for %zu fields", static_cast<long long>(texts.size()),
               kLaunchInputFields.size());
    }
    for (std::size_t i = 0; i < kLaunchInputFields.size(); ++i) {
        // texts[i] goes to the field of kLaunchInputFields[i], so the list must follow that
        // table's order.
        LineFieldOf(form, kLaunchInputFields[i].field)->setText(texts[static_cast<qsizetype>(i)]);
    }
}

QRectF PlaceAt(const ControlLayout& control, double factor) {
    // The scale is worked out once and applied to all four edges, so a factor of 2 doubles each
    // edge in pixels.
    const double scale = factor / kTwipsPerPixel;
    return {control.left * scale, control.top * scale, control.width * scale,
            control.height * scale};
}

QRect PixelPlace(const ControlLayout& control) {
    return {control.left / kTwipsPerPixel, control.top / kTwipsPerPixel,
            control.width / kTwipsPerPixel, control.height / kTwipsPerPixel};
}

QStringList TabOrder() {
    std::vector<const ControlLayout*> focusable;
    for (const ControlLayout& control : kForm1Layout) {
        if (control.kind != ControlLayout::Kind::kLabel &&
            control.kind != ControlLayout::Kind::kFrame) {
            focusable.push_back(&control);
        }
    }
    // Sorted by the tab column through the pointers. std::ranges::sort is not stable, so rows that
    // share a tab value come out in no set order.
    std::ranges::sort(focusable, {}, &ControlLayout::tab);
    QStringList names;
    for (const ControlLayout* control : focusable) names << NameOf(*control);
    return names;
}

QStringList FocusStopsFromTheLog(bool startEnabled) {
    QStringList stops = TabOrder();
    const QString log = NameOf(Field::kLog);
    // Round from the log: the stops after it, then those before it, then the log itself.
    const qsizetype at = stops.indexOf(log);
    // Rotates the order so it starts just after the log and wraps around. For A, log, B, C this
    // gives B, C, A, log.
    stops = stops.mid(at + 1) + stops.mid(0, at) + QStringList{log};
    // removeOne drops the first entry with Start's name, which is its only stop in the round.
    if (!startEnabled) stops.removeOne(NameOf(Command::kStart));
    return stops;
}

TextFit TextFits(const QWidget& control) {
    const TextPlace text = PlaceOfText(control);
    TextFit logical =
        FitsIn(control.font(), QRectF(text.place), text.flags, text.text, control.objectName());
    // The logical check comes first and returns on failure, so its detail is the one reported. The
    // device check runs only when the text fits logically.
    if (!logical) return logical;
    const double ratio = control.devicePixelRatioF();
    // Each edge is multiplied by the ratio without rounding. At ratio 1 both the rectangle and the
    // font are unchanged, and the second check repeats the first.
    const QRectF device(text.place.x() * ratio, text.place.y() * ratio, text.place.width() * ratio,
                        text.place.height() * ratio);
    return FitsIn(AtDeviceResolution(control.font(), ratio), device, text.flags, text.text,
                  control.objectName() + QStringLiteral(" in device pixels"));
}

Flown Tick(Form1& form, long long count, long long eventsEvery) {
    Flown flown;
    // `seconds` counts only the ticks OnTick accepted. A count of zero or less runs no tick at
    // all.
    while (flown.seconds < count) {
        if (!form.runControl().OnTick()) {
            flown.refused = true;
            break;
        }
        // Events run after every `eventsEvery` accepted ticks. With a count of 200 and 64 ticks
        // between runs, they run after ticks 64, 128 and 192, and not after the last 8.
        if (++flown.seconds % eventsEvery == 0) QCoreApplication::processEvents();
    }
    return flown;
}

Flown FlyWithoutTimer(Form1& form, long long seconds, long long eventsEvery) {
    // The zero is written before Enter data, so that the run control reads a tick duration of 0
    // when the data is entered.
    LineFieldOf(form, Field::kTickDuration)->setText(QStringLiteral("0"));
    form.runControl().OnEnterData();
    form.runControl().OnStart();
    const Flown flown = Tick(form, seconds, eventsEvery);
    // After a refusal the run is left as it stands, without Stop.
    if (!flown.refused) form.runControl().OnStop();
    return flown;
}

QString Describe(const QRectF& rect) {
    // The arguments fill %1 to %4 in order, so a rectangle at 10, 20 sized 30 by 40 reads "(10, 20
    // 30 x 40)".
    return QStringLiteral("(%1, %2 %3 x %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

QString TextsThatDoNotFit(const QWidget& window) {
    QStringList misfits;
    // findChildren searches every descendant, not only direct children. Only the four classes
    // PlaceOfText handles are checked.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(control) && !qobject_cast<QPushButton*>(control) &&
            !qobject_cast<QLineEdit*>(control) && !qobject_cast<QGroupBox*>(control)) {
            continue;
        }
        const TextFit fit = TextFits(*control);
        if (!fit) misfits << fit.detail;
    }
    return misfits.join(u'\n');
}

PlotWindow* OpenPlot(Form1& form) {
    form.ShowPlot();
    // The first PlotWindow found among the form's children; both a missing window and one never
    // exposed stop the program.
    auto* const plot = form.findChild<PlotWindow*>();
    if (plot == nullptr) qFatal("no plot window");
    if (!QTest::qWaitForWindowExposed(plot)) qFatal("plot window not exposed");
    return plot;
}

void CloseModals() {
    // activeModalWidget gives the topmost modal, so nested dialogs close from the top down.
    // processEvents lets the close take effect before the loop asks again.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        QApplication::processEvents();
    }
}

}  // namespace korvella::support
