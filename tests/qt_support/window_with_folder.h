// The window with a folder of its own, for the suites that save and open files: each test
// function gets a new temporary folder and a shown window, and ends with every dialog it left
// open closed and both gone. A suite's test class takes it as a base beside QObject, calls
// KeepSettingsApart() in initTestCase(), QVERIFY(Open()) in init() and Close() in cleanup().
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QFuture>
#include <QLineEdit>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"

namespace korvella::support {

// Writes `bytes` as the whole of the file at `path`; false when that failed.
inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The application's modal dialog of type T once it has opened; nullptr until then.
template <typename T>
T* ActiveModal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Types `path` into the file dialog's name field and confirms it, as a user does.
inline void Choose(QFileDialog& dialog, const QString& path) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

class WindowWithFolder : public WindowUnderTest {
  protected:
    // The settings a save or an open remembers go to Qt's test folder, not the user's.
    static void KeepSettingsApart() { QStandardPaths::setTestModeEnabled(true); }

    // A new empty folder and the window shown; false when either could not be made.
    bool Open() {
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid()) return false;
        form = ShownForm();
        return form != nullptr;
    }
    void Close() {
        CloseModals();
        form.reset();
        folder.reset();
    }

    QString PathOf(const QString& name) const { return folder->filePath(name); }

    // Saves the log to `path` as the save dialog does and waits for the write, which runs on a
    // pool thread; whether it was saved.
    bool Save(const QString& path) {
        QFuture<std::optional<QString>> saving = SaveLogTo(*form, path);
        saving.waitForFinished();
        return !saving.result().has_value();
    }

    std::unique_ptr<QTemporaryDir> folder;
};

}  // namespace korvella::support
