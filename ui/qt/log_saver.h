// Saving the log to a file, apart from any dialog so that it can be tested on its own. The window
// takes a snapshot of what it shows (the header field, the log field, the flight's record) at
// the moment the user confirms a name, turns it into the file's bytes here and writes them
// atomically: a failed save leaves whatever file was there before.
//
//   file name -> SaveFormatFor -> LogFileBytes(header, log, seconds) -> WriteAtomically
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/flight_record.h"

namespace korvella {

enum class SaveFormat {
    kText,  // the header field, CR LF, the log field as it stands (user's edits included)
    kCsv,   // the flight's record, as `flightlog --csv` writes it
};

// A name ending in ".csv", in any case, is the record; any other name is the text.
SaveFormat SaveFormatFor(const QString& path);

// The bytes of the file. `header` and `logText` are UTF-8 with CR LF line ends, as the window's
// FieldText gives them; `seconds` is the current flight's record.
std::string LogFileBytes(SaveFormat format, std::string_view header, std::string_view logText,
                         std::span<const FlightSample> seconds);

// Writes `bytes` to `path` through a temporary file renamed over it. Returns the reason when the
// file could not be written; the earlier file at `path`, if any, is then untouched.
std::optional<QString> WriteAtomically(const QString& path, std::string_view bytes);

}  // namespace korvella
