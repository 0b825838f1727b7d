#include "RemoteControl.h"

#include "../MessageThreadHold.h"

#include "UnitProtocol.h"

#include "parameters/SafeConversions.h"
#include "devices/discovery/NetworkDiscovery.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int messagesPerTurn = 64; // taken from one transport before the worker looks at the rest

// Control messages from a network unit.
constexpr juce::uint8 controlMarker = 0x27;
constexpr juce::uint8 imageAnswer = 0x01, disconnectNotice = 0x02, versionAnswer = 0x03;
constexpr int versionAnswerSize = 5;
constexpr int readBufferSize = 64; // a USB input report, and the 63-byte answer to an image request

// A record's value as the byte it stands for: truncated, low 8 bits.
juce::uint8 byteOf (float value)
{
    return (juce::uint8) (px3::truncateToInt (value) & 0xff);
}

} // namespace

RemoteControl::RemoteControl (juce::AudioProcessorValueTreeState& parametersToUse, ParameterGenerator& generator,
                              const LinkClock& linkClock)
    : juce::Thread ("Velmora Hid Control Thread"),
      parameters (parametersToUse),
      parameterGenerator (generator),
      clock (linkClock),
      recentFromUnit (linkClock),
      hidManager ([this] { return pending.now(); }, [this] { workerSignal.wake(); }),
      readBuffer ((size_t) readBufferSize, 0),
      pulledState ((size_t) reportSize, 0),
      stateImage ((size_t) unit::stateImageSize, 0),
      events ([this] (const WorkerEvent& event) { applyOnMessageThread (event); }),
      commandProcessor ([this] { workerSignal.wake(); }),
      networkController (commandProcessor, [this] { return pending.now(); })
{
    for (const auto& [index, id] : parameterGenerator.parameterIdsByIndex)
    {
        const auto& descriptor = ParameterGenerator::parameterMap.at (id);
        if (descriptor.converter != nullptr)
            controls.push_back ({ juce::String (id), descriptor.hardwareIndex, descriptor.converter.get() });
    }

    std::sort (controls.begin(), controls.end(), [] (const Control& a, const Control& b) { return a.id < b.id; });
    changed.reserve ((size_t) unit::controlCount);

    for (const auto& control : controls)
    {
        if (auto* parameter = parameters.getParameter (control.id))
        {
            const auto at = (size_t) parameter->getParameterIndex();
            if (hardwareIndexOfParameter.size() <= at)
                hardwareIndexOfParameter.resize (at + 1, -1);
            hardwareIndexOfParameter[at] = control.hardwareIndex;
            parameter->addListener (this);
        }
    }

    startThread();
}

RemoteControl::~RemoteControl()
{
    for (const auto& control : controls)
        if (auto* parameter = parameters.getParameter (control.id))
            parameter->removeListener (this);

    signalThreadShouldExit();
    workerSignal.wake();

    // Every step of the worker is bounded (the longest is one answer timeout) and an open checks
    // for exit between attempts, so the worker ends well within this wait. It is never killed:
    // a killed thread could leave the unit's handle half used.
    const auto stopped = waitForThreadToExit (1000);
    jassert (stopped);
    if (! stopped)
        waitForThreadToExit (-1);

    hidManager.closeDevice(); // the worker has stopped: nothing else uses the handle
    setFirmwareVersion ({});

    // The message thread may be handling the unit's values right now.
    px3::whileMessageThreadIsHeld ([this] { events.cancel(); });
}

//==============================================================================
void RemoteControl::sendParameterAndState (juce::String parameterID, float value)
{
    const auto found = std::lower_bound (controls.begin(), controls.end(), parameterID,
                                         [] (const Control& c, const juce::String& id) { return c.id < id; });
    if (found == controls.end() || found->id != parameterID)
        return;

    // The change a unit's own report becomes on the message thread is not sent back: the unit
    // holds that value, or a newer one it reported while this one waited for the message thread.
    // (The thread is checked first: only the message thread touches indexFromUnit.)
    if (juce::MessageManager::existsAndIsCurrentThread() && found->hardwareIndex == indexFromUnit)
        return;

    const auto hardwareValue = (juce::uint8) (found->converter->scaleToHardware (value) & 0xff);

    // The host handing back a value the unit has moved on from: the parameter gets the unit's
    // latest value again, and the unit keeps it.
    const auto userMove = (inGesture.load (std::memory_order_acquire) >> found->hardwareIndex & 1u) != 0;
    if (! userMove && recentFromUnit.isReturning (found->hardwareIndex, hardwareValue))
        unitValueToRestore.fetch_or (std::uint64_t { 1 } << found->hardwareIndex, std::memory_order_acq_rel);
    else
        pending.set (found->hardwareIndex, hardwareValue);

    workerSignal.wake();
}

