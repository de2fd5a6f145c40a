#include "FlashImage.h"

#include "SRecordChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr uint8_t EndMark = 0x1A;

QString CannotRead(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot read the firmware image %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace

// The image text's bytes, each one handed to the strict check as the reader
// takes it, so that both see the same bytes from one reading. A file is read
// in blocks; a text in memory is its own single block.
class TImageText {
public:
    // `device` is open for reading.
    TImageText(QIODevice &device, const QString &fileName, TSRecordChecker &checker)
        : FFileName(fileName), FFile(&device), FChecker(checker)
    {
    }

    TImageText(const QByteArray &text, const QString &name, TSRecordChecker &checker)
        : FFileName(name), FBlock(text), FEnded(true), FChecker(checker)
    {
    }

    // The next byte; false at the end of the file.
    bool Next(uint8_t &c)
    {
        if (AtEnd())
            return false;
        c = static_cast<uint8_t>(FBlock.at(FAt++));
        FCheckWanted = FCheckWanted && FChecker.Feed(c);
        return true;
    }

    bool AtEnd()
    {
        if (FAt < FBlock.size())
            return false;
        if (FEnded)
            return true;
        FBlock.resize(BlockSize);
        const qint64 got = FFile->read(FBlock.data(), BlockSize);
        if (got < 0)
            throw EFlashImageError(CannotRead(FFileName, FFile->errorString()).toStdString());
        FBlock.resize(got);
        FAt = 0;
        FEnded = got == 0;
        return FEnded;
    }

    // Hands the rest of the file to the check, as far as it wants it.
    void FinishCheck()
    {
        uint8_t c;
        while (FCheckWanted && Next(c)) {
        }
        if (FCheckWanted)
            FChecker.Finish();
    }

    QString FileName() const { return FFileName; }

private:
    static constexpr qint64 BlockSize = 64 * 1024;
    QString FFileName;
    QIODevice *FFile = nullptr; // none for a text in memory
    QByteArray FBlock;
    qsizetype FAt = 0;
    bool FEnded = false;
    bool FCheckWanted = true;
    TSRecordChecker &FChecker;
};

// The reader proper, character by character as the instrument's tools read
// such files: whatever they read, the image reads the same.
class THexFileReader {
public:
    THexFileReader(TFlashImage &image, TImageText &text) : FImage(image), FText(text) {}

    void Read()
    {
        do {
            const uint8_t type = Header();
            if (type == '1')
                StoreLine();
            else if (type == '9')
                FDone = true;
        } while (!FFileEnd && !FDone);
    }

private:
    static bool Accepted(uint8_t c) { return c == EndMark || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == 'S'; }

    // The next accepted character. At the end of the file the result is the
    // end mark, also when the character just read was accepted.
    uint8_t FileChar()
    {
        uint8_t c = EndMark;
        FText.Next(c);
        while (!Accepted(c) && !FText.AtEnd())
            FText.Next(c);
        if (FText.AtEnd())
            c = EndMark;
        FFileEnd = c == EndMark;
        return c;
    }

    uint8_t FileNibble()
    {
        const uint8_t c = FileChar();
        int value = c == EndMark ? 0 : c <= '9' ? c - '0' : c - 'A' + 10;
        if (value > 15) { // only "S" gets here
            value = 0;
            FFileEnd = true;
        }
        return static_cast<uint8_t>(value);
    }

    uint8_t FileByte()
    {
        const uint8_t high = FileNibble();
        return static_cast<uint8_t>(high * 16 + FileNibble());
    }

    uint32_t FileAddress()
    {
        const uint32_t high = FileByte();
        return high * 256 + FileByte();
    }

    uint8_t Header()
    {
        uint8_t c;
        do
            c = FileChar();
        while (c != 'S' && c != EndMark);
        return FileChar();
    }

    void StoreLine()
    {
        uint32_t bytecnt = FileByte();
        if (bytecnt < 2) {
            FFileEnd = true;
            return;
        }
        uint32_t address = FileAddress();
        bytecnt -= 2;
        // The checksum, the record's last byte, is left for the next Header.
        while (bytecnt > 1 && !FFileEnd) {
            const uint8_t data = FileByte();
            --bytecnt;
            if (address > TFlashImage::MAXRAM)
                throw EFlashImageError(QStringLiteral("The firmware image %1 has data above address FFFF.")
                                           .arg(QDir::toNativeSeparators(FText.FileName()))
                                           .toStdString());
            FImage.Store(address, data);
            ++address;
        }
    }

    TFlashImage &FImage;
    TImageText &FText;
    bool FFileEnd = false;
    bool FDone = false;
};

void TFlashImage::Reset()
{
    FMap.fill(0xFF);
    FMinUsedAddress = 0xFFFF;
    FMaxUsedAddress = 0;
    FMapError = false;
    FMapErrorReason.clear();
}

void TFlashImage::Store(uint32_t address, uint8_t data)
{
    FMap[address] = data;
    if (address >= FMaxUsedAddress)
        FMaxUsedAddress = address;
    if (address < FMinUsedAddress)
        FMinUsedAddress = address;
}

void TFlashImage::ReadHexFile(const QString &FileName)
{
    // Opening a FIFO would wait for a writer that may never come.
    const QFileInfo info(FileName);
    if (info.exists() && !info.isFile())
        throw EFlashImageError(CannotRead(FileName, QStringLiteral("it is not a regular file")).toStdString());
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFlashImageError(CannotRead(FileName, file.errorString()).toStdString());
    TSRecordChecker checker;
    TImageText text(file, FileName, checker);
    Read(text, checker);
}

void TFlashImage::ReadHexData(const QByteArray &Text, const QString &Name)
{
    TSRecordChecker checker;
    TImageText text(Text, Name, checker);
    Read(text, checker);
}

void TFlashImage::Read(TImageText &text, const TSRecordChecker &checker)
{
    Reset();
    THexFileReader(*this, text).Read();
    text.FinishCheck();
    if (checker.Failed())
        FMapErrorReason = checker.Reason();
    else if (FMaxUsedAddress < FirstFirmwareAddress)
        FMapErrorReason = QStringLiteral("no data at or above address %1: nothing for the program area")
                              .arg(QString::number(FirstFirmwareAddress, 16).toUpper());
    FMapError = !FMapErrorReason.isEmpty();
}
