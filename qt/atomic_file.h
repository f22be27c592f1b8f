// Writing a whole file or nothing, shared by every save of both windows: the bytes go to a
// temporary file beside the target, which replaces the target only once every byte has reached
// the disk. A failure leaves the earlier file byte for byte and says why in words.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace korvella {

// Writes `bytes` to `path`. Returns the reason when the file could not be written; the earlier
// file at `path`, if any, is then untouched.
std::optional<QString> WriteAtomically(const QString& path, std::string_view bytes);

}  // namespace korvella
