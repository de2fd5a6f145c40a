/*
 * Runs the loader as a state machine fed one byte at a time. start switches it on for the command
 * block. take moves it from waiting for X through receiving chunks to off or silent, and each time
 * it returns is when the server must send "A". takeImage hands over a finished image.
 */
#include "Loader.h"

namespace {

const QByteArray CommandBlock = QByteArray("\x11") + "QORVINK";
constexpr uint8_t StartByte = 'X';

} // namespace

bool TLoader::start(const QByteArray &block, Clock::time_point)
{
    if (block != CommandBlock)
        return false;
    FState = TState::AwaitingStart;
    // Resets the image and counters for a fresh transfer.
    FImage = QByteArray(ImageSize, '\xFF');
    FBytes = 0;
    FStray = 0;
    FComplete.reset();
    return true;
}

std::optional<TLoader::Clock::time_point> TLoader::acknowledge(Clock::time_point when)
{
    FReadyAt = when;
    return when;
}

std::optional<TLoader::Clock::time_point> TLoader::take(uint8_t byte, Clock::time_point now)
{
    switch (FState) {
    case TState::Off:
        return std::nullopt;
    case TState::AwaitingStart:
        if (byte != StartByte) {
            ++FStray;
            return std::nullopt;
        }
        // Erasing starts; the first "A" follows when it is done.
        if (FOptions.silent || FOptions.stopAfter == 0) {
            FState = TState::Silent;
            return std::nullopt;
        }
        FState = TState::Receiving;
        return acknowledge(now + FOptions.erase);
    case TState::Silent:
        ++FStray;
        return std::nullopt;
    case TState::Receiving:
        break;
    }
    // Busy erasing or writing the last chunk: the byte is lost.
    if (now < FReadyAt) {
        ++FStray;
        return std::nullopt;
    }
    FImage[FBytes++] = static_cast<char>(byte);
    if (FBytes % ChunkSize != 0)
        return std::nullopt;
    // The last chunk gets no "A". A stopAfter of 828 still completes the transfer, because this
    // test comes first.
    if (FBytes == ImageSize) {
        FComplete = FImage;
        FState = TState::Off; // restarts in normal operation
        return std::nullopt;
    }
    // With stopAfter 3, after 192 bytes (3 chunks) the loader goes silent and sends no fourth "A".
    if (FOptions.stopAfter && FBytes / ChunkSize >= *FOptions.stopAfter) {
        FState = TState::Silent;
        return std::nullopt;
    }
    return acknowledge(now + FOptions.ack);
}

std::optional<QByteArray> TLoader::takeImage()
{
    // Empties the slot, so a second call returns nothing until another full image arrives.
    return std::exchange(FComplete, std::nullopt);
}

QString TLoader::status(Clock::time_point now) const
{
    QString state;
    switch (FState) {
    case TState::Off:
        state = QStringLiteral("off");
        break;
    case TState::AwaitingStart:
        state = QStringLiteral("waiting for X");
        break;
    case TState::Receiving:
        state = FBytes == 0 && now < FReadyAt ? QStringLiteral("erasing") : QStringLiteral("receiving");
        break;
    case TState::Silent:
        state = QStringLiteral("silent");
        break;
    }
    return QStringLiteral("%1, %2 chunks, %3 bytes, %4 stray").arg(state).arg(FBytes / ChunkSize).arg(FBytes).arg(FStray);
}
