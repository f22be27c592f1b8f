// `korvella --report FILE --output OUT.pdf`: a flight's report written without a window, so that
// a teacher can script a whole class's sheets. The output is checked before anything is flown
// (its name, its folder, and that it is neither a folder, a device nor the flight file itself),
// and written whole or not at all. Messages are English, on stderr, each naming the file.
#pragma once

#include "command_line.h"

namespace korvella {

// Writes the report the line asks for; the application (offscreen) and its translations exist
// already. Returns the exit status: 0 written, 1 refused or failed.
int RunReportCommand(const CommandLine& line);

}  // namespace korvella
