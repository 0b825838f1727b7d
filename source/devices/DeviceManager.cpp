#include "DeviceManager.h"

DeviceManager::DeviceManager (IRemoteControl& remoteControlToUse, const LinkClock& clockToUse)
    : remoteControl (remoteControlToUse), clock (clockToUse)
{
    claims->addHolder (*this);
    NetworkDiscovery::discoveredDevices.addObserver (*this);
}

DeviceManager::~DeviceManager()
{
    NetworkDiscovery::discoveredDevices.removeObserver (*this);
    claims->removeHolder (*this); // frees the unit at once for an instance that waits for it
    cancelPendingUpdate();
}

//==============================================================================
void DeviceManager::loadState (juce::String name, bool autoConnect)
{
    close();

    if (name.isEmpty() || name == "None")
    {
        setCurrent ({});
        listStale = true;
        tellListenersIfChanged();
        return;
    }

    setCurrent (name);

    // Listed at once, as not reachable, until a refresh finds it.
    usbDevices[name.toStdString()] = false;
    networkDevices[name.toStdString()] = NetworkDevice (name.toStdString(), "", DiscoveryStatus::notFound);

    updateDeviceMap (remoteControl.getUsbDevices(), usbDevices);
    updateNetworkDevices();
    addNetworkAndHidDevices();

    // Succeeds at once when the unit is on USB or already discovered; otherwise the instance waits
    // for it and connects it when discovery finds it.
    if (autoConnect)
    {
        wantsLink = true;
        lastSighting = {};
        connect (name, false);
    }

    updateDiscoveryInterest();
    tellListenersIfChanged();
}

void DeviceManager::detectDevices()
{
    const auto usbChanged = updateDeviceMap (remoteControl.getUsbDevices(), usbDevices);
    const auto networkChanged = updateNetworkDevices();

    noteFailedOpen();
    if (usbChanged)
        forgetRefusal(); // plugged again, or another unit came: the refused unit is tried again

    const auto useChanged = updateUnitUse();

    if (usbChanged || networkChanged || useChanged || listStale)
    {
        addNetworkAndHidDevices();
        listStale = false;
    }

    const auto current = getCurrentDevice();
    const auto info = getCurrentHardwareInfo();
    const auto linked = isLinkedOrOpening();
    const auto sighting = sightingOf (current);
    const auto networkNews = sighting != std::exchange (lastSighting, sighting);

    if (current.isEmpty())
    {
        updateDiscoveryInterest();
        tellListenersIfChanged();
        return;
    }

    // The current unit, let go by the instance that drove it.
    if (waitingForUnit && useChanged && info.use == UnitUse::free && ! linked && (info.usb || info.network))
    {
        connect (current, false);
    }
    // The current unit, closed when it was unplugged, has been found on the network since.
    else if (followingUnit && networkChanged && info.network && ! info.usb && ! linked)
    {
        followingUnit = false;
        openOverNetwork (current);
    }
    // Hot-plugging of the current unit.
    else if (usbChanged && ! info.usb && remoteControl.isHidOpen())
    {
        if (info.network)
        {
            openOverNetwork (current);
        }
        else
        {
            // Still this instance's unit: it follows it to the network, or back to USB.
            remoteControl.closeUsb();
            followingUnit = true;
        }
    }
    else if (usbChanged && info.usb && ! linked && claim (current, false))
    {
        followingUnit = false;
        openHidDevice (current);
    }
    else if (networkNews)
    {
        followOnNetwork (current, sighting, info);
    }

    updateDiscoveryInterest();
    tellListenersIfChanged();
}

void DeviceManager::followOnNetwork (const juce::String& current, const Sighting& sighting, const HardwareDeviceInfo& info)
{
    if (! sighting.reachable || ! wantsLink || waitingForUnit)
        return;

    if (remoteControl.isNetworkConnected())
    {
        // A unit that announces itself again has restarted, with its own settings; one at
        // another address has moved. Either is connected again and given the project's state.
        const auto restarted = sighting.announcements != sightingAtOpen.announcements
                            && clock.now() - openedAtMs > announcementGraceMs;
        const auto moved = sighting.address != sightingAtOpen.address;

        if (restarted || moved)
            openOverNetwork (current);
        else if (sighting.announcements != sightingAtOpen.announcements)
            sightingAtOpen = sighting; // its start-up announcements
        return;
    }

    // A unit waited for has shown up (or answered at last): connected unless it is open or
    // being opened already.
    if (! isLinkedOrOpening() && ! info.usb)
        connect (current, false);
}

bool DeviceManager::isLinkedOrOpening()
{
    return remoteControl.isHidOpen() || remoteControl.isNetworkConnected() || remoteControl.isOpening();
}

