/*
 * Builds the 0xA001 table at compile time and runs the link's checksum over a byte range.
 */
#include "Crc.h"

namespace {

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
        table[i] = static_cast<uint16_t>(c);
    }
    return table;
}

} // namespace

constinit const std::array<uint16_t, 256> CRCTable = makeTable();

static_assert(makeTable()[1] == 0xC0C1 && makeTable()[128] == 0xA001 && makeTable()[255] == 0x4040);

uint16_t CalcCRC(const uint8_t *Data, uint16_t Size)
{
    uint16_t result = 0;
    for (uint16_t n = 0; n < Size; ++n) {
        // High byte xor data byte picks the entry: the single byte 0x01 gives index 1 and result
        // 0xC0C1; an empty range gives 0.
        const uint8_t index = static_cast<uint8_t>((result >> 8) ^ Data[n]);
        result = static_cast<uint16_t>(((result & 0xFF) << 8) ^ CRCTable[index]);
    }
    return result;
}
