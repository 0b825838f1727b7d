#pragma once

#include "CommandProcessor.h"
#include "IRemoteControl.h"
#include "LinkClock.h"
#include "LockedValue.h"
#include "PendingControls.h"
#include "RecentUnitValues.h"
#include "WorkerEvents.h"
#include "hardware/network/NetworkTransport.h"
#include "hardware/network/UnitImageCheck.h"
#include "hardware/usb/HidManager.h"
#include "platform/WorkerSignal.h"

#include "devices/discovery/DiscoveryController.h"
#include "parameters/ParameterGenerator.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The hardware link of one instance. Its worker thread is the only thread that talks to a unit.
// One loop: carry out the queued records in order (control values set before a record go out
// before it), take in what the unit said, send the host's latest control values, keep the
// deadlines (presence reports, the healing state), then wait.
//
// It owns both transports and is the one place that decides which of them has the unit open: at
// most one does, and everything the unit is sent goes through that one.
//
// Host values do not queue up: each control has one pending value (PendingControls), which a
// newer one replaces, so the unit gets the latest values as fast as its link takes them. What the
// unit reports goes to the message thread through one ordered channel (WorkerEvents), where it
// becomes a parameter change that is not echoed back: the worker's image already holds the value.
// Over the network, UnitImageCheck keeps the unit and the host in step where datagrams were lost.

class RemoteControl : public juce::Thread,
                      public IRemoteControl,
                      private juce::AudioProcessorParameter::Listener,
                      private NetworkTransport::Listener
{
public:
    static constexpr int presenceIntervalMs = 2000;

    // clock: what the worker's deadlines and the hold of the unit's values run on (tests move it).
    RemoteControl (juce::AudioProcessorValueTreeState& parameters, ParameterGenerator& parameterGenerator,
                   const LinkClock& clock = LinkClock::steady());
    ~RemoteControl() override;

    // Stores the value as the control's pending one and wakes the worker: no lock, no allocation,
    // no blocking call, so hosts may call it on their audio threads.
    void sendParameterAndState (juce::String parameterID, float value);

    void openUsb (const juce::String& serialNumber) override;
    void openNetwork (const juce::String& serialNumber) override;
    void closeUsb() override;
    void closeNetwork() override;
    void sendState() override;
    void setBrightness (double brightness) override;
    void restorePulledState() override;
    void setNetworkSettings (const NetworkParameters& settings) override;
    bool isOpening() override;

    bool isHidOpen() override;
    bool isNetworkConnected() override;
    juce::String getServerIpAddress() override;
    bool isNetworkUnitResponding() override;
    FirmwareVersion getFirmwareVersion() override;
    UsbOpenFailure getUsbOpenFailure() override;
    bool hasPulledState() override;
    HardwareParameters getHardwareParameters() override;
    juce::StringArray getUsbDevices() override;
    DiscoveryControl& getDiscovery() override;

    // A message from the unit: (index, value) when count is 2, anything else is ignored. Hands the
    // value to the message thread and keeps it in the image. Hardware worker only.
    // Returns the index the value was applied to, -1 when the message was ignored.
    int applyReadMessage (std::vector<juce::uint8>& message, int count);

private:
    void run() override;

    void carryOutRecords();
    void carryOut (const LinkCommand& record);
    void receiveFromUnit();
    void sendPendingControls();
    void giveParametersTheUnitsValues(); // those the host sent back older than the unit's latest
    void keepDeadlines();
    int msUntilNextDeadline() const;
    void sendWholeState();
    void restoreUnitsSettings();
    UnitTransport* openTransport() const; // the one with the unit open, if any

    void unitLeft() override;
    void imageAnswered (const juce::uint8* image) override;
    void takeUnitsImage (const juce::uint8* image); // an answer to an image request
    void checkNetworkUnit();                        // asks for its image, or pushes the state, when due

    void openOverUsb (const juce::String& serialNumber);
    void openOverNetwork (const juce::String& serialNumber);
    void takeOpenedUnitsImage (const std::vector<juce::uint8>& image);
    void applyOnMessageThread (const WorkerEvent& event);
    void noteToldToHost (const juce::String& parameterID, float value);
    void refreshStateImage(); // the current parameters into stateImage
    void loadBackupParams (const std::vector<juce::uint8>& state); // only settings read from a unit

    // A move inside a gesture (the window, a compare switch) is the user's, never a value the
    // host hands back.
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::AudioProcessorValueTreeState& parameters;
    ParameterGenerator& parameterGenerator;
    const LinkClock& clock;
    PendingControls pending;
    RecentUnitValues recentFromUnit;
    std::atomic<std::uint64_t> unitValueToRestore { 0 }; // a bit for each control index
    std::atomic<std::uint64_t> inGesture { 0 };          // a bit for each control index
    std::vector<int> hardwareIndexOfParameter;            // by the processor's parameter index, -1 for none
    WorkerSignal workerSignal;
    HidManager usb;
    NetworkTransport network;
    const std::array<UnitTransport*, 2> transports { &usb, &network };
    std::vector<juce::uint8> readBuffer;
    std::vector<juce::uint8> pulledState;
    std::atomic<bool> pulledStateRead { false };
    std::vector<juce::uint8> stateImage; // what the unit holds, as far as the worker knows
    std::vector<int> changed;            // the controls of the next report, kept to avoid allocating
    int indexFromUnit = -1;              // message thread: the control a unit's report is setting
    WorkerEvents events;
    CommandProcessor commands;
    DiscoveryController discovery;
    LockedValue<HardwareParameters> unitsParameters; // written by the worker

    // Deadlines of the worker, in the clock's milliseconds.
    std::int64_t nextPresence = 0;
    UnitImageCheck networkCheck;

    // A control by parameter id, found without allocating.
    struct Control
    {
        juce::String id;
        int hardwareIndex;
        ParameterConverter* converter;
    };
    std::vector<Control> controls; // sorted by id

    JUCE_DECLARE_NON_COPYABLE (RemoteControl)
};
