// Korvella's own command line, read before any toolkit object exists so that --help and
// --version work without a display. Everything else on the line belongs to Qt, which takes its
// options out of argv when the application is constructed; an option that is neither ours nor
// Qt's would otherwise be ignored without a word, so it is refused here instead. One argument
// that is no option is a flight file to open. --report FILE --output OUT.pdf writes a flight's
// report instead of opening the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvella {

struct CommandLine {
    enum class Action { kRun, kHelp, kVersion, kUsageError, kReport };
    // What --report writes: the flight's report, or a lesson's worksheet or answer key.
    enum class ReportKind { kFlight, kWorksheet, kAnswers };
    Action action = Action::kRun;
    std::string problem;                    // for kUsageError: what is wrong, in one line
    std::optional<std::string> flightFile;  // for kRun: the flight file to open, as given
    // Whether -platform or -display (either spelling) chose where the window opens; then the
    // environment's display variables need not name one, and Qt judges whether it can open it.
    bool choosesDisplay = false;
    // For kReport: the flight file, the PDF to write, and which report.
    std::string reportInput;
    std::string reportOutput;
    ReportKind reportKind = ReportKind::kFlight;
};

// Reads argv as given to main; argv itself is left for QApplication to read.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// The texts printed for --help and --version, each ending in a newline.
std::string_view HelpText();
std::string VersionText();

}  // namespace korvella
