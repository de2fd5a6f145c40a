// The one way files are written: whole or not at all, on a disk that fills
// up at any point, and never over something that is not a regular file.
#include "SafeFileWriter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "SmallDisk.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteOld(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Some bytes that differ from piece to piece, so that a cut shows.
QByteArray Pattern(qint64 size)
{
    // A period of 23 divides none of the sizes used here (100, 1000, 3000, 4096, 8193, 12345,
    // 20000), so a lost or repeated piece changes the bytes.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 n = 0; n < size; ++n)
        bytes[n] = char('a' + n % 23);
    return bytes;
}

enum class TWay { CheckedPieces, UncheckedStream };
// Writes `bytes` in pieces of `piece`, as a caller that checks every write
// does, or through a stream that never looks at its device's answers (as
// image and PDF writers do). True when every write said it succeeded.
bool WriteInPieces(TSafeFileWriter &file, const QByteArray &bytes, qint64 piece, TWay way)
{
    // The stream ignores the results of its writes, so this way always returns true, and only
    // Commit is left to catch a full disk.
    if (way == TWay::UncheckedStream) {
        QDataStream stream(&file);
        for (qint64 at = 0; at < bytes.size(); at += piece)
            stream.writeRawData(bytes.constData() + at, int(std::min(piece, bytes.size() - at)));
        return true;
    }
    // Each piece is the smaller of `piece` and what is left; for example, 8193 bytes in pieces of
    // 4096 are written as 4096, 4096 and 1. The loop stops at the first piece that WriteAll
    // rejects.
    for (qint64 at = 0; at < bytes.size(); at += piece)
        if (!file.WriteAll(bytes.constData() + at, std::min(piece, bytes.size() - at)))
            return false;
    return true;
}

} // namespace

// Lets TWay be a column of the test data.
Q_DECLARE_METATYPE(TWay)

class TestSafeFileWriter : public QObject {
    Q_OBJECT
private slots:
    void replacesTheWholeFile();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void withoutCommitNothingChanges();
    void refusesSpecialTargets_data();
    void refusesSpecialTargets();
    void missingFolder();
};

void TestSafeFileWriter::replacesTheWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    WriteOld(path, Pattern(50000)); // longer than the new file
    // Owner read-write plus group read is an uncommon mode, so a change to the permissions would
    // show.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFileInfo(path).permissions();

    const QByteArray bytes = Pattern(12345);
    TSafeFileWriter file(path);
    QVERIFY(file.Open());
    // 12345 bytes in pieces of 1000: twelve full pieces and a last one of 345 bytes.
    QVERIFY(WriteInPieces(file, bytes, 1000, TWay::CheckedPieces));
    // If Commit refuses, the failure text is printed with the test failure.
    QVERIFY2(file.Commit(), qPrintable(file.Failure()));
    // The file holds the 12345 new bytes and no tail of the old 50000.
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(QFileInfo(path).permissions(), permissions); // the new file keeps the old one's
    // Hidden files are listed too, so a temporary file left beside f.bin would fail this check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.bin"});

    // The one-call form, for a file made in memory.
    const TWriteFileResult whole = WriteWholeFile(path, "short");
    QVERIFY(whole.ok);
    QCOMPARE(ReadAll(path), "short");
}

void TestSafeFileWriter::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<qint64>("room");  // bytes the disk takes before it is full
    QTest::addColumn<qint64>("size");  // bytes to write
    QTest::addColumn<qint64>("piece"); // written this many at a time
    QTest::addColumn<TWay>("way");

    // With room 0 the first write fails. 8193 bytes in 4096-byte pieces fill the 8192 bytes of
    // room exactly and fail only on the last byte. A single 8193-byte piece is one byte too big.
    // The unchecked rows repeat these cases through QDataStream.
    QTest::newRow("full from the start") << 0LL << 100LL << 100LL << TWay::CheckedPieces;
    QTest::newRow("full halfway") << 8192LL << 20000LL << 3000LL << TWay::CheckedPieces;
    QTest::newRow("only the last piece does not fit") << 8192LL << 8193LL << 4096LL << TWay::CheckedPieces;
    QTest::newRow("one piece, one byte too many") << 8192LL << 8193LL << 8193LL << TWay::CheckedPieces;
    QTest::newRow("unchecked, full halfway") << 8192LL << 20000LL << 3000LL << TWay::UncheckedStream;
    QTest::newRow("unchecked, only the last piece") << 8192LL << 8193LL << 4096LL << TWay::UncheckedStream;
}

