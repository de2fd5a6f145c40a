// The version record: the program's own, built at build time, and crafted
// records for the file kinds, the string tables and damaged records.
#include "OwnVersionRecord.h"
#include "VersionRecordWriter.h"
#include "VersionResource.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Turns Latin-1 text into its UTF-16 bytes, two per character in QString's storage order and
// without a terminating zero, so it matches a key inside a record. "Translation" gives 22 bytes.
QByteArray utf16(const char *text)
{
    const QString s = QString::fromLatin1(text);
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

TVersionRecordContent crafted(const QString &tableKey = QStringLiteral("040904E4"))
{
    TVersionRecordContent content;
    SetFixedVersion(QStringLiteral("5.6.7.8"), content.Fixed->FileVersionMS, content.Fixed->FileVersionLS);
    SetFixedVersion(QStringLiteral("2.0.0.0"), content.Fixed->ProductVersionMS, content.Fixed->ProductVersionLS);
    content.Fixed->FileOS = 4;
    content.Fixed->FileType = 1;
    content.StringTables.append({tableKey,
                                 {{QStringLiteral("CompanyName"), QStringLiteral("Acme")},
                                  {QStringLiteral("FileVersion"), QStringLiteral("9.9")},
                                  {QStringLiteral("ProductVersion"), QStringLiteral("2.0 beta")}}});
    return content;
}

} // namespace

class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void ownRecordIsInTheWindowsLayout();
    void ownRecordReads();
    void fileKinds_data();
    void fileKinds();
    void tableStringsAndFixedVersions();
    void stringTableOfAnotherLanguage();
    void damagedRecords_data();
    void damagedRecords();
    void everyShorterPrefixReadsAsNoRecord();
    void brokenStringBlockKeepsTheFixedPart();
    void keysWithoutRegardToCase_data();
    void keysWithoutRegardToCase();
    void identifiers_data();
    void identifiers();
};

void TestVersion::ownRecordIsInTheWindowsLayout()
{
    const QByteArray record = OwnVersionRecord();
    // The first 16-bit word must equal the whole record's byte count.
    QCOMPARE(qFromLittleEndian<uint16_t>(record.constData()), uint16_t(record.size()));
    QCOMPARE(qFromLittleEndian<uint16_t>(record.constData() + 2), uint16_t(52)); // the fixed part
    // The key starts at byte 6, after three 16-bit header words (length, value length, type). Its
    // 15 characters take 30 bytes. With the terminating zero and padding to a multiple of four,
    // the fixed part starts at 40.
    QCOMPARE(record.mid(6, 30), utf16("VS_VERSION_INFO"));
    // 0xFEEF04BD is the fixed part's signature. The file version follows in two words at 48 and
    // 52, and 0x00010002 reads as 1.2.
    QCOMPARE(qFromLittleEndian<uint32_t>(record.constData() + 40), 0xFEEF04BDu);
    QCOMPARE(qFromLittleEndian<uint32_t>(record.constData() + 48), 0x00010002u); // file version 1.2
    QCOMPARE(qFromLittleEndian<uint32_t>(record.constData() + 52), 0x00030000u); // .3.0
    for (const char *key : {"StringFileInfo", "040904E4", "VarFileInfo", "Translation"})
        QVERIFY2(record.contains(utf16(key)), key);
    // The Translation value begins after the key's 22 bytes and its 2-byte zero, rounded up to a
    // multiple of four. A key at 998 gives (998 + 24 + 3) & ~3 = 1024.
    const qsizetype translation = record.indexOf(utf16("Translation"));
    // The value holds the language in its low word and the code page in its high word: 0x0409 and
    // 0x04E4 (1252). This is the same pair as the table key "040904E4".
    QCOMPARE(qFromLittleEndian<uint32_t>(record.constData() + ((translation + 24 + 3) & ~3)), 0x04E40409u);
}

void TestVersion::ownRecordReads()
{
    // A resource built with no file reads the program's own record, so it has no file name to
    // store.
    const TVersionResource resource;
    QVERIFY(!resource.StoreFileName());
    const TVersionInfo &info = resource.VersionInfo();
    QCOMPARE(info.FileVersion(), QStringLiteral("1.2.3.0"));
    QCOMPARE(info.ProductVersion(), QStringLiteral("1.0.0.0"));
    QCOMPARE(info.FileOS(), QStringLiteral("32 bit Windows"));
    QCOMPARE(info.FileType(), QStringLiteral("Application"));
    // Only drivers and fonts have their subtype read, as the fileKinds rows show, so an
    // application's subtype is empty.
    QCOMPARE(info.FileSubType(), QString());
    QCOMPARE(info.Comment(), QStringLiteral("For use exclusively with Pelta"));
    QCOMPARE(info.FileDescription(), QStringLiteral("Pelta  Service tools"));
    QCOMPARE(info.InternalName(), QStringLiteral("Pelta"));
    QCOMPARE(info.OriginalFileName(), QStringLiteral("Pelta.exe")); // stored as "OriginalFilename"
    QCOMPARE(info.ProductName(), QStringLiteral("Pelta"));
    QVERIFY(info.CompanyName().contains(QStringLiteral("Norvane")));
    QVERIFY(info.LegalCopyright().contains(QStringLiteral("Norvane")));
    QCOMPARE(info.LegalTradeMarks(), QString());
}

