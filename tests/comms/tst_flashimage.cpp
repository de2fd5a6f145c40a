// The firmware image reader: what it reads from small files, character by
// character as the instrument's tools read them, and which images it marks
// as not to be sent.
#include "FlashImage.h"
#include "SRecordFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <sys/stat.h>

namespace {

// Expected bytes at some addresses; every address not named holds 0xFF
// unless `others` says it may hold anything.
using TBytesAt = std::map<uint32_t, int>;

QByteArray S1Raw(const char *record) { return QByteArray(record) + "\n"; }

} // namespace

Q_DECLARE_METATYPE(TBytesAt)

class TestFlashImage : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void fileAndRangeErrors_data();
    void fileAndRangeErrors();
    void readsAcrossBlocksAndAfresh();

private:
    QString write(const QByteArray &content);
    QTemporaryDir FDir;
    int FFiles = 0;
};

QString TestFlashImage::write(const QByteArray &content)
{
    const QString path = FDir.filePath(QStringLiteral("image%1.hex").arg(++FFiles));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestFlashImage::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("mapError"); // part of the reason; empty: none
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<TBytesAt>("bytes");

    const QByteArray header = SRecordLine('0', 0, "HDR");
    const QByteArray program = S1(0x3100, QByteArray::fromHex("01020304")) + S1(0xFFFC, QByteArray::fromHex("AABBCCDD"));

    // Well-formed images read exactly as written.
    QTest::newRow("program area") << header + program + S9() << QString() << 0x3100 << 0xFFFF
                                  << TBytesAt{{0x3100, 0x01}, {0x3103, 0x04}, {0xFFFC, 0xAA}, {0xFFFF, 0xDD}};
    QTest::newRow("data below the program area is read")
        << S1(0x1000, "\x55") + S1(0x3100, "\x66") + S9() << QString() << 0x1000 << 0x3100
        << TBytesAt{{0x1000, 0x55}, {0x3100, 0x66}};
    QTest::newRow("blank lines, blanks, LF only, no line end after S9, text after it")
        << QByteArray("\n  ") + S1(0x3100, "\x11").replace("\r", "") + "\n\t\n" + S9().trimmed() + "\nanything"
        << QString() << 0x3100 << 0x3100 << TBytesAt{{0x3100, 0x11}};
    QTest::newRow("S5, S7 and S8 are skipped, only S9 ends reading")
        << S1(0x3100, "\x01") + SRecordLine('5', 2, {}) + SRecordLine('8', 0, {}, 3) + SRecordLine('7', 0, {}, 4)
               + S1(0x3200, "\x02") + S9()
        << QString() << 0x3100 << 0x3200 << TBytesAt{{0x3100, 0x01}, {0x3200, 0x02}};
    QTest::newRow("end mark after S9") << program + S9() + "\x1A" << QString() << 0x3100 << 0xFFFF
                                       << TBytesAt{{0x3100, 0x01}, {0xFFFF, 0xDD}};

    // Images that must not be sent; the map holds what the reader took.
    QTest::newRow("only S0 and S9") << header + S9() << "no data at or above address 3100" << 0xFFFF << 0
                                    << TBytesAt{};
    QTest::newRow("only below the program area") << S1(0x3000, "\x77") + S9() << "no data at or above address 3100"
                                                  << 0x3000 << 0x3000 << TBytesAt{{0x3000, 0x77}};
    QTest::newRow("no S9: cut short at a record boundary")
        << header + program << "no S9 end record" << 0x3100 << 0xFFFF << TBytesAt{{0x3100, 0x01}, {0xFFFF, 0xDD}};
    QTest::newRow("end mark before S9") << program + "\x1A" + S9() << "no S9 end record" << 0x3100 << 0xFFFF
                                        << TBytesAt{{0x3100, 0x01}};
    QTest::newRow("checksum") << S1Raw("S1053100010200") + S9() << "line 1: the checksum does not match" << 0x3100
                              << 0x3101 << TBytesAt{{0x3100, 0x01}, {0x3101, 0x02}};
    QTest::newRow("CR LF lines are counted once") << header + S1(0x3100, "\x01") + S1Raw("S1053100010200") + S9()
                                                  << "line 3: the checksum" << 0x3100 << 0x3101
                                                  << TBytesAt{{0x3100, 0x01}, {0x3101, 0x02}};
    // Lower-case digits are skipped: 0x12 and then "0" plus the "S" of the
    // next line, which ends reading before the S9.
    QTest::newRow("lower-case digits") << S1Raw("S1053100ab120c") + S9() << "lower-case" << 0x3100 << 0x3101
                                       << TBytesAt{{0x3100, 0x12}, {0x3101, 0x00}};
    QTest::newRow("lower-case record") << S1Raw("s1043100AA20") + program + S9() << "line 1: the record is written in lower case"
                                       << 0x3100 << 0xFFFF << TBytesAt{{0x3100, 0x01}};
    QTest::newRow("a blank inside a record") << S1Raw("S105 3100 0102 C6") + S9() << "0x20 inside a record" << 0x3100
                                             << 0x3101 << TBytesAt{{0x3100, 0x01}, {0x3101, 0x02}};
    QTest::newRow("a line that lost its S") << S1Raw("1043100AA20") + S1(0x3200, "\x01") + S9()
                                            << "line 1: the line is no S-record" << 0x3200 << 0x3200
                                            << TBytesAt{{0x3200, 0x01}};
    // A count below 2 ends reading: the records after it are not read.
    QTest::newRow("count below 2") << S1Raw("S101FE") + program + S9()
                                   << "the count 1 does not cover the address and the checksum" << 0xFFFF << 0
                                   << TBytesAt{};
    QTest::newRow("count 2") << S1Raw("S1023100CC") + program + S9() << "the count 2" << 0x3100 << 0xFFFF
                             << TBytesAt{{0x3100, 0x01}};
    // "S" as a byte's second digit counts as 0 and ends reading once the
    // byte is stored; as the first digit it does not end reading.
    QTest::newRow("S as a second digit") << S1Raw("S10631001S2233") + program + S9() << "'S' inside a record"
                                         << 0x3100 << 0x3100 << TBytesAt{{0x3100, 0x10}, {0x3101, 0xFF}};
    QTest::newRow("S as a first digit") << S1Raw("S1063100S1223344") + S9() << "'S' inside a record" << 0x3100
                                        << 0x3102 << TBytesAt{{0x3100, 0x01}, {0x3101, 0x22}, {0x3102, 0x33}};
    // The last character of the file is lost: the byte being read when the
    // end came is stored as 0x00, the rest of the record keeps 0xFF.
    QTest::newRow("file ends inside a record") << S1(0x3000, "\x01") + "S1073100AABBC"
                                               << "line 2: the record is cut short by the end of the file" << 0x3000
                                               << 0x3102 << TBytesAt{{0x3100, 0xAA}, {0x3101, 0xBB}, {0x3102, 0x00}, {0x3103, 0xFF}};
    QTest::newRow("record shorter than its count") << S1Raw("S1063100AABB") + S1(0x3200, "\x01") + S9()
                                                   << "shorter than its count" << 0x3100 << 0x3102
                                                   << TBytesAt{{0x3100, 0xAA}, {0x3101, 0xBB}, {0x3102, 0x01}, {0x3200, 0xFF}};
    QTest::newRow("record longer than its count") << S1(0x3100, "\x01").replace("\r\n", "00\r\n") + S9()
                                                  << "longer than its count" << 0x3100 << 0x3100
                                                  << TBytesAt{{0x3100, 0x01}};
    QTest::newRow("S2: 24-bit addresses") << SRecordLine('2', 0x3200, "\x11", 3) + program + S9()
                                          << "S2 record with 24-bit addresses" << 0x3100 << 0xFFFF
                                          << TBytesAt{{0x3200, 0xFF}, {0x3100, 0x01}};
    QTest::newRow("S3: 32-bit addresses") << program + SRecordLine('3', 0x3200, "\x11", 4) + S9()
                                          << "S3 record with 32-bit addresses" << 0x3100 << 0xFFFF
                                          << TBytesAt{{0x3200, 0xFF}};
    QTest::newRow("unknown record type") << S1Raw("SX0000") + program + S9() << "'X' after 'S' is no record type"
                                         << 0x3100 << 0xFFFF << TBytesAt{{0x3100, 0x01}};
}