juce::String RemoteControl::getDeviceSerialNumber()
{
    const auto networkSerial = networkController.getServersSerialNumber();
    return networkSerial.isNotEmpty() ? networkSerial : hidManager.getSerialNumber();
}

FirmwareVersion RemoteControl::getFirmwareVersion()
{
    const juce::ScopedLock sl (firmwareVersionLock);
    return firmwareVersion;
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

UsbOpenFailure RemoteControl::getUsbOpenFailure()
{
    return hidManager.getLastOpenFailure();
}

bool RemoteControl::isNetworkUnitResponding()
{
    return networkCheck.isResponding();
}

bool RemoteControl::hasPulledState()
{
    return pulledStateRead.load (std::memory_order_acquire);
}

void RemoteControl::restorePulledState()
{
    // Nothing read from a unit yet: nothing to restore (the window says so).
    if (pulledStateRead.load (std::memory_order_acquire))
        events.post ({ WorkerEvent::Kind::restoreImage, 0, 0, pulledState });
}

void RemoteControl::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! juce::isPositiveAndBelow (parameterIndex, (int) hardwareIndexOfParameter.size()))
        return;

    const auto index = hardwareIndexOfParameter[(size_t) parameterIndex];
    if (index < 0)
        return;

    const auto bit = std::uint64_t { 1 } << index;
    if (gestureIsStarting)
        inGesture.fetch_or (bit, std::memory_order_acq_rel);
    else
        inGesture.fetch_and (~bit, std::memory_order_acq_rel);
}

HardwareParameters* RemoteControl::getHardwareParameters()
{
    return &hardwareParameters;
}

//==============================================================================
void RemoteControl::run()
{
    nextPresence = clock.now() + presenceIntervalMs;

    while (! threadShouldExit())
    {
        carryOutRecords();
        receiveFromUnit();
        sendPendingControls();
        giveParametersTheUnitsValues();
        keepDeadlines();

        if (threadShouldExit()) // a wait inside a handshake may have taken the wake that asked this
            break;

        // The one wait: a wake (a record, a host value, a USB report, stopping), a datagram, or
        // the next deadline. A wake that came while the worker was busy ends it at once.
        workerSignal.waitForReadable (networkController.getSocketHandle(), msUntilNextDeadline());
    }
}

void RemoteControl::carryOutRecords()
{
    auto& queue = commandProcessor.queue;

    while (queue.size() != 0 && ! threadShouldExit())
    {
        const auto record = queue.front();

        // Control values set before a record reach the unit before it (a whole state carries them).
        if (record.type != HidCommandType::sendState)
            sendPendingControls();

        carryOut (record);
        queue.popFront();
    }
}

void RemoteControl::carryOut (const HidCommand& record)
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

        case HidCommandType::closeNetwork:
            networkController.disconnect();
            networkCheck.stop();
            break;

        case HidCommandType::setBrightness:
            if (anyTransportOpen())
            {
                {
                    const juce::ScopedLock sl (hardwareParameters.lock);
                    hardwareParameters.brightness = v;
                }
                for (auto* transport : transports)
                    if (transport->isOpen())
                        transport->sendHardwareValue ((juce::uint8) record.index, v);
            }
            break;

        case HidCommandType::restorePulledState:
            if (anyTransportOpen())
                restorePulledState();
            break;

        case HidCommandType::sendState:
            if (anyTransportOpen())
                sendWholeState();
            break;

        case HidCommandType::setParameter: // a control value like any other
            pending.set (record.index, v);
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
            for (auto* transport : transports)
                if (transport->isOpen())
                    transport->sendHardwareValue ((juce::uint8) record.index, v);
            break;

        default:
            break;
    }
}

void RemoteControl::receiveFromUnit()
{
    for (auto* transport : transports)
    {
        for (int i = 0; i < messagesPerTurn; ++i)
        {
            std::uint64_t stamp = 0;
            const auto count = transport->receive (readBuffer, stamp);
            if (count <= 0)
                break;

            // A host value from before the front-panel move would undo it on the unit.
            if (const auto index = applyReadMessage (readBuffer, count); index >= 0)
                pending.dropIfNotNewerThan (index, stamp);

            if (transport == &networkController)
                handleNetworkControlMessage (readBuffer, count);
        }
    }
}

void RemoteControl::sendPendingControls()
{
    changed.clear();

    for (int index = 0; index < unit::controlCount; ++index)
    {
        juce::uint8 value = 0;
        if (pending.take (index, value) && stateImage[(size_t) index] != value)
        {
            // A value the unit already holds (its own report coming back) is not sent again.
            stateImage[(size_t) index] = value;
            changed.push_back (index);
        }
    }

    if (changed.empty())
        return;

    for (auto* transport : transports)
        if (transport->isOpen())
            transport->sendControls (changed, stateImage);

    if (networkController.isOpen())
    {
        for (const auto index : changed)
            networkCheck.hostSent (index);
        networkCheck.changed (clock.now());
    }
}

