// peltactl flash against the simulator's loader, run as a user runs it: from
// a script with --yes, and on a terminal (a pseudo-terminal as its standard
// input and error) answering the question.
#include "CtlRun.h"
#include "SRecordFile.h"
#include "SimProcess.h"

#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

QProcessEnvironment shortTicks()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELTA_FLASH_TICK_MS"), QStringLiteral("3"));
    return environment;
}

const QString Untouched = QStringLiteral("ok loader off, 0 chunks, 0 bytes, 0 stray");

// Runs peltactl with a pseudo-terminal as standard input and error, answers
// its question once it is asked, and returns what the terminal showed.
struct TTerminalRun {
    int exitCode = -1;
    QString screen;
};

TTerminalRun RunOnTerminal(const QStringList &arguments, const QByteArray &answer)
{
    TTerminalRun run;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return run;
    // The master end is made non-blocking so that the read loop in readScreen stops once the
    // terminal is drained instead of blocking the event loop.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    QProcess ctl;
    ctl.setProcessEnvironment(shortTicks());
    // This runs in the child before peltactl starts and puts the slave end on its standard input
    // and error. Standard output stays QProcess's own channel, so the screen shows only what
    // peltactl writes to standard error.
    ctl.setChildProcessModifier([slave] {
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDERR_FILENO);
    });
    QByteArray screen;
    bool answered = false;
    // readScreen drains everything waiting on the master. The first time the gathered screen holds
    // "[y/N] ", it writes the answer, which peltactl reads as typed input. The prompt is searched
    // in the whole screen, so a prompt split across two reads still matches. The answered flag
    // stops a second answer, since readScreen runs on every notification and once more after exit.
    const auto readScreen = [&] {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            screen.append(buffer, n);
        if (!answered && screen.contains("[y/N] ")) {
            answered = true;
            [[maybe_unused]] auto written = ::write(master, answer.constData(), size_t(answer.size()));
        }
    };
    // The screen is read as it comes: a full terminal would stop the tool.
    QSocketNotifier notifier(master, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, readScreen);
    ctl.start(QStringLiteral(PELTACTL_PATH), arguments);
    ::close(slave);
    // qWaitFor keeps the event loop running, so the notifier goes on draining the screen while
    // peltactl runs. On timeout, or on a crash, exitCode keeps its -1.
    if (QTest::qWaitFor([&] { return ctl.state() == QProcess::NotRunning; }, 60000))
        run.exitCode = ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1;
    // One more read catches output written just before exit that the notifier has not yet
    // delivered.
    readScreen();
    ::close(master);
    run.screen = QString::fromUtf8(screen);
    return run;
}

} // namespace

class TestFlashCtl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void flashWithYes();
    void refusals_data();
    void refusals();
    void onATerminal_data();
    void onATerminal();

private:
    // FDir, FImage and FArea are made once in initTestCase and shared by every test function.
    // refusals changes only copies of the image.
    QTemporaryDir FDir;
    QString FImage;
    // The bytes the image was written from; flashWithYes compares what the loader received against
    // them.
    QByteArray FArea;
};

void TestFlashCtl::initTestCase()
{
    FArea = RandomProgramArea(5);
    FImage = FDir.filePath(QStringLiteral("firmware.hex"));
    QVERIFY(WriteImageFile(FImage, FArea));
}

void TestFlashCtl::flashWithYes()
{
    SimProcess sim;
    const QString received = FDir.filePath(QStringLiteral("received.bin"));
    // The loader writes the bytes it receives to received.bin, which is compared with FArea below.
    QVERIFY(sim.start({"--loader-image", received, "--loader-erase-ms", "20", "--loader-ack-ms", "0"}));
    const TCtlRun run =
        RunPeltactl(QStringLiteral(PELTACTL_PATH), {"--port", sim.devicePath(), "flash", FImage, "--yes"}, shortTicks());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("New firmware transferred.\n"));
    QStringList progress{"Erasing firmware...", "Flashing firmware..."};
    // Each tenth of the 828 chunks prints one line, with the chunk count rounded up. For example,
    // tenth 1 gives (828 + 9) / 10 = 83 and tenth 5 gives (4140 + 9) / 10 = 414. Run without a
    // terminal, the tool prints plain lines instead of a bar.
    for (int tenth = 1; tenth <= 10; ++tenth)
        progress << QStringLiteral("%1 %, %2 of 828 chunks").arg(tenth * 10).arg(tenth == 10 ? 828 : (828 * tenth + 9) / 10);
    QCOMPARE(run.err.split('\n', Qt::SkipEmptyParts), progress);
    // The tool quits right after the last chunk; the chunk still arrives.
    QVERIFY(sim.waitForOtherLine(QStringLiteral("loader done")));
    QFile file(received);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == FArea);
}

