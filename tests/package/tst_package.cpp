// The Debian packages as a user installs them: what they hold, what they
// depend on, lintian and desktop-file-validate on them, and the installed
// programs finding their files. Skipped where the Debian tools are missing.
#include "PeltaVersion.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Result of one child process. exitCode stays -1 when the process ran out of time or did not exit
// normally, so any comparison with 0 fails in both cases.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program and waits up to timeoutMs, four minutes by default. An empty environment
// leaves the child with the test's own environment, so callers that change a variable pass a full
// copy of the system environment. Output is read only after the process has ended and is decoded
// as UTF-8.
Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {},
        int timeoutMs = 240000)
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // Also taken when the program could not be started, because waitForFinished then returns false
    // at once. The kill and second wait leave no child running, and only err is set.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("%1 did not finish").arg(program);
        return result;
    }
    // A crash gives -1, never the exit code a crashed process leaves behind.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Returns the only file that matches package_*.deb, or an empty string when none or several match.
// The underscore right after the name keeps "pelta_*.deb" from matching a pelta-simulators_ file.
QString debOf(const QDir &folder, const QString &package)
{
    const QStringList found = folder.entryList({package + QStringLiteral("_*.deb")}, QDir::Files);
    return found.size() == 1 ? folder.filePath(found.first()) : QString();
}

} // namespace

// initTestCase builds both packages once into FOutput, and every later test reads FMain and
// FSimulators; QTest runs the slots in their declared order.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void contents_data();
    void contents();
    void control();
    void lintianFindsNoErrors();
    void desktopEntriesAreValid();
    void installedProgramsFindTheirFiles();
    void informationSwitchesWithoutDisplay();

private:
    // Holds the cpack output for the whole run and is removed when the test object goes.
    QTemporaryDir FOutput;
    QString FMain;
    QString FSimulators;
};

// A skip here skips every test of the class. cpack builds DEB packages from the build tree's
// CPackConfig.cmake into FOutput, and on failure its output becomes the message. Each package must
// then be found exactly once.
void TestPackage::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
        QSKIP("dpkg-deb is not installed: no Debian packages to check");
    QVERIFY(FOutput.isValid());
    const Run cpack = run(QStringLiteral("cpack"), {"-G", "DEB", "-B", FOutput.path(), "--config",
                                                     QStringLiteral(PELTA_BUILD_DIR "/CPackConfig.cmake")});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out + cpack.err));
    const QDir output(FOutput.path());
    FMain = debOf(output, QStringLiteral("pelta"));
    FSimulators = debOf(output, QStringLiteral("pelta-simulators"));
    QVERIFY2(!FMain.isEmpty() && !FSimulators.isEmpty(), qPrintable(output.entryList().join(' ')));
}

// Each row names a package, the paths that must appear whole and the fragments that must appear
// nowhere. The main package's absent list holds both "pelta-sim" and "pelta-meter-sim" because the
// second does not contain the first.
void TestPackage::contents_data()
{
    QTest::addColumn<bool>("simulators");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("pelta") << false
                           << QStringList{"./usr/bin/pelta",
                                          "./usr/bin/peltactl",
                                          "./usr/share/applications/pelta.desktop",
                                          "./usr/share/applications/pelta-service.desktop",
                                          "./usr/share/icons/hicolor/scalable/apps/pelta.svg",
                                          "./usr/share/icons/hicolor/48x48/apps/pelta.png",
                                          "./usr/share/mime/packages/pelta.xml",
                                          "./usr/lib/udev/rules.d/70-pelta.rules",
                                          "./usr/share/man/man1/pelta.1.gz",
                                          "./usr/share/man/man1/peltactl.1.gz",
                                          "./usr/share/doc/pelta/copyright",
                                          "./usr/share/doc/pelta/examples/Agilent.ini",
                                          "./usr/share/pelta/PeltaCalibrationCertificateTemplate.xltx"}
                           << QStringList{"pelta-sim", "pelta-meter-sim", "bench_", "tst_"};
    // The trailing blank in "./usr/bin/pelta " matches only the program named exactly pelta, since
    // contents() ends each path with a blank; without it, pelta-sim would match too.
    QTest::newRow("pelta-simulators") << true
                                      << QStringList{"./usr/bin/pelta-sim", "./usr/bin/pelta-meter-sim",
                                                     "./usr/share/man/man1/pelta-sim.1.gz",
                                                     "./usr/share/man/man1/pelta-meter-sim.1.gz"}
                                      << QStringList{"./usr/bin/pelta ", "./usr/bin/peltactl", "bench_"};
}

