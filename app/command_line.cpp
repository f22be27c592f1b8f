/*
 * Sorts argv into Korvella's own options, the options Qt consumes, and at most one flight file,
 * leaving argv itself untouched. ReadCommandLine makes one pass over the arguments and consumes
 * the value after each option that takes one. It stops at the first argument it cannot place and
 * returns a usage error that names it. After the pass it picks a single action: help wins over
 * version, version over a report, and the report's options are checked together only then.
 * HelpText and VersionText only build the texts that main prints.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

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
// Qt options that stand alone and consume nothing after them.
constexpr std::array<std::string_view, 7> kQtFlags = {
    "-reverse", "-nograb", "-dograb", "-widgetcount", "-testability", "-qdevel", "-qdebug"};
// Options whose value follows '=' in the same argument, so they are matched by prefix:
// "-style=Fusion" or "--style=Fusion" passes, while a bare "-style" falls under
// kQtOptionsWithValue and takes the next argument.
constexpr std::array<std::string_view, 3> kQtOptionsJoined = {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

// Linear search that matches whole strings, so "-platforms" does not count as "-platform".
bool Contains(const auto& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The base of HelpText's answer, which appends a line saying where the manual is installed.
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
    "Usage: korvella --report FILE --output OUT.pdf [--worksheet | --answers]\n"
    "Write a report of the flight file FILE to OUT.pdf without opening a window (on the\n"
    "offscreen platform unless -platform or QT_QPA_PLATFORM names another): its title and note,\n"
    "the inputs, the summary of the whole flight (up to its last second, or the limit that\n"
    "stops it), altitude and distance against time, and the first and last rows of the log,\n"
    "in the language and number format the window would use.\n"
    "  --worksheet      the lesson's worksheet instead: its instructions and questions\n"
    "  --answers        the lesson's answer key instead\n"
    "OUT.pdf is written whole or not at all: a report that cannot be written leaves no file,\n"
    "and an earlier file of that name as it was.\n"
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
    "Exit status: 0 when the window is closed, after --help and --version, and when the report\n"
    "is written; 1 when no display can be opened, or the report's file cannot be read or its\n"
    "output written; 2 for an unknown option or argument.\n";

}  // namespace

// Before consuming a value, each option that takes one checks that a next argument exists, so argv
// is never read past argc. Help and version are only noted during the pass, so an unknown option
// anywhere on the line still fails, even after --help.
CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool help = false;
    bool version = false;
    std::optional<std::string> report;
    std::optional<std::string> output;
    std::optional<std::string_view> reportKind;  // --worksheet or --answers, as given
    // Marks the line as a usage error and returns a copy of it, so that each caller can write
    // `return usage(...)`.
    const auto usage = [&line](std::string problem) {
        line.action = CommandLine::Action::kUsageError;
        line.problem = std::move(problem);
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--report" || arg == "--output") {
            // One branch serves both options through a reference to the optional that belongs to
            // this one.
            std::optional<std::string>& value = arg == "--report" ? report : output;
            if (value) return usage("option '" + std::string(arg) + "' given twice");
            if (i + 1 == argc) return usage("option '" + std::string(arg) + "' needs a value");
            // The next argument is taken even when it starts with a dash, so `--output -x.pdf`
            // names a file. An empty value is refused only after it has been consumed.
            value = std::string(argv[++i]);
            if (value->empty()) return usage("option '" + std::string(arg) + "' needs a value");
            continue;
        }
        if (arg == "--worksheet" || arg == "--answers") {
            // Repeating the same option is accepted; only the two together are refused.
            if (reportKind && *reportKind != arg) {
                return usage("options '--worksheet' and '--answers' exclude each other");
            }
            reportKind = arg;
            continue;
        }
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
            // Once any -platform or -display is seen, this stays true. The value consumed after it
            // is left for Qt to judge.
            line.choosesDisplay = line.choosesDisplay || name == "-platform" || name == "-display";
            // A value option at the very end has nothing to consume, so `korvella -display` is
            // refused.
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
        // Only the first argument without a leading dash becomes the flight file. A second one
        // falls through to the refusal below, and so does a lone "-", which counts as an option.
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
    // Help comes first, so `--help --report x` prints help without asking for --output, and any
    // flight file given with it is ignored.
    if (help) {
        line.action = CommandLine::Action::kHelp;
    } else if (version) {
        line.action = CommandLine::Action::kVersion;
    } else if (report) {
        // The report reads the file named by --report's value, so a bare flight file beside it is
        // refused rather than dropped.
        if (line.flightFile) {
            return usage("unexpected argument '" + *line.flightFile + "' with --report");
        }
        if (!output) return usage("option '--report' needs '--output OUT.pdf'");
        line.action = CommandLine::Action::kReport;
        line.reportInput = *report;
        line.reportOutput = *output;
        // With no kind given, the flight's own report is written; otherwise the stored spelling
        // decides, so "--answers" gives kAnswers.
        line.reportKind = !reportKind                  ? CommandLine::ReportKind::kFlight
                          : *reportKind == "--answers" ? CommandLine::ReportKind::kAnswers
                                                       : CommandLine::ReportKind::kWorksheet;
    } else if (output || reportKind) {
        return usage("option '" + std::string(output ? "--output" : *reportKind) +
                     "' is only for --report");
    }
    return line;
}

// Built once, on the first call, into a static string, so the view it returns stays valid for the
// whole run.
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
