#include "CustomTabbedComponent.h"

CustomTabbedComponent::CustomTabbedComponent (juce::TabbedButtonBar::Orientation orientation, NetworkControl& network)
    : juce::TabbedComponent (orientation), networkControl (network)
{
}

void CustomTabbedComponent::currentTabChanged (int, const juce::String& newCurrentTabName)
{
    if (newCurrentTabName == "Settings" && networkControl.isDiscoveryEnabled() && ! networkControl.isDiscoveryRunning())
        networkControl.startDiscovery();
}
