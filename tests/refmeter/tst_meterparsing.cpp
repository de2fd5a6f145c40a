// The texts around the reference meter that need no network: the site's
// meter list, a meter's address, the cutting of received bytes into lines
// and the reading of replies.
#include "AgilentList.h"
#include "LineBuffer.h"
#include "MeterAddress.h"
#include "ScpiText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMeterParsing : public QObject {
    Q_OBJECT
private slots:
    void metersList_data();
    void metersList();
    void meterFile();
    void meterAddress_data();
    void meterAddress();
    void replyValue_data();
    void replyValue();
    void echo_data();
    void echo();
    void overlongLines_data();
    void overlongLines();
};

// Rows pin how SplitMetersList splits: commas and runs of blanks or tabs separate items, and
// blanks beside a comma add nothing. Quotes keep blanks and commas inside an item, a doubled quote
// inside them stands for one quote, and text after a closing quote starts a new item.
void TestMeterParsing::metersList_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    // Empty or blank-only input gives no items, not one empty item.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blanks only") << "   " << QStringList{};
    QTest::newRow("one") << "MY1" << QStringList{"MY1"};
    QTest::newRow("comma and blank") << "MY1, MY2" << QStringList{"MY1", "MY2"};
    QTest::newRow("blank separates") << "MY1 MY2\tMY3" << QStringList{"MY1", "MY2", "MY3"};
    // Adjacent commas keep an empty item in its place, so positions hold; meterFile expects its
    // third meter to be empty for this reason.
    QTest::newRow("two commas") << "MY1,,MY3" << QStringList{"MY1", "", "MY3"};
    QTest::newRow("leading comma") << ",MY2" << QStringList{"", "MY2"};
    QTest::newRow("comma at the end") << "MY1," << QStringList{"MY1", ""};
    // A bare trailing comma adds an empty item, but a trailing comma followed only by blanks adds
    // none.
    QTest::newRow("comma and blanks at the end") << "MY1 , " << QStringList{"MY1"};
    QTest::newRow("blanks around commas") << "  MY1  ,  MY2  " << QStringList{"MY1", "MY2"};
    QTest::newRow("quoted with blank and comma") << "\"MY 1, spare\",MY2" << QStringList{"MY 1, spare", "MY2"};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
    QTest::newRow("quoted empty") << "\"\",MY2" << QStringList{"", "MY2"};
    // The closing quote ends the item without any separator, so "MY"1 yields MY and 1.
    QTest::newRow("text after a closing quote") << "\"MY\"1" << QStringList{"MY", "1"};
    QTest::newRow("unclosed quote") << "MY1,\"MY 2" << QStringList{"MY1", "MY 2"};
}

void TestMeterParsing::metersList()
{
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    QCOMPARE(SplitMetersList(value), items);
}

// ReadAgilents gives one entry per item of the Meters key in the [agilent] section, in list order.
// It fills host and calibration document from the section named by that serial number. Section and
// key names match regardless of case, as "[my 2]" and DNSNAME show.
void TestMeterParsing::meterFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Agilent.ini"));
    // The temporary folder is new, so the file is absent; that gives an empty list rather than a
    // failure.
    QCOMPARE(ReadAgilents(path).size(), 0); // no file: no meters

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("[agilent]\n"
               "Meters = MY1, \"MY 2\",,MY4\n"
               "[MY1]\n"
               "DNSNAME=meter-1.lab:6000\n"
               "calcertificate=CAL 2024/17\n"
               "[my 2]\n"
               "dnsname=10.0.0.2\n");
    file.close();
    const QList<TAgilent> agilents = ReadAgilents(path);
    QCOMPARE(agilents.size(), 4);
    // Serial number, host and calibration document per entry; an entry without its own section
    // gets empty strings.
    const QStringList expected[] = {
        {"MY1", "meter-1.lab:6000", "CAL 2024/17"},
        {"MY 2", "10.0.0.2", ""},
        {"", "", ""},    // two commas: an empty serial number
        {"MY4", "", ""}, // listed without a section of its own
    };
    for (int n = 0; n < 4; ++n) {
        const TAgilent &a = agilents.at(n);
        QCOMPARE((QStringList{a.SerialNumber, a.Hostname, a.CalibrationDocument}), expected[n]);
    }

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("[MY1]\ndnsname=meter-1\n"); // no "meters"
    file.close();
    // Without a meters list nothing is read, although a meter section exists.
    QCOMPARE(ReadAgilents(path).size(), 0);
}

