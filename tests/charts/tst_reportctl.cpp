// peltactl report: the report of one measurement of a file, as the window
// prints it after showing it, written as PDF or HTML without any display.
#include "MeasurementFixture.h"
#include "MeasurementGenerator.h"
#include "PdfTools.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CtlRun.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Runs the tool as a user would from a console without a display: neither
// a platform nor a display is handed down.
TCtlRun RunCtl(const QStringList &arguments, const QString &fontConfig = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (!fontConfig.isEmpty())
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
    return RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, environment);
}

// A font configuration of the system's own, in which Arial is `family`.
bool WriteFontConfig(const QString &path, const QString &family)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              "  <include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
                              "  <match target=\"pattern\">\n"
                              "    <test qual=\"any\" name=\"family\"><string>Arial</string></test>\n"
                              "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>%1</string></edit>\n"
                              "  </match>\n</fontconfig>\n")
                   .arg(family)
                   .toUtf8());
    return true;
}

// The tool's own message; Qt may say something about the environment first.
QString LastLine(const QString &text)
{
    return text.trimmed().split(u'\n').last();
}

} // namespace

class TestReportCtl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pdf_data();
    void pdf();
    void html();
    void fortyRowsInEveryFont_data();
    void fortyRowsInEveryFont();
    void refusals_data();
    void refusals();
    void fullDisk_data();
    void fullDisk();
    void specialTargets_data();
    void specialTargets();

private:
    QTemporaryDir FDir;
    QString FFile;
};

void TestReportCtl::initTestCase()
{
    if (!HavePdfTools())
        QSKIP("pdftotext, pdfinfo and pdfimages (poppler-utils) are needed");
    QList<TMeasurement> measurements = GenerateMeasurements(2, 5);
    SetText(measurements[1].remarks.remark2, "[dry] <sand>");
    measurements[1].settings.RamSettings.SetupSettings.measure_time = 300;
    FFile = FDir.filePath(QStringLiteral("two.pelta"));
    QFile file(FFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const TMeasurement &m : measurements)
        file.write(reinterpret_cast<const char *>(&m), sizeof m);
}

void TestReportCtl::pdf_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("logarithmic");
    QTest::newRow("linear") << QStringList() << false;
    QTest::newRow("logarithmic") << QStringList{"--log"} << true;
}

void TestReportCtl::pdf()
{
    QFETCH(QStringList, options);
    QFETCH(bool, logarithmic);
    const QString out = FDir.filePath(QStringLiteral("two-2.pdf"));
    const TCtlRun run = RunCtl(QStringList{"report", FFile, "2", out} + options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(PdfInfo(out, QStringLiteral("Pages")), QStringLiteral("4"));
    QCOMPARE(PdfInfo(out, QStringLiteral("Author")), QStringLiteral("Pelta"));

    QStringList lines;
    for (const QString &line : PdfPageText(out, 1).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    QCOMPARE(lines.size(), 40);
    QVERIFY(lines.first().startsWith(QStringLiteral("Project")));
    QVERIFY(lines.contains(QStringLiteral("Remark 2 [dry] <sand>")));
    QVERIFY(lines.contains(QStringLiteral("Heating interval in [s] 300")));

    const QStringList signal = PdfPageText(out, 3).simplified().split(u' ');
    QCOMPARE(signal.contains(QStringLiteral("2.72")), logarithmic);
    QCOMPARE(signal.contains(QStringLiteral("0")), !logarithmic); // time 0 only on the linear axis
}

void TestReportCtl::html()
{
    const QString out = FDir.filePath(QStringLiteral("one.html"));
    const TCtlRun run = RunCtl({"report", FFile, "1", out});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFile::exists(out));
    for (const char *picture : {"one.LeaderPicture.png", "one.SignalPicture.png", "one.HeaterCurrentPicture.png"})
        QVERIFY2(QFile::exists(FDir.filePath(QLatin1String(picture))), picture);
}

void TestReportCtl::fortyRowsInEveryFont_data()
{
    QTest::addColumn<QString>("family");   // what Arial becomes
    QTest::addColumn<QString>("embedded"); // the font the PDF then carries
    // DejaVu Sans has a line as tall as Arial's; Nimbus Sans (fonts-urw-base35,
    // which comes with ghostscript) a fifth taller.
    QTest::newRow("DejaVu Sans") << "DejaVu Sans" << "DejaVuSans";
    QTest::newRow("Nimbus Sans") << "Nimbus Sans" << "NimbusSans-Regular";
}

// The summary page keeps all forty rows whatever font the system gives
// for Arial, the last one included.
void TestReportCtl::fortyRowsInEveryFont()
{
    QFETCH(QString, family);
    QFETCH(QString, embedded);
    const QString config = FDir.filePath(family + ".conf");
    QVERIFY(WriteFontConfig(config, family));
    const QString out = FDir.filePath(family + ".pdf");
    const TCtlRun run = RunCtl({"report", FFile, "1", out}, config);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QString fonts = RunTool(QStringLiteral("pdffonts"), {out});
    QVERIFY2(fonts.contains(u'\n' + embedded + u' '),
             qPrintable(family + " is not installed (scripts/packages.txt lists its package):\n" + fonts));
    QStringList lines;
    for (const QString &line : PdfPageText(out, 1).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    QCOMPARE(lines.size(), 40);
    QVERIFY(lines.first().startsWith(QStringLiteral("Project")));
    QVERIFY2(lines.last().startsWith(QStringLiteral("Time of last Pelta calibration ")), qPrintable(lines.last()));
}

void TestReportCtl::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{"report", "two.pelta", "1"} << 2 << "report needs";
    QTest::newRow("unknown format") << QStringList{"report", "two.pelta", "1", "out.txt"} << 2 << ".pdf or .html";
    QTest::newRow("not a number") << QStringList{"report", "two.pelta", "x", "out.pdf"} << 2 << "N is";
    QTest::newRow("extra argument") << QStringList{"report", "two.pelta", "1", "out.pdf", "more"} << 2
                                    << "unexpected argument";
    QTest::newRow("beyond the file") << QStringList{"report", "two.pelta", "3", "out.pdf"} << 1
                                     << "holds 2 measurement(s)";
    QTest::newRow("no such file") << QStringList{"report", "none.pelta", "1", "out.pdf"} << 1 << "";
}

void TestReportCtl::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    for (QString &argument : arguments)
        if (argument.contains(u'.'))
            argument = FDir.filePath(argument);
    const TCtlRun run = RunCtl(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(FDir.filePath(QStringLiteral("out.pdf"))));
}

