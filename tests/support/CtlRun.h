// Runs the command-line tool as a user would and collects what it printed.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

struct TCtlRun {
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString out;
    QString err;
};

// Waits with the event loop running, up to a minute.
inline TCtlRun RunPeltactl(const QString &program, const QStringList &arguments,
                           const QProcessEnvironment &environment)
{
    QProcess ctl;
    ctl.setProcessEnvironment(environment);
    ctl.start(program, arguments);
    TCtlRun run;
    if (!QTest::qWaitFor([&] { return ctl.state() == QProcess::NotRunning; }, 60000))
        return run;
    run.exitCode = ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1;
    run.out = QString::fromUtf8(ctl.readAllStandardOutput());
    run.err = QString::fromUtf8(ctl.readAllStandardError());
    return run;
}
