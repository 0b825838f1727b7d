#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// What the PX3 and the plug-in say to each other, over USB and over the network: the unit's
// control indices and value ranges, the layout of its settings image, and the sizes of the
// messages that carry them. Every number here is fixed by the unit's firmware.
namespace px3::unit
{
// Control indices. Each channel has 17 controls, the left channel at 0..16, the right at 17..33;
// the channel mode is the last control.
constexpr int channelControlCount = 17;
constexpr int firstRightIndex = channelControlCount;
constexpr int lastChannelIndex = 2 * channelControlCount - 1; // 33
constexpr int modeIndex = 34;
constexpr int controlCount = modeIndex + 1;                   // 35, the mode included

// The highest value a unit holds for a channel control (gains, frequency detents, switches).
constexpr int highestChannelValue = 40;

// The unit's channel modes, as the mode control's values (0..2).
enum class ChannelMode
{
    dualMono = 0,
    stereo = 1, // the right channel follows the left: the left channel's controls govern both
    midSide = 2
};

constexpr int highestModeValue = (int) ChannelMode::midSide;

// Indices of the unit's own settings that are set like a control.
constexpr juce::uint8 brightnessIndex = 37;

// "A plug-in is attached": two control messages sent while a unit is open, every few seconds.
// USB and the network use different indices and values.
constexpr juce::uint8 usbPresenceIndices[] { 38, 40 };
constexpr juce::uint8 usbPresenceValue = 1;
constexpr juce::uint8 networkPresenceIndices[] { 39, 41 };
constexpr juce::uint8 networkPresenceValue = 0;

// The settings image: one byte per index, the controls first. The whole image travels to a
// network unit; USB state reports carry its controls.
constexpr int stateImageSize = 78;
constexpr int channelBytes = 2 * channelControlCount; // both channels' controls, without the mode
constexpr size_t ipAddressByte = 43, subnetMaskByte = 47, gatewayByte = 51, macAddressByte = 55, macAddressLength = 6;
constexpr size_t imageBytesRead = macAddressByte + macAddressLength; // 61: what a unit sends of its image

namespace usb
{
// Report ids, and the kinds of data reports.
constexpr juce::uint8 answerReportId = 0x01;  // an answer to a request
constexpr juce::uint8 controlReportId = 0x02; // one control: index, value
constexpr juce::uint8 dataReportId = 0x04;
constexpr juce::uint8 stateData = 0x01;
constexpr juce::uint8 networkSettingsData = 0x03;

// Requests, written as a control report with an index no control has.
constexpr juce::uint8 stateRequest[] { controlReportId, 0xFF, 0xFF };
constexpr juce::uint8 versionRequest[] { controlReportId, 0xFF, 0xEE };

constexpr int inputReportSize = 62;  // what the plug-in reads: a control change, or an answer with the image
constexpr int stateReportSize = 63;  // 0x04, 0x01, then the controls (image bytes 0..34); the rest zero
constexpr int versionAnswerSize = 38;
} // namespace usb

namespace network
{
constexpr int port = 5000;

// Control datagrams: a marker byte, the kind, then the kind's bytes.
constexpr juce::uint8 controlMarker = 0x27;
constexpr juce::uint8 connectRequest = 0x01; // asked: connect, or send the image again; answered: the image
constexpr juce::uint8 disconnectNotice = 0x02;
constexpr juce::uint8 versionRequest = 0x03; // answered with three version bytes

constexpr int imageAnswerSize = 2 + (int) imageBytesRead; // 63
constexpr int versionAnswerSize = 5;
} // namespace network
} // namespace px3::unit
