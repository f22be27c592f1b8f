// The window's controls by their classic names, for every Qt test of the window and its
// companions: a control that is not there stops the test program, since every check after it
// would only report the broken fixture again.
#pragma once

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTest>

namespace korvella::support {

template <typename T = QWidget>
T* ControlNamed(const QObject& parent, const QString& name) {
    T* control = parent.findChild<T*>(name);
    if (control == nullptr) qFatal("no control %s", qPrintable(name));
    return control;
}

inline void ClickButton(const QObject& parent, const QString& name) {
    QTest::mouseClick(ControlNamed<QPushButton>(parent, name), Qt::LeftButton);
}

}  // namespace korvella::support
