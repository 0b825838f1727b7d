#include "RemoteControl.h"

#include "../MessageThreadHold.h"

#include "UnitProtocol.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int messagesPerTurn = 64; // taken from one transport before the worker looks at the rest
constexpr int readBufferSize = px3::unit::network::imageAnswerSize + 1; // the longest message, and one more

// What an open reads a unit's image into: a USB answer is the longest.
std::vector<juce::uint8> imageBuffer()
{
    return std::vector<juce::uint8> ((size_t) px3::unit::usb::inputReportSize, 0);
}
} // namespace

RemoteControl::RemoteControl (juce::AudioProcessorValueTreeState& parametersToUse, ParameterGenerator& generator,
                              const LinkClock& linkClock)
    : juce::Thread ("Velmora Hid Control Thread"),
      parameters (parametersToUse),
      parameterGenerator (generator),
      clock (linkClock),
      recentFromUnit (linkClock),
      usb ([this] { return pending.now(); }, [this] { workerSignal.wake(); }),
      network (*this, [this] { return pending.now(); }, workerSignal),
      readBuffer ((size_t) readBufferSize, 0),
      pulledState (imageBuffer()),
      stateImage ((size_t) px3::unit::stateImageSize, 0),
      events ([this] (const WorkerEvent& event) { applyOnMessageThread (event); }),
      commands ([this] { workerSignal.wake(); })
{
    for (const auto& [index, id] : parameterGenerator.parameterIdsByIndex)
    {
        const auto& descriptor = ParameterGenerator::parameterMap.at (id);
        if (descriptor.converter != nullptr)
            controls.push_back ({ juce::String (id), descriptor.hardwareIndex, descriptor.converter.get() });
    }

    std::sort (controls.begin(), controls.end(), [] (const Control& a, const Control& b) { return a.id < b.id; });
    changed.reserve ((size_t) px3::unit::controlCount);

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

    usb.close(); // the worker has stopped: nothing else uses the handle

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

void RemoteControl::openUsb (const juce::String& serialNumber)            { commands.openUsb (serialNumber); }
void RemoteControl::openNetwork (const juce::String& serialNumber)        { commands.openNetwork (serialNumber); }
void RemoteControl::closeUsb()                                            { commands.closeUsb(); }
void RemoteControl::closeNetwork()                                        { commands.closeNetwork(); }
void RemoteControl::sendState()                                           { commands.sendState(); }
void RemoteControl::setBrightness (double brightness)                     { commands.setBrightness (brightness); }
void RemoteControl::restorePulledState()                                  { commands.restorePulledState(); }
void RemoteControl::setNetworkSettings (const NetworkParameters& settings) { commands.setNetworkSettings (settings); }
bool RemoteControl::isOpening()                                           { return commands.isOpening(); }

bool RemoteControl::isHidOpen()                     { return usb.isOpen(); }
bool RemoteControl::isNetworkConnected()            { return network.isOpen(); }
juce::String RemoteControl::getServerIpAddress()    { return network.getServerAddress(); }
bool RemoteControl::isNetworkUnitResponding()       { return networkCheck.isResponding(); }
UsbOpenFailure RemoteControl::getUsbOpenFailure()   { return usb.getLastOpenFailure(); }
bool RemoteControl::hasPulledState()                { return pulledStateRead.load (std::memory_order_acquire); }
HardwareParameters RemoteControl::getHardwareParameters() { return unitsParameters.get(); }
juce::StringArray RemoteControl::getUsbDevices()    { return usb.getUsbDevicesIds(); }
DiscoveryControl& RemoteControl::getDiscovery()     { return discovery; }

FirmwareVersion RemoteControl::getFirmwareVersion()
{
    const auto* transport = openTransport();
    return transport != nullptr ? transport->getFirmwareVersion() : FirmwareVersion {};
}

void RemoteControl::restoreUnitsSettings()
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
        workerSignal.waitForReadable (network.getSocketHandle(), msUntilNextDeadline());
    }
}

void RemoteControl::carryOutRecords()
{
    const auto carryOutInOrder = [this] (const LinkCommand& record)
    {
        // Control values set before a record reach the unit before it (a whole state carries them).
        if (record.type != LinkCommandType::sendState)
            sendPendingControls();

        carryOut (record);
    };

    while (! threadShouldExit() && commands.carryOutNext (carryOutInOrder))
    {
    }
}

void RemoteControl::carryOut (const LinkCommand& record)
{
    switch (record.type)
    {
        case LinkCommandType::openUsb:
            openOverUsb (record.text);
            break;

        case LinkCommandType::openNetwork:
            openOverNetwork (record.text);
            break;

        case LinkCommandType::closeUsb:
            usb.close();
            break;

        case LinkCommandType::closeNetwork:
            network.close();
            networkCheck.stop();
            break;

        case LinkCommandType::setBrightness:
            if (auto* transport = openTransport())
            {
                auto unitsNow = unitsParameters.get();
                unitsNow.brightness = record.value;
                unitsParameters.set (unitsNow);
                transport->sendHardwareValue ((juce::uint8) record.index, record.value);
            }
            break;

        case LinkCommandType::restorePulledState:
            if (openTransport() != nullptr)
                restoreUnitsSettings();
            break;

        case LinkCommandType::sendState:
            if (openTransport() != nullptr)
                sendWholeState();
            break;

        case LinkCommandType::setNetworkSettings:
            if (auto* transport = openTransport())
                transport->sendNetworkSettings (record.text);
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
        }
    }
}

