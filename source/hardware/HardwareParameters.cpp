#include "HardwareParameters.h"

juce::String FirmwareVersion::toString() const
{
    return juce::String (major) + "." + juce::String (minor) + "." + juce::String (patch);
}

bool FirmwareVersion::isKnown() const
{
    return major != 0 || minor != 0 || patch != 0;
}

bool FirmwareVersion::isCompatible() const
{
    return major == 1 && minor == 0;
}

namespace
{
// Image positions of the unit's own settings.
constexpr size_t brightnessByte = 37, ipBytes = 43, maskBytes = 47, gatewayBytes = 51, macBytes = 55, macLength = 6;

juce::String dotted (const std::vector<juce::uint8>& state, size_t first)
{
    juce::StringArray octets;
    for (size_t i = first; i < first + 4; ++i)
        octets.add (juce::String ((int) state[i]));
    return octets.joinIntoString (".");
}
} // namespace

void HardwareParameters::unpack (const std::vector<juce::uint8>& image)
{
    auto state = image;
    state.resize (juce::jmax (state.size(), macBytes + macLength), 0);

    brightness = state[brightnessByte];
    ipAddress = dotted (state, ipBytes);
    subnetMask = dotted (state, maskBytes);
    gateway = dotted (state, gatewayBytes);

    juce::StringArray mac;
    for (size_t i = macBytes; i < macBytes + macLength; ++i)
        mac.add (juce::String::toHexString ((int) state[i]));
    macAddress = mac.joinIntoString (":");
}

NetworkParameters HardwareParameters::getNetworkParameters() const
{
    const juce::ScopedLock sl (lock);
    return { ipAddress, macAddress, subnetMask, gateway };
}
