// Form1's layout: every control of the main window, where it stands and what it shows when the
// window opens, each under its classic name (Text1..Text9, Command1..Command3, Label1..Label7,
// Frame1). The table is data, apart from the window, so that what other windows and messages
// show of the main window comes from it without their including the window: the launch inputs'
// labels name the inputs in the spread window and in the flight files' reasons as they do by the
// fields.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "launch_inputs.h"
#include "window_port.h"

namespace korvella {

// One control of the window: where it stands and what it shows when the window opens. Places
// and sizes are in twips, those of Frame1's controls relative to the frame.
struct ControlLayout {
    enum class Kind { kFrame, kLabel, kField, kLog, kButton };
    // The buttons the window holds on to, by what a click on them does.
    enum class Command { kStart, kStop, kEnterData };

    std::string_view name;
    Kind kind;
    bool inFrame;
    int left, top, width, height;
    std::string_view text;            // caption or opening text, UTF-8 (launch fields: none)
    int tab;                          // place in the order of focus
    std::string_view buddy;           // labels: the field they name
    std::string_view accessibleName;  // for controls that have no caption or label of their own
    std::string_view description;     // what a screen reader says about the control
    std::optional<Field> field;       // the text fields, the log and the header
    std::optional<Command> command;   // the buttons that drive the run control
};

inline constexpr int kTwipsPerPixel = 15;  // 96 dpi
inline constexpr int kClientWidthTwips = 14925;
inline constexpr int kClientHeightTwips = 7665;

// A field and its label for each launch input, and the window's other controls: the frame, the
// log and its header, the tick duration and its label, and the three buttons.
inline constexpr std::size_t kForm1Controls = 2 * kLaunchInputs.size() + 8;

// Every control, in the order the window creates them.
extern const std::array<ControlLayout, kForm1Controls> kForm1Layout;

// The text a control shows when the window opens: a launch field's is its input's default from
// the launch inputs' table, which therefore leaves that column of the layout empty. Untranslated.
std::string OpeningText(const ControlLayout& control);

// The label by the field of the launch input kLaunchInputs[input], as the window shows it:
// the layout's label whose buddy that field is, translated.
QString LaunchInputLabel(std::size_t input);

}  // namespace korvella
