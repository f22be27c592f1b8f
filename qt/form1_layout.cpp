// Form1's layout table, where the window's classic control names and places are written, and
// what is read from it outside the window: a control's opening text and the launch inputs'
// labels, which the spread window and the flight files' reasons show too.
#include "form1_layout.h"

#include <QCoreApplication>
#include <algorithm>

#include "translations.h"

namespace korvella {

using Kind = ControlLayout::Kind;
using Command = ControlLayout::Command;

// clang-format off
constexpr std::array<ControlLayout, kForm1Controls> kForm1Layout{{
    {"Frame1",   Kind::kFrame,  false,   600,  240, 11415, 1815, QT_TRANSLATE_NOOP("Form1", "Начальные данные"), 3, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Начальные данные полёта"), {}, {}},
    {"Label1",   Kind::kLabel,  true,    240,  360,  1455,  255, QT_TRANSLATE_NOOP("Form1", "Объем шара, м3"), 4, "Text3", {}, {}, {}, {}},
    {"Text3",    Kind::kField,  true,   2040,  360,   735,  285, {}, 5, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Объём шара при пуске, кубические метры"), Field::kVolume, {}},
    {"Label2",   Kind::kLabel,  true,    240,  720,  1575,  255, QT_TRANSLATE_NOOP("Form1", "Потеря газа, г/м2 с"), 6, "Text4", {}, {}, {}, {}},
    {"Text4",    Kind::kField,  true,   2040,  720,   735,  285, {}, 7, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Потеря газа через оболочку, граммы с квадратного метра в секунду"), Field::kGasLoss, {}},
    {"Label3",   Kind::kLabel,  true,    240, 1080,  1335,  255, QT_TRANSLATE_NOOP("Form1", "Масса зонда, г"), 8, "Text5", {}, {}, {}, {}},
    {"Text5",    Kind::kField,  true,   2040, 1080,   855,  285, {}, 9, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Масса зонда, граммы"), Field::kProbeMass, {}},
    {"Label4",   Kind::kLabel,  true,    240, 1440,  1455,  255, QT_TRANSLATE_NOOP("Form1", "Масса оболочки, г"), 10, "Text6", {}, {}, {}, {}},
    {"Text6",    Kind::kField,  true,   2040, 1440,   855,  285, {}, 11, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Масса оболочки, граммы"), Field::kEnvelopeMass, {}},
    {"Label5",   Kind::kLabel,  true,   3360,  360,  1455,  255, QT_TRANSLATE_NOOP("Form1", "k, м/с за грамм"), 12, "Text7", {}, {}, {}, {}},
    {"Text7",    Kind::kField,  true,   5040,  360,   855,  285, {}, 13, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Вертикальная скорость на грамм подъёмной силы, метры в секунду"), Field::kSpeedPerGram, {}},
    {"Label6",   Kind::kLabel,  true,   3360,  720,  1215,  255, QT_TRANSLATE_NOOP("Form1", "Vh0, м/с"), 14, "Text8", {}, {}, {}, {}},
    {"Text8",    Kind::kField,  true,   5040,  720,   855,  285, {}, 15, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Горизонтальная скорость при пуске, метры в секунду"), Field::kHorizontalSpeed, {}},
    {"Command3", Kind::kButton, true,   6720,  360,  1815, 1215, QT_TRANSLATE_NOOP("Form1", "Ввод данных и исходных значений"),
     17, {}, {}, QT_TRANSLATE_NOOP("Form1", "Начать полёт заново с данными из полей"), {}, Command::kEnterData},
    {"Label7",   Kind::kLabel,  false, 12240,  240,  1335,  375, QT_TRANSLATE_NOOP("Form1", "длительность секунды в мс."), 18,
     "Text2", {}, {}, {}, {}},
    {"Text2",    Kind::kField,  false, 12240,  720,  1095,  285, "1000", 1, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Сколько миллисекунд длится одна секунда полёта"), Field::kTickDuration, {}},
    {"Command1", Kind::kButton, false, 12240, 1200,   855,  495, QT_TRANSLATE_NOOP("Form1", "Пуск"), 2, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Запустить полёт или продолжить его после остановки"), {}, Command::kStart},
    {"Command2", Kind::kButton, false, 13200, 1200,   735,  495, QT_TRANSLATE_NOOP("Form1", "Стоп"), 16, {}, {},
     QT_TRANSLATE_NOOP("Form1", "Остановить полёт"), {}, Command::kStop},
    {"Text9",    Kind::kField,  false,   720, 2280, 13215,  285, "", 19, {}, QT_TRANSLATE_NOOP("Form1", "Заголовок журнала"),
     QT_TRANSLATE_NOOP("Form1", "Названия столбцов журнала"), Field::kHeader, {}},
    {"Text1",    Kind::kLog,    false,   720, 2760, 13215, 4095, "", 0, {}, QT_TRANSLATE_NOOP("Form1", "Журнал полёта"),
     QT_TRANSLATE_NOOP("Form1", "Строки журнала, по одной на секунду полёта, новая строка сверху"), Field::kLog, {}},
}};
// clang-format on

std::string OpeningText(const ControlLayout& control) {
    // A control bound to a launch input shows that input's default from the launch inputs' table,
    // which is why those rows leave their text column empty. Any other control (the tick duration,
    // header and log) falls through to the table's own text: Text2 opens with "1000", while Text9
    // and Text1 open empty.
    if (control.field) {
        if (const LaunchInput* input = LaunchInputOf(*control.field)) return DefaultText(*input);
    }
    return std::string(control.text);
}

namespace {

// The field of each launch input stands in the layout, and a label names it: the label whose
// buddy that field is.
constexpr auto FieldRowOf(std::size_t input) {
    // The control's field is wrapped in std::optional so it compares with the optional field
    // column through the projection. The result is the table's end when no row holds that field.
    // Being constexpr, this search can run inside the static_assert below.
    return std::ranges::find(kForm1Layout, std::optional(LaunchField(input)),
                             &ControlLayout::field);
}
constexpr auto LabelRowOf(std::size_t input) {
    // A label is found by its buddy naming the field row, so a field row named "Text3" leads to
    // Label1, whose buddy is "Text3". The field row is dereferenced without an end check; the
    // static_assert below proves that every input index below kLaunchInputs.size() has one.
    return std::ranges::find(kForm1Layout, FieldRowOf(input)->name, &ControlLayout::buddy);
}
// Every row is written: a row too few would stand as an empty control.
static_assert(std::ranges::none_of(kForm1Layout, &std::string_view::empty, &ControlLayout::name));
// Checked at compile time for each launch input: the table holds both its field and a label that
// names that field. Editing the table so that an input loses either row, or a buddy is misspelt,
// stops the build instead of leaving LabelRowOf and LaunchInputLabel to dereference the end.
static_assert([] {
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        // Either search ending at the table's end means a missing row, and the check fails.
        if (FieldRowOf(i) == kForm1Layout.end() || LabelRowOf(i) == kForm1Layout.end()) {
            return false;
        }
    }
    return true;
}());

}  // namespace

QString LaunchInputLabel(std::size_t input) {
    // The label text is the untranslated UTF-8 key, looked up under the "Form1" context like the
    // window's own captions, so the spread window and the flight files' reasons show the same
    // words as the window. `input` must be below kLaunchInputs.size().
    return Translated("Form1", LabelRowOf(input)->text);
}

}  // namespace korvella
