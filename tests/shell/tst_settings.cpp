// The settings file: its layout, the recall rules for every control, the
// write failure, and the folders it lives in.
#include "Folders.h"
#include "GlobalData.h"
#include "IniFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A file that cannot be opened reads as empty, so an absent file compares equal to an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY here returns only from this helper on failure; the calling test goes on, though the
// failure is recorded.
void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstRunKeepsTheWindowAndSaveWritesTheSection();
    void recallForm_data();
    void recallForm();
    void checkBox_data();
    void checkBox();
    void gridWithThreeColumns();
    void gridWithoutColumnsStoresNothing();
    void savingAgainUpdatesInPlace();
    void untouchedLinesKeepTheirBytes_data();
    void untouchedLinesKeepTheirBytes();
    void unwritableFolder();
    void folders();
    void productFolder_data();
    void productFolder();

private:
    QString iniPath() const { return m_home->filePath(QStringLiteral("Pelta/Pelta.ini")); }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<TGlobalData> m_store;
};

// Runs before each test function and each data row: it makes new folders, points both homes at
// them, then makes a new store after the variables are set.
void TestSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_documents = std::make_unique<QTemporaryDir>();
    qputenv("PELTA_DATA_HOME", QFile::encodeName(m_home->path()));
    qputenv("PELTA_DOCUMENTS_HOME", QFile::encodeName(m_documents->path()));
    m_store = std::make_unique<TGlobalData>();
}

void TestSettings::cleanup()
{
    m_store.reset();
    qunsetenv("PELTA_DATA_HOME");
    qunsetenv("PELTA_DOCUMENTS_HOME");
}

// With no file, recall leaves the geometry alone; saving then creates folder and file and writes
// Top, Left, Width, Height in that order with LF endings.
void TestSettings::firstRunKeepsTheWindowAndSaveWritesTheSection()
{
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setGeometry(10, 20, 300, 200);

    m_store->RecallFormSizePosition(&form);
    QCOMPARE(QRect(form.pos(), form.size()), QRect(10, 20, 300, 200));

    m_store->SaveFormSizePosition(&form);
    QCOMPARE(TGlobalData::SettingsFileName(), iniPath());
    QCOMPARE(readAll(iniPath()), QByteArray("[MainForm]\nTop=20\nLeft=10\nWidth=300\nHeight=200\n"));
}

// Each key is read on its own: one missing or not a whole integer keeps its value while the others
// apply. Names match regardless of case, and blanks, CR LF and a comment after the section header
// are accepted.
void TestSettings::recallForm_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QRect>("expected"); // from (10, 20) 300 × 200

    QTest::newRow("all four keys") << QByteArray("[MainForm]\nTop=5\nLeft=6\nWidth=400\nHeight=350\n")
                                   << QRect(6, 5, 400, 350);
    QTest::newRow("width not a number, the others applied")
        << QByteArray("[MainForm]\nTop=5\nLeft=6\nWidth=wide\nHeight=350\n") << QRect(6, 5, 300, 350);
    // Trailing text spoils the whole value: 400px is not read as 400, so the width stays 300.
    QTest::newRow("number with trailing text") << QByteArray("[MainForm]\nWidth=400px\n") << QRect(10, 20, 300, 200);
    QTest::newRow("missing key") << QByteArray("[MainForm]\nTop=5\nLeft=6\nWidth=400\n") << QRect(6, 5, 400, 200);
    QTest::newRow("other section only") << QByteArray("[SignalChart]\nTop=5\n") << QRect(10, 20, 300, 200);
    QTest::newRow("section line with a comment") << QByteArray("[MainForm] ; window\nTop=5\n") << QRect(10, 5, 300, 200);
    QTest::newRow("names in other case, blanks around")
        << QByteArray("[mainform]\r\n top = -8 \r\nLEFT=6\r\n") << QRect(6, -8, 300, 200);
}

void TestSettings::recallForm()
{
    QFETCH(QByteArray, file);
    QFETCH(QRect, expected);
    QDir().mkpath(QFileInfo(iniPath()).path());
    writeAll(iniPath(), file);

    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setGeometry(10, 20, 300, 200);
    m_store->RecallFormSizePosition(&form);

    QCOMPARE(QRect(form.pos(), form.size()), expected);
}

