#include "command_line.h"

#include <algorithm>
#include <array>

#include "korvella_about.h"

namespace korvella {

namespace {

// The options Qt 6 itself, its xcb platform plugin and QApplication take out of argv, as their
// sources list them; each may also be written with two dashes. Those taking a value consume the
// next argument whatever it is, as Qt does.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {"-platform",
                                                                  "-platformpluginpath",
                                                                  "-platformtheme",
                                                                  "-plugin",
                                                                  "-qwindowgeometry",
                                                                  "-geometry",
                                                                  "-qwindowtitle",
                                                                  "-title",
                                                                  "-qwindowicon",
                                                                  "-icon",
                                                                  "-session",
                                                                  "-display",
                                                                  "-name",
                                                                  "-visual",
                                                                  "-style",
                                                                  "-stylesheet"};
constexpr std::array<std::string_view, 7> kQtFlags = {
    "-reverse", "-nograb", "-dograb", "-widgetcount", "-testability", "-qdevel", "-qdebug"};
constexpr std::array<std::string_view, 3> kQtOptionsJoined = {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

bool Contains(const auto& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

constexpr std::string_view kHelp =
    "Usage: korvella [OPTION]... [QT-OPTION]... [FILE]\n"
    "Open the Korvella window, which simulates the free flight of a small hydrogen balloon\n"
    "carrying a probe, one simulated second at a time. With FILE, a flight file (.korvella),\n"
    "the window opens that flight, set up and ready to start; a file that cannot be opened\n"
    "leaves the window with its defaults and a message that says why.\n"
    "\n"
    "  -h, --help       print this help and exit\n"
    "      --version    print the version and the licence and exit\n"
    "\n"
    "Qt's own options are passed on to the toolkit, among them:\n"
    "  -platform NAME   the platform plugin: xcb, wayland or offscreen\n"
    "  -display NAME    the X display to open the window on\n"
    "  -style NAME      the widget style, e.g. Fusion\n"
    "  -reverse         lay the window out from right to left\n"
    "Any other option, and a second FILE, is refused.\n"
    "\n"
    "The window opens on the display that -display, DISPLAY (X11) or WAYLAND_DISPLAY names, or\n"
    "on the platform that -platform or QT_QPA_PLATFORM names (offscreen draws it nowhere).\n"
    "\n"
    "Exit status: 0 when the window is closed, and after --help and --version; 1 when no\n"
    "display can be opened; 2 for an unknown option or argument.\n";

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        // Qt reads "--style" as "-style".
        const std::string_view name = arg.starts_with("--") ? arg.substr(1) : arg;
        if (Contains(kQtOptionsWithValue, name)) {
            line.choosesDisplay = line.choosesDisplay || name == "-platform" || name == "-display";
            if (i + 1 == argc) {
                line.action = CommandLine::Action::kUsageError;
                line.problem = "option '" + std::string(arg) + "' needs a value";
                return line;
            }
            ++i;
            continue;
        }
        if (Contains(kQtFlags, name) ||
            std::any_of(kQtOptionsJoined.begin(), kQtOptionsJoined.end(),
                        [name](std::string_view prefix) { return name.starts_with(prefix); })) {
            continue;
        }
        if (!arg.starts_with('-') && !line.flightFile) {
            line.flightFile = std::string(arg);
            continue;
        }
        line.action = CommandLine::Action::kUsageError;
        line.problem = arg.starts_with('-') ? "unknown option '" + std::string(arg) + "'"
                                            : "unexpected argument '" + std::string(arg) +
                                                  "': one flight file at most";
        return line;
    }
    if (help) {
        line.action = CommandLine::Action::kHelp;
    } else if (version) {
        line.action = CommandLine::Action::kVersion;
    }
    return line;
}

std::string_view HelpText() {
    static const std::string text =
        std::string(kHelp) +
        "\nThe manual opens with F1 in the window; its pages are installed in\n/usr/" + kManualDir +
        " (or under your install prefix).\n";
    return text;
}

std::string VersionText() {
    return VersionAnswer("korvella");
}

}  // namespace korvella