void TestFlashImage::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, mapError);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(TBytesAt, bytes);

    TFlashImage image;
    image.SetMemory(0x4000, 0x00); // a stale byte: reading starts afresh
    image.ReadHexFile(write(content));
    QCOMPARE(image.MapError(), !mapError.isEmpty());
    if (!mapError.isEmpty())
        QVERIFY2(image.MapErrorReason().contains(mapError), qPrintable(image.MapErrorReason()));
    QCOMPARE(int(image.FirstUsedAddress()), first);
    QCOMPARE(int(image.LastUsedAddress()), last);
    for (const auto &[address, value] : bytes)
        QVERIFY2(image.Memory(address) == value,
                 qPrintable(QStringLiteral("%1 holds %2").arg(address, 4, 16).arg(image.Memory(address), 2, 16)));
    // Everything outside the written range keeps 0xFF.
    for (uint32_t address = 0; address <= TFlashImage::MAXRAM; ++address)
        if (address < image.FirstUsedAddress() || address > image.LastUsedAddress())
            QVERIFY2(image.Memory(address) == 0xFF, qPrintable(QString::number(address, 16)));
}

void TestFlashImage::fileAndRangeErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << "Cannot read the firmware image";
    QTest::newRow("folder") << "folder" << "Cannot read the firmware image";
    QTest::newRow("FIFO") << "fifo" << "it is not a regular file";
    QTest::newRow("byte above FFFF") << "range" << "has data above address FFFF";
}

