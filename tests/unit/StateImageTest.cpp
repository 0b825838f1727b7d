/*
 * Checks the translation between the plug-in's parameters and the byte image of the unit's
 * controls. getStateImage writes the current parameter values into an image. restoreHardwareState
 * reads one back and skips bytes outside a control's range, and isHardwareValueInRange is the
 * range test for single bytes. HardwareParameters::fromImage and FirmwareVersion are checked
 * separately. Processors are built and destroyed inside runOnMessageThread.
 */
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "hardware/HardwareParameters.h"

#include <gtest/gtest.h>

using namespace px3test;

TEST (StateImage, DefaultsGiveTheirHardwareValuesAndTheRestStaysZero)
{
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    runOnMessageThread ([&] { processor = std::make_unique<AudioPluginAudioProcessor>(); });

    // A zeroed 78-byte image shows which bytes getStateImage writes, because anything it leaves
    // alone stays 0.
    std::vector<juce::uint8> image (78, 0);
    processor->getParameterGenerator().getStateImage (image, processor->getParameterState());

    // Bytes 0–16 and 17–33 hold the same 17 defaults, one block per channel. Byte 34, the mode,
    // defaults to 0.
    const juce::uint8 channel[17] { 20, 20, 20, 20, 20, 20, 20, 20, 0, 40, 40, 0, 40, 40, 40, 0, 0 };
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_EQ (image[(size_t) i], channel[i]) << i;
        EXPECT_EQ (image[(size_t) i + 17], channel[i]) << i + 17;
    }
    EXPECT_EQ (image[34], 0);
    for (size_t i = 35; i < image.size(); ++i)
        EXPECT_EQ (image[i], 0) << i;

    runOnMessageThread ([&] { processor.reset(); });
}

TEST (StateImage, RestoringSetsTheParametersAndSkipsBytesOutsideTheirRange)
{
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    runOnMessageThread ([&] { processor = std::make_unique<AudioPluginAudioProcessor>(); });
    auto& parameters = processor->getParameterState();
    const auto value = [&] (const char* id)
    {
        auto* p = parameters.getParameter (id);
        // getValue is normalised to 0..1, and convertFrom0to1 maps it back to the parameter's own
        // units, such as dB.
        return p->convertFrom0to1 (p->getValue());
    };

    std::vector<juce::uint8> image (62, 0);
    // Filling the image from the current values means every byte left unchanged below restores a
    // value the parameters already hold.
    processor->getParameterGenerator().getStateImage (image, parameters);
    image[3] = 24;   // gain_lo_left +2 dB
    image[0] = 41;   // past the low frequency table
    image[7] = 200;  // no gain has this value
    image[10] = 0;   // in_button_left off
    image[34] = 7;   // no such mode

    runOnMessageThread ([&] { processor->getParameterGenerator().restoreHardwareState (image, parameters); });

    // Only the in-range bytes take effect: byte 3 sets +2 dB and byte 10 sets 0. Bytes 0, 7 and 34
    // are skipped, so those parameters keep the values they had.
    EXPECT_FLOAT_EQ (value ("gain_lo_left"), 2.0f);
    EXPECT_FLOAT_EQ (value ("lo_left"), 100.0f);
    EXPECT_FLOAT_EQ (value ("gain_output_left"), 0.0f);
    EXPECT_FLOAT_EQ (value ("in_button_left"), 0.0f);
    EXPECT_FLOAT_EQ (value ("mode"), 0.0f);

    runOnMessageThread ([&] { processor.reset(); });
}

TEST (StateImage, ValueRangesOfTheControls)
{
    // Worked ranges: indices 0 and 33 take 0..40 and index 34 takes 0..2. Index 35, index -1 and a
    // negative value are all refused.
    const struct { int index, value; bool valid; } cases[] {
        { 0, 0, true }, { 0, 40, true }, { 0, 41, false }, { 33, 40, true }, { 33, 41, false },
        { 34, 2, true }, { 34, 3, false }, { 35, 0, false }, { -1, 0, false }, { 5, -1, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ParameterGenerator::isHardwareValueInRange (c.index, c.value), c.valid) << c.index << " " << c.value;
}

TEST (HardwareParameters, AnImageDecodesAsBrightnessAddressesAndMac)
{
    std::vector<juce::uint8> state (62, 0);
    state[37] = 99;
    const juce::uint8 net[] { 192, 168, 0, 7, 255, 0, 0, 0, 10, 0, 0, 1, 0, 0x1C, 0xC0, 0x5A, 0x0B, 0xFF };
    // The 18 network bytes start at 43: address 43–46, mask 47–50, gateway 51–54 and MAC 55–60.
    std::copy (std::begin (net), std::end (net), state.begin() + 43);

    auto hw = HardwareParameters::fromImage (state);
    EXPECT_EQ (hw.brightness, 99);
    EXPECT_EQ (hw.network.ipAddress, "192.168.0.7");
    EXPECT_EQ (hw.network.subnetMask, "255.0.0.0");
    EXPECT_EQ (hw.network.gateway, "10.0.0.1");
    // MAC bytes print as lowercase hex without leading zeros, so 0x00 gives "0" and 0x0B gives
    // "b".
    EXPECT_EQ (hw.network.macAddress, "0:1c:c0:5a:b:ff");

    hw = HardwareParameters::fromImage ({}); // a short image decodes as zeros
    EXPECT_EQ (hw.network.ipAddress, "0.0.0.0");
    EXPECT_EQ (hw.network.macAddress, "0:0:0:0:0:0");
}

TEST (FirmwareVersion, CompatibilityAndText)
{
    // Only 1.0.7 is compatible here; a different minor or major number is not, and a default-built
    // version is not known.
    EXPECT_TRUE ((FirmwareVersion { 1, 0, 7 }).isCompatible());
    EXPECT_FALSE ((FirmwareVersion { 1, 1, 0 }).isCompatible());
    EXPECT_FALSE ((FirmwareVersion { 2, 0, 0 }).isCompatible());
    EXPECT_FALSE ((FirmwareVersion {}).isKnown());
    EXPECT_EQ ((FirmwareVersion { 1, 0, 7 }).toString(), "1.0.7");
    // Each part prints as a plain decimal number, a negative one with its sign.
    EXPECT_EQ ((FirmwareVersion { -1, 0, 2 }).toString(), "-1.0.2");
}
