#pragma once

#include <juce_core/juce_core.h>

// What a queued record asks the hardware worker to do. Records live in one instance's memory
// only, between the thread that queues them and the worker: no value here is stored or sent.
enum class LinkCommandType
{
    openUsb,            // text: the unit's serial number
    openNetwork,        // text: the serial number discovery filed the unit under
    closeUsb,           // the unit, if it is open over USB
    closeNetwork,       // the unit, if it is connected over the network
    sendState,          // the parameters' whole state to the open unit
    setBrightness,      // index: the brightness control, value: the brightness
    restorePulledState, // the settings read from a unit back into the parameters
    setNetworkSettings  // text: "address mask gateway mac", each may be "Automatic"
};

// One request to the unit, queued for the hardware worker (CommandProcessor).
struct LinkCommand
{
    LinkCommandType type = LinkCommandType::sendState;
    int index = 0;          // the unit's index for the value, 0 where the type needs none
    juce::uint8 value = 0;  // 0 where the type needs none
    juce::String text;      // empty where the type needs none
};
