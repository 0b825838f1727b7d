#include "DeviceManager.h"

DeviceManager::DeviceManager (IRemoteControl& remoteControlToUse) : remoteControl (remoteControlToUse) {}

//==============================================================================
void DeviceManager::loadState (juce::String name, bool autoConnect)
{
    if (name.isEmpty() || name == "None")
    {
        closeDevices();
        setCurrentDevice ({});
        return;
    }

    addStateLoadDevice (name, autoConnect);
    closeDevices();

    updateDeviceMap (remoteControl.getUsbDevices(), usbDevices);
    updateNetworkDevices();
    addNetworkAndHidDevices();

    // Succeeds at once when the unit is on USB or already discovered; otherwise the refresh
    // connects it when discovery finds it.
    if (autoConnect)
        connectToDevice (name);
}

void DeviceManager::detectDevices()
{
    const auto usbChanged = updateDeviceMap (remoteControl.getUsbDevices(), usbDevices);
    const auto networkChanged = updateNetworkDevices();

    if (! usbChanged && ! networkChanged && ! devicesChanged)
        return;

    addNetworkAndHidDevices();

    // A restored unit that discovery has just found.
    if (autoConnectPending && networkChanged)
    {
        const auto restored = getStateLoadDevice();
        if (restored.isNotEmpty() && restored == getCurrentDevice() && connectToDevice (restored))
        {
            clearStateLoadDeviceIf (restored);
            autoConnectPending = false;
        }
    }

    devicesChanged = true;

    if (! usbChanged)
        return;

    // Hot-plugging of the current unit.
    const auto info = getCurrentHardwareInfo();
    const auto current = getCurrentDevice();

    if (! info.usb && remoteControl.isHidOpen())
    {
        if (info.network)
            openOverNetwork (current);
        else
            remoteControl.getControl().sendClose();
    }
    else if (info.usb && ! remoteControl.isHidOpen())
    {
        openHidDevice (current);
    }
}

std::map<std::string, HardwareDeviceInfo> DeviceManager::getAllDevices()
{
    return devices;
}

bool DeviceManager::connectToDevice (const juce::String& serialNumber)
{
    const auto entry = devices.find (serialNumber.toStdString());
    if (entry == devices.end())
        return false;

    setCurrent (serialNumber);

    // USB is preferred when the unit is reachable both ways.
    if (entry->second.usb)
        openHidDevice (serialNumber);
    else if (entry->second.network)
        openOverNetwork (serialNumber);
    else
        return false;

    clearStateLoadDeviceIf (serialNumber);
    return true;
}

void DeviceManager::closeDevices()
{
    if (remoteControl.isHidOpen())
        remoteControl.getControl().sendClose();

    if (network().isNetworkConnected())
        network().sendCloseNetworkDevice();
}

int DeviceManager::getConnectionType()
{
    if (remoteControl.isHidOpen())
        return 1;

    return network().isNetworkConnected() ? 2 : 0;
}

void DeviceManager::setCurrentDevice (juce::String serialNumber)
{
    setCurrent (serialNumber);
    devicesChanged = true;
}

juce::String DeviceManager::getCurrentDevice()
{
    const juce::ScopedLock sl (currentDeviceLock);
    return currentDevice;
}

bool DeviceManager::isCurentDeviceActive()
{
    const auto current = getCurrentDevice();
    if (current.isEmpty())
        return true;

    const auto& info = devices[current.toStdString()];
    return info.usb || info.network;
}

bool DeviceManager::isHidConnected()
{
    return remoteControl.isHidOpen();
}

bool DeviceManager::isNetworkConnected()
{
    return network().isNetworkConnected();
}

juce::String DeviceManager::getServerIpAddress()
{
    return network().getServerIpAddress();
}

void DeviceManager::resetDevicesChangedFlag()
{
    devicesChanged = false;
}

bool DeviceManager::isDeviceChanged()
{
    return devicesChanged;
}

void DeviceManager::addStateLoadDevice (juce::String name, bool autoConnect)
{
    setCurrent (name);
    autoConnectPending = autoConnect;
    {
        const juce::ScopedLock sl (stateLoadDeviceLock);
        stateLoadDevice = name;
    }

    // Listed at once, as not reachable, until a refresh finds it.
    usbDevices[name.toStdString()] = false;
    {
        const juce::ScopedLock sl (networkDevicesLock);
        networkDevices[name.toStdString()] = NetworkDevice (name.toStdString(), "", DiscoveryStatus::notFound);
    }

    devicesChanged = true;
}

void DeviceManager::startNetworkDiscovery()
{
    network().enableDiscovery (true);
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

    return usbMap != before || devicesChanged;
}

bool DeviceManager::updateNetworkDevices()
{
    std::map<std::string, NetworkDevice> fresh;
    network().getNetworkDevices (fresh); // takes the discovery list's lock, never with ours held

    const juce::ScopedLock sl (networkDevicesLock);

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

    std::map<std::string, NetworkDevice> discovered;
    {
        const juce::ScopedLock sl (networkDevicesLock);
        discovered = networkDevices;
    }

    for (const auto& [serial, device] : discovered)
    {
        if (serial.empty())
            continue;

        auto& info = devices[serial];
        info.network = device.status != DiscoveryStatus::notFound;
        info.networkPending = device.status == DiscoveryStatus::pending;
        info.ipAddress = network().getIpAddress (serial);
    }
}

void DeviceManager::openHidDevice (const juce::String& serialNumber)
{
    auto& control = remoteControl.getControl();

    if (remoteControl.isHidOpen())
        control.sendClose();

    // An open network connection is closed by the engine once the USB unit is open.
    control.sendOpen (serialNumber);
    control.sendState();
}

void DeviceManager::openOverNetwork (const juce::String& serialNumber)
{
    if (network().isNetworkConnected())
        network().sendCloseNetworkDevice();

    auto& control = remoteControl.getControl();
    control.sendOpenNetworkDeviceSerial (serialNumber);
    control.sendState();
}

juce::String DeviceManager::getStateLoadDevice()
{
    const juce::ScopedLock sl (stateLoadDeviceLock);
    return stateLoadDevice;
}

void DeviceManager::clearStateLoadDevice()
{
    const juce::ScopedLock sl (stateLoadDeviceLock);
    stateLoadDevice.clear();
    autoConnectPending = false;
}

void DeviceManager::clearStateLoadDeviceIf (const juce::String& serialNumber)
{
    const juce::ScopedLock sl (stateLoadDeviceLock);
    if (stateLoadDevice.isNotEmpty() && stateLoadDevice == serialNumber)
        stateLoadDevice.clear();
}

void DeviceManager::setCurrent (const juce::String& serialNumber)
{
    const juce::ScopedLock sl (currentDeviceLock);
    currentDevice = serialNumber;
}
