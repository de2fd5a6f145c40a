// What the fuzz targets share: a property check that stops the run with the
// input kept, and a reader that takes values from the fuzzer's bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A property that does not hold is a fault like a crash: abort, so that
// libFuzzer keeps the input and the replay test fails.
#define FUZZ_CHECK(condition)                                                                                     \
    ((condition) ? void() : ::FuzzPropertyFailed(#condition, __FILE__, __LINE__))

[[noreturn]] inline void FuzzPropertyFailed(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

// Takes values from the front of the input; past its end every value is 0.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t *data, size_t size) : FData(data), FSize(size) {}

    size_t Remaining() const { return FSize - FAt; }

    uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }

    // A trivially copyable value from the next sizeof(T) bytes, zero-filled.
    template <class T> T Take()
    {
        T value{};
        const size_t n = std::min(sizeof(T), Remaining());
        std::memcpy(&value, FData + FAt, n);
        FAt += n;
        return value;
    }

    // Up to `most` bytes, as a view into the input (no copy).
    QByteArrayView View(size_t most)
    {
        const size_t n = std::min(most, Remaining());
        const QByteArrayView bytes(FData + FAt, static_cast<qsizetype>(n));
        FAt += n;
        return bytes;
    }

    // Up to `most` bytes.
    QByteArray Bytes(size_t most) { return View(most).toByteArray(); }
    // The same without a copy: valid while the input is, and read-only.
    QByteArray Raw(size_t most)
    {
        const QByteArrayView bytes = View(most);
        return QByteArray::fromRawData(bytes.data(), bytes.size());
    }

    // A piece whose length is given by the byte before it.
    QByteArrayView PieceView() { return View(Byte()); }
    QByteArray Piece() { return Bytes(Byte()); }

    QByteArray Rest() { return Bytes(Remaining()); }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FAt = 0;
};
