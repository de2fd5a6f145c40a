// Checksum, frame encoding and the byte receiver, fed byte by byte.
#include "Crc.h"
#include "Framing.h"

#include <QTest>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// frameOf is a short name for EncodeFrame, used throughout the tables.
QByteArray frameOf(const QByteArray &block) { return EncodeFrame(block); }

// Feeds bytes to a fresh, reset receiver.
TFrameReceiver *feed(const QByteArray &bytes)
{
    // A single static receiver is reset to a new value on each call. The pointer returned is valid
    // only until the next feed, which reuses the same receiver.
    static TFrameReceiver receiver;
    receiver = TFrameReceiver{};
    // ResetProtocol is needed before any byte is taken: receiverIgnoresBytesBeforeFirstReset shows
    // that a receiver never reset stays in state 0.
    receiver.ResetProtocol();
    for (char c : bytes)
        receiver.HandleByte(static_cast<uint8_t>(c));
    return &receiver;
}

} // namespace

class TestFraming : public QObject {
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void crcTable();
    void encode_data();
    void encode();
    void receive_data();
    void receive();
    void receiverIgnoresBytesBeforeFirstReset();
    void completeFrameHoldsUntilReset();
    void largestFrameRoundTrips();
};

void TestFraming::checksum_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("crc");
    QTest::newRow("empty") << QByteArray() << 0x0000;
    QTest::newRow("abc") << QByteArray("abc") << 0x82C0;
    QTest::newRow("123456789") << QByteArray("123456789") << 0x9540;
}

void TestFraming::checksum()
{
    QFETCH(QByteArray, data);
    QFETCH(int, crc);
    QCOMPARE(CalcCRC(reinterpret_cast<const uint8_t *>(data.constData()), static_cast<uint16_t>(data.size())), crc);
}

void TestFraming::crcTable()
{
    // These spot-check the lookup table at its first entries, at index 128 and at its last entry.
    QCOMPARE(CRCTable[0], 0x0000);
    QCOMPARE(CRCTable[1], 0xC0C1);
    QCOMPARE(CRCTable[2], 0xC181);
    QCOMPARE(CRCTable[3], 0x0140);
    QCOMPARE(CRCTable[128], 0xA001);
    QCOMPARE(CRCTable[255], 0x4040);
}

void TestFraming::encode_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("frame");
    // Each frame is DLE STX (10 02), the block, two checksum bytes, then DLE ETX (10 03). A 0x10
    // byte in the block is doubled, as in 06 10 → 06 10 10. A checksum byte of 0x10 is doubled
    // too, as in C1 10 → C1 10 10.
    QTest::newRow("status request") << hex("05") << hex("10 02 05 C0 03 10 03");
    QTest::newRow("live data request") << hex("07") << hex("10 02 07 41 C2 10 03");
    QTest::newRow("slot 16: escaped payload") << hex("06 10") << hex("10 02 06 10 10 80 8D 10 03");
    QTest::newRow("slot 195: escaped checksum") << hex("06 C3") << hex("10 02 06 C3 C1 10 10 10 03");
}

void TestFraming::encode()
{
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, frame);
    QCOMPARE(frameOf(block).toHex(' '), frame.toHex(' '));
}

