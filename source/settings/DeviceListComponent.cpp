/*
 * Mirrors IDeviceManager's units in a read-only table model. updateDeviceList() copies every unit
 * into a DeviceItem and gives the table new content only when that copy differs from the last one.
 * The table then pulls rows through getNumRows(), paintCell() and getCellTooltip(), which all read
 * the same devices array. showNetworking() shows or hides the NET and IP columns together with the
 * Discover button, and a one-second timer swaps that button for the progress bar while a discovery
 * pass runs.
 */
#include "DeviceListComponent.h"

#include "CustomizedTableHeaderComponent.h"

bool DeviceListComponent::DeviceItem::operator== (const DeviceItem& other) const
{
    // Every shown field takes part, so updateDeviceList() repaints when any of them changes,
    // including a name, an IP address or the pending flag.
    return deviceId == other.deviceId && customName == other.customName && ipAddress == other.ipAddress
        && usb == other.usb && network == other.network && networkPending == other.networkPending && use == other.use
        && openFailure == other.openFailure;
}

DeviceListComponent::DeviceListComponent (DiscoveryControl& discoveryToUse, IDeviceManager& devicesToShow, PluginState& state)
    : discovery (discoveryToUse), deviceManager (devicesToShow), pluginState (state)
{
    addAndMakeVisible (table);
    table.setModel (this);
    // The columns below are added to this header; its empty mouse handlers leave the resize and
    // sort options in defaultFlags with nothing to act on.
    table.setHeader (std::make_unique<CustomizedTableHeaderComponent>());
    table.setTitle ("Hardware Devices");

    auto& header = table.getHeader();
    const auto columnFlags = juce::TableHeaderComponent::defaultFlags;
    // Each column has a minimum width of 50 and, through -1, no maximum.
    header.addColumn ("Device ID", deviceIdColumn, 150, 50, -1, columnFlags);
    header.addColumn ("Hardware Name", nameColumn, 170, 50, -1, columnFlags);
    header.addColumn ("USB", usbColumn, 50, 50, -1, columnFlags);
    header.addColumn ("NET", netColumn, netColumnWidth, 50, -1, columnFlags);
    header.addColumn ("IP Address", ipAddressColumn, ipAddressColumnWidth, 50, -1, columnFlags);

    header.setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xFF3F4040));
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::white);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xFF2B2B2B));

    titleLabel.setText ("Hardware Devices", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (16.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (discoverButton);
    discoverButton.setButtonText ("Discover");
    discoverButton.addListener (this);
    discoverButton.setLookAndFeel (&textButtonLookAndFeel);
    discoverButton.setTooltip ("Look for hardware on the network");
    discoverButton.setHelpText (discoverButton.getTooltip());

    // Rows are filled before the listeners are added, so the first notification only has to
    // compare; showNetworking() is then given the saved discovery switch.
    updateDeviceList();
    deviceManager.addListener (*this);
    pluginState.getGlobalSettings().addListener (*this);
    showNetworking (pluginState.getGlobalSettings().isNetworkDiscoveryEnabled());
    startTimer (1000);

    addAndMakeVisible (progressBar);
    progressBar.setTextToDisplay ("Discovering...");
    progressBar.setLookAndFeel (&progressBarLookAndFeel);
    progressBar.setTitle ("Discovery progress");

    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFF3F4040));
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xFF7F7F7F));
    progressBarLookAndFeel.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFF3F4040));
    progressBarLookAndFeel.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xFF7F7F7F));

    // Shown only while a discovery pass runs.
    progressBar.setVisible (networkShown && discovery.isDiscoveryRunning());

    addAndMakeVisible (dividerLine);
}

DeviceListComponent::~DeviceListComponent()
{
    pluginState.getGlobalSettings().removeListener (*this);
    deviceManager.removeListener (*this);
    stopTimer();
    discoverButton.setLookAndFeel (nullptr);
    progressBar.setLookAndFeel (nullptr);
    // Detaching the model keeps the table from calling back into this object while its members are
    // destroyed.
    table.setModel (nullptr);
}

void DeviceListComponent::updateDeviceList()
{
    juce::Array<DeviceItem> updated;

    for (const auto& [key, info] : deviceManager.getAllDevices())
    {
        if (key.empty())
            continue;

        DeviceItem item;
        item.deviceId = juce::String (key);

        const auto alternative = pluginState.getGlobalSettings().getAlternativeDeviceName (item.deviceId);
        // A name that only repeats the ID, ignoring case, counts as no custom name: for ID "ab12",
        // an alternative of "AB12" leaves the name cell empty.
        item.customName = alternative.equalsIgnoreCase (item.deviceId) ? juce::String() : alternative;

        item.usb = info.usb;
        item.use = info.use;
        item.openFailure = info.openFailure;
        // The IP address and pending flag are copied only for a unit on the network; otherwise
        // they keep their defaults, so a stale address neither shows nor causes a repaint.
        if (info.network)
        {
            item.network = true;
            item.ipAddress = info.ipAddress;
            item.networkPending = info.networkPending;
        }

        updated.add (item);
    }

    // Not every change touches the rows: only a real change is repainted.
    if (updated == devices)
        return;

    devices = std::move (updated);
    table.updateContent();
    table.repaint();
}

void DeviceListComponent::showNetworking (bool show)
{
    discoverButton.setVisible (show);
    discoverButton.setEnabled (show);
    progressBar.setVisible (show && discovery.isDiscoveryRunning());

    auto& header = table.getHeader();
    header.setColumnVisible (netColumn, show);
    header.setColumnVisible (ipAddressColumn, show);

    table.updateContent();
    // networkShown must be set before resized(), which sizes the table from it.
    networkShown = show;
    resized();
}

