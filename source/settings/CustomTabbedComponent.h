#pragma once

#include "devices/discovery/DiscoveryControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The window's tabs. Bringing "Settings" to the front starts a discovery pass when the network
// switch is on and none is running, so the list shows what is on the network now.
class CustomTabbedComponent : public juce::TabbedComponent
{
public:
    CustomTabbedComponent (juce::TabbedButtonBar::Orientation orientation, DiscoveryControl& discovery);

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    DiscoveryControl& discovery;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTabbedComponent)
};
