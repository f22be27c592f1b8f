/*
 * Chooses the save format from the file name, builds the file's bytes from the header, log text or
 * flight record, and writes them through QSaveFile so that a failed save leaves the earlier file
 * in place.
 */
#include "ui/qt/log_saver.h"

#include <QSaveFile>

#include "log/flight_csv.h"
#include "log/flight_log.h"

namespace korvella {

SaveFormat SaveFormatFor(const QString& path) {
    // "LOG.CSV" gives kCsv; "log.csv.txt" gives kText.
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? SaveFormat::kCsv
                                                                     : SaveFormat::kText;
}

std::string LogFileBytes(SaveFormat format, std::string_view header, std::string_view logText,
                         std::span<const FlightSample> seconds) {
    // The CSV comes from the record alone; the header and log text are left out.
    if (format == SaveFormat::kCsv) return CsvText(seconds);
    std::string text;
    text.reserve(header.size() + kLogLineEnd.size() + logText.size());
    text.append(header).append(kLogLineEnd).append(logText);
    return text;
}

std::optional<QString> WriteAtomically(const QString& path, std::string_view bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const QString reason = file.errorString();
        // Discards the temporary file, so the file at `path` stays untouched.
        file.cancelWriting();
        return reason;
    }
    // The rename over `path` happens only here.
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace korvella
