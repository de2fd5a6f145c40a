// Loading new firmware into the instrument through its resident loader: one
// framed command block starts the loader, "X" starts erasing, and the program
// area of the image follows in raw 64-byte chunks, each released by the
// loader's acknowledgement "A". Nothing here shows anything: the caller
// answers the confirmation, gets the result with its message, and follows
// the progress through the link's OnProgress.
#pragma once

#include "FlashImage.h"
#include "Ticks.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

class TCommsData;

inline constexpr uint8_t LoaderCommandCode = 17;
inline constexpr char MAGICTEXT[] = "QORVINK";
inline constexpr uint8_t LoaderStartByte = 0x58;       // "X"
inline constexpr uint8_t LoaderAcknowledgeByte = 0x41; // "A"
inline constexpr uint32_t FlashEndAddress = 0x10000;
inline constexpr uint32_t FlashChunkSize = 64;
inline constexpr int FlashChunkCount = int((FlashEndAddress - FirstFirmwareAddress) / FlashChunkSize); // 828
// Passes of one tick that a chunk waits for its acknowledgement.
inline constexpr int AcknowledgeWaits = 112;

inline const QString NotValidImageMessage = QStringLiteral("Not a valid firmware image.");
inline const QString TargetDidNotRespondMessage = QStringLiteral("Target did not respond.");
inline const QString FirmwareTransferredMessage = QStringLiteral("New firmware transferred.");
inline const QString ErasingFirmwareStatus = QStringLiteral("Erasing firmware...");
inline const QString FlashingFirmwareStatus = QStringLiteral("Flashing firmware...");
inline const QString FlashingChunkStatus = QStringLiteral("Flashing firmware.");

// "The firmware from", the file name and "will now be transferred to the
// target.", on lines of their own (broken with carriage returns).
QString FlashConfirmationText(const QString &fileName);

enum class TFlashOutcome {
    InvalidImage,        // nothing sent
    Declined,            // the confirmation was not answered OK; nothing sent
    TargetDidNotRespond, // a chunk got no acknowledgement in time
    Transferred,
};

struct TFlashResult {
    TFlashOutcome outcome = TFlashOutcome::Declined;
    QString message;  // to show; empty when there is none
    bool error = false; // shown as an error, otherwise as information
    QString detail;   // why an image is not valid
    int chunksSent = 0;
};

struct TFlashPrompts {
    // Asked with FlashConfirmationText; true for OK.
    std::function<bool(const QString &question)> confirm;
    // The result, before the last progress report.
    std::function<void(const TFlashResult &)> finished;
};

// The whole transfer, on the main thread with the link connected: reads the
// image, asks, sends. The link is reserved for the transfer from the command
// block to the last chunk (TLinkReservation); the device poller is the
// caller's to take off line. Every wait handles events and sleeps between
// them. Progress goes to link.OnProgress; the last report, (0, 0, ""), comes
// in every case. A file that cannot be read raises EFlashImageError, a port
// that fails or closes EConnectionException "Port not open.".
TFlashResult FlashFirmware(TCommsData &link, const QString &Filename, const TFlashPrompts &prompts,
                           std::chrono::milliseconds tick = FlashTick);