int DeviceListComponent::getNumRows()
{
    return devices.size();
}

void DeviceListComponent::paintRowBackground (juce::Graphics&, int, int, int, bool)
{
}

juce::String DeviceListComponent::getCellText (int rowNumber, int columnId) const
{
    // A row outside the range gives empty text instead of reading past devices.
    if (! juce::isPositiveAndBelow (rowNumber, devices.size()))
        return {};

    const auto& item = devices.getReference (rowNumber);

    switch (columnId)
    {
        case deviceIdColumn: return item.deviceId;
        case nameColumn:
        {
            // Being in use outranks an open failure: a unit named "Studio" that is busy reads
            // "Studio (busy)", but once it is used elsewhere it reads "Studio (in use)"; with no
            // custom name, only the note shows.
            const auto note = item.use != UnitUse::free ? juce::String ("(in use)") : openFailureNote (item.openFailure);
            if (note.isEmpty())
                return item.customName;
            return item.customName.isEmpty() ? note : item.customName + " " + note;
        }
        // While the unit's network presence is pending, the IP cell stays empty and the NET cell
        // shows "?".
        case ipAddressColumn: return item.networkPending ? juce::String() : item.ipAddress;
        case usbColumn: return item.usb ? "Yes" : "No";
        case netColumn: return ! item.network ? "No" : (item.networkPending ? "?" : "Yes");
        default: return {};
    }
}

juce::String DeviceListComponent::getCellTooltip (int rowNumber, int columnId)
{
    // The "?" check goes through getCellText(), so it matches exactly when the NET cell shows the
    // pending mark.
    if (columnId == netColumn && getCellText (rowNumber, columnId) == "?")
        return "Discovery has not heard from this unit yet";

    if (juce::isPositiveAndBelow (rowNumber, devices.size()))
    {
        // Use is checked before the open failure, so for a unit that is both in use and failing to
        // open, the tooltip explains only the use.
        switch (devices.getReference (rowNumber).use)
        {
            case UnitUse::anotherInstance: return "Another instance of Pellaro PX3 Control uses this unit";
            case UnitUse::anotherProgram: return "Pellaro PX3 Control in another program uses this unit";
            case UnitUse::free: break;
        }

        switch (devices.getReference (rowNumber).openFailure)
        {
            case UsbOpenFailure::noPermission:
                return juce::String ("No permission to open this unit over USB: install ") + udevRuleFileName + " (see the README)";
            case UsbOpenFailure::busy: return "Another program has this unit open over USB";
            case UsbOpenFailure::other: return "This unit could not be opened over USB";
            case UsbOpenFailure::none: break;
        }
    }

    return {};
}

juce::String DeviceListComponent::openFailureNote (UsbOpenFailure failure)
{
    switch (failure)
    {
        case UsbOpenFailure::noPermission: return "(no access)";
        case UsbOpenFailure::busy: return "(busy)";
        case UsbOpenFailure::other: return "(cannot open)";
        case UsbOpenFailure::none: break;
    }

    return {};
}

void DeviceListComponent::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (rowNumber, devices.size()))
        return;

    const auto& item = devices.getReference (rowNumber);

    g.fillAll (juce::Colours::darkgrey.withAlpha ((juce::uint8) 0x40));

    g.setColour (juce::Colours::black);
    // The half-pixel offsets put each 1 px line on a pixel centre, giving a crisp right and bottom
    // edge; together the cells form a grid.
    g.drawLine ((float) width - 0.5f, 0.0f, (float) width - 0.5f, (float) height, 1.0f);
    g.drawLine (0.0f, (float) height - 0.5f, (float) width, (float) height - 0.5f, 1.0f);

    // Orange marks a unit that is in use or failed to open, white one that is present on USB or
    // the network, and grey one that is present on neither.
    g.setColour (item.use != UnitUse::free || item.openFailure != UsbOpenFailure::none ? juce::Colours::orange
                 : item.usb || item.network ? juce::Colours::white
                                            : juce::Colours::grey);
    g.setFont (14.0f);
    // Text is inset 2 px on each side and ends in an ellipsis when it is too wide.
    g.drawText (getCellText (rowNumber, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void DeviceListComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // With the network columns hidden, the table shrinks by their widths: at w = 800 it is 780 px
    // wide with them and 780 - 190 = 590 px without.
    const auto tableWidth = networkShown ? w - 20 : w - 20 - (ipAddressColumnWidth + netColumnWidth);

    dividerLine.setBounds (0, 0, tableWidth, 1);
    titleLabel.setBounds (0, 10, w - 20, 25);
    // The Discover button and the progress bar share one spot; timerCallback() keeps only one of
    // them visible.
    discoverButton.setBounds (w - 110, 10, 90, 25);
    progressBar.setBounds (w - 110, 10, 90, 25);
    table.setBounds (0, 40, tableWidth, h - 40);
}

void DeviceListComponent::timerCallback()
{
    const auto running = discovery.isDiscoveryRunning();

    if (running)
    {
        discoverButton.setEnabled (false);
        discoverButton.setVisible (false);
        // The progress bar holds a reference to discoveryProgress, so storing the new value here
        // is what moves the bar.
        discoveryProgress = discovery.getDiscoveryProgress();
    }
    else
    {
        const auto enabled = discovery.isDiscoveryEnabled();
        discoverButton.setEnabled (enabled);
        discoverButton.setVisible (enabled);
    }

    progressBar.setVisible (running);
}

void DeviceListComponent::buttonClicked (juce::Button* button)
{
    // Once the discovery control reports a pass running, the next timer tick hides this button and
    // shows the progress bar.
    if (button == &discoverButton)
        discovery.enableDiscovery (true);
}
