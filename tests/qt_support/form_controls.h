// What the Qt tests of the window and its companions share beyond form_fixture.h (the window's
// controls by name, field and command, which the benchmarks share too): the window made, shown
// and waited for; clicks; and flightlog's output and a file's bytes to compare saves with. A
// flightlog that fails stops the test program, since every check after it would only report the
// broken fixture again.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>
#include <utility>

#include "form1.h"
#include "form_fixture.h"

namespace korvella::support {

inline void ClickButton(const QObject& parent, const QString& name) {
    QTest::mouseClick(ControlNamed<QPushButton>(parent, name), Qt::LeftButton);
}

// A click on the button of a command, as the user gives it.
inline void Click(const QObject& form, Command command) {
    QTest::mouseClick(ButtonOf(form, command), Qt::LeftButton);
}

// The window a test function works on, and its controls at hand by name, field and command. A
// suite's test class takes it as a base beside QObject and makes `form` in init().
class WindowUnderTest {
  protected:
    template <typename T = QWidget>
    T* Control(const QString& name) const {
        return ControlNamed<T>(*form, name);
    }
    QPlainTextEdit* Log() const { return LogOf(*form); }
    QLineEdit* Edit(Field field) const { return LineFieldOf(*form, field); }
    QPushButton* Button(Command command) const { return ButtonOf(*form, command); }
    void Click(Command command) const { support::Click(*form, command); }

    std::unique_ptr<Form1> form;
};

enum class Wait { kExposed, kActive };

// A window in the given number format ('.' and no grouping unless told), shown and exposed, and
// active when asked; nullptr when the platform never got it there.
inline std::unique_ptr<Form1> ShownForm(Wait wait = Wait::kExposed, NumberFormat format = {}) {
    auto form = std::make_unique<Form1>(std::move(format));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
    if (wait == Wait::kActive) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
    }
    return form;
}

// What flightlog prints for `seconds` seconds of the flight with these launch texts, as text or
// CSV. The program comes in FLIGHTLOG; it runs in the C locale, as the saves compare with.
inline QByteArray FlightlogOutput(bool csv, int seconds, const QStringList& inputs) {
    const QString program = qEnvironmentVariable("FLIGHTLOG");
    if (program.isEmpty()) qFatal("FLIGHTLOG does not name the flightlog program");
    QStringList arguments;
    if (csv) arguments << QStringLiteral("--csv");
    arguments << QString::number(seconds) << inputs;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qFatal("flightlog failed: %s", process.readAllStandardError().constData());
    }
    return process.readAllStandardOutput();
}

// A file's bytes; empty when it cannot be read.
inline QByteArray FileContents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace korvella::support