void RemoteControl::giveParametersTheUnitsValues()
{
    auto indices = unitValueToRestore.exchange (0, std::memory_order_acq_rel);

    for (int index = 0; indices != 0; ++index, indices >>= 1)
        if ((indices & 1u) != 0)
            events.post ({ WorkerEvent::Kind::unitValue, index, recentFromUnit.latest (index), {} });
}

void RemoteControl::keepDeadlines()
{
    const auto now = clock.now();

    if (! anyTransportOpen())
    {
        nextPresence = now + presenceIntervalMs;
        return;
    }

    if (now >= nextPresence)
    {
        for (auto* transport : transports)
            if (transport->isOpen())
                transport->sendPresence();
        nextPresence = now + presenceIntervalMs;
    }

    checkNetworkUnit();
}

void RemoteControl::checkNetworkUnit()
{
    if (! networkController.isOpen())
        return;

    const auto now = clock.now();

    switch (networkCheck.due (now))
    {
        case UnitImageCheck::Action::request:
            networkController.sendImageRequest();
            networkCheck.requested (now);
            break;

        case UnitImageCheck::Action::push:
            networkController.sendState (stateImage);
            networkCheck.pushed();
            break;

        case UnitImageCheck::Action::none:
            break;
    }
}

int RemoteControl::msUntilNextDeadline() const
{
    if (! anyTransportOpen())
        return -1;

    auto next = nextPresence;
    if (const auto check = networkCheck.nextDeadline(); check >= 0 && networkController.isOpen())
        next = juce::jmin (next, check);

    return (int) juce::jlimit<std::int64_t> (0, 60000, next - clock.now() + 1);
}

void RemoteControl::sendWholeState()
{
    // Every pending value is in the parameters already.
    juce::uint8 ignored = 0;
    for (int index = 0; index < unit::controlCount; ++index)
        pending.take (index, ignored);

    refreshStateImage();

    for (auto* transport : transports)
    {
        if (! transport->isOpen())
            continue;

        transport->sendState (stateImage);
    }

    // The project's values win over the unit's until the unit confirms them.
    if (networkController.isOpen())
    {
        networkCheck.wholeStateSent();
        networkCheck.changed (clock.now());
    }
}

bool RemoteControl::isStereo() const
{
    return ParameterGenerator::channelMode (parameters) == unit::ChannelMode::stereo;
}

bool RemoteControl::anyTransportOpen() const
{
    return std::any_of (transports.begin(), transports.end(), [] (const UnitTransport* t) { return t->isOpen(); });
}

void RemoteControl::handleNetworkControlMessage (const std::vector<juce::uint8>& message, int count)
{
    if (count < 2 || message[0] != controlMarker)
        return;

    if (count == versionAnswerSize && message[1] == versionAnswer)
        setFirmwareVersion ({ message[2], message[3], message[4] });
    else if (count == 2 && message[1] == disconnectNotice)
    {
        networkController.disconnect();
        networkCheck.stop();
    }
    else if (message[1] == imageAnswer && networkController.isOpen())
    {
        if (count == DatagramNetworkConnection::answerSize)
            takeUnitsImage (message.data() + 2);
        else if (count == 2)
            networkCheck.answered (clock.now(), nullptr, stateImage, false);
    }
}

void RemoteControl::takeUnitsImage (const juce::uint8* image)
{
    const auto merge = networkCheck.answered (clock.now(), image, stateImage, isStereo());
    auto push = merge.push;

    for (int index = 0; index < unit::controlCount; ++index)
    {
        if (! merge.takeFromUnit[(size_t) index])
            continue;

        // Taken as the report that was lost; a byte no control can hold goes back to the host's.
        std::vector<juce::uint8> report { (juce::uint8) index, image[index] };
        if (applyReadMessage (report, 2) < 0)
            push = true;
    }

    if (push)
    {
        networkController.sendState (stateImage);
        networkCheck.changed (clock.now());
    }
}

void RemoteControl::openUsb (const juce::String& serial)
{
    std::vector<juce::uint8> state ((size_t) reportSize, 0);
    if (! hidManager.openBySerialNumber (serial, state, [this] { return threadShouldExit(); }))
        return; // nothing was read: the pulled state stays as it was

    if (! state.empty())
        loadBackupParams (state);

    setFirmwareVersion (threadShouldExit() ? FirmwareVersion {} : hidManager.sendGetVersionHidReport());
    hidManager.startReading();

    if (! state.empty())
    {
        const juce::ScopedLock sl (hardwareParameters.lock);
        hardwareParameters.unpack (state);
    }

    networkController.disconnect();
    networkCheck.stop();
}