void TestSafeFileWriter::fullDiskKeepsOldFile()
{
    QFETCH(qint64, room);
    QFETCH(qint64, size);
    QFETCH(qint64, piece);
    QFETCH(TWay, way);
    const QByteArray old = "the file of last week";
    TSmallDisk disk(room, old.size());
    QVERIFY(disk.IsValid());
    const QString path = disk.FilePath("f.bin");
    WriteOld(path, old);

    bool wrote = false;
    bool committed = false;
    QString failure;
    {
        // Everything from Open to Commit happens while `full` is alive.
        const auto full = disk.Fill();
        TSafeFileWriter file(path);
        QVERIFY(file.Open());
        wrote = WriteInPieces(file, Pattern(size), piece, way);
        committed = file.Commit();
        failure = file.Failure();
        // Reason is only the cause and must match the disk's own reason; Failure adds "Cannot
        // write" and the path in front of it.
        QCOMPARE(file.Reason(), disk.FullReason());
    }
    QVERIFY(!committed);
    // Only a checking caller sees the failure before Commit; through the stream every write looked
    // fine.
    if (way == TWay::CheckedPieces)
        QVERIFY(!wrote);
    QCOMPARE(failure, "Cannot write " + path + ": " + disk.FullReason());
    QCOMPARE(ReadAll(path), old);
    QCOMPARE(disk.Files(), QStringList{"f.bin"}); // no cut copy beside it
}

void TestSafeFileWriter::withoutCommitNothingChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    WriteOld(path, "old");
    {
        // This writer goes out of scope without Commit, so the old three bytes must stay.
        TSafeFileWriter file(path);
        QVERIFY(file.Open());
        QVERIFY(file.WriteAll(Pattern(5000)));
    }
    TSafeFileWriter discarded(dir.filePath("new.bin"));
    QVERIFY(discarded.Open());
    QVERIFY(discarded.WriteAll("x"));
    // After Discard, Commit fails and new.bin is never made.
    discarded.Discard();
    QVERIFY(!discarded.Commit());
    QCOMPARE(ReadAll(path), "old");
    // Only f.bin is listed, hidden files included, so neither writer left a file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.bin"});
}

void TestSafeFileWriter::refusesSpecialTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // A device, a FIFO and a socket share one reason, and a folder has its own.
    const QString special = "it is a device, FIFO or socket, not a regular file";
    QTest::newRow("FIFO") << "fifo" << special;
    QTest::newRow("socket") << "socket" << special;
    QTest::newRow("character device") << "device" << special;
    QTest::newRow("folder") << "folder" << "it is a folder, not a file";
    // A link to a FIFO is refused with the FIFO's reason, so the kind of target is judged after
    // following the link.
    QTest::newRow("link to a FIFO") << "link" << special;
}

void TestSafeFileWriter::refusesSpecialTargets()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("target");
    const QByteArray name = QFile::encodeName(path);
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    int socketHandle = -1;
    // Each branch puts one kind of non-file at `path`.
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "link") {
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("fifo"), path));
    } else if (kind == "socket") {
        socketHandle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must fit in sun_path with room for a closing zero, which address{} has already
        // zeroed.
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == "device") {
        // A node of the full device of our own, so that nothing in /dev is at risk.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            QSKIP("making a device node needs root");
    } else {
        QVERIFY(QDir(dir.path()).mkdir("target"));
    }
    // Every entry, including hidden and system ones, is listed here and compared afterwards, so
    // the refusal must make, remove and replace nothing.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    TSafeFileWriter file(path);
    // Open fails, and WriteAll and Commit after it fail too, all under the same Failure text.
    QVERIFY(!file.Open());
    QVERIFY(!file.WriteAll("x"));
    QVERIFY(!file.Commit());
    QCOMPARE(file.Failure(), "Cannot write " + path + ": " + reason);
    // The one-call form gives the same message as the writer.
    const TWriteFileResult whole = WriteWholeFile(path, "x");
    QVERIFY(!whole.ok);
    QCOMPARE(whole.message, file.Failure());
    if (socketHandle >= 0)
        ::close(socketHandle);

    QFileInfo after(path);
    QVERIFY(!after.isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void TestSafeFileWriter::missingFolder()
{
    QTemporaryDir dir;
    // Two levels of folders are missing.
    const QString path = dir.filePath("no/such/f.bin");
    TSafeFileWriter file(path);
    QVERIFY(!file.Open());
    QVERIFY(!file.Commit());
    QVERIFY2(file.Failure().startsWith("Cannot write " + path + ": "), qPrintable(file.Failure()));
    // The reason comes from the system, so it is only checked to be present.
    QVERIFY(!file.Reason().isEmpty());
    // The writer does not create the missing folders.
    QVERIFY(!QFileInfo::exists(dir.filePath("no")));
}

QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
