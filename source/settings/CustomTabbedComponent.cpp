/*
 * Starts a discovery pass when the user brings the "Settings" tab forward, but only if discovery
 * is enabled and no pass is already running.
 */
#include "CustomTabbedComponent.h"

CustomTabbedComponent::CustomTabbedComponent (juce::TabbedButtonBar::Orientation orientation, DiscoveryControl& discoveryToUse)
    : juce::TabbedComponent (orientation), discovery (discoveryToUse)
{
}

void CustomTabbedComponent::currentTabChanged (int, const juce::String& newCurrentTabName)
{
    if (newCurrentTabName == "Settings" && discovery.isDiscoveryEnabled() && ! discovery.isDiscoveryRunning())
        discovery.startDiscovery();
}
