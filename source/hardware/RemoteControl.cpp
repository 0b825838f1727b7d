#include "RemoteControl.h"

#include "../MessageThreadHold.h"

#include "../SafeConversions.h"
#include "../devices/NetworkDiscovery.h"

#include <cmath>

namespace
{
constexpr int stateImageSize = 78;
constexpr int channelBytes = 34; // both channels' controls; the mode byte is not compared
constexpr int firstRightIndex = 17, lastRightIndex = 33;

// Control messages from a network unit.
constexpr juce::uint8 controlMarker = 0x27;
constexpr juce::uint8 disconnectNotice = 0x02, versionAnswer = 0x03;
constexpr int versionAnswerSize = 5;

// A record's value as the byte it stands for: truncated, low 8 bits.
juce::uint8 byteOf (float value)
{
    return (juce::uint8) (px3::truncateToInt (value) & 0xff);
}
} // namespace

RemoteControl::RemoteControl (juce::AudioProcessorValueTreeState& parametersToUse, ParameterGenerator& generator)
    : juce::Thread ("Velmora Hid Control Thread"),
      parameters (parametersToUse),
      readBuffer ((size_t) reportSize, 0),
      pulledState ((size_t) reportSize, 0),
      stateImage ((size_t) stateImageSize, 0),
      parameterGenerator (generator),
      commandProcessor ([this] { notify(); workerSignal.wake(); }),
      networkController (commandProcessor)
{
    for (const auto& [index, id] : parameterGenerator.parameterIdsByIndex)
    {
        const auto& descriptor = ParameterGenerator::parameterMap.at (id);
        if (auto* value = parameters.getRawParameterValue (id); value != nullptr && descriptor.converter != nullptr)
            imageSources.push_back ({ descriptor.hardwareIndex, descriptor.converter.get(), value });
    }

    hid_init();
    startThread();
}

RemoteControl::~RemoteControl()
{
    signalThreadShouldExit();
    notify();
    workerSignal.wake();

    hidManager.closeDevice(); // waits for a read in progress, at most one answer timeout
    setFirmwareVersion ({});

    // Every step of the worker is bounded (the longest is one answer timeout) and an open checks
    // for exit between attempts, so the worker ends well within this wait. It is never killed:
    // a killed thread could leave a lock held.
    const auto stopped = waitForThreadToExit (1000);
    jassert (stopped);
    if (! stopped)
        waitForThreadToExit (-1);

    // The message thread may be applying the unit's values right now.
    px3::whileMessageThreadIsHeld ([this] { cancelPendingUpdate(); });
}

//==============================================================================
void RemoteControl::sendParameterAndState (juce::String parameterID, float value)
{
    const auto entry = ParameterGenerator::parameterMap.find (parameterID.toStdString());
    if (entry == ParameterGenerator::parameterMap.end() || entry->second.converter == nullptr)
        return;

    const auto& descriptor = entry->second;
    commandProcessor.queue.push ({ HidCommandType::setParameter, descriptor.hardwareIndex,
                                   (float) descriptor.converter->scaleToHardware (value), {} });
}

juce::String RemoteControl::getDeviceSerialNumber()
{
    const auto networkSerial = networkController.getServersSerialNumber();
    return networkSerial.isNotEmpty() ? networkSerial : hidManager.getSerialNumber();
}

void RemoteControl::setHidDeviceSerialNumber (juce::String serialNumber)
{
    hidManager.setSerialNumber (serialNumber);
}

juce::String RemoteControl::getDeviceName()
{
    return getDeviceSerialNumber();
}

FirmwareVersion RemoteControl::getFirmwareVersion()
{
    const juce::ScopedLock sl (firmwareVersionLock);
    return firmwareVersion;
}

void RemoteControl::restoreNetworkConnection (const juce::String& connection)
{
    networkConnectionToRestore = connection;
}

CommandProcessor& RemoteControl::getControl()
{
    return commandProcessor;
}

NetworkControl* RemoteControl::getNetworkControl()
{
    return &networkController;
}

juce::StringArray RemoteControl::getUsbDevices()
{
    return hidManager.getUsbDevicesIds();
}

bool RemoteControl::isHidOpen()
{
    return hidManager.isOpen();
}

void RemoteControl::getVelmoraHidDevices()
{
    hidManager.refreshDevices();
}

void RemoteControl::restorePulledState()
{
    parameterGenerator.restoreHardwareState (pulledState, parameters);
}

HardwareParameters* RemoteControl::getHardwareParameters()
{
    return &hardwareParameters;
}

//==============================================================================
void RemoteControl::run()
{
    while (! threadShouldExit())
    {
        if (processMessages() || commandProcessor.queue.size() != 0)
            continue;

        waitForWork();
    }
}