void RemoteControl::sendPendingControls()
{
    changed.clear();

    for (int index = 0; index < px3::unit::controlCount; ++index)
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

    auto* transport = openTransport();
    if (transport == nullptr)
        return;

    transport->sendControls (changed, stateImage);

    if (transport == &network)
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

    auto* transport = openTransport();
    if (transport == nullptr)
    {
        nextPresence = now + presenceIntervalMs;
        return;
    }

    if (now >= nextPresence)
    {
        transport->sendPresence();
        nextPresence = now + presenceIntervalMs;
    }

    checkNetworkUnit();
}

void RemoteControl::checkNetworkUnit()
{
    if (! network.isOpen())
        return;

    const auto now = clock.now();

    switch (networkCheck.due (now))
    {
        case UnitImageCheck::Action::request:
            network.requestImage();
            networkCheck.requested (now);
            break;

        case UnitImageCheck::Action::push:
            network.sendState (stateImage);
            networkCheck.pushed();
            break;

        case UnitImageCheck::Action::none:
            break;
    }
}

int RemoteControl::msUntilNextDeadline() const
{
    if (openTransport() == nullptr)
        return -1;

    auto next = nextPresence;
    if (const auto check = networkCheck.nextDeadline(); check >= 0 && network.isOpen())
        next = juce::jmin (next, check);

    return (int) juce::jlimit<std::int64_t> (0, 60000, next - clock.now() + 1);
}

void RemoteControl::sendWholeState()
{
    // Every pending value is in the parameters already.
    juce::uint8 ignored = 0;
    for (int index = 0; index < px3::unit::controlCount; ++index)
        pending.take (index, ignored);

    refreshStateImage();

    auto* transport = openTransport();
    if (transport == nullptr)
        return;

    transport->sendState (stateImage);

    // The project's values win over the unit's until the unit confirms them.
    if (transport == &network)
    {
        networkCheck.wholeStateSent();
        networkCheck.changed (clock.now());
    }
}

UnitTransport* RemoteControl::openTransport() const
{
    // Opening over one transport closes the other, so at most one is open.
    const auto open = std::find_if (transports.begin(), transports.end(), [] (const UnitTransport* t) { return t->isOpen(); });
    return open != transports.end() ? *open : nullptr;
}

void RemoteControl::unitLeft()
{
    networkCheck.stop();
}

void RemoteControl::imageAnswered (const juce::uint8* image)
{
    if (image != nullptr)
        takeUnitsImage (image);
    else
        networkCheck.answered (clock.now(), nullptr, stateImage, false);
}

void RemoteControl::takeUnitsImage (const juce::uint8* image)
{
    const auto stereo = ParameterGenerator::channelMode (parameters) == px3::unit::ChannelMode::stereo;
    const auto merge = networkCheck.answered (clock.now(), image, stateImage, stereo);
    auto push = merge.push;

    for (int index = 0; index < px3::unit::controlCount; ++index)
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
        network.sendState (stateImage);
        networkCheck.changed (clock.now());
    }
}

void RemoteControl::openOverUsb (const juce::String& serialNumber)
{
    auto image = imageBuffer();
    const auto opened = usb.open (serialNumber, image, [this] { return threadShouldExit(); });
    if (opened == UnitTransport::Opened::failed)
        return; // nothing was read: the pulled state stays as it was

    if (opened == UnitTransport::Opened::withImage)
        takeOpenedUnitsImage (image);

    network.close();
    networkCheck.stop();
}

// Connects the unit (up to about 10 s, ended early when the engine is destroyed), keeps its image
// as the pulled state and has its version asked for. Trying a network unit closes the USB unit.
void RemoteControl::openOverNetwork (const juce::String& serialNumber)
{
    auto image = imageBuffer();
    const auto opened = network.open (serialNumber, image, [this] { return threadShouldExit(); });
    if (opened == UnitTransport::Opened::unknownUnit)
        return;

    // Only an image the unit sent is its settings: a failed or short answer leaves them as they were.
    if (opened == UnitTransport::Opened::withImage)
        takeOpenedUnitsImage (image);

    if (opened == UnitTransport::Opened::failed)
        networkCheck.stop();
    else
        networkCheck.start (clock.now(), opened == UnitTransport::Opened::withImage);

    usb.close();
}

void RemoteControl::takeOpenedUnitsImage (const std::vector<juce::uint8>& image)
{
    loadBackupParams (image);
    unitsParameters.set (HardwareParameters::fromImage (image));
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
    if (index > px3::unit::modeIndex || ! ParameterGenerator::isHardwareValueInRange (index, value))
        return -1;

    // Linked channels: the unit's right-channel controls stand for the left channel's.
    if (ParameterGenerator::channelMode (parameters) == px3::unit::ChannelMode::stereo
        && index >= px3::unit::firstRightIndex && index <= px3::unit::lastChannelIndex)
    {
        const auto& right = ParameterGenerator::parameterMap.at (parameterGenerator.parameterIdsByIndex.at (index));
        index = ParameterGenerator::parameterMap.at (right.linkedParameterId.toStdString()).hardwareIndex;
    }

    if (index == px3::unit::modeIndex)
        events.post ({ WorkerEvent::Kind::copyLeftToRight, 0, 0, {} });

    events.post ({ WorkerEvent::Kind::unitValue, index, value, {} });

    // The unit holds this value now: the parameter change it becomes is not sent back.
    stateImage[(size_t) index] = value;
    if (network.isOpen())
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

    if (state.size() >= (size_t) px3::unit::channelBytes
        && ! std::equal (stateImage.begin(), stateImage.begin() + px3::unit::channelBytes, state.begin()))
    {
        pulledState = state;
        pulledStateRead.store (true, std::memory_order_release);
    }
}

