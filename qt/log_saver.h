// Saving the log to a file, apart from any dialog so that it can be tested on its own. The window
// takes a snapshot of what it shows (the header field, the log field, or the flight's record) at
// the moment the user confirms a name; turning it into the file's bytes and writing them happen
// here, off the window's thread, and atomically: a failed save leaves whatever file was there.
//
//   file name -> SaveFormatFor -> LogSnapshot -> LogFileBytes -> WriteAtomically
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atomic_file.h"
#include "flight_record.h"

namespace korvella {

enum class SaveFormat {
    kText,  // the header field, CR LF, the log field as it stands (user's edits included)
    kCsv,   // the flight's record, as `flightlog --csv` writes it
};

// A name ending in ".csv", in any case, is the record; any other name is the text.
SaveFormat SaveFormatFor(const QString& path);

// What a save writes, copied out of the window between two ticks.
struct LogSnapshot {
    SaveFormat format = SaveFormat::kText;
    QString header;                     // kText: the header field
    QString log;                        // kText: the log field, '\n' between lines as Qt gives it
    std::vector<FlightSample> seconds;  // kCsv: the current flight's record
};

// The file's bytes: UTF-8 text with CR LF line ends, or the CSV.
std::string LogFileBytes(const LogSnapshot& snapshot);

}  // namespace korvella