// A host alone gets port 5024, and a trailing ":port" must be 1 to 65535 in plain digits. A bare
// IPv6 address is taken whole as the host, with no colon in it read as a port. With brackets a
// port may follow, but only right after the closing bracket.
void TestMeterParsing::meterAddress_data()
{
    QTest::addColumn<QString>("dnsname");
    QTest::addColumn<QString>("host"); // empty with port 0: refused
    QTest::addColumn<int>("port");
    QTest::newRow("name") << "meter-1" << "meter-1" << 5024;
    QTest::newRow("name and port") << "meter-1:6000" << "meter-1" << 6000;
    QTest::newRow("IPv4 and port") << "10.0.0.7:80" << "10.0.0.7" << 80;
    QTest::newRow("IPv6 without port") << "fe80::7" << "fe80::7" << 5024;
    QTest::newRow("bracketed IPv6") << "[::1]" << "::1" << 5024;
    QTest::newRow("bracketed IPv6 and port") << "[::1]:6000" << "::1" << 6000;
    QTest::newRow("blanks around") << " meter-1:6000 " << "meter-1" << 6000;
    // Empty input is not refused here: it gives an empty host and port 5024.
    QTest::newRow("empty") << "" << "" << 5024;
    // A colon with nothing after it is refused, not given the default port.
    QTest::newRow("empty port") << "meter-1:" << "" << 0;
    QTest::newRow("port zero") << "meter-1:0" << "" << 0;
    QTest::newRow("port too large") << "meter-1:65536" << "" << 0;
    QTest::newRow("port with sign") << "meter-1:+80" << "" << 0;
    QTest::newRow("port not a number") << "meter-1:http" << "" << 0;
    QTest::newRow("bracket not closed") << "[::1:6000" << "" << 0;
    QTest::newRow("text after bracket") << "[::1]6000" << "" << 0;
}

void TestMeterParsing::meterAddress()
{
    QFETCH(QString, dnsname);
    QFETCH(QString, host);
    QFETCH(int, port);
    // Port 0 in a row marks input that must throw EMeterAddressError; the row's host is then
    // unused.
    if (port == 0) {
        QVERIFY_THROWS_EXCEPTION(EMeterAddressError, ParseMeterAddress(dnsname));
        return;
    }
    const TMeterAddress address = ParseMeterAddress(dnsname);
    QCOMPARE(address.host, host);
    QCOMPARE(int(address.port), port);
}

// ReplyValue accepts a signed number with an optional fraction and an exponent in either case,
// with blanks around it trimmed. Anything else, including NaN, infinity and values beyond double
// range, throws EConvertError.
void TestMeterParsing::replyValue_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("exponent") << QByteArray("+1.00000000E+00") << true << 1.0;
    QTest::newRow("negative small") << QByteArray("-2.50000000E-03") << true << -0.0025;
    QTest::newRow("overload") << QByteArray("+9.90000000E+37") << true << 9.9e37;
    QTest::newRow("plain, blanks around") << QByteArray("  12.5 ") << true << 12.5;
    QTest::newRow("lower-case exponent") << QByteArray("1e3") << true << 1000.0;
    QTest::newRow("decimal comma") << QByteArray("1,5") << false << 0.0;
    QTest::newRow("thousands separator") << QByteArray("1,000.5") << false << 0.0;
    QTest::newRow("empty") << QByteArray("") << false << 0.0;
    QTest::newRow("text") << QByteArray("ERROR") << false << 0.0;
    QTest::newRow("unit after number") << QByteArray("1.0 V") << false << 0.0;
    QTest::newRow("not a number") << QByteArray("nan") << false << 0.0;
    QTest::newRow("infinity") << QByteArray("-INF") << false << 0.0;
    QTest::newRow("beyond doubles") << QByteArray("1e999") << false << 0.0;
    QTest::newRow("Latin-1 blank after") << QByteArray("0\x85\xA0") << false << 0.0;
}

