#include "app_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace korvella {

namespace {

// Named here rather than taken from the application's names: the program, its tests and its
// benchmarks then share one place, which the tests move aside as a whole.
const QString kOrganisation = QStringLiteral("korvella");
const QString kApplication = QStringLiteral("korvella");

}  // namespace

QVariant LoadSetting(const char* key, const QVariant& fallback) {
    const QSettings settings(kOrganisation, kApplication);
    return settings.value(QLatin1String(key), fallback);
}

void StoreSetting(const char* key, const QVariant& value) {
    QSettings settings(kOrganisation, kApplication);
    settings.setValue(QLatin1String(key), value);
}

QString LastSaveFolder() {
    const QString folder = LoadSetting(kSaveFolderKey).toString();
    // A folder removed since is no place to open a dialog in.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberSaveFolder(const QString& savedFile) {
    StoreSetting(kSaveFolderKey, QFileInfo(savedFile).absolutePath());
}

}  // namespace korvella