void DeviceManager::noteFailedOpen()
{
    if (usbOpenAwaited.isEmpty() || remoteControl.isOpening())
        return;

    const auto serialNumber = std::exchange (usbOpenAwaited, {});
    const auto failure = remoteControl.getUsbOpenFailure();
    if (failure == UsbOpenFailure::none || remoteControl.isHidOpen())
        return;

    refusedUnit = serialNumber;
    refusal = failure;

    // This instance drives nothing: no other instance waits for the unit on its account.
    if (claimedUnit == serialNumber)
        releaseClaim();

    showRefusal();
}

void DeviceManager::forgetRefusal()
{
    if (refusedUnit.isEmpty())
        return;

    refusedUnit.clear();
    refusal = UsbOpenFailure::none;
    showRefusal();
}

void DeviceManager::showRefusal()
{
    for (auto& [serial, info] : devices)
        info.openFailure = refusedUnit.isNotEmpty() && juce::String (serial) == refusedUnit ? refusal : UsbOpenFailure::none;
}

bool DeviceManager::usableOverUsb (const juce::String& serialNumber, const HardwareDeviceInfo& info) const
{
    return info.usb && serialNumber != refusedUnit;
}

DeviceManager::Sighting DeviceManager::sightingOf (const juce::String& serialNumber)
{
    const auto entry = networkDevices.find (serialNumber.toStdString());
    if (entry == networkDevices.end())
        return {};

    return { entry->second.status != DiscoveryStatus::notFound, entry->second.ipAddress, entry->second.announcements };
}

void DeviceManager::updateDiscoveryInterest()
{
    using Interest = NetworkDiscovery::Interest;
    auto interest = Interest::none;

    if (remoteControl.isNetworkConnected())
        interest = remoteControl.isNetworkUnitResponding() ? Interest::watch : Interest::seek;
    else if (getCurrentDevice().isNotEmpty() && (wantsLink || followingUnit) && ! waitingForUnit && ! isLinkedOrOpening())
        interest = Interest::seek;

    discovery().setDiscoveryInterest (interest);
}

std::map<std::string, HardwareDeviceInfo> DeviceManager::getAllDevices()
{
    return devices;
}

bool DeviceManager::connectToDevice (const juce::String& serialNumber)
{
    const auto connected = connect (serialNumber, true);
    tellListenersIfChanged();
    return connected;
}

bool DeviceManager::connect (const juce::String& serialNumber, bool takeOver)
{
    const auto entry = devices.find (serialNumber.toStdString());
    if (entry == devices.end())
        return false;

    setCurrent (serialNumber);
    wantsLink = true;

    if (takeOver && serialNumber == refusedUnit)
        forgetRefusal(); // the user's choice tries a refused unit again

    const auto usb = usableOverUsb (serialNumber, entry->second);
    const auto reachable = usb || entry->second.network;
    if (! reachable || ! claim (serialNumber, takeOver))
    {
        updateDiscoveryInterest();
        return false;
    }

    // USB is preferred when the unit is reachable both ways.
    if (usb)
        openHidDevice (serialNumber);
    else
        openOverNetwork (serialNumber);

    updateDiscoveryInterest();
    return true;
}

void DeviceManager::closeDevices()
{
    close();
    tellListenersIfChanged();
}

void DeviceManager::close()
{
    releaseClaim();
    waitingForUnit = false;
    takenOver = false;
    followingUnit = false;
    wantsLink = false;

    if (remoteControl.isHidOpen())
        remoteControl.closeUsb();

    if (remoteControl.isNetworkConnected())
        remoteControl.closeNetwork();

    updateDiscoveryInterest();
}

ConnectionType DeviceManager::getConnectionType()
{
    if (remoteControl.isHidOpen())
        return ConnectionType::usb;

    return remoteControl.isNetworkConnected() ? ConnectionType::network : ConnectionType::none;
}

juce::String DeviceManager::getCurrentDevice()
{
    const juce::ScopedLock sl (currentDeviceLock);
    return currentDevice;
}

bool DeviceManager::isCurrentDeviceMissing()
{
    const auto current = getCurrentDevice();
    if (current.isEmpty())
        return false;

    const auto info = getCurrentHardwareInfo();
    return ! info.usb && ! info.network;
}

bool DeviceManager::isHidConnected()
{
    return remoteControl.isHidOpen();
}

bool DeviceManager::isNetworkConnected()
{
    return remoteControl.isNetworkConnected();
}

void DeviceManager::startNetworkDiscovery()
{
    discovery().enableDiscovery (true);
}

HardwareDeviceInfo DeviceManager::getCurrentHardwareInfo()
{
    const auto entry = devices.find (getCurrentDevice().toStdString());
    return entry != devices.end() ? entry->second : HardwareDeviceInfo {};
}

//==============================================================================
bool DeviceManager::updateDeviceMap (const juce::StringArray& usbSerialNumbers, std::map<std::string, bool>& usbMap)
{
    const auto before = usbMap;

    for (auto& entry : usbMap)
        entry.second = false;

    for (const auto& serial : usbSerialNumbers)
        usbMap[serial.toStdString()] = true;

    return usbMap != before;
}