void TestFlashCtl::refusals_data()
{
    QTest::addColumn<QStringList>("loader");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("loaderState");
    // Every row except the silent target expects Untouched, which shows that nothing reached the
    // loader.
    QTest::newRow("no terminal and no --yes") << QStringList() << "image" << false << 2 << "give --yes" << Untouched;
    QTest::newRow("not a valid image") << QStringList() << "invalid" << true << 1
                                       << "Not a valid firmware image.\nline 1658: the record is cut short by the end of the file" << Untouched;
    QTest::newRow("missing file") << QStringList() << "missing" << true << 1 << "Cannot read the firmware image"
                                  << Untouched;
    // Here the loader state changes to silent, yet zero chunks arrive.
    QTest::newRow("target does not respond") << QStringList{"--loader-silent"} << "image" << true << 1
                                             << "Target did not respond.\n"
                                             << "ok loader silent, 0 chunks, 0 bytes, 0 stray";
}

void TestFlashCtl::refusals()
{
    QFETCH(QStringList, loader);
    QFETCH(QString, file);
    QFETCH(bool, yes);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QString, loaderState);
    QString path = FImage;
    if (file == QLatin1String("invalid")) {
        path = FDir.filePath(QStringLiteral("invalid.hex"));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        // Cutting 20 bytes off the end leaves the last record cut short.
        QFile::remove(path);
        QVERIFY(QFile::copy(FImage, path));
        QVERIFY(QFile(path).resize(QFile(path).size() - 20));
    } else if (file == QLatin1String("missing")) {
        // This path inside the temporary folder is never created.
        path = FDir.filePath(QStringLiteral("missing.hex"));
    }
    SimProcess sim;
    QVERIFY(sim.start(loader));
    QStringList arguments{"--port", sim.devicePath(), "flash", path};
    if (yes)
        arguments << "--yes";
    const TCtlRun run = RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, shortTicks());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY(!run.out.contains(QLatin1String("New firmware transferred.")));
    // The simulator's loader state shows what reached the target, whatever peltactl printed.
    QCOMPARE(sim.control("loader"), loaderState);
}

void TestFlashCtl::onATerminal_data()
{
    QTest::addColumn<QStringList>("loader");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("loaderState");
    // An empty answer (Enter alone) counts as no, as the default in "[y/N]" shows, and both rows
    // exit with 1.
    QTest::newRow("answered n") << QStringList() << QByteArray("n\n") << 1 << QStringList{"Nothing sent."} << Untouched;
    QTest::newRow("answered with Enter") << QStringList() << QByteArray("\n") << 1 << QStringList{"Nothing sent."}
                                         << Untouched;
    // A bar redrawn in place, then the loader stops answering.
    QTest::newRow("answered y")
        << QStringList{"--loader-erase-ms", "0", "--loader-ack-ms", "0", "--loader-stop-after", "100"} << QByteArray("y\n")
        << 1 << QStringList{"\r[####", "]  12 %  100 of 828 chunks", "Target did not respond."}
        << "ok loader silent, 100 chunks, 6400 bytes, 0 stray";
}

void TestFlashCtl::onATerminal()
{
    QFETCH(QStringList, loader);
    QFETCH(QByteArray, answer);
    QFETCH(int, exitCode);
    QFETCH(QStringList, shown);
    QFETCH(QString, loaderState);
    SimProcess sim;
    QVERIFY(sim.start(loader));
    // Without --yes, peltactl asks its question on the terminal.
    const TTerminalRun run = RunOnTerminal({"--port", sim.devicePath(), "flash", FImage}, answer);
    QCOMPARE(run.exitCode, exitCode);
    // The question with its lines, as the window asks it (the terminal ends
    // each line with CR LF).
    QVERIFY2(run.screen.contains("The firmware from\r\n" + FImage + "\r\nwill now be transferred to the target. [y/N] "),
             qPrintable(run.screen));
    for (const QString &text : shown)
        QVERIFY2(run.screen.contains(text), qPrintable(run.screen));
    QCOMPARE(sim.control("loader"), loaderState);
}

QTEST_GUILESS_MAIN(TestFlashCtl)
#include "tst_flashctl.moc"