void TestVersion::fileKinds_data()
{
    QTest::addColumn<uint>("os");
    QTest::addColumn<uint>("type");
    QTest::addColumn<uint>("subtype");
    QTest::addColumn<QString>("fileOS");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("fileSubType");

    // The OS value holds the base system in its high 16 bits and the windowing layer in its low
    // 16. When both are set they are joined with "with", so 0x40004 gives "Windows NT" and "32 bit
    // Windows". A value with one half set names that half alone.
    QTest::newRow("sound driver") << 0x40004u << 3u << 9u << "Windows NT with 32 bit Windows" << "Device Driver"
                                  << "Sound";
    QTest::newRow("communications driver") << 0x40000u << 3u << 10u << "Windows NT" << "Device Driver"
                                           << "Communications";
    // A driver or font subtype outside the known values reads "Unknown", not an empty string.
    QTest::newRow("driver of unknown kind") << 4u << 3u << 11u << "32 bit Windows" << "Device Driver" << "Unknown";
    QTest::newRow("TrueType font") << 0x10001u << 4u << 3u << "Windows 3.0 or later with MS-Dos" << "Font"
                                   << "TrueType";
    QTest::newRow("font of unknown kind") << 1u << 4u << 0u << "Windows 3.0 or later" << "Font" << "Unknown";
    // Subtype 5 is ignored here because a library's subtype is not read.
    QTest::newRow("library: subtype not read") << 0x30003u << 2u << 5u << "32 bit OS/2 with Presentation Manager"
                                               << "Dynamic-Link Library" << "";
    QTest::newRow("virtual device driver") << 0x10000u << 5u << 0u << "MS-Dos" << "Virtual Device Driver" << "";
    QTest::newRow("static library") << 0x20002u << 7u << 0u << "16 bit OS/2 with Presentation Manager"
                                    << "Static-Link Library" << "";
    // 0x50000 and type 6 fall outside the known values. Since the type is not a driver or font,
    // the subtype stays empty.
    QTest::newRow("unknown system and type") << 0x50000u << 6u << 1u << "Unknown" << "Unknown" << "";
}

void TestVersion::fileKinds()
{
    QFETCH(uint, os);
    QFETCH(uint, type);
    QFETCH(uint, subtype);
    TVersionRecordContent content = crafted();
    content.Fixed->FileOS = os;
    content.Fixed->FileType = type;
    content.Fixed->FileSubtype = subtype;

    // The record goes through the writer and straight back through DecodeVersionInfo, so each row
    // checks only how the decoder names the three numbers.
    const TVersionInfo info = DecodeVersionInfo(WriteVersionRecord(content));

    QTEST(info.FileOS(), "fileOS");
    QTEST(info.FileType(), "fileType");
    QTEST(info.FileSubType(), "fileSubType");
}

void TestVersion::tableStringsAndFixedVersions()
{
    TVersionRecordContent content = crafted();
    // Of two strings of one name the first counts.
    content.StringTables.first().Strings.append({QStringLiteral("COMPANYNAME"), QStringLiteral("Later")});
    const TVersionInfo info = DecodeVersionInfo(WriteVersionRecord(content));
    QCOMPARE(info.CompanyName(), QStringLiteral("Acme"));
    // The file version always comes from the fixed part; the product version
    // from the table when it has one.
    QCOMPARE(info.FileVersion(), QStringLiteral("5.6.7.8"));
    QCOMPARE(info.ProductVersion(), QStringLiteral("2.0 beta"));
}

void TestVersion::stringTableOfAnotherLanguage()
{
    // The file goes away with the directory when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("german.ver"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The key's code-page half 0x04B0 is 1200, the value identifiers expects for csUnicode. The
    // resource starts on US English with 1252, so its first lookup misses.
    file.write(WriteVersionRecord(crafted(QStringLiteral("040704B0"))));
    file.close();

    TVersionResource resource;
    int changes = 0;
    // The three setter calls below bring this count to the 3 checked at the end.
    resource.OnChange = [&](TVersionResource *) { ++changes; };
    resource.SetFileName(path);
    QVERIFY(resource.StoreFileName());
    // US English, code page 1252: no such table, so only the fixed part.
    QCOMPARE(resource.VersionInfo().CompanyName(), QString());
    QCOMPARE(resource.VersionInfo().ProductVersion(), QStringLiteral("2.0.0.0"));
    QCOMPARE(resource.VersionInfo().FileVersion(), QStringLiteral("5.6.7.8"));

    // Changing only the language still misses, since the code-page half of the key stays 1252.
    // Language and character set must both match before the table is found.
    resource.SetLanguage(lnGerman);
    QCOMPARE(resource.VersionInfo().CompanyName(), QString());
    resource.SetCharacterSet(csUnicode);
    QCOMPARE(resource.VersionInfo().CompanyName(), QStringLiteral("Acme"));
    QCOMPARE(changes, 3);
}

