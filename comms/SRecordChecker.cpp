/*
 * Checks an S-record file fed in blocks, in order, and keeps the first fault with its line number.
 * Feed cuts each block at line ends and gathers a line's bytes in FLine across blocks through
 * AddToLine. At each line end CheckLine judges the trimmed line. Finish then judges a last line
 * that has no line end and reports a missing S9 record. Once S9 is seen, a fault is found or
 * Finish has run, Wanted() is false and no more bytes are read.
 */
#include "SRecordChecker.h"
#include "UpperHexDigits.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t EndMark = 0x1A;

// Where the line ends in `bytes`: at the first CR, LF or end mark, or at
// the end of the bytes. Searched by memchr rather than byte by byte: the
// check runs over every byte of the file.
qsizetype lineStop(QByteArrayView bytes)
{
    qsizetype stop = bytes.size();
    // Each search looks only before the stop found so far, so the earliest of the three wins: for
    // "S1\r\n", LF gives 3, then CR gives 2.
    for (const char c : {'\n', '\r', char(EndMark)})
        if (const void *found = std::memchr(bytes.data(), c, static_cast<size_t>(stop)))
            stop = static_cast<const char *>(found) - bytes.data();
    return stop;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLowerHex(char c) { return c >= 'a' && c <= 'f'; }

// A digit's value, NoHexDigit for any other character: a record's digits
// are checked by or-ing their values instead of comparing each one.
unsigned hexValue(char c) { return UpperHexValues[static_cast<uint8_t>(c)]; }

// The count that just covers a record's address and its checksum.
int smallestCount(char type)
{
    switch (type) {
    case '2':
    case '6':
    case '8':
        return 4; // 24-bit address or count
    case '3':
    case '7':
        return 5; // 32-bit address
    default:
        return 3; // 16-bit address
    }
}

// Printable ASCII is quoted and anything else is shown as two hex digits: a tab shows as "0x09".
QString shown(char c)
{
    const auto code = static_cast<uint8_t>(c);
    if (code >= 0x21 && code < 0x7F)
        return QStringLiteral("'%1'").arg(QLatin1Char(c));
    return QStringLiteral("0x%1").arg(code, 2, 16, QLatin1Char('0'));
}

} // namespace

bool TSRecordChecker::Feed(QByteArrayView bytes)
{
    while (Wanted() && !bytes.isEmpty()) {
        // A CR LF pair is one line end, also when a block ends between them.
        if (FAfterCr) {
            FAfterCr = false;
            if (bytes.front() == '\n') {
                bytes = bytes.sliced(1);
                continue;
            }
        }
        const qsizetype stop = lineStop(bytes);
        AddToLine(bytes.first(stop));
        // No line end in this block: the partial line waits in FLine for the next Feed.
        if (stop == bytes.size())
            break;
        const char c = bytes.at(stop);
        bytes = bytes.sliced(stop + 1);
        // Bytes after the end mark are never read; Finish judges the line before it as the last.
        if (c == EndMark) {
            Finish();
            break;
        }
        // AddToLine may have failed on an overlong line.
        if (Failed())
            break;
        CheckLine(false);
        FLineLength = 0;
        ++FLineNumber;
        FAfterCr = c == '\r';
    }
    return Wanted();
}

void TSRecordChecker::AddToLine(QByteArrayView bytes)
{
    if (bytes.isEmpty() || Failed())
        return;
    // Written as a subtraction so the test cannot overflow, which keeps FLineLength at most
    // LongestLine.
    if (bytes.size() > LongestLine - FLineLength) {
        Fail(QStringLiteral("the line is longer than any record"));
        return;
    }
    std::memcpy(FLine.data() + FLineLength, bytes.data(), static_cast<size_t>(bytes.size()));
    FLineLength += bytes.size();
}