// State is read as an integer: zero unticks, any other integer ticks, and a non-number or missing
// key keeps the box as it was.
void TestSettings::checkBox_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");

    QTest::newRow("1 ticks") << QByteArray("[cbOnline]\nState=1\n") << false << true;
    QTest::newRow("0 unticks") << QByteArray("[cbOnline]\nState=0\n") << true << false;
    // -3 ticks the box, and saving writes it back as 1, not -3.
    QTest::newRow("any non-zero integer ticks") << QByteArray("[cbOnline]\nState=-3\n") << false << true;
    QTest::newRow("not a number keeps it") << QByteArray("[cbOnline]\nState=yes\n") << true << true;
    QTest::newRow("missing key keeps it") << QByteArray("[cbOnline]\n") << true << true;
}

void TestSettings::checkBox()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, before);
    QFETCH(bool, after);
    QDir().mkpath(QFileInfo(iniPath()).path());
    writeAll(iniPath(), file);

    QCheckBox box;
    box.setObjectName(QStringLiteral("cbOnline"));
    box.setChecked(before);
    m_store->RecallCheckboxState(&box);
    QCOMPARE(box.isChecked(), after);

    m_store->SaveCheckboxState(&box);
    QCOMPARE(TIniFile(iniPath()).ReadString(QStringLiteral("cbOnline"), QStringLiteral("State"), QString()),
             after ? QStringLiteral("1") : QStringLiteral("0"));
}

// Column widths are stored under their index, and the grid's width and height are stored with
// column 0, so the file reads 0, Width, Height, 1, 2. Recall restores both the widths and the
// size.
void TestSettings::gridWithThreeColumns()
{
    QTableWidget grid(0, 3);
    grid.setObjectName(QStringLiteral("Grid"));
    grid.resize(320, 240);
    grid.setColumnWidth(0, 50);
    grid.setColumnWidth(1, 60);
    grid.setColumnWidth(2, 70);
    m_store->SaveGridColumnWidths(&grid);

    // Width and Height are written with column 0 and updated in place after.
    QCOMPARE(readAll(iniPath()), QByteArray("[Grid]\n0=50\nWidth=320\nHeight=240\n1=60\n2=70\n"));

    grid.setColumnWidth(1, 99);
    grid.resize(100, 100);
    m_store->RecallGridColumnWidths(&grid);
    // Column 1 was set to 99 after saving; recall restores the 60 from the file.
    QCOMPARE(grid.columnWidth(1), 60);
    QCOMPARE(grid.size(), QSize(320, 240));
}

void TestSettings::gridWithoutColumnsStoresNothing()
{
    // With no columns not even a section is written, so the file is never created.
    QTableWidget grid(0, 0);
    grid.setObjectName(QStringLiteral("Grid"));
    m_store->SaveGridColumnWidths(&grid);
    QVERIFY(!QFile::exists(iniPath()));
}

// A second save rewrites existing keys where they stand and adds new ones at the end of the
// section, before the blank line ahead of [Other]. The comment and the other section stay as they
// were, so Height=1 becomes Height=80 while still first.
void TestSettings::savingAgainUpdatesInPlace()
{
    QDir().mkpath(QFileInfo(iniPath()).path());
    writeAll(iniPath(), "; kept as it is\n[MainForm]\nHeight=1\n\n[Other]\nKey=Value\n");

    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setGeometry(1, 2, 30, 40);
    m_store->SaveFormSizePosition(&form);
    form.setGeometry(5, 6, 70, 80);
    m_store->SaveFormSizePosition(&form);

    QCOMPARE(readAll(iniPath()),
             QByteArray("; kept as it is\n[MainForm]\nHeight=80\nTop=6\nLeft=5\nWidth=70\n\n[Other]\nKey=Value\n"));
}