void TestVersion::damagedRecords_data()
{
    QTest::addColumn<QByteArray>("record");

    // A record without a fixed part, or with a wrong signature, must give no values at all, not
    // even the strings of its intact table.
    TVersionRecordContent noFixed = crafted();
    noFixed.Fixed.reset();
    TVersionRecordContent badSignature = crafted();
    badSignature.Fixed->Signature = 0x12345678;

    QTest::newRow("no fixed part") << WriteVersionRecord(noFixed);
    QTest::newRow("wrong signature") << WriteVersionRecord(badSignature);
    // Sixteen bytes of some other file header, not a version record.
    QTest::newRow("not a record") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16);
    QTest::newRow("empty") << QByteArray();
}

void TestVersion::damagedRecords()
{
    QFETCH(QByteArray, record);
    const TVersionInfo info = DecodeVersionInfo(record);
    // FileOS and FileType must be empty here, not "Unknown". The decoder gives names only for a
    // valid record.
    for (const QString &text : {info.FileVersion(), info.ProductVersion(), info.FileOS(), info.FileType(),
                                info.CompanyName(), info.Comment()})
        QCOMPARE(text, QString());
}

void TestVersion::everyShorterPrefixReadsAsNoRecord()
{
    // Copies of exactly n bytes, so that a sanitizer sees any read past the end.
    const QByteArray own = OwnVersionRecord();
    // n runs from 0 to size − 1, so the full record is never tried. Each shorter copy is smaller
    // than the length word claims and must decode to nothing.
    for (qsizetype n = 0; n < own.size(); ++n) {
        const TVersionInfo info = DecodeVersionInfo(QByteArray(own.constData(), n));
        QVERIFY2(info.FileVersion().isEmpty() && info.CompanyName().isEmpty(), qPrintable(QString::number(n)));
    }
}

void TestVersion::brokenStringBlockKeepsTheFixedPart()
{
    QByteArray record = OwnVersionRecord();
    // A block's three 16-bit header words sit 6 bytes before its key, so this offset points at the
    // StringFileInfo block's length word.
    const qsizetype block = record.indexOf(utf16("StringFileInfo")) - 6;
    qToLittleEndian<uint16_t>(0xFFFF, record.data() + block); // claims more than the record holds

    const TVersionInfo info = DecodeVersionInfo(record);
    QCOMPARE(info.FileVersion(), QStringLiteral("1.2.3.0"));
    QCOMPARE(info.CompanyName(), QString());
}

void TestVersion::keysWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");

    QTest::newRow("other case") << "Maker" << "mAKER" << true;
    // "@" is 0x40 and "`" is 0x60, 0x20 apart just like "A" and "a"; "[" and "{" are too. A
    // compare that only masked that bit would match them, so these rows expect no match.
    QTest::newRow("@ and ` differ as A and a do") << "At@" << "At`" << false;
    QTest::newRow("[ and { differ as A and a do") << "Key[" << "Key{" << false;
    // U+212A, the Kelvin sign, case-folds to "k" in Unicode, so the match must go beyond ASCII.
    QTest::newRow("Kelvin sign folds to k") << QStringLiteral(u"Ma\u212Aer") << "maker" << true;
    // The whole name must match; a prefix of a stored name finds nothing.
    QTest::newRow("shorter") << "Maker" << "Make" << false;
}

void TestVersion::keysWithoutRegardToCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    TVersionRecordContent content = crafted();
    content.StringTables.first().Strings.append({stored, QStringLiteral("value")});
    const TVersionRecord record(WriteVersionRecord(content));
    // The path names the block, the table key and the string, each after a backslash.
    // TVersionRecord answers it directly, without the decoder's naming.
    QTEST(record.QueryString(QStringLiteral("\\StringFileInfo\\040904E4\\") + asked).has_value(), "found");
}

void TestVersion::identifiers_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("languageId");
    QTest::addColumn<int>("characterSet");
    QTest::addColumn<int>("codePage");

    // The rows take the enums' first and last members and a few between, each with its language id
    // and code page; csASCII maps to 0.
    QTest::newRow("first") << int(lnArabic) << 0x0401 << int(csASCII) << 0;
    QTest::newRow("defaults") << int(lnUSEnglish) << 0x0409 << int(csMultilingual) << 1252;
    QTest::newRow("last primary") << int(lnBahasa) << 0x0421 << int(csUnicode) << 1200;
    QTest::newRow("first regional") << int(lnSimplifiedChinese) << 0x0804 << int(csJapan) << 932;
    QTest::newRow("British") << int(lnUKEnglish) << 0x0809 << int(csLatin2) << 1250;
    QTest::newRow("last") << int(lnSwissFrench) << 0x100C << int(csArabic) << 1256;
}

void TestVersion::identifiers()
{
    QFETCH(int, language);
    QFETCH(int, characterSet);
    QTEST(int(DecodeLanguage(TLanguage(language))), "languageId");
    QTEST(int(DecodeCharacterSet(TCharacterSet(characterSet))), "codePage");
}

QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
