#include "FuzzJuce.h"

#include <juce_events/juce_events.h>

void initialiseJuceForFuzzing()
{
    // Kept for the whole run and never shut down: at exit, JUCE's list of objects deleted at
    // shutdown may already be gone when a static initialiser's destructor would walk it.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}
