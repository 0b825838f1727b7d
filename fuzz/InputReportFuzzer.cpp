// Feeds arbitrary input reports, as a unit could send them, through the engine's normalisation and
// applyReadMessage, lets the message thread apply whatever came through, and then offers the same
// bytes as a unit's image to restore. Input: a sequence of [length byte][report bytes].
#include "PluginProcessor.h"
#include "hardware/usb/HidManager.h"
#include "hardware/RemoteControl.h"

#include <cstdint>
#include <cstdlib>

namespace
{
// JUCE's message loop on a thread of its own, so that the posted parameter changes really run.
struct MessageThread : juce::Thread
{
    MessageThread() : juce::Thread ("Fuzz Message Thread") { startThread(); ready.wait(); }

    void run() override
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ready.signal();
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    void runAndWait (std::function<void()> fn)
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&] { fn(); done.signal(); });
        done.wait();
    }

    juce::WaitableEvent ready;
};

MessageThread& messageThread()
{
    static auto* thread = new MessageThread(); // lives as long as the process
    return *thread;
}

AudioPluginAudioProcessor& processor()
{
    static AudioPluginAudioProcessor* p = []
    {
        AudioPluginAudioProcessor* created = nullptr;
        messageThread().runAndWait ([&] { created = new AudioPluginAudioProcessor(); });
        return created;
    }();
    return *p;
}

void checkParametersInRange (AudioPluginAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const auto v = parameter->getValue();
        if (! (v >= 0.0f && v <= 1.0f))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& p = processor();

    {
        // A fresh engine per input, so that echo-suppression memory does not pile up across inputs.
        RemoteControl remote (p.getParameterState(), p.getParameterGenerator());

        size_t position = 0;
        while (position < size)
        {
            // The length byte, then what is left after it (jmin's arguments have no set order).
            const auto claimed = (size_t) data[position++];
            const auto length = juce::jmin (claimed, size - position, (size_t) px3::unit::usb::inputReportSize);
            std::vector<juce::uint8> buffer ((size_t) px3::unit::usb::inputReportSize, 0);
            std::copy (data + position, data + position + length, buffer.begin());
            position += length;

            const auto count = HidManager::normaliseReport (buffer, (int) length);
            remote.applyReadMessage (buffer, count);
        }

        messageThread().runAndWait ([] {}); // after the read-back and the posted copies have run
    }

    std::vector<juce::uint8> image (data, data + juce::jmin (size, (size_t) px3::unit::usb::inputReportSize));
    messageThread().runAndWait ([&] { p.getParameterGenerator().restoreHardwareState (image, p.getParameterState()); });

    checkParametersInRange (p);
    return 0;
}
