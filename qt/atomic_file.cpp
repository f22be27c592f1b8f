#include "atomic_file.h"

#include <unistd.h>

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <cerrno>

namespace korvella {

namespace {

// Qt's own text for a failure of its own (a folder's name, no permission, a failed rename).
// Some failures reach QFileDevice with no text, or with "Unknown error"; the kind of failure then
// still says something true.
QString Reason(const QFileDevice& file) {
    const QString text = file.errorString();
    if (!text.isEmpty() && text != QLatin1String("Unknown error")) return text;
    switch (file.error()) {
        case QFileDevice::OpenError:
        case QFileDevice::PermissionsError:
            return QStringLiteral("the file could not be created there");
        case QFileDevice::RenameError:
            return QStringLiteral("the finished file could not replace the earlier one");
        default:
            return QStringLiteral("the file could not be written");
    }
}

}  // namespace

std::optional<QString> WriteAtomically(const QString& path, std::string_view bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // QSaveFile refuses an existing file it may not write with a text of its own ("Existing
        // file ... is not writable"), even where the file's permissions are fine and the file
        // system is read-only; the system's reason says which.
        const QByteArray native = QFile::encodeName(path);
        if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0) {
            return qt_error_string(errno);
        }
        return Reason(file);
    }
    // The bytes go to the temporary file's descriptor directly: QFileDevice's buffered writes
    // lose the system's reason (a full disk reads as "Unknown error" or as nothing), and Qt
    // 6.4's commit() renames over the target and returns true even when its own final flush
    // failed. Written, flushed to the disk and checked here, nothing is left for that flush.
    const int fd = file.handle();
    const auto fail = [&file](int error) {
        file.cancelWriting();
        return qt_error_string(error);
    };
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = Reason(file);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit() || file.error() != QFileDevice::NoError) return Reason(file);
    return std::nullopt;
}

}  // namespace korvella