void TestReportCtl::fullDisk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("room");
    // The PDF is some 40 kB, the pictures 40 to 90 kB each: the HTML rows
    // fail at the first picture, and after the first fitted.
    QTest::newRow("PDF, full at once") << "r.pdf" << 0LL;
    QTest::newRow("PDF, full late") << "r.pdf" << 32768LL;
    QTest::newRow("HTML, full at once") << "r.html" << 0LL;
    QTest::newRow("HTML, full after a picture") << "r.html" << 65536LL;
}

// The files of the last report stay as they were; nothing new is left.
void TestReportCtl::fullDisk()
{
    QFETCH(QString, name);
    QFETCH(qint64, room);
    TSmallDisk disk(room, 8192);
    QVERIFY(disk.IsValid());
    const QString target = disk.FilePath(name);
    QStringList old = {name};
    if (name.endsWith(".html"))
        old << "r.LeaderPicture.png";
    for (const QString &file : old) {
        QFile f(disk.FilePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.toUtf8());
    }

    TCtlRun run;
    {
        const auto full = disk.Fill();
        run = RunCtl({"report", FFile, "1", target});
    }
    QCOMPARE(run.exitCode, 1);
    const QString message = LastLine(run.err);
    QVERIFY2(message.startsWith("Cannot write " + disk.Path() + "/r."), qPrintable(run.err));
    QVERIFY2(message.endsWith(": " + disk.FullReason()), qPrintable(run.err));
    QStringList files = disk.Files();
    files.sort();
    old.sort();
    QCOMPARE(files, old);
    for (const QString &file : old) {
        QFile f(disk.FilePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file.toUtf8());
    }
}

void TestReportCtl::specialTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("special");    // the entry that is not a regular file
    QTest::addColumn<QString>("kind");
    QTest::newRow("PDF is a FIFO") << "r.pdf" << "r.pdf" << "fifo";
    QTest::newRow("PDF is a device") << "r.pdf" << "r.pdf" << "device";
    QTest::newRow("HTML is a folder") << "r.html" << "r.html" << "folder";
    QTest::newRow("an HTML picture is a FIFO") << "r.html" << "r.SignalPicture.png" << "fifo";
}

// Refused whole: the special entry stays what it was, and not even the
// HTML page's other pictures are written.
void TestReportCtl::specialTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, special);
    QFETCH(QString, kind);
    QTemporaryDir here;
    const QByteArray node = QFile::encodeName(here.filePath(special));
    if (kind == "device") {
        // A full device of our own (the kernel's /dev/full), so that nothing in /dev is at risk.
        if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            QSKIP("making a device node needs root");
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(node.constData(), 0600), 0);
    } else {
        QVERIFY(QDir(here.path()).mkdir(special));
    }
    const TCtlRun run = RunCtl({"report", FFile, "1", here.filePath(target)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(LastLine(run.err).startsWith("Cannot write " + here.filePath(special) + ": it is a "), qPrintable(run.err));
    QVERIFY(!QFileInfo(here.filePath(special)).isFile());
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{special});
}

QTEST_GUILESS_MAIN(TestReportCtl)
#include "tst_reportctl.moc"