void RemoteControl::waitForWork()
{
    if (hidManager.isOpen())
        wait (pollIntervalMs); // hidapi offers nothing to sleep on
    else if (networkController.isListening())
        workerSignal.waitForReadable (networkController.getSocketHandle(), -1);
    else
        wait (-1);
}

bool RemoteControl::processMessages()
{
    if (commandProcessor.queue.size() == 0)
    {
        pollTransports();
        return false;
    }

    const auto record = commandProcessor.queue.front();
    carryOutOverUsb (record);
    carryOutOverNetwork (record);
    commandProcessor.queue.popFront();
    return true;
}

void RemoteControl::carryOutOverUsb (const HidCommand& record)
{
    const auto v = byteOf (record.value);

    switch (record.type)
    {
        case HidCommandType::closeUsb:
            hidManager.closeDevice();
            setFirmwareVersion ({});
            break;

        case HidCommandType::openUsb:
            openUsb (record.text);
            break;

        case HidCommandType::setBrightness:
            if (hidManager.isOpen())
            {
                {
                    const juce::ScopedLock sl (hardwareParameters.lock);
                    hardwareParameters.brightness = v;
                }
                hidManager.writeParameter ((juce::uint8) record.index, v);
            }
            break;

        case HidCommandType::restorePulledState:
            if (hidManager.isOpen())
                restorePulledState();
            break;

        case HidCommandType::sendState:
            if (hidManager.isOpen())
            {
                refreshStateImage();
                sendCompressedState();
            }
            break;

        case HidCommandType::setParameter:
            if (hidManager.isOpen() && ! ignorer.shouldIgnore (record.index, v))
            {
                refreshStateImage();
                if (juce::isPositiveAndBelow (record.index, (int) stateImage.size()))
                    stateImage[(size_t) record.index] = v;
                sendCompressedState();
            }
            break;

        case HidCommandType::setNetworkSettings:
            if (hidManager.isOpen())
            {
                const auto report = HidManager::makeNetworkSettingsReport (record.text);
                if (! report.empty())
                    hidManager.writeReport (report.data(), report.size());
            }
            break;

        case HidCommandType::setHardwareValue:
            if (hidManager.isOpen() && ! ignorer.shouldIgnore (record.index, v))
                hidManager.writeParameter ((juce::uint8) record.index, v);
            break;

        default: // the network records
            break;
    }
}

void RemoteControl::carryOutOverNetwork (const HidCommand& record)
{
    const auto v = byteOf (record.value);

    switch (record.type)
    {
        case HidCommandType::setHardwareValue:
        case HidCommandType::setParameter:
            if (networkController.isNetworkConnected() && ! ignorer.shouldIgnore (record.index, v))
                networkController.sendParameter ((juce::uint8) record.index, v);
            break;

        case HidCommandType::closeNetwork:
            networkController.disconnect();
            break;

        case HidCommandType::setBrightness:
            if (networkController.isNetworkConnected())
            {
                {
                    const juce::ScopedLock sl (hardwareParameters.lock);
                    hardwareParameters.brightness = v;
                }
                networkController.sendParameter ((juce::uint8) record.index, v);
            }
            break;

        case HidCommandType::restorePulledState:
            if (networkController.isNetworkConnected())
                restorePulledState();
            break;

        case HidCommandType::sendState:
            if (networkController.isNetworkConnected())
            {
                refreshStateImage();
                networkController.sendStateImage (stateImage);
            }
            break;

        case HidCommandType::openNetwork:
            openNetworkDevice (record.text);
            break;

        case HidCommandType::openNetworkBySerial:
        {
            const auto address = NetworkDiscovery::getIpAddress (record.text);
            if (address.isNotEmpty())
                openNetworkDevice (address);
            break;
        }

        default: // closeUsb, openUsb, setNetworkSettings: USB only
            break;
    }
}

void RemoteControl::pollTransports()
{
    if (hidManager.isOpen())
    {
        const auto count = hidManager.readReport (readBuffer);
        applyReadMessage (readBuffer, count);
    }

    if (networkController.isListening())
    {
        const auto count = networkController.readDatagram (readBuffer);
        if (count > 0)
        {
            applyReadMessage (readBuffer, count);
            handleNetworkControlMessage (readBuffer, count);
        }
    }
}

void RemoteControl::handleNetworkControlMessage (const std::vector<juce::uint8>& message, int count)
{
    if (count < 2 || message[0] != controlMarker)
        return;

    if (count == versionAnswerSize && message[1] == versionAnswer)
        setFirmwareVersion ({ message[2], message[3], message[4] });
    else if (count == 2 && message[1] == disconnectNotice)
        networkController.disconnect();
}

bool RemoteControl::hasOpenTransport()
{
    return hidManager.isOpen() || networkController.isListening();
}

