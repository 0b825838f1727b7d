#pragma once

// A plug-in processor whose own hardware link talks to simulated units on the virtual HID bus: the
// tests open units through the link's requests, as the device manager does, and parameter changes
// reach the unit through the processor's forwarding. Built and destroyed on the message thread,
// like a host does.
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "VirtualHidBus.h"
#include "hardware/LinkClock.h"
#include "hardware/RemoteControl.h"

#include <gtest/gtest.h>

#include <mutex>

namespace px3test
{
using px3sim::Bytes;

inline bool isStateReport (const Bytes& r)  { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }
inline bool isSetControl (const Bytes& r, int index, int value)
{
    return r.size() == 3 && r[0] == 0x02 && r[1] == index && r[2] == value;
}

// Records every parameter change, in order.
class ChangeRecorder : public juce::AudioProcessorValueTreeState::Listener
{
public:
    void parameterChanged (const juce::String& id, float newValue) override
    {
        std::lock_guard<std::mutex> lock (mutex);
        changes.emplace_back (id, newValue);
    }

    std::vector<std::pair<juce::String, float>> all() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return changes;
    }

    int count (const juce::String& id) const
    {
        int n = 0;
        for (const auto& c : all())
            n += c.first == id ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex mutex;
    std::vector<std::pair<juce::String, float>> changes;
};

class HardwareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runOnMessageThread ([this]
        {
            processor = std::make_unique<AudioPluginAudioProcessor> (*linkClock);
            remote = &processor->getRemoteControl();
            for (const auto& entry : ParameterGenerator::parameterMap)
                processor->getParameterState().addParameterListener (entry.first, &recorder);
        });
    }

    void TearDown() override
    {
        destroyEngine();
        px3sim::VirtualHidBus::instance().unplugAll();
    }

    // The processor goes with its link.
    void destroyEngine()
    {
        runOnMessageThread ([this]
        {
            if (processor != nullptr)
                for (const auto& entry : ParameterGenerator::parameterMap)
                    processor->getParameterState().removeParameterListener (entry.first, &recorder);
            remote = nullptr;
            processor.reset();
        });
    }

    std::shared_ptr<px3sim::SimulatedUsbUnit> plug (const std::string& serial, std::uint16_t productId = 1)
    {
        return px3sim::VirtualHidBus::instance().plug ({ serial, productId });
    }

    // Opens a unit the way the device manager does and waits for the state sent after the open.
    void open (const std::shared_ptr<px3sim::SimulatedUsbUnit>& unit)
    {
        remote->openUsb (juce::String (unit->identity.serialNumber));
        remote->sendState();
        ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));
        unit->clearWrittenReports();
    }

    // Records before this one have been carried out once the unit has seen it.
    void sync (const std::shared_ptr<px3sim::SimulatedUsbUnit>& unit, int brightness = 77)
    {
        remote->setBrightness (brightness);
        ASSERT_TRUE (unit->waitForReport ([=] (const Bytes& r) { return isSetControl (r, 37, brightness); },
                                          std::chrono::seconds (5)));
    }

    // The unit's front panel turns Low Gain (left) to +2 dB, then to +3 dB; both reach the
    // parameter, and the unit's record of what it was sent starts empty.
    void turnLowGainOnTheUnitTwice (const std::shared_ptr<px3sim::SimulatedUsbUnit>& unit)
    {
        sync (unit);
        unit->sendFrontPanelChange (3, 24);
        ASSERT_TRUE (waitUntil ([&] { return valueOf ("gain_lo_left") == 2.0f; }));
        unit->sendFrontPanelChange (3, 26);
        ASSERT_TRUE (waitUntil ([&] { return valueOf ("gain_lo_left") == 3.0f; }));
        sync (unit);
        unit->clearWrittenReports();
    }

    void setParameter (const juce::String& id, float realValue)
    {
        runOnMessageThread ([&]
        {
            auto* p = processor->getParameterState().getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        });
    }

    float valueOf (const juce::String& id)
    {
        auto* p = processor->getParameterState().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    // The image the plug-in's parameters stand for, as the unit should receive it.
    std::vector<juce::uint8> currentImage()
    {
        std::vector<juce::uint8> image (78, 0);
        processor->getParameterGenerator().getStateImage (image, processor->getParameterState());
        return image;
    }

    // What the engine's deadlines and the hold of the unit's values run on; set before SetUp.
    const LinkClock* linkClock = &LinkClock::steady();
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    RemoteControl* remote = nullptr; // the processor's
    ChangeRecorder recorder;
};

// The same, with the engine on a clock that stands still until the test moves it.
class HardwareTestOnManualClock : public HardwareTest
{
protected:
    HardwareTestOnManualClock() { linkClock = &clock; }

    ManualLinkClock clock;
};
} // namespace px3test
