#pragma once

#include <QCoreApplication>
#include <QThread>

// True on the thread that runs the application's event loop.
inline bool IsMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
