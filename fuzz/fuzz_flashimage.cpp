// The firmware image reader. Input: an options byte, records for an image
// of our own writing (address and data, each record's length given by the
// byte before it), then any text as a file might hold it.
//
// A well-formed image reads exactly as written: every byte at its address,
// the rest 0xFF (nothing left from the reading before), the used range as
// written, and it may be sent exactly when it has data in the program area.
// Any text reads without fault, or fails only for data above address FFFF.
#include "FlashImage.h"
#include "FuzzCheck.h"
#include "SRecordFile.h"

#include <array>
#include <cstring>

namespace {

using TMap = std::array<uint8_t, TFlashImage::MAXRAM + 1>;
const TMap erased = [] {
    TMap bytes;
    bytes.fill(0xFF);
    return bytes;
}();
TFlashImage image; // 64 KiB: one for every run
TMap expected = erased; // erased again after each run, where it was written

// Whatever was read, the bytes outside the used range were never written
// (nor left from an earlier reading).
void checkUntouchedOutsideUsedRange()
{
    const uint32_t first = image.FirstUsedAddress(), last = image.LastUsedAddress();
    if (first > last) { // nothing written
        FUZZ_CHECK(image.Bytes() == erased);
        return;
    }
    FUZZ_CHECK(std::memcmp(image.Bytes().data(), erased.data(), first) == 0);
    FUZZ_CHECK(std::memcmp(image.Bytes().data() + last + 1, erased.data(), TFlashImage::MAXRAM - last) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput input(data, size);
    const uint8_t options = input.Byte();
    // Comparing all 64 KiB of the map would be most of a run's time: the
    // used range is compared on every input, the whole map when the options
    // byte asks for it, one input in four.
    const bool wholeMap = options & 4;

    // Our own image: records in input order, later ones over earlier ones.
    QByteArray text = options & 1 ? SRecordLine('0', 0, "pelta") : QByteArray();
    const int records = options >> 4;
    uint32_t first = 0xFFFF, last = 0;
    bool any = false;
    for (int n = 0; n < records && input.Remaining() >= 3; ++n) {
        const uint32_t address = input.Take<uint16_t>();
        // Up to 32 bytes a record, as image files have them; longer
        // records come in the text part.
        QByteArray bytes = input.Piece().left(32);
        bytes.truncate(std::min<qsizetype>(bytes.size(), 0x10000 - address));
        text += S1(address, bytes);
        if (bytes.isEmpty())
            continue;
        std::memcpy(expected.data() + address, bytes.constData(), static_cast<size_t>(bytes.size()));
        first = std::min<uint32_t>(first, address);
        last = std::max<uint32_t>(last, address + static_cast<uint32_t>(bytes.size()) - 1);
        any = true;
    }
    text += S9();
    if (options & 2)
        text.replace("\r\n", "\n");
    image.ReadHexData(text, QStringLiteral("image"));
    if (wholeMap)
        FUZZ_CHECK(image.Bytes() == expected);
    if (any) {
        FUZZ_CHECK(image.FirstUsedAddress() == first && image.LastUsedAddress() == last);
        FUZZ_CHECK(std::memcmp(image.Bytes().data() + first, expected.data() + first, last - first + 1) == 0);
    } else {
        FUZZ_CHECK(image.FirstUsedAddress() > image.LastUsedAddress());
    }
    FUZZ_CHECK(image.MapError() == !(any && last >= FirstFirmwareAddress));
    if (any)
        std::memset(expected.data() + first, 0xFF, last - first + 1);

    // Any text: read, or refused for data above FFFF alone.
    const QByteArray anyText = input.Raw(input.Remaining());
    try {
        image.ReadHexData(anyText, QStringLiteral("input"));
    } catch (const EFlashImageError &e) {
        FUZZ_CHECK(QByteArray(e.what()).contains("above address FFFF"));
        return 0;
    }
    if (wholeMap)
        checkUntouchedOutsideUsedRange();
    // Only an image the strict check accepts, with data in the program
    // area, may be sent.
    if (!image.MapError())
        FUZZ_CHECK(image.LastUsedAddress() >= FirstFirmwareAddress && anyText.contains("S9"));
    return 0;
}
