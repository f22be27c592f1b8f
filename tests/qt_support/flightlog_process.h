// flightlog run as a whole process by the Qt suites that compare a window's output with its:
// the program the FLIGHTLOG environment variable names, in the C locale, failing the suite at
// once with its standard error when it fails.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtGlobal>

namespace korvella::support {

// Its standard output for `arguments` with `input` on its standard input.
inline QByteArray RunFlightlog(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("FLIGHTLOG"), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qFatal("flightlog %s failed: %s", qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
    }
    return process.readAllStandardOutput();
}

}  // namespace korvella::support
