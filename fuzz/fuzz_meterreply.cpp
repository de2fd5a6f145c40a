// The meter's replies: received bytes cut into lines, and each line read as
// the reply to a query. Input: a chunk size (0: all at once), then the bytes
// as they arrive from the meter.
#include "FuzzCheck.h"
#include "LineBuffer.h"
#include "ScpiText.h"

#include <QList>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {

// The lines as plain splitting at LF gives them, each cut to the longest
// line kept, then a CR at its end dropped.
QList<QByteArray> completeLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype end; (end = bytes.indexOf('\n', from)) >= 0; from = end + 1) {
        QByteArray line = bytes.mid(from, std::min(end - from, MaxLineLength));
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

// A reply that converts is a number in the C library's own reading, and finite.
void checkReply(const QByteArray &line)
{
    double value = 0;
    try {
        value = ReplyValue(line);
    } catch (const EConvertError &) {
        return;
    }
    const QByteArray text = line.trimmed();
    char *end = nullptr;
    const double expected = std::strtod(text.constData(), &end);
    FUZZ_CHECK(std::isfinite(value));
    FUZZ_CHECK(end == text.constData() + text.size() && value == expected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::setlocale(LC_NUMERIC, "C"); // strtod reads a full stop, like the meter writes
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput input(data, size);
    const qsizetype chunk = input.Byte();
    const QByteArray bytes = input.Rest();

    TLineBuffer buffer;
    QList<QByteArray> lines;
    const qsizetype step = chunk == 0 ? std::max<qsizetype>(1, bytes.size()) : chunk;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        buffer.Append(bytes.mid(at, step));
        while (std::optional<QByteArray> line = buffer.TakeLine())
            lines.append(*line);
    }
    // Lines come out whole, in order, however the bytes arrived; what follows
    // the last LF waits for its line end.
    FUZZ_CHECK(lines == completeLines(bytes));
    FUZZ_CHECK(buffer.IsEmpty() == (bytes.isEmpty() || bytes.endsWith('\n')));

    for (const QByteArray &line : lines) {
        FUZZ_CHECK(!line.contains('\n'));
        checkReply(line);
        // The echo rule: a line that holds the command, case aside.
        IsEchoOf(line, Scpi::MeasureDCVoltage);
    }
    FUZZ_CHECK(IsEchoOf(QByteArray(" meas:fres? ").toUpper(), Scpi::MeasureResistance));
    return 0;
}
