// --batch: flights from standard input, one a line, through the batch's ordered worker pool;
// every byte read goes through CheckedInput and every byte written through CheckedOutput.
#include "modes.h"

namespace korvella::flightlog {

int RunBatchMode(const BatchOptions& options) {
    // Standard input that cannot be read at all (a folder, a closed descriptor) is an error
    // before the header is written; one that fails later ends the batch after the lines read.
    CheckedInput in;
    if (!in.Start()) return 1;
    CheckedOutput out;
    const BatchIo io{
        .readLine = [&in](std::string& line) { return in.ReadLine(line); },
        .writeOut = [&out](std::string_view text) { return out.Write(text); },
        .writeErr = [](std::string_view message) { Complain(message); },
    };
    const BatchResult result = RunBatch(options, io);
    if (result.outputLost) return 1;
    return Finish(out, result.badLines == 0 && !in.failed());
}

std::string BatchAbout() {
    return "--batch reads one flight a line, STEPS and the {inputs} values separated by commas; "
           "empty\n"
           "lines and lines starting with '#' are skipped. The output has the header once, then "
           "each\n"
           "flight's summary line or CSV rows in input order, each after its input line number.\n";
}

int BatchCommand(const CommandLine& line) {
    const bool csv = line.has("--csv");
    if (!csv && !line.has("--summary")) return Usage("--batch goes with --summary or --csv");
    if (!line.values.empty()) return Usage("--batch reads its flights from standard input");
    return RunBatchMode({
        .output = csv ? BatchOutput::kCsv : BatchOutput::kSummary,
        .workers = WorkersUsed(line),
        .firstLine = Count(line, "--first-line", 1LL, kMaxLineCount).value_or(1),
    });
}

}  // namespace korvella::flightlog
