#include "log_saver.h"

#include "flight_csv.h"
#include "flight_log.h"

namespace korvella {

SaveFormat SaveFormatFor(const QString& path) {
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? SaveFormat::kCsv
                                                                     : SaveFormat::kText;
}

std::string LogFileBytes(const LogSnapshot& snapshot) {
    if (snapshot.format == SaveFormat::kCsv) return CsvText(snapshot.seconds);
    // The log field holds LF line ends; the file, like the log, has CR LF after every line.
    QString log = snapshot.log;
    log.replace(u'\n', QLatin1String(kLogLineEnd.data(), kLogLineEnd.size()));
    return LogText({}, snapshot.header.toStdString(), log.toStdString());
}

}  // namespace korvella
