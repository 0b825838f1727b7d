#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace px3sim
{
using Bytes = std::vector<std::uint8_t>;

struct FirmwareNumbers
{
    std::uint8_t major = 1, minor = 0, patch = 0;
};

// One simulated unit: its settings image and what it does with every message it understands.
// The same model stands behind the virtual USB bus and the network emulator; only the framing of
// the messages differs between the two, and both framings live here so they cannot drift apart.
// Not thread-safe: whoever owns a model serialises access to it.
class UnitModel
{
public:
    static constexpr std::size_t imageSize = 78;

    // Image positions the unit gives a meaning to.
    static constexpr std::size_t controlCount = 35;   // 0..33 channel controls, 34 mode
    static constexpr std::size_t brightnessIndex = 37;
    static constexpr std::size_t firstPresenceIndex = 38, lastPresenceIndex = 41;
    static constexpr std::size_t networkSettingsOffset = 43; // ip, mask, gateway (4 each), MAC (6)
    static constexpr std::size_t networkSettingsSize = 18;

    // USB framing.
    static constexpr std::uint8_t answerReportId = 0x01;
    static constexpr std::uint8_t controlReportId = 0x02;
    static constexpr std::uint8_t dataReportId = 0x04;
    static constexpr std::uint8_t stateRequest = 0xFF, versionRequest = 0xEE;
    static constexpr std::uint8_t stateSubtype = 0x01, networkSettingsSubtype = 0x03;
    static constexpr std::size_t usbImageBytes = 61; // image bytes 0..60 travel in state reports

    // Network framing.
    static constexpr std::uint8_t controlMarker = 0x27;
    static constexpr std::uint8_t connectMessage = 0x01, disconnectMessage = 0x02, versionMessage = 0x03;

    UnitModel(); // factory settings

    std::array<std::uint8_t, imageSize> image {};
    FirmwareNumbers firmware;
    int presenceReports = 0; // count of "a plug-in is attached" notices received

    // The meaning of the messages, whatever carried them.
    void setControl (std::uint8_t index, std::uint8_t value);
    void applyControls (const std::uint8_t* controls, std::size_t count); // image bytes 0..count-1, at most the controls
    void applyNetworkSettings (const std::uint8_t* settings);            // networkSettingsSize bytes
    Bytes imageBytes (std::size_t count) const;

    // One USB output report in, the input reports it provokes out.
    std::vector<Bytes> receiveUsbReport (const std::uint8_t* data, std::size_t length);
    // A front-panel move: the image changes and the returned input report announces it.
    Bytes frontPanelUsbReport (std::uint8_t index, std::uint8_t value);

    // One datagram in, the datagrams it provokes out.
    std::vector<Bytes> receiveDatagram (const std::uint8_t* data, std::size_t length);
    Bytes frontPanelDatagram (std::uint8_t index, std::uint8_t value);
};
} // namespace px3sim
