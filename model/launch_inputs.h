// The six launch inputs, written once: their order, the member of LaunchInputs each fills, the
// names the command-line tool and the summary give them, the plot's short name for each, and the
// value and text a new window starts with. Everything that lists the inputs walks this table, so
// adding or renaming one is a single edit here; the window adds its field and label to its own
// layout, where its texts live, and finds them by the input.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "translatable.h"

namespace korvella {

// The six numbers SetUp takes, in the order the window's fields give them.
struct LaunchInputs {
    double volume = 0;           // m^3
    double gasLoss = 0;          // gas-loss coefficient
    double probeMass = 0;        // g
    double envelopeMass = 0;     // g
    double speedPerGram = 0;     // (m/s)/g
    double horizontalSpeed = 0;  // m/s at launch
};

struct LaunchInput {
    double LaunchInputs::*member;
    std::string_view column;       // the summary's and the batch's column, e.g. "probe_mass_g"
    std::string_view argument;     // flightlog's name for the value on its command line
    std::string_view description;  // flightlog's English words for it, with the unit
    std::string_view legendName;   // the plot legend's short name for it, UTF-8
    double defaultValue;           // what a new window's field holds
};

// In the order of LaunchInputs' members, of the window's fields and of the summary's columns.
// The legend names are the ones the plot shows in Russian, translated as the plot window's.
inline constexpr std::array<LaunchInput, 6> kLaunchInputs{{
    {&LaunchInputs::volume, "volume_m3", "VOLUME", "balloon volume, m3",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Объём шара"), 0.025},
    {&LaunchInputs::gasLoss, "gas_loss_g_m2_s", "GASLOSS", "gas loss, g/m2 s",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Потеря газа"), 0.00138},
    {&LaunchInputs::probeMass, "probe_mass_g", "PROBEMASS", "probe mass, g",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Масса зонда"), 20},
    {&LaunchInputs::envelopeMass, "envelope_mass_g", "ENVELOPEMASS", "envelope mass, g",
     KORVELLA_TRANSLATE_NOOP("PlotWindow", "Масса оболочки"), 7},
    {&LaunchInputs::speedPerGram, "speed_per_gram_m_s_g", "K", "vertical speed per gram, m/s", "k",
     0.25},
    {&LaunchInputs::horizontalSpeed, "horizontal_speed_m_s", "VH0", "initial horizontal speed, m/s",
     "Vh0", 2},
}};

// The launch inputs a new window shows.
inline constexpr LaunchInputs kDefaultInputs = [] {
    LaunchInputs inputs;
    for (const LaunchInput& input : kLaunchInputs) inputs.*input.member = input.defaultValue;
    return inputs;
}();

// A default as the window's field shows it: the shortest text that reads back as the value.
std::string DefaultText(const LaunchInput& input);

// The input with this column name, by its index in kLaunchInputs.
std::optional<std::size_t> LaunchInputIndex(std::string_view column);

// The input that fills this member, by its index in kLaunchInputs. Every member has its row, so
// evaluated at compile time a member without one does not compile.
constexpr std::size_t LaunchInputIndex(double LaunchInputs::*member) {
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (kLaunchInputs[i].member == member) return i;
    }
    throw "a member of LaunchInputs without its row in kLaunchInputs";
}

}  // namespace korvella
