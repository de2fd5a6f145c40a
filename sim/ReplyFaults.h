// Faults that the simulator can put into its replies, so that the program's
// handling of a misbehaving instrument can be tried without one.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

enum class TFault { None, NoReply, BadChecksum, ForeignFrame, SlowReply, ShortReply };

std::optional<TFault> FaultFromName(const QString &name);
QString FaultName(TFault fault);
// Every name FaultFromName accepts, for help and error texts.
QString FaultNames();

// A command code as "0x05" or "5"; nothing when it is no byte value.
std::optional<uint8_t> ParseCommandCode(const QString &text);

struct TFaultSetting {
    TFault fault = TFault::None;
    std::optional<uint8_t> onlyCode; // limits the fault to one request code
    std::chrono::milliseconds slowDelay{3000};

    // The fault to apply to a request with this code.
    TFault faultFor(uint8_t requestCode) const;
};

// The frames of one reply with the fault applied; `foreignBlock` is a valid
// reply with another response code. Nothing for TFault::NoReply.
QByteArray FaultyReplyFrames(const QByteArray &replyBlock, TFault fault, const QByteArray &foreignBlock);

// A well-formed frame of `block` whose checksum does not match.
QByteArray FrameWithBadChecksum(const QByteArray &block);
