// Korvella: opens the window and runs until it is closed. Without a display to open it on, it
// says so on stderr and exits with status 1 instead of letting the toolkit abort. --help and
// --version answer before that, so they work anywhere, and an option neither Korvella nor Qt
// knows is a usage error (status 2). A flight file named on the line is opened once the window
// shows; a bad one leaves the defaults and says why. --report writes a flight's report as a PDF
// instead, with no window and no display (report_command.h).
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "command_line.h"
#include "flight_file_actions.h"
#include "form1.h"
#include "korvella_about.h"
#include "report_command.h"
#include "translations.h"

namespace {

bool startingUp = true;
QtMessageHandler toolkitHandler = nullptr;
// What the platform plugin said while the application started: the reason when it fails, shown
// after the start when it does not.
QStringList platformMessages;
QString platformReason;

void NoDisplay(const char* detail) {
    std::fprintf(stderr,
                 "korvella: cannot open a window: %s\n"
                 "korvella: run it on a desktop, or name a display with DISPLAY (X11),\n"
                 "korvella: WAYLAND_DISPLAY, -display NAME or -platform NAME.\n",
                 detail);
    std::fflush(stderr);
    std::_Exit(1);
}

void Print(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (toolkitHandler != nullptr) {
        toolkitHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
    }
}

// While the application starts, a fatal message can only be the platform plugin failing to
// reach the display (or to load at all); its first message of its own says why, where Qt's
// fatal text would only suggest reinstalling.
void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (startingUp) {
        if (type == QtFatalMsg) {
            NoDisplay(platformReason.isEmpty() ? "no usable display connection"
                                               : qUtf8Printable(platformReason));
        }
        const bool platform =
            context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa");
        if (platform) {
            if (platformReason.isEmpty()) platformReason = message;
            platformMessages.append(qFormatLogMessage(type, context, message));
            return;
        }
    }
    Print(type, context, message);
}

// Prints the answer to --help or --version; a failed write (a full disk, a closed pipe) is an
// error, not a silent success.
int Answer(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const korvella::CommandLine line = korvella::ReadCommandLine(argc, argv);
    switch (line.action) {
        case korvella::CommandLine::Action::kHelp:
            return Answer(korvella::HelpText());
        case korvella::CommandLine::Action::kVersion:
            return Answer(korvella::VersionText());
        case korvella::CommandLine::Action::kUsageError:
            std::fputs(korvella::UsageErrorText("korvella", line.problem).c_str(), stderr);
            return 2;
        case korvella::CommandLine::Action::kRun:
        case korvella::CommandLine::Action::kReport:
            break;
    }
    const bool report = line.action == korvella::CommandLine::Action::kReport;
    // A report needs no display: it is drawn offscreen unless the line or the environment names
    // a platform.
    if (report && !line.choosesDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Where nothing names a display, say so in those words; wherever something does, Qt judges
    // whether it can be opened.
    if (!line.choosesDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    // A save beyond the user's file-size limit must fail with "File too large" and leave the
    // flight running, not end the program with all its flights.
    std::signal(SIGXFSZ, SIG_IGN);
    toolkitHandler = qInstallMessageHandler(OnToolkitMessage);
    QApplication app(argc, argv);
    startingUp = false;
    for (const QString& held : std::as_const(platformMessages)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(held));
    }
    QApplication::setApplicationName(QStringLiteral("korvella"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.korvella.Korvella"));
    const QStringList missing = korvella::InstallTranslations(
        app, korvella::ChooseLanguage(QLocale::system().uiLanguages()));
    for (const QString& file : missing) {
        std::fprintf(stderr, "korvella: translation %s not found\n", qUtf8Printable(file));
    }

    if (report) return korvella::RunReportCommand(line);

    korvella::Form1 form;
    form.show();
    if (line.flightFile) form.flightFiles().Open(QFile::decodeName(line.flightFile->c_str()));
    return QApplication::exec();
}
