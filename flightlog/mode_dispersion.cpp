// --dispersion: summary lines from standard input, each bad one named by its number, and the
// spread of the rest.
#include <string>

#include "modes.h"

namespace korvella::flightlog {

int RunDispersionMode() {
    CheckedInput in;
    if (!in.Start()) return 1;
    Dispersion dispersion;
    std::string line;
    std::string problem;
    long long number = 0;
    long long bad = 0;
    for (LineRead read; (read = in.ReadLine(line)) != LineRead::kEnd;) {
        ++number;
        if (read == LineRead::kTooLong) {
            ++bad;
            Complain("line " + std::to_string(number) + ": " + LineTooLongProblem());
        } else if (!dispersion.Add(line, problem)) {
            ++bad;
            Complain("line " + std::to_string(number) + ": " + problem);
        }
    }
    std::string text;
    dispersion.Write(text);
    CheckedOutput out;
    out.Write(text);
    return Finish(out, bad == 0 && !in.failed());
}

}  // namespace korvella::flightlog
