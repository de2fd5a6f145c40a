// peltactl export, run as the user runs it.
#include "WorkbookFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "CtlRun.h"

namespace {

TCtlRun RunCtl(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, environment);
}

} // namespace

class TestExportCtl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportsTheWholeFile_data();
    void exportsTheWholeFile();
    void refuses_data();
    void refuses();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestExportCtl::initTestCase()
{
    QVERIFY(dir.isValid());
    QFile file(path("m.pelta"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const TMeasurement &m : FixtureList())
        file.write(reinterpret_cast<const char *>(&m), sizeof m);
    QFile broken(path("broken.pelta"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4577, 'x'));
}

void TestExportCtl::exportsTheWholeFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::newRow(".ods") << "out.ods" << "ods";
    QTest::newRow(".xlsx") << "out.xlsx" << "xlsx";
    QTest::newRow(".XLSX gets .xls") << "out.XLSX" << "xls";
}

void TestExportCtl::exportsTheWholeFile()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    const TCtlRun run = RunCtl({"export", path("m.pelta"), path(name)});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "Export finished.\n");
    QCOMPARE(FormatOfBytes(FirstBytes(path(name))), format);
}

void TestExportCtl::refuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // the start of standard error
    QTest::newRow("no file") << QStringList{"export"} << 2 << "peltactl: export needs FILE.pelta and OUT";
    QTest::newRow("no output") << QStringList{"export", "m.pelta"} << 2 << "peltactl: export needs OUT";
    QTest::newRow("one argument too many") << QStringList{"export", "m.pelta", "a.ods", "b.ods"} << 2
                                           << "peltactl: unexpected argument ";
    QTest::newRow("not a measurement file") << QStringList{"export", "broken.pelta", "a.ods"} << 1
                                            << "This is probably not a valid Pelta file.";
    QTest::newRow("output not writable") << QStringList{"export", "m.pelta", "no/such/a.ods"} << 1
                                         << "Cannot write ";
}

void TestExportCtl::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    for (QString &argument : arguments)
        if (argument.contains('.'))
            argument = path(argument);
    const TCtlRun run = RunCtl(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QCOMPARE(run.out, QString()); // never "Export finished."
    QVERIFY(!QFile::exists(path("a.ods")));
    QVERIFY(!QFile::exists(path("no/such/a.ods")));
}

QTEST_GUILESS_MAIN(TestExportCtl)
#include "tst_exportctl.moc"
