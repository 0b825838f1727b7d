#pragma once

#include "editor/DividerLine.h"
#include "editor/lookandfeel/CustomProgressBarLookAndFeel.h"
#include "editor/lookandfeel/TextButtonLookAndFeel.h"

#include "state/PluginState.h"
#include "devices/IDeviceManager.h"
#include "devices/discovery/DiscoveryControl.h"

// The "Hardware Devices" table of the settings page: every unit the device manager knows, with
// its custom name and whether it is present on USB and on the network, plus the "Discover"
// button and the discovery progress. The rows follow the device manager and the custom names as
// they change; the discovery progress is looked at once a second.
class DeviceListComponent : public juce::Component,
                            public juce::TableListBoxModel,
                            public juce::Timer,
                            public juce::Button::Listener,
                            private IDeviceManager::Listener,
                            private GlobalSettings::Listener
{
public:
    struct DeviceItem
    {
        juce::String deviceId;
        juce::String customName;
        juce::String ipAddress;
        bool usb = false;
        bool network = false;
        bool networkPending = false;
        UnitUse use = UnitUse::free;
        UsbOpenFailure openFailure = UsbOpenFailure::none;

        bool operator== (const DeviceItem& other) const;
        bool operator!= (const DeviceItem& other) const { return ! operator== (other); }
    };

    DeviceListComponent (DiscoveryControl& discovery, IDeviceManager& deviceManager, PluginState& pluginState);
    ~DeviceListComponent() override;

    void updateDeviceList();
    void showNetworking (bool show);

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::String getCellTooltip (int rowNumber, int columnId) override;

    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    // The text a cell shows.
    juce::String getCellText (int rowNumber, int columnId) const;

    const juce::Array<DeviceItem>& getDevices() const { return devices; }
    juce::TableListBox& getTable() { return table; }
    juce::Button& getDiscoverButton() { return discoverButton; }
    juce::ProgressBar& getProgressBar() { return progressBar; }
    bool isNetworkShown() const { return networkShown; }

    // What the name column adds for a unit this instance could not open: "(no access)", "(busy)" or "(cannot open)".
    static juce::String openFailureNote (UsbOpenFailure failure);

    enum ColumnIds { deviceIdColumn = 1, nameColumn = 2, ipAddressColumn = 3, usbColumn = 4, netColumn = 5 };

private:
    void devicesChanged() override { updateDeviceList(); }
    void unitNamesChanged() override { updateDeviceList(); }

    DiscoveryControl& discovery;
    IDeviceManager& deviceManager;
    PluginState& pluginState;
    juce::TableListBox table { "Device Table", this };
    juce::Label titleLabel;
    juce::TextButton discoverButton { "Refresh" };
    TextButtonLookAndFeel textButtonLookAndFeel;
    juce::Array<DeviceItem> devices;
    double discoveryProgress = 0.0;
    juce::ProgressBar progressBar { discoveryProgress };
    CustomProgressBarLookAndFeel progressBarLookAndFeel;
    DividerLine dividerLine;
    bool networkShown = false;
    int ipAddressColumnWidth = 140;
    int netColumnWidth = 50;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceListComponent)
};
