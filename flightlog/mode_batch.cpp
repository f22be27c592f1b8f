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

}  // namespace korvella::flightlog
