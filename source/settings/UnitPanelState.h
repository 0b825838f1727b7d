#pragma once

#include <juce_core/juce_core.h>

// What a settings panel about the current unit remembers between the window's once-a-second
// updates, so that it reads the unit's values and touches its controls only when something changed.
class UnitPanelState
{
public:
    // True when the current unit is not the one the panel last read; remembers it.
    bool unitChanged (const juce::String& currentUnit)
    {
        if (currentUnit == unit)
            return false;

        unit = currentUnit;
        return true;
    }

    // True when the panel's controls are not yet shown as enabled says; remembers it.
    bool enabledChanged (bool enabled)
    {
        if (enabled == panelEnabled)
            return false;

        panelEnabled = enabled;
        return true;
    }

private:
    juce::String unit;
    bool panelEnabled = true;
};