void TestFlashImage::fileAndRangeErrors()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QString path = FDir.filePath(kind);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(FDir.path()).mkpath(kind));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("range"))
        path = write(S1(0x3100, "\x01") + S1(0xFFFE, "\x01\x02\x03") + S9());

    TFlashImage image;
    try {
        image.ReadHexFile(path);
        QFAIL("no error");
    } catch (const EFlashImageError &e) {
        QVERIFY2(QString::fromLocal8Bit(e.what()).contains(message), e.what());
    }
}

// A file is read in blocks of 64 KiB: a record, and a CR LF pair, may be cut
// by a block's end. And a second reading leaves nothing of the first.
void TestFlashImage::readsAcrossBlocksAndAfresh()
{
    constexpr int block = 64 * 1024;
    const QByteArray data = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    const QByteArray record = S1(0x3100, data); // 44 characters with CR LF
    TFlashImage image;

    // The record starts 16 characters before the block's end.
    image.ReadHexFile(write(QByteArray(block - 16, '\n') + record + S1(0xF000, "\x01") + S9()));
    QVERIFY2(!image.MapError(), qPrintable(image.MapErrorReason()));
    for (int n = 0; n < data.size(); ++n)
        QCOMPARE(image.Memory(0x3100 + n), uint8_t(data.at(n)));
    QCOMPARE(image.Memory(0xF000), uint8_t(1));

    // The record's CR is the block's last character, its LF the next
    // block's first: one line end, so the faulty record is the next line.
    const int blankLines = block - (record.size() - 1);
    QByteArray faulty = S1(0x3300, "\x02");
    faulty[faulty.size() - 3] = faulty.at(faulty.size() - 3) == '0' ? '1' : '0'; // the checksum's last digit
    image.ReadHexFile(write(QByteArray(blankLines, '\n') + S1(0x3200, data) + faulty + S9()));
    QCOMPARE(image.MapErrorReason(), QStringLiteral("line %1: the checksum does not match").arg(blankLines + 2));
    QCOMPARE(image.FirstUsedAddress(), 0x3200u);
    QCOMPARE(image.LastUsedAddress(), 0x3300u);
    for (uint32_t address = 0; address <= TFlashImage::MAXRAM; ++address)
        if (address < 0x3200 || (address >= 0x3210 && address != 0x3300))
            QVERIFY2(image.Memory(address) == 0xFF, qPrintable(QString::number(address, 16)));
}

QTEST_GUILESS_MAIN(TestFlashImage)
#include "tst_flashimage.moc"