void TestMeterParsing::replyValue()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, valid);
    QFETCH(double, value);
    // The user's locale, with its decimal comma, changes nothing.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (valid)
        QCOMPARE(ReplyValue(reply), value);
    else
        QVERIFY_THROWS_EXCEPTION(EConvertError, ReplyValue(reply));
    // Restores the C locale for later tests; if a QCOMPARE above fails it returns early and this
    // line is skipped.
    QLocale::setDefault(QLocale::c());
}

// IsEchoOf takes a line as the echo of a command when the command's text appears in it regardless
// of case, even with a prompt before or arguments after. Other commands and numeric replies are
// not echoes.
void TestMeterParsing::echo_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("isEcho");
    QTest::newRow("same") << QByteArray("MEAS:VOLT:DC?") << QByteArray(Scpi::MeasureDCVoltage) << true;
    QTest::newRow("other case, prompt before")
        << QByteArray("meter> meas:curr:dc? 1 ") << QByteArray(Scpi::MeasureDCCurrent) << true;
    QTest::newRow("display echo") << QByteArray("DISP:WIND2:TEXT \"reference\"") << QByteArray(Scpi::MeasureFrequency)
                                  << false;
    QTest::newRow("another query") << QByteArray("MEAS:FREQ?") << QByteArray(Scpi::MeasureResistance) << false;
    QTest::newRow("a reply") << QByteArray("+1.0E+00") << QByteArray(Scpi::MeasureDCVoltage) << false;
}

void TestMeterParsing::echo()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, command);
    QFETCH(bool, isEcho);
    QCOMPARE(IsEchoOf(line, command.constData()), isEcho);
}

// 8 << 20 is 8 388 608 bytes, sent in 65 536-byte pieces; in every row only MaxLineLength bytes of
// the long line survive.
void TestMeterParsing::overlongLines_data()
{
    QTest::addColumn<qsizetype>("length"); // of the line before its LF
    QTest::addColumn<qsizetype>("chunk");  // bytes per Append
    QTest::addColumn<qsizetype>("kept");
    QTest::newRow("at the limit, at once") << MaxLineLength << qsizetype(0) << MaxLineLength;
    QTest::newRow("one byte over, in small pieces") << MaxLineLength + 1 << qsizetype(1000) << MaxLineLength;
    QTest::newRow("a peer that sends 8 MB without LF") << qsizetype(8 << 20) << qsizetype(65536) << MaxLineLength;
}

void TestMeterParsing::overlongLines()
{
    // A line beyond the limit is cut there, the rest up to its LF dropped,
    // and the line after it comes out whole.
    QFETCH(qsizetype, length);
    QFETCH(qsizetype, chunk);
    QFETCH(qsizetype, kept);
    // The reply after the long line must come back whole and without its CR.
    const QByteArray bytes = QByteArray(length, 'x') + "\r\n+1.25E-03\r\n";
    TLineBuffer buffer;
    QList<QByteArray> lines;
    const qsizetype step = chunk == 0 ? bytes.size() : chunk;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        buffer.Append(bytes.mid(at, step));
        // Lines are drained after every Append; a line completes only once its LF arrives, which
        // may be in a later piece.
        while (std::optional<QByteArray> line = buffer.TakeLine())
            lines.append(*line);
    }
    // Exactly two: the dropped rest of the long line must not come out as a line of its own.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QByteArray(kept, 'x'));
    QCOMPARE(lines.at(1), QByteArray("+1.25E-03"));
    QVERIFY(buffer.IsEmpty());
}

QTEST_GUILESS_MAIN(TestMeterParsing)
#include "tst_meterparsing.moc"