// Connects the unit at address (up to about 10 s, ended early when the engine is destroyed),
// keeps its image as the pulled state and asks for its version, which arrives later as a
// datagram. Opening a network unit closes the USB unit.
void RemoteControl::openNetworkDevice (const juce::String& address)
{
    networkCheck.stop();

    std::vector<juce::uint8> state ((size_t) reportSize, 0);
    const auto handshake = networkController.connect (address, state, workerSignal, [this] { return threadShouldExit(); });

    // Only an image the unit sent is its settings: a failed or short answer leaves them as they were.
    if (handshake == DatagramNetworkConnection::Handshake::withImage)
    {
        loadBackupParams (state);
        const juce::ScopedLock sl (hardwareParameters.lock);
        hardwareParameters.unpack (state);
    }

    if (handshake != DatagramNetworkConnection::Handshake::failed)
        networkCheck.start (clock.now(), handshake == DatagramNetworkConnection::Handshake::withImage);

    networkController.sendVersionRequest();
    hidManager.closeDevice();
    setFirmwareVersion ({});
}

//==============================================================================
int RemoteControl::applyReadMessage (std::vector<juce::uint8>& message, int count)
{
    if (count != 2 || message.size() < 2)
        return -1;

    int index = message[0];
    const auto value = message[1];

    // A value the control cannot take (a damaged report) is dropped before it can reach a
    // converter or a parameter.
    if (index > unit::modeIndex || ! ParameterGenerator::isHardwareValueInRange (index, value))
        return -1;

    // Linked channels: the unit's right-channel controls stand for the left channel's.
    if (isStereo() && index >= unit::firstRightIndex && index <= unit::lastChannelIndex)
    {
        const auto& right = ParameterGenerator::parameterMap.at (parameterGenerator.parameterIdsByIndex.at (index));
        index = ParameterGenerator::parameterMap.at (right.linkedParameterId.toStdString()).hardwareIndex;
    }

    if (index == unit::modeIndex)
        events.post ({ WorkerEvent::Kind::copyLeftToRight, 0, 0, {} });

    events.post ({ WorkerEvent::Kind::unitValue, index, value, {} });

    // The unit holds this value now: the parameter change it becomes is not sent back.
    stateImage[(size_t) index] = value;
    if (networkController.isOpen())
    {
        networkCheck.unitReported (index);
        networkCheck.changed (clock.now());
    }

    return index;
}

void RemoteControl::applyOnMessageThread (const WorkerEvent& event)
{
    switch (event.kind)
    {
        case WorkerEvent::Kind::copyLeftToRight:
            ParameterGenerator::copyLeftChannelToRightNow (parameters);
            return;

        case WorkerEvent::Kind::restoreImage:
        {
            auto image = event.image;
            parameterGenerator.restoreHardwareState (image, parameters);
            return;
        }

        case WorkerEvent::Kind::unitValue:
            break;
    }

    const auto id = parameterGenerator.parameterIdsByIndex.find (event.index);
    if (id == parameterGenerator.parameterIdsByIndex.end())
        return;

    auto* parameter = parameters.getParameter (id->second);
    if (parameter == nullptr)
        return;

    const auto x = parameterGenerator.scaleBack (event.value, event.index);
    // The parameter's live value: the value tree lags behind it until its next flush.
    const auto current = parameter->convertFrom0to1 (parameter->getValue());

    if (x != current || std::isnan (x))
    {
        const auto normalised = parameter->convertTo0to1 (x);
        const juce::ScopedValueSetter<int> fromUnit (indexFromUnit, event.index);
        noteToldToHost (id->second, x);
        parameter->beginChangeGesture();
        parameter->setValue (normalised);
        parameter->sendValueChangedMessageToListeners (normalised);
        parameter->endChangeGesture();
    }
}

void RemoteControl::noteToldToHost (const juce::String& parameterID, float value)
{
    const auto found = std::lower_bound (controls.begin(), controls.end(), parameterID,
                                         [] (const Control& c, const juce::String& id) { return c.id < id; });
    if (found != controls.end() && found->id == parameterID)
        recentFromUnit.note (found->hardwareIndex, (juce::uint8) (found->converter->scaleToHardware (value) & 0xff));
}

//==============================================================================
void RemoteControl::refreshStateImage()
{
    parameterGenerator.getStateImage (stateImage, parameters);
}

void RemoteControl::loadBackupParams (const std::vector<juce::uint8>& state)
{
    refreshStateImage();

    if (state.size() >= (size_t) unit::channelBytes
        && ! std::equal (stateImage.begin(), stateImage.begin() + unit::channelBytes, state.begin()))
    {
        pulledState = state;
        pulledStateRead.store (true, std::memory_order_release);
    }
}

void RemoteControl::setFirmwareVersion (FirmwareVersion version)
{
    const juce::ScopedLock sl (firmwareVersionLock);
    firmwareVersion = version;
}
