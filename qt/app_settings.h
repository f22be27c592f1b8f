// What the program remembers between sessions: the plot window's place, size, quantity and x
// axis, the folder last saved to and the flight files opened or saved last. The main window's
// fields are not among them: they open with their defaults every time, or a flight file's.
// Everything lives in one QSettings file of the user's configuration folder
// (~/.config/korvella/korvella.conf on Linux); tests redirect it with
// QStandardPaths::setTestModeEnabled.
#pragma once

#include <QString>
#include <QVariant>

namespace korvella {

inline constexpr auto kPlotGeometryKey = "plot/geometry";
inline constexpr auto kPlotQuantityKey = "plot/quantity";
inline constexpr auto kPlotAxisKey = "plot/xAxis";
inline constexpr auto kSaveFolderKey = "save/folder";
// The flight files opened or saved last, newest first.
inline constexpr auto kRecentFlightsKey = "flights/recent";

QVariant LoadSetting(const char* key, const QVariant& fallback = {});
void StoreSetting(const char* key, const QVariant& value);

// The folder the last save of either window went to, or the home folder before any.
QString LastSaveFolder();
// Remembers the folder of a file just saved.
void RememberSaveFolder(const QString& savedFile);

}  // namespace korvella
