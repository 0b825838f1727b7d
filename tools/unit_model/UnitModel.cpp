/*
 * Keeps one unit's 78-byte settings image and turns incoming messages into image changes and
 * replies. USB reports and network datagrams are decoded separately, but both reach the same four
 * operations: setting one control, applying a block of controls, storing network settings and
 * copying image bytes out. The two carriers therefore differ only in framing. A state request over
 * USB or a connect request over the network is answered with a header followed by image bytes
 * 0..60. Version requests return the three firmware numbers.
 */
#include "UnitModel.h"

#include <algorithm>

namespace px3sim
{
namespace
{
// One channel's factory settings, in hardware order: lo, mid, hi, the five gains, lo cut, hi cut,
// in, insert, the three band switches, the two cut switches.
constexpr std::uint8_t channelDefaults[17] { 20, 20, 20, 20, 20, 20, 20, 20, 0, 40, 40, 0, 40, 40, 40, 0, 0 };
} // namespace

// Two copies of the channel defaults fill bytes 0..33. Everything else not set here stays zero
// from the image's initializer.
UnitModel::UnitModel()
{
    std::copy (std::begin (channelDefaults), std::end (channelDefaults), image.begin());
    std::copy (std::begin (channelDefaults), std::end (channelDefaults), image.begin() + 17);
    image[brightnessIndex] = 50;
    // Network settings all zero: the unit chooses them itself.
}

// Indices 38..41 only count a presence notice, and their value is dropped. Indices 0..34 and 37
// are stored. Any other index, such as 36 or 50, changes nothing, so network settings cannot be
// reached this way.
void UnitModel::setControl (std::uint8_t index, std::uint8_t value)
{
    if (index >= firstPresenceIndex && index <= lastPresenceIndex)
        ++presenceReports;
    else if (index < controlCount || index == brightnessIndex)
        image[index] = value;
}

// Even a full 78-byte image changes only bytes 0..34.
void UnitModel::applyControls (const std::uint8_t* controls, std::size_t count)
{
    // The rest of an image sent to the unit carries nothing the unit takes from the plug-in.
    std::copy (controls, controls + std::min (count, controlCount), image.begin());
}

void UnitModel::applyNetworkSettings (const std::uint8_t* settings)
{
    std::copy (settings, settings + networkSettingsSize, image.begin() + networkSettingsOffset);
}

// A count above 78 is clamped, so the result is never longer than the image.
Bytes UnitModel::imageBytes (std::size_t count) const
{
    return Bytes (image.begin(), image.begin() + std::min (count, imageSize));
}

std::vector<Bytes> UnitModel::receiveUsbReport (const std::uint8_t* data, std::size_t length)
{
    // A control report needs at least three bytes. FF FF asks for state and gets a 62-byte answer
    // (report id plus 61 image bytes). FF EE asks for the version. Any other pair sets a control.
    if (length >= 3 && data[0] == controlReportId)
    {
        if (data[1] == stateRequest && data[2] == stateRequest)
        {
            Bytes answer { answerReportId };
            const auto bytes = imageBytes (usbImageBytes);
            answer.insert (answer.end(), bytes.begin(), bytes.end());
            return { answer };
        }

        if (data[1] == stateRequest && data[2] == versionRequest)
            return { Bytes { answerReportId, firmware.major, firmware.minor, firmware.patch } };

        setControl (data[1], data[2]);
        return {};
    }

    if (length >= 2 && data[0] == dataReportId)
    {
        // Network settings need the full 18 bytes after the two header bytes; a shorter report is
        // ignored.
        if (data[1] == stateSubtype)
            applyControls (data + 2, length - 2);
        else if (data[1] == networkSettingsSubtype && length >= 2 + networkSettingsSize)
            applyNetworkSettings (data + 2);
    }

    return {};
}

Bytes UnitModel::frontPanelUsbReport (std::uint8_t index, std::uint8_t value)
{
    setControl (index, value);
    return { controlReportId, index, value };
}

std::vector<Bytes> UnitModel::receiveDatagram (const std::uint8_t* data, std::size_t length)
{
    // Only an exact two-byte message counts as a control message. A disconnect, or any other
    // control code, changes nothing and gets no reply.
    if (length == 2 && data[0] == controlMarker)
    {
        if (data[1] == connectMessage)
        {
            Bytes answer { controlMarker, connectMessage };
            const auto bytes = imageBytes (usbImageBytes);
            answer.insert (answer.end(), bytes.begin(), bytes.end());
            return { answer };
        }

        if (data[1] == versionMessage)
            return { Bytes { controlMarker, versionMessage, firmware.major, firmware.minor, firmware.patch } };

        return {};
    }

    // A plain two-byte datagram sets one control, and a datagram of exactly 78 bytes applies the
    // controls. Any other length is ignored.
    if (length == 2)
        setControl (data[0], data[1]);
    else if (length == imageSize)
        applyControls (data, length);

    return {};
}

Bytes UnitModel::frontPanelDatagram (std::uint8_t index, std::uint8_t value)
{
    setControl (index, value);
    return { index, value };
}
} // namespace px3sim