void RemoteControl::openUsb (const juce::String& serial)
{
    std::vector<juce::uint8> state ((size_t) reportSize, 0);
    const auto opened = hidManager.openBySerialNumber (serial, state, [this] { return threadShouldExit(); });

    loadBackupParams (state);

    if (! opened)
        return;

    setFirmwareVersion (threadShouldExit() ? FirmwareVersion {} : hidManager.sendGetVersionHidReport());

    {
        const juce::ScopedLock sl (hardwareParameters.lock);
        hardwareParameters.unpack (state);
    }

    networkController.disconnect();
}

// Connects the unit at address (up to about 10 s, ended early when the engine is destroyed),
// keeps its image as the pulled state and asks for its version, which arrives later as a
// datagram. Opening a network unit closes the USB unit.
void RemoteControl::openNetworkDevice (const juce::String& address)
{
    std::vector<juce::uint8> state ((size_t) reportSize, 0);
    networkController.connect (address, state, workerSignal, [this] { return threadShouldExit(); });

    // Also after a failed attempt, with the zero image.
    loadBackupParams (state);
    {
        const juce::ScopedLock sl (hardwareParameters.lock);
        hardwareParameters.unpack (state);
    }

    networkController.sendVersionRequest();
    hidManager.closeDevice();
    setFirmwareVersion ({});
}

//==============================================================================
void RemoteControl::applyReadMessage (std::vector<juce::uint8>& message, int count)
{
    if (count != 2 || message.size() < 2)
        return;

    int index = message[0];
    const auto value = message[1];

    // A value the control cannot take (a damaged report) is dropped before it can reach a
    // converter or a parameter.
    if (index > ParameterGenerator::modeHardwareIndex || ! ParameterGenerator::isHardwareValueInRange (index, value))
        return;

    // Linked channels: the unit's right-channel controls stand for the left channel's.
    const auto mode = parameters.getParameter ("mode")->getValue();
    if (mode > 0.0f && mode < 1.0f && index >= firstRightIndex && index <= lastRightIndex)
    {
        const auto& right = ParameterGenerator::parameterMap.at (parameterGenerator.parameterIdsByIndex.at (index));
        index = ParameterGenerator::parameterMap.at (right.linkedParameterId.toStdString()).hardwareIndex;
    }

    if (index == ParameterGenerator::modeHardwareIndex)
        ParameterGenerator::copyLeftChannelToRight (parameters);

    setValueNotifyingHost ((juce::uint8) index, value);
    ignorer.add ((juce::uint8) index, value);
}

void RemoteControl::setValueNotifyingHost (juce::uint8 index, juce::uint8 value)
{
    readBackQueue.push ({ HidCommandType::setHardwareValue, index, (float) value, {} });
    triggerAsyncUpdate();
}

void RemoteControl::handleAsyncUpdate()
{
    while (readBackQueue.size() != 0)
    {
        const auto record = readBackQueue.front();
        readBackQueue.popFront();

        const auto id = parameterGenerator.parameterIdsByIndex.find (record.index);
        if (id == parameterGenerator.parameterIdsByIndex.end())
            continue;

        auto* parameter = parameters.getParameter (id->second);
        if (parameter == nullptr)
            continue;

        const auto x = parameterGenerator.scaleBack (record.value, record.index);
        // The parameter's live value: the value tree lags behind it until its next flush.
        const auto current = parameter->convertFrom0to1 (parameter->getValue());

        if (x != current || std::isnan (x))
        {
            const auto normalised = parameter->convertTo0to1 (x);
            parameter->beginChangeGesture();
            parameter->setValue (normalised);
            parameter->sendValueChangedMessageToListeners (normalised);
            parameter->endChangeGesture();
        }
    }
}

//==============================================================================
void RemoteControl::refreshStateImage()
{
    // The same values getStateFromCopy takes from a copy of the state (the value tree is filled
    // from these atomics), read without a lock or an allocation: this runs for every record.
    for (const auto& source : imageSources)
        stateImage[(size_t) source.hardwareIndex] = (juce::uint8) (source.converter->scaleToHardware (source.value->load()) & 0xff);
}

void RemoteControl::sendCompressedState()
{
    const auto report = HidManager::makeStateReport (stateImage);
    hidManager.writeReport (report.data(), report.size());
}

void RemoteControl::loadBackupParams (const std::vector<juce::uint8>& state)
{
    refreshStateImage();

    if (state.size() >= (size_t) channelBytes
        && ! std::equal (stateImage.begin(), stateImage.begin() + channelBytes, state.begin()))
        pulledState = state;
}

void RemoteControl::setFirmwareVersion (FirmwareVersion version)
{
    const juce::ScopedLock sl (firmwareVersionLock);
    firmwareVersion = version;
}