void TSRecordChecker::Finish()
{
    if (!Wanted())
        return;
    // A last line without a line end is judged too, and cut-short records get their own message.
    CheckLine(true);
    FFinished = true;
    // Set when the S9 line passed CheckLine.
    if (!Failed() && !FEndSeen)
        FReason = QStringLiteral("the file has no S9 end record; it may be cut short");
}

void TSRecordChecker::Fail(const QString &what)
{
    // Only the first fault is kept; later calls change nothing.
    if (!Failed())
        FReason = QStringLiteral("line %1: %2").arg(FLineNumber).arg(what);
}

void TSRecordChecker::CheckLine(bool atEndOfFile)
{
    QByteArrayView line(FLine.data(), FLineLength);
    while (!line.isEmpty() && isBlank(line.back()))
        line.chop(1);
    while (!line.isEmpty() && isBlank(line.front()))
        line = line.sliced(1);
    // A blank or empty line is allowed and passes silently.
    if (line.isEmpty())
        return;
    if (line.at(0) != 'S') {
        Fail(line.at(0) == 's' ? QStringLiteral("the record is written in lower case")
                               : QStringLiteral("the line is no S-record"));
        return;
    }
    if (line.size() < 2) {
        Fail(atEndOfFile ? QStringLiteral("the record is cut short by the end of the file")
                         : QStringLiteral("the record has no type"));
        return;
    }
    const char type = line.at(1);
    if (type < '0' || type > '9') {
        Fail(QStringLiteral("%1 after 'S' is no record type").arg(shown(type)));
        return;
    }
    const QByteArrayView digits = line.sliced(2);
    unsigned anyNonDigit = 0;
    // Digit values are 0 to 15, so the NoHexDigit bit shows up only if some character is no
    // upper-case digit.
    for (const char c : digits)
        anyNonDigit |= hexValue(c);
    if (anyNonDigit & NoHexDigit) {
        const char c = *std::find_if(digits.begin(), digits.end(), [](char c) { return hexValue(c) == NoHexDigit; });
        Fail(isLowerHex(c) ? QStringLiteral("lower-case hexadecimal digits")
                           : QStringLiteral("%1 inside a record").arg(shown(c)));
        return;
    }
    if (digits.size() < 2) {
        Fail(atEndOfFile ? QStringLiteral("the record is cut short by the end of the file")
                         : QStringLiteral("the record has no count"));
        return;
    }
    // Two digits, e.g. "13", give 1 * 16 + 3 = 19.
    const int count = static_cast<int>(hexValue(digits.at(0)) * 16 + hexValue(digits.at(1)));
    if (count < smallestCount(type)) {
        Fail(QStringLiteral("the count %1 does not cover the address and the checksum").arg(count));
        return;
    }
    // The count digits plus two digits per counted byte: a count of 19 expects 40 digits.
    const qsizetype expected = 2 + 2 * qsizetype(count);
    if (digits.size() < expected) {
        Fail(atEndOfFile ? QStringLiteral("the record is cut short by the end of the file")
                         : QStringLiteral("the record is shorter than its count says"));
        return;
    }
    if (digits.size() > expected) {
        Fail(QStringLiteral("the record is longer than its count says"));
        return;
    }
    unsigned sum = 0;
    // The sum covers the count, address, data and checksum bytes; a right checksum makes its low
    // byte 0xFF, as in S9030000FC: 03 + 00 + 00 + FC = FF.
    for (qsizetype n = 0; n < expected; n += 2)
        sum += hexValue(digits.at(n)) * 16 + hexValue(digits.at(n + 1));
    if ((sum & 0xFF) != 0xFF) {
        Fail(QStringLiteral("the checksum does not match"));
        return;
    }
    // Tested only after the form and checksum, so a broken record reports that first.
    if (type == '2' || type == '3') {
        Fail(QStringLiteral("S%1 record with %2-bit addresses: an image for another device")
                 .arg(QLatin1Char(type))
                 .arg(type == '2' ? 24 : 32));
        return;
    }
    if (type == '9')
        FEndSeen = true;
}
