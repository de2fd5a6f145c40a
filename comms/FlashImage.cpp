#include "FlashImage.h"

#include "SRecordChecker.h"
#include "UpperHexDigits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr uint8_t EndMark = 0x1A;

QString CannotRead(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot read the firmware image %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace

// The image text's bytes, each block handed whole to the strict check as it
// is read, so that both see the same bytes from one reading. A file is read
// in blocks; a text in memory is its own single block.
class TImageText {
public:
    // `device` is open for reading.
    TImageText(QIODevice &device, const QString &fileName, TSRecordChecker &checker)
        : FFileName(fileName), FFile(&device), FChecker(checker)
    {
    }

    TImageText(const QByteArray &text, const QString &name, TSRecordChecker &checker)
        : FFileName(name), FEnded(true), FChecker(checker)
    {
        Take(text);
    }

    // The next byte; false at the end of the file.
    bool Next(uint8_t &c)
    {
        if (AtEnd())
            return false;
        c = static_cast<uint8_t>(*FAt++);
        return true;
    }

    bool AtEnd() { return FAt == FBlockEnd && !ReadBlock(); }

    // Hands the rest of the file to the check, as far as it wants it.
    void FinishCheck()
    {
        while (FCheckWanted && ReadBlock()) {
        }
        if (FCheckWanted)
            FChecker.Finish();
    }

    QString FileName() const { return FFileName; }

private:
    // Reads the next block of the file; false at its end.
    bool ReadBlock()
    {
        if (FEnded)
            return false;
        QByteArray block(BlockSize, Qt::Uninitialized);
        const qint64 got = FFile->read(block.data(), BlockSize);
        if (got < 0)
            throw EFlashImageError(CannotRead(FFileName, FFile->errorString()).toStdString());
        FEnded = got == 0;
        block.truncate(got);
        Take(block);
        return !FEnded;
    }

    void Take(const QByteArray &block)
    {
        FBlock = block;
        FAt = FBlock.constData();
        FBlockEnd = FAt + FBlock.size();
        FCheckWanted = FCheckWanted && FChecker.Feed(FBlock);
    }

    static constexpr qint64 BlockSize = 64 * 1024;
    QString FFileName;
    QIODevice *FFile = nullptr; // none for a text in memory
    QByteArray FBlock;
    const char *FAt = nullptr; // the next byte of FBlock
    const char *FBlockEnd = nullptr;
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
            if (type == 1)
                StoreLine();
            else if (type == 9)
                FDone = true;
        } while (!FFileEnd && !FDone);
    }

private:
    // What a character is to the reader: digits and letters A to F stand
    // for their values; the other characters it takes are "S" and the end
    // mark; it skips the rest.
    static constexpr uint8_t Skipped = 0xFF, RecordStart = 0x10, End = 0x11;
    static constexpr std::array<uint8_t, 256> CharKinds = [] {
        std::array<uint8_t, 256> kinds{};
        for (int c = 0; c < 256; ++c)
            kinds[c] = UpperHexValues[c] == NoHexDigit ? Skipped : UpperHexValues[c];
        kinds['S'] = RecordStart;
        kinds[EndMark] = End;
        return kinds;
    }();

    // The next character taken, as its kind. At the end of the file the
    // result is the end mark, also when the character just read was taken.
    uint8_t FileChar()
    {
        uint8_t c = EndMark;
        while (FText.Next(c) && CharKinds[c] == Skipped) {
        }
        const uint8_t kind = FText.AtEnd() ? End : CharKinds[c];
        FFileEnd = kind == End;
        return kind;
    }

    uint8_t FileNibble()
    {
        const uint8_t kind = FileChar();
        if (kind <= 0xF)
            return kind;
        FFileEnd = true; // "S" or the end
        return 0;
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

    // The record type after the next "S", as its kind; End at the end.
    uint8_t Header()
    {
        uint8_t kind;
        do
            kind = FileChar();
        while (kind != RecordStart && kind != End);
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
    // Only what was written since the last reset needs erasing: what the
    // last reading stored, and what was set by hand.
    const auto erase = [this](uint32_t first, uint32_t last) {
        if (first <= last)
            std::fill(FMap.begin() + first, FMap.begin() + last + 1, uint8_t(0xFF));
    };
    erase(FMinUsedAddress, FMaxUsedAddress);
    erase(FSetFirst, FSetLast);
    FSetFirst = MAXRAM;
    FSetLast = 0;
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
