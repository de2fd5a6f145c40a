// The instrument's resident loader, as the program meets it on the line. The
// loader command block (code 0x11 and "QORVINK") ends normal operation; the
// loader waits for "X", erases the program area, then sends "A" before each
// 64-byte chunk it is ready to take, until the 52,992 bytes from 0x3100 to
// 0xFFFF are in; then the instrument restarts in normal operation.
//
// No I/O: the server hands it the bytes from the line and sends each
// acknowledgement when it says. Bytes that come when the loader is not ready
// for them (before "X", while erasing, before a chunk's "A", after the loader
// stopped answering) are counted as stray: the program must not send them.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

struct TLoaderOptions {
    std::chrono::milliseconds erase{2000}; // from "X" to the first "A"
    std::chrono::milliseconds ack{2};      // from a chunk's last byte to the next "A"
    bool silent = false;                   // erases, but never sends "A"
    std::optional<int> stopAfter;          // stops answering after this many chunks
    QString imageFile;                     // where the server writes a complete image
};

class TLoader {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int ChunkSize = 64;
    static constexpr int ChunkCount = 828;
    static constexpr int ImageSize = ChunkSize * ChunkCount; // 0x3100 to 0xFFFF

    explicit TLoader(const TLoaderOptions &options = {}) : FOptions(options) {}

    const TLoaderOptions &options() const { return FOptions; }
    bool active() const { return FState != TState::Off; }
    // A complete request block in normal operation. True when it is the
    // loader's command block: the loader starts, normal operation ends.
    bool start(const QByteArray &block, Clock::time_point now);
    // One byte from the line while active; returns when an "A" is to go out.
    std::optional<Clock::time_point> take(uint8_t byte, Clock::time_point now);
    // The whole program area once it has arrived; given out once.
    std::optional<QByteArray> takeImage();
    // "receiving, 12 chunks, 768 bytes, 0 stray"
    QString status(Clock::time_point now) const;

private:
    enum class TState { Off, AwaitingStart, Receiving, Silent };
    std::optional<Clock::time_point> acknowledge(Clock::time_point when);

    TLoaderOptions FOptions;
    TState FState = TState::Off;
    QByteArray FImage;
    int FBytes = 0;  // image bytes taken
    int FStray = 0;  // bytes the loader was not ready for
    Clock::time_point FReadyAt{}; // when the "A" for the chunk under way goes out
    std::optional<QByteArray> FComplete;
};
