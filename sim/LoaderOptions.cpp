/*
 * Adds the loader's command-line options to a parser and reads them back into TLoaderOptions.
 * Values out of range are rejected with a message in `error`.
 */
#include "LoaderOptions.h"

#include <QCommandLineParser>

namespace {

std::optional<int> milliseconds(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Accepts 0 to 3,600,000 ms, which is one hour; "-5", "1.5" or "abc" give nothing.
    return ok && value >= 0 && value <= 3'600'000 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void AddLoaderOptions(QCommandLineParser &parser)
{
    // Erase and ack get defaults of 2000 and 2, so value() returns these when the option is absent
    // and the reading side needs no fallback; the other three options have no default.
    parser.addOptions({
        {QStringLiteral("loader-image"), QStringLiteral("Write each complete firmware image received to FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("loader-erase-ms"), QStringLiteral("The loader erases for MS ms after X (2000)."),
         QStringLiteral("MS"), QStringLiteral("2000")},
        {QStringLiteral("loader-ack-ms"),
         QStringLiteral("The loader acknowledges a chunk MS ms after its last byte (2); more is a slow loader."),
         QStringLiteral("MS"), QStringLiteral("2")},
        {QStringLiteral("loader-silent"), QStringLiteral("The loader never acknowledges.")},
        {QStringLiteral("loader-stop-after"), QStringLiteral("The loader stops answering after N chunks."),
         QStringLiteral("N")},
    });
}

bool ReadLoaderOptions(const QCommandLineParser &parser, TLoaderOptions &options, QString &error)
{
    const auto erase = milliseconds(parser.value(QStringLiteral("loader-erase-ms")));
    const auto ack = milliseconds(parser.value(QStringLiteral("loader-ack-ms")));
    // This check runs before anything is stored, so this failure leaves `options` as it was.
    if (!erase || !ack) {
        error = QStringLiteral("--loader-erase-ms and --loader-ack-ms take milliseconds");
        return false;
    }
    options.erase = std::chrono::milliseconds(*erase);
    options.ack = std::chrono::milliseconds(*ack);
    options.silent = parser.isSet(QStringLiteral("loader-silent"));
    options.imageFile = parser.value(QStringLiteral("loader-image"));
    if (parser.isSet(QStringLiteral("loader-stop-after"))) {
        bool ok = false;
        const int chunks = parser.value(QStringLiteral("loader-stop-after")).toInt(&ok);
        // Allows 0 to 828 chunks, where 0 makes the loader go silent at "X". Unlike the failure
        // above, this one comes after the other fields have already been written.
        if (!ok || chunks < 0 || chunks > TLoader::ChunkCount) {
            error = QStringLiteral("--loader-stop-after takes a number of chunks from 0 to %1").arg(TLoader::ChunkCount);
            return false;
        }
        options.stopAfter = chunks;
    }
    return true;
}