// Lines the save does not change come back byte for byte, and a file's CR LF endings are used for
// new lines. A section the file lacks is appended after a blank line, with a line end added to a
// last line that had none.
void TestSettings::untouchedLinesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // once the form at (10, 20) 300 × 200 is saved
    const QByteArray keys = "Top=20\nLeft=10\nWidth=300\nHeight=200\n";

    QTest::newRow("Latin-1 comment") << QByteArray("; Gr\xF6\xDF" "e\n[MainForm]\nTop=1\n")
                                     << QByteArray("; Gr\xF6\xDF" "e\n[MainForm]\n") + keys;
    QTest::newRow("byte order mark and CR LF")
        << QByteArray("\xEF\xBB\xBF[MainForm]\r\nTop=1\r\n\r\n[Other]\r\nKey=\xE9t\xE9\r\n")
        << QByteArray("\xEF\xBB\xBF[MainForm]\r\nTop=20\r\nLeft=10\r\nWidth=300\r\nHeight=200\r\n\r\n"
                      "[Other]\r\nKey=\xE9t\xE9\r\n");
    QTest::newRow("section line with a comment") << QByteArray("[MainForm] ; window\nTop=1\n")
                                                 << QByteArray("[MainForm] ; window\n") + keys;
    QTest::newRow("last line without a line end")
        << QByteArray("[Other]\nKey=\xE9") << QByteArray("[Other]\nKey=\xE9\n\n[MainForm]\n") + keys;
}

void TestSettings::untouchedLinesKeepTheirBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QDir().mkpath(QFileInfo(iniPath()).path());
    writeAll(iniPath(), before);

    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setGeometry(10, 20, 300, 200);
    m_store->SaveFormSizePosition(&form);

    QCOMPARE(readAll(iniPath()), after);
}

void TestSettings::unwritableFolder()
{
    // A base folder that cannot hold the product folder: a file is in the way.
    const QString blocker = m_home->filePath(QStringLiteral("file"));
    writeAll(blocker, "x");
    // The data home changes after the store was made, yet the expected error names the new path,
    // so the folder is looked up when saving.
    qputenv("PELTA_DATA_HOME", QFile::encodeName(blocker));
    const QString expectedPath = QDir::toNativeSeparators(blocker + QStringLiteral("/Pelta/Pelta.ini"));

    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setGeometry(10, 20, 300, 200);
    m_store->RecallFormSizePosition(&form); // reading an absent file is no error
    try {
        m_store->SaveFormSizePosition(&form);
        // QFAIL returns from the test, so reaching it means saving threw nothing.
        QFAIL("saving into an unwritable folder succeeded");
    } catch (const EIniFileException &e) {
        // The message is the fixed phrase followed by the full native path of the settings file.
        QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Unable to write to ") + expectedPath);
    }
}

// Both folders are the overridden homes with a product subfolder, in native separators, and both
// exist once asked for.
void TestSettings::folders()
{
    QCOMPARE(AppFilesPath(), QDir::toNativeSeparators(m_home->filePath(QStringLiteral("Pelta"))));
    QCOMPARE(UserFilesPath(), QDir::toNativeSeparators(m_documents->filePath(QStringLiteral("Pelta"))));
    QVERIFY(QFileInfo(AppFilesPath()).isDir());
    QVERIFY(QFileInfo(UserFilesPath()).isDir());
    // While the data folder is overridden, only its own copy of a file counts.
    QCOMPARE(LocateAppFile(QStringLiteral("Agilent.ini")), AppFilesPath() + QStringLiteral("/Agilent.ini"));
}

// Missing folders along the path are made. With a file in the way the path still comes back but no
// folder exists, and with no base the result is the program's folder with a trailing separator.
// The placeholders are filled in productFolder.
void TestSettings::productFolder_data()
{
    QTest::addColumn<QString>("base"); // below the temporary folder; "-" for none
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("isFolder");

    QTest::newRow("missing folders are made") << "a/b" << "<tmp>/a/b/Pelta" << true;
    QTest::newRow("a file in the way") << "file" << "<tmp>/file/Pelta" << false;
    QTest::newRow("no base: the program's folder") << "-" << "<app>/" << true;
}

void TestSettings::productFolder()
{
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QFETCH(bool, isFolder);
    // The file in the way is written in every row; only the row that uses it as base is affected.
    writeAll(m_home->filePath(QStringLiteral("file")), "x");

    const QString folder = ProductFolder(base == "-" ? QString() : m_home->filePath(base));

    expected.replace(QStringLiteral("<tmp>"), m_home->path());
    expected.replace(QStringLiteral("<app>"), QCoreApplication::applicationDirPath());
    QCOMPARE(folder, QDir::toNativeSeparators(expected));
    QCOMPARE(QFileInfo(folder).isDir(), isFolder);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
