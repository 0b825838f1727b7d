/*
 * Formats and checks firmware versions, and decodes a unit's brightness and network settings from
 * its image at fixed byte offsets.
 */
#include "HardwareParameters.h"

#include "UnitProtocol.h"

juce::String FirmwareVersion::toString() const
{
    return juce::String (major) + "." + juce::String (minor) + "." + juce::String (patch);
}

bool FirmwareVersion::isKnown() const
{
    // 0.0.0 doubles as the not-known marker, so a unit that reports 0.0.0 also counts as unknown.
    return major != 0 || minor != 0 || patch != 0;
}

bool FirmwareVersion::isCompatible() const
{
    return major == 1 && minor == 0;
}

namespace
{
juce::String dotted (const std::vector<juce::uint8>& image, size_t first)
{
    juce::StringArray octets;
    for (size_t i = first; i < first + 4; ++i)
        octets.add (juce::String ((int) image[i]));
    return octets.joinIntoString (".");
}
} // namespace

HardwareParameters HardwareParameters::fromImage (const std::vector<juce::uint8>& unitsImage)
{
    auto image = unitsImage;
    // Pads a shorter copy with zeros up to imageBytesRead and keeps a longer image whole.
    image.resize (juce::jmax (image.size(), px3::unit::imageBytesRead), 0);

    HardwareParameters decoded;
    decoded.brightness = image[px3::unit::brightnessIndex];
    decoded.network.ipAddress = dotted (image, px3::unit::ipAddressByte);
    decoded.network.subnetMask = dotted (image, px3::unit::subnetMaskByte);
    decoded.network.gateway = dotted (image, px3::unit::gatewayByte);

    juce::StringArray mac;
    for (size_t i = px3::unit::macAddressByte; i < px3::unit::macAddressByte + px3::unit::macAddressLength; ++i)
        mac.add (juce::String::toHexString ((int) image[i]));
    decoded.network.macAddress = mac.joinIntoString (":");
    return decoded;
}
