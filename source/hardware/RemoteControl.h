#pragma once

#include "CommandIgnorer.h"
#include "HidManager.h"
#include "IRemoteControl.h"
#include "NetworkController.h"
#include "WorkerSignal.h"

#include "../ParameterGenerator.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The hardware link of one instance. Its worker thread is the only thread that talks to a unit:
// it carries the queued records out one by one, in order, and polls the open unit for front-panel
// changes, which come back as parameter changes on the message thread without being echoed.
//
// Waiting: a push wakes the worker at once. While a USB unit is open the worker polls it every
// pollIntervalMs; while a network socket is open it sleeps until a datagram arrives or a record
// is pushed; with nothing open there is nothing to poll and it sleeps until the next push.
class RemoteControl : public juce::Thread,
                      public juce::AsyncUpdater,
                      public IRemoteControl
{
public:
    static constexpr int pollIntervalMs = 1;

    RemoteControl (juce::AudioProcessorValueTreeState& parameters, ParameterGenerator& parameterGenerator);
    ~RemoteControl() override;

    void sendParameterAndState (juce::String parameterID, float value) override;
    juce::String getDeviceSerialNumber() override;
    void setHidDeviceSerialNumber (juce::String serialNumber) override;
    juce::String getDeviceName() override;
    FirmwareVersion getFirmwareVersion() override;
    void restoreNetworkConnection (const juce::String& connection) override;
    CommandProcessor& getControl() override;
    NetworkControl* getNetworkControl() override;
    juce::StringArray getUsbDevices() override;
    bool isHidOpen() override;
    void getVelmoraHidDevices() override;
    void restorePulledState() override;
    HardwareParameters* getHardwareParameters() override;
    void run() override;
    void handleAsyncUpdate() override;

    // A message from the unit: (index, value) when count is 2, anything else is ignored. Hands the
    // value to the message thread and remembers it for echo suppression. Hardware worker only.
    void applyReadMessage (std::vector<juce::uint8>& message, int count);

private:
    bool processMessages(); // one step; false when the queue was empty
    void carryOutOverUsb (const HidCommand& record);
    void carryOutOverNetwork (const HidCommand& record);
    void pollTransports();
    bool hasOpenTransport();

    void openUsb (const juce::String& serial);
    void openNetworkDevice (const juce::String& address);
    void handleNetworkControlMessage (const std::vector<juce::uint8>& message, int count);
    void waitForWork();
    void setValueNotifyingHost (juce::uint8 index, juce::uint8 value);
    void refreshStateImage(); // the current parameters into stateImage
    void sendCompressedState();
    void loadBackupParams (const std::vector<juce::uint8>& state);
    void setFirmwareVersion (FirmwareVersion version);

    juce::String networkConnectionToRestore;
    HidManager hidManager;
    juce::AudioProcessorValueTreeState& parameters;
    const int reportSize = HidManager::reportSize;
    std::vector<juce::uint8> readBuffer;
    std::vector<juce::uint8> pulledState;
    std::vector<juce::uint8> stateImage;
    CommandIgnorer ignorer;
    ParameterGenerator& parameterGenerator;
    CommandQueue readBackQueue;
    WorkerSignal workerSignal; // wakes the worker from a wait on the network socket
    CommandProcessor commandProcessor;
    NetworkController networkController;
    HardwareParameters hardwareParameters;
    juce::CriticalSection firmwareVersionLock;
    FirmwareVersion firmwareVersion;

    // Where each control's current value lives, so that the worker can rebuild the image for every
    // record from the parameters' own atomics instead of copying the whole value tree.
    struct ImageSource
    {
        int hardwareIndex;
        ParameterConverter* converter;
        std::atomic<float>* value;
    };
    std::vector<ImageSource> imageSources;

    JUCE_DECLARE_NON_COPYABLE (RemoteControl)
};
