// The link's 16-bit checksum. The table is the reflected CRC-16 table
// (polynomial 0xA001) while the update shifts to the left; the result is not
// CRC-16/ARC, but it is what the instrument computes, so it stays as it is.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<uint16_t, 256> CRCTable;

uint16_t CalcCRC(const uint8_t *Data, uint16_t Size);