void TestFraming::receive_data()
{
    const QByteArray status = hex("10 02 85 01 00 00 00 00 00 00 00 01 03 40 33 10 03");
    // 16382 block bytes plus 2 checksum bytes make 16384 content bytes, the most the receiver
    // accepts. 16383 block bytes make 16385, so that frame is dropped and the status reply after
    // it is taken instead.
    QByteArray oversized(16382, '\x55'); // with the two checksum bytes: 16384 content bytes
    QByteArray overflowing(16383, '\x55');
    QByteArray overflowingByDle(16382, '\x55');
    // The appended DLE makes the block 16383 bytes long, as in overflowing, but its last byte goes
    // on the wire doubled.
    overflowingByDle.append('\x10');

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("block");
    // The count is 11, the block without its two checksum bytes.
    QTest::newRow("status reply") << status << true << 11 << hex("85 01 00 00 00 00 00 00 00 01 03");
    QTest::newRow("escaped DLE in payload")
        << hex("10 02 85 10 10 00 00 00 00 00 00 00 01 03 81 F7 10 03") << true << 11
        << hex("85 10 00 00 00 00 00 00 00 01 03");
    QTest::newRow("swapped checksum") << hex("10 02 85 01 00 00 00 00 00 00 00 01 03 33 40 10 03") << false << -1
                                      << QByteArray();
    // Stray 02 and 03 bytes are not DLE STX or DLE ETX, so they are ignored until the real start.
    QTest::newRow("noise before the frame") << hex("00 41 FF 03 02") + status << true << 11 << QByteArray();
    QTest::newRow("DLE DLE STX starts a frame") << hex("10") + status << true << 11 << QByteArray();
    // status.mid(1) drops the frame's own DLE, so 10 55 02 never forms DLE STX and no frame
    // starts.
    QTest::newRow("DLE then noise") << hex("10 55") + status.mid(1) << false << -1 << QByteArray();
    // The second DLE STX does not open a new frame: the receiver goes back to waiting for a start.
    // That is why the rest, given without its DLE STX, is never taken, while the next row's full
    // frame is.
    QTest::newRow("DLE STX inside a frame abandons it")
        << hex("10 02 41 10 02") + status.mid(2) << false << -1 << QByteArray();
    QTest::newRow("abandoned frame, then a good one")
        << hex("10 02 41 10 02 85 01 10 03") + status << true << 11 << QByteArray();
    // Both of these frames are shorter than the two checksum bytes alone, so neither completes.
    QTest::newRow("empty frame") << hex("10 02 10 03") << false << -1 << QByteArray();
    QTest::newRow("one content byte") << hex("10 02 05 10 03") << false << -1 << QByteArray();
    QTest::newRow("16384 content bytes") << frameOf(oversized) << true << 16382 << QByteArray();
    QTest::newRow("16385 content bytes") << frameOf(overflowing) + status << true << 11 << QByteArray();
    QTest::newRow("16385th byte an escaped DLE") << frameOf(overflowingByDle) + status << true << 11
                                                 << QByteArray();
}

void TestFraming::receive()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, done);
    QFETCH(int, count);
    QFETCH(QByteArray, block);
    const TFrameReceiver *r = feed(bytes);
    QCOMPARE(r->FrameComplete(), done);
    // A rejected or dropped frame leaves the receiver busy and waiting, never standing in a fault.
    if (!done) {
        QVERIFY(r->ProtocolBusy());
        QVERIFY(!r->ProtocolFault()); // faults are passed through, never left standing
        return;
    }
    QCOMPARE(int(r->InputCount), count);
    // Rows with an empty block check only the count.
    if (!block.isEmpty())
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(r->InputData), count).toHex(' '), block.toHex(' '));
}

void TestFraming::receiverIgnoresBytesBeforeFirstReset()
{
    TFrameReceiver r;
    for (char c : hex("10 02 85 01 00 00 00 00 00 00 00 01 03 40 33 10 03"))
        r.HandleByte(static_cast<uint8_t>(c));
    QCOMPARE(r.ProtocolState, 0u);
}

void TestFraming::completeFrameHoldsUntilReset()
{
    // Once a frame is complete, further bytes are ignored until ResetProtocol. The count of 4
    // again excludes the checksum.
    const QByteArray first = frameOf(hex("85 01 02"));
    const QByteArray second = frameOf(hex("87 09 09 09"));
    TFrameReceiver *r = feed(first + second);
    QCOMPARE(r->InputData[0], 0x85); // the second frame was ignored
    r->ResetProtocol();
    for (char c : second)
        r->HandleByte(static_cast<uint8_t>(c));
    QVERIFY(r->FrameComplete());
    QCOMPARE(r->InputData[0], 0x87);
    QCOMPARE(int(r->InputCount), 4);
}

void TestFraming::largestFrameRoundTrips()
{
    // 1025 block bytes, all DLE, whose checksum bytes happen to be escaped too.
    const QByteArray block(1025, '\x10');
    const QByteArray frame = frameOf(block);
    // Each of the 1025 DLE bytes is doubled on the wire, so this is the longest frame a 1025-byte
    // block can give. The second feed decodes the frame again from a fresh receiver.
    QVERIFY(frame.size() <= int(maxFrameSize(1025)));
    QVERIFY(feed(frame)->FrameComplete());
    QCOMPARE(int(feed(frame)->InputCount), 1025);
}

QTEST_GUILESS_MAIN(TestFraming)
#include "tst_framing.moc"
