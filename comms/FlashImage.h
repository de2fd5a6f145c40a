// A firmware image: 64 KiB of the instrument's address space, read from a
// Motorola S-record file with 16-bit addresses (S1 data, S9 end).
//
// The reader takes the file the way the instrument's tools always have: it
// skips every character that is no upper-case hexadecimal digit, "S" or the
// end mark 0x1A, does not verify checksums and ends at S9. Because the
// transfer erases the instrument before it sends anything, an image that this
// reader cannot take exactly as written is marked unusable (MapError): the map
// is still filled as read, but it must never be sent.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

class TImageText;
class TSRecordChecker;

// The start of the program area, the part of the image that the transfer
// sends; bytes below it are read but never sent.
inline constexpr uint32_t FirstFirmwareAddress = 0x3100;

// The file cannot be opened or read, or a data byte lies above 0xFFFF.
class EFlashImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFlashImage {
public:
    static constexpr uint32_t MAXRAM = 65535;

    TFlashImage()
    {
        FMap.fill(0xFF);
        Reset();
    }

    // Resets the image and fills it from the file. Throws EFlashImageError
    // when the file cannot be opened or read, or a byte's address is above
    // 0xFFFF; MapError tells whether the image may be sent.
    void ReadHexFile(const QString &FileName);
    // The same from an image's text in memory; `Name` stands in messages
    // where the file's name would.
    void ReadHexData(const QByteArray &Text, const QString &Name);

    // The byte at Index; 0xFF above 0xFFFF.
    uint8_t GetMemory(uint32_t Index) const { return Index <= MAXRAM ? FMap[Index] : 0xFF; }
    // Stores Value at Index when Index is at most 0xFFFF; otherwise nothing.
    void SetMemory(uint32_t Index, uint8_t Value)
    {
        if (Index > MAXRAM)
            return;
        FMap[Index] = Value;
        FSetFirst = std::min(FSetFirst, Index);
        FSetLast = std::max(FSetLast, Index);
    }
    uint8_t Memory(uint32_t Index) const { return GetMemory(Index); }
    // All of the map at once, address 0 first.
    const std::array<uint8_t, MAXRAM + 1> &Bytes() const { return FMap; }

    // Lowest and highest address a data record wrote: 0xFFFF and 0 when none.
    uint32_t FirstUsedAddress() const { return FMinUsedAddress; }
    uint32_t LastUsedAddress() const { return FMaxUsedAddress; }
    // The image must not be sent; MapErrorReason says why ("line 7: ...").
    bool MapError() const { return FMapError; }
    QString MapErrorReason() const { return FMapErrorReason; }

private:
    friend class THexFileReader;
    void Read(TImageText &text, const TSRecordChecker &checker);
    void Reset();
    void Store(uint32_t address, uint8_t data);

    std::array<uint8_t, MAXRAM + 1> FMap;
    // Where SetMemory wrote since the last reset. A reset erases that and
    // the used range, not all 64 KiB.
    uint32_t FSetFirst = MAXRAM;
    uint32_t FSetLast = 0;
    uint32_t FMinUsedAddress = MAXRAM;
    uint32_t FMaxUsedAddress = 0;
    bool FMapError = false;
    QString FMapErrorReason;
};