// dpkg-deb -c prints a listing whose last field is the path. Present paths are matched with their
// end blank, and absent fragments are matched anywhere in any path.
void TestPackage::contents()
{
    QFETCH(bool, simulators);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const Run listing = run(QStringLiteral("dpkg-deb"), {"-c", simulators ? FSimulators : FMain});
    QCOMPARE(listing.exitCode, 0);
    // One path per line, at the end of the line; a blank marks its end.
    QStringList paths;
    for (const QString &line : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        paths << line.section(QLatin1Char(' '), -1) + QLatin1Char(' ');
    const QString all = paths.join(QString());
    for (const QString &path : present)
        QVERIFY2(all.contains(path + QLatin1Char(' ')), qPrintable(path + " missing"));
    for (const QString &fragment : absent)
        QVERIFY2(!all.contains(fragment), qPrintable(fragment + " should not be there"));
    // A meter list in a folder that the program searches would list meters that do not exist.
    QVERIFY(!all.contains(QStringLiteral("/etc/")));
}

// dpkg-deb -f prints the named control fields of the main package as "Field: value" lines; only
// the main package is checked here.
void TestPackage::control()
{
    const Run fields = run(QStringLiteral("dpkg-deb"), {"-f", FMain, "Package", "Version", "Depends"});
    QCOMPARE(fields.exitCode, 0);
    // A contains check, so a suffix after the version in the field still passes.
    QVERIFY2(fields.out.contains(QStringLiteral("Version: ") + QLatin1String(PeltaFileVersion)), qPrintable(fields.out));
    // Dependencies computed from the binaries: Qt's widgets, libudev, the workbook writers.
    for (const char *library : {"libqt6widgets6", "libqt6charts6", "libudev1", "libgsf", "libzip"})
        QVERIFY2(fields.out.contains(QLatin1String(library)), qPrintable(fields.out));
}

// Only lines that begin with "E: " fail the test; warnings and other tags pass, and lintian's exit
// code is not looked at.
void TestPackage::lintianFindsNoErrors()
{
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is not installed");
    for (const QString &deb : {FMain, FSimulators}) {
        const Run lintian = run(QStringLiteral("lintian"), {"--no-tag-display-limit", deb});
        const QStringList errors = lintian.out.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^E: ")));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }
}

// Checks the entries in the source tree's packaging folder rather than the copies inside the
// package. Any text on standard output fails the test, even with exit code 0.
void TestPackage::desktopEntriesAreValid()
{
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        QSKIP("desktop-file-validate is not installed");
    for (const char *entry : {"pelta.desktop", "pelta-service.desktop"}) {
        const Run validate = run(QStringLiteral("desktop-file-validate"),
                                 {QStringLiteral(PELTA_SOURCE_DIR "/packaging/") + QLatin1String(entry)});
        QVERIFY2(validate.exitCode == 0 && validate.out.trimmed().isEmpty(), qPrintable(validate.out + validate.err));
    }
}

void TestPackage::installedProgramsFindTheirFiles()
{
    // Installed below a DESTDIR, as a package installs: the programs find
    // their data folder beside their own, not in the build tree.
    QTemporaryDir destination;
    // cmake reads DESTDIR at install time, so with the prefix /usr the files land in
    // destination/usr.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), destination.path());
    const Run install = run(QStringLiteral("cmake"), {"--install", PELTA_BUILD_DIR, "--prefix", "/usr"}, environment);
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));

    QTemporaryDir home;
    QProcessEnvironment isolated = QProcessEnvironment::systemEnvironment();
    // Points the program's own data and documents folders into a fresh temporary folder, so the
    // user's files neither help nor disturb.
    isolated.insert(QStringLiteral("PELTA_DATA_HOME"), home.filePath(QStringLiteral("config")));
    isolated.insert(QStringLiteral("PELTA_DOCUMENTS_HOME"), home.filePath(QStringLiteral("documents")));
    const QString usr = destination.path() + QStringLiteral("/usr");
    const Run paths = run(usr + QStringLiteral("/bin/peltactl"), {"paths"}, isolated);
    QCOMPARE(paths.exitCode, 0);
    // With a destination of /tmp/x, the expected line is "data\t/tmp/x/usr/share/pelta\n", the
    // installed data folder and not the build tree.
    QVERIFY2(paths.out.contains(QStringLiteral("data\t") + usr + QStringLiteral("/share/pelta\n")), qPrintable(paths.out));
    QVERIFY(QFileInfo::exists(usr + QStringLiteral("/share/man/man1/peltactl.1.gz")));

    // The certificate needs the shipped template: made from a record, it is found.
    const QString record = home.filePath(QStringLiteral("record.json"));
    QFile recordFile(record);
    QVERIFY(recordFile.open(QIODevice::WriteOnly));
    recordFile.write(R"({"serial_number": "4711", "technician": "T", "date": "2026-12-13",
        "new_from_factory": true, "reference_meter": {"serial_number": "MY1", "calibration_document": "C1"},
        "as_received": null, "after_adjustment": {"PeltaRLow": 882.2, "AgilentRLow": 882.1,
        "PeltaRHigh": 1100.5, "AgilentRHigh": 1100.4, "PeltaILow": 10.5, "AgilentILow": 10.5,
        "PeltaIHigh": 150.1, "AgilentIHigh": 150.0, "PeltaULow": 0.1, "AgilentULow": 0.1,
        "PeltaUHigh": 6.01, "AgilentUHigh": 6.0, "AgilentFHigh": 1.0001}})");
    recordFile.close();
    const QString certificate = home.filePath(QStringLiteral("certificate.xlsx"));
    // The certificate command needs the template from the data folder found above; a file of
    // nonzero size shows it was written.
    const Run made = run(usr + QStringLiteral("/bin/peltactl"), {"certificate", record, "--out", certificate}, isolated);
    QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));
    QVERIFY(QFileInfo(certificate).size() > 0);
    QVERIFY(QFileInfo::exists(usr + QStringLiteral("/share/doc/pelta/examples/Pelta.ini")));
}

// Runs the programs from the build tree. Removing the three variables leaves no display for a
// program to connect to.
void TestPackage::informationSwitchesWithoutDisplay()
{
    // The manual pages are made from these, at build time and without a display.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString bin = QStringLiteral(PELTA_BUILD_DIR "/bin/");
    for (const char *program : {"pelta", "peltactl", "pelta-sim", "pelta-meter-sim"}) {
        const Run version = run(bin + QLatin1String(program), {"--version"}, noDisplay);
        QCOMPARE(version.exitCode, 0);
        // For peltactl this expects "peltactl ", a blank and then PeltaFileVersion, once the
        // trailing newline is trimmed.
        QCOMPARE(version.out.trimmed(), QLatin1String(program) + QLatin1Char(' ') + QLatin1String(PeltaFileVersion));
        const Run help = run(bin + QLatin1String(program), {"--help"}, noDisplay);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.contains(QStringLiteral("Usage: ")), qPrintable(help.out));
    }
}

// Runs with a QCoreApplication only, so no display is needed for the tests themselves.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