bool DeviceManager::updateNetworkDevices()
{
    std::map<std::string, NetworkDevice> fresh;
    discovery().getNetworkDevices (fresh);

    // A unit that only moved to another address does not count as a change.
    auto changed = fresh.size() != networkDevices.size();
    for (const auto& [serial, device] : networkDevices)
    {
        const auto found = fresh.find (serial);
        changed = changed || found == fresh.end() || found->second.status != device.status;
    }

    networkDevices = std::move (fresh);
    return changed;
}

void DeviceManager::addNetworkAndHidDevices()
{
    for (auto& [serial, info] : devices)
    {
        info.ipAddress.clear();
        info.usb = false;
        info.network = false;
    }

    for (const auto& [serial, attached] : usbDevices)
        if (! serial.empty())
            devices[serial].usb = attached;

    for (const auto& [serial, device] : networkDevices)
    {
        if (serial.empty())
            continue;

        auto& info = devices[serial];
        info.network = device.status != DiscoveryStatus::notFound;
        info.networkPending = device.status == DiscoveryStatus::pending;
        info.ipAddress = discovery().getIpAddress (serial);
    }

    updateUnitUse(); // for units listed just now
    showRefusal();
}

void DeviceManager::openHidDevice (const juce::String& serialNumber)
{
    if (remoteControl.isHidOpen())
        remoteControl.closeUsb();

    // An open network connection is closed by the engine once the USB unit is open.
    remoteControl.openUsb (serialNumber);
    remoteControl.sendState();
    usbOpenAwaited = serialNumber;
}

void DeviceManager::openOverNetwork (const juce::String& serialNumber)
{
    if (remoteControl.isNetworkConnected())
        remoteControl.closeNetwork();

    remoteControl.openNetwork (serialNumber);
    remoteControl.sendState();

    sightingAtOpen = sightingOf (serialNumber);
    openedAtMs = clock.now();
}

void DeviceManager::setCurrent (const juce::String& serialNumber)
{
    if (serialNumber != claimedUnit)
    {
        releaseClaim();
        waitingForUnit = false;
        followingUnit = false;
    }

    if (serialNumber != getCurrentDevice())
    {
        wantsLink = false;
        lastSighting = {};
    }

    const juce::ScopedLock sl (currentDeviceLock);
    currentDevice = serialNumber;
}

//==============================================================================
bool DeviceManager::claim (const juce::String& serialNumber, bool takeOver)
{
    const auto owner = claims->claim (serialNumber, *this, takeOver);
    const auto granted = owner == UnitClaims::Owner::thisHolder;

    if (granted)
    {
        claimedUnit = serialNumber;
        takenOver = false;
    }

    waitingForUnit = ! granted;
    updateUnitUse();
    listStale = true;
    return granted;
}

void DeviceManager::releaseClaim()
{
    if (claimedUnit.isEmpty())
        return;

    claims->release (std::exchange (claimedUnit, {}), *this);
    listStale = true;
}

void DeviceManager::unitTakenOver (const juce::String& serialNumber)
{
    if (serialNumber != claimedUnit)
        return;

    // The claim has passed to the other instance already: let the link go, and wait for the
    // unit to be free again. Both closes are queued whatever the link reports now: an open
    // queued a moment ago may not have run yet, and the worker keeps the order.
    claimedUnit.clear();
    remoteControl.closeUsb();
    remoteControl.closeNetwork();
    takenOver = true;
    waitingForUnit = true;
    followingUnit = false;
    listStale = true; // the window hears of it at the next refresh
}

void DeviceManager::unitFreed (const juce::String& serialNumber)
{
    // Any thread may free a unit (an instance may be deleted anywhere): look on the message thread.
    juce::ignoreUnused (serialNumber);
    triggerAsyncUpdate();
}

void DeviceManager::handleAsyncUpdate()
{
    detectDevices();
}

bool DeviceManager::wasTakenOver()
{
    return takenOver;
}

void DeviceManager::tellListenersIfChanged()
{
    Shown now { devices, getCurrentDevice(), getConnectionType(), takenOver };
    if (now == shown)
        return;

    shown = std::move (now);
    tellListeners();
}

bool DeviceManager::updateUnitUse()
{
    auto changed = false;

    for (auto& [serial, info] : devices)
    {
        const auto owner = claims->ownerOf (juce::String (serial), *this);
        const auto use = owner == UnitClaims::Owner::anotherInstance ? UnitUse::anotherInstance
                       : owner == UnitClaims::Owner::anotherProgram  ? UnitUse::anotherProgram
                                                                     : UnitUse::free;
        changed = changed || use != info.use;
        info.use = use;
    }

    return changed;
}
