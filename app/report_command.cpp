/*
 * Checks the output path before the flight file is read, then loads the flight, draws the
 * requested report as PDF bytes and hands them to WriteAtomically. RunReportCommand runs these
 * stages in that order. Each refusal or failure prints one English line through Complain and
 * returns 1. OutputProblem and EndsWithPdf only inspect the output path and never create or change
 * a file.
 */
#include "report_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "atomic_file.h"
#include "flight_file.h"
#include "number_format.h"
#include "report_kinds.h"
#include "translations.h"

namespace korvella {

namespace {

void Complain(const std::string& message) {
    std::fprintf(stderr, "korvella: %s\n", message.c_str());
}

// Case-insensitive, so "Sheet.PDF" passes. The cast to unsigned char keeps std::tolower defined
// for bytes above 127.
bool EndsWithPdf(const std::string& path) {
    if (path.size() < 4) return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".pdf";
}

// Why the report cannot go to `output`, or nothing when it can be tried: the write itself may
// still fail (a full disk), and says so then.
std::optional<std::string> OutputProblem(const std::string& output, const std::string& input) {
    if (!EndsWithPdf(output)) return "the report's name must end in .pdf";
    // stat follows symbolic links, so a link to a folder counts as a folder. A link to the flight
    // file, like a hard link, is caught by the device and inode comparison below.
    struct stat target {};
    if (::stat(output.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) return "is a folder";
        if (!S_ISREG(target.st_mode)) return "is not a regular file";
        struct stat source {};
        if (::stat(input.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
            source.st_ino == target.st_ino) {
            return "is the flight file itself";
        }
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    std::filesystem::path folder = std::filesystem::path(output).parent_path();
    // A bare name such as "out.pdf" has an empty parent path, so the current folder is checked
    // instead.
    if (folder.empty()) folder = ".";
    struct stat place {};
    if (::stat(folder.c_str(), &place) != 0) {
        return "cannot be written in " + folder.string() + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(place.st_mode)) return "cannot be written: " + folder.string() + " is no folder";
    // Creating a file in the folder needs both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "cannot be written in " + folder.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

}  // namespace

int RunReportCommand(const CommandLine& line) {
    const std::string& input = line.reportInput;
    const std::string& output = line.reportOutput;
    if (const std::optional<std::string> problem = OutputProblem(output, input)) {
        Complain(output + ": " + *problem);
        return 1;
    }
    const FlightFileRead read = LoadFlightFile(input);
    if (!read.flight) {
        Complain(read.problem);
        return 1;
    }
    const FlightFile& flight = *read.flight;
    const bool isFlight = line.reportKind == CommandLine::ReportKind::kFlight;
    // This text appears only in messages given when isFlight is false, so its "answer key"
    // fallback never describes a flight report.
    const char* const sheet =
        line.reportKind == CommandLine::ReportKind::kWorksheet ? "worksheet" : "answer key";
    if (!isFlight && !flight.lesson) {
        // Worksheets and answer keys are a lesson's; this file gives none.
        Complain(input + ": has no lesson, so there is no " + sheet +
                 " to write; without --worksheet or --answers the flight's report is written");
        return 1;
    }
    const bool answers = line.reportKind == CommandLine::ReportKind::kAnswers;
    if (answers) {
        // A student's save withholds the hidden values the key's answers are flown from.
        for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
            // An input blocks the key only when the lesson hides it and the file stores kWithheld
            // in its place. A hidden input whose value is present still lets the answers be flown.
            if (flight.lesson->hidden[i] && flight.inputs[i] == kWithheld) {
                Complain(input + ": " + std::string(kLaunchInputs[i].column) +
                         " is withheld in this file, so there is no answer key to write; the "
                         "teacher's lesson file holds its value");
                return 1;
            }
        }
    }
    const NumberFormat format = NumberFormatOf(QLocale::system());
    const QString title = QString::fromStdString(flight.title.value_or(std::string()));
    // The request asks for at most design::kMaxSteps seconds of the flight the file's inputs
    // describe.
    FlightReportSource source{.title = title,
                              .note = QString::fromStdString(flight.note.value_or(std::string())),
                              .request = {.steps = design::kMaxSteps, .inputs = InputsOf(flight)},
                              .format = format,
                              .withheld = {}};
    // A lesson's flight report is the student's: its hidden inputs stay «?».
    if (flight.lesson) source.withheld = flight.lesson->hidden;
    // Only the part of the chosen language's name before the first underscore reaches the lesson
    // report, so "de_DE" gives "de".
    const std::string language =
        ChooseLanguage(QLocale::system().uiLanguages()).name().section(u'_', 0, 0).toStdString();
    // The answer key receives the flight's inputs to fly its answers from; a worksheet receives
    // none.
    const std::optional<QByteArray> pdf = ReportPdf(
        isFlight
            ? FlightReport(source)
            : LessonReport(title, *flight.lesson, language,
                           answers ? std::optional(source.request.inputs) : std::nullopt, format));
    if (!pdf) {
        Complain(output + ": the report could not be drawn");
        return 1;
    }
    // WriteAtomically returns a reason only when the write fails, and that reason is printed after
    // the output's name.
    if (const std::optional<QString> failure = WriteAtomically(
            QFile::decodeName(output.c_str()), std::string_view(pdf->constData(), pdf->size()))) {
        Complain(output + ": " + failure->toStdString());
        return 1;
    }
    return 0;
}

}  // namespace korvella
