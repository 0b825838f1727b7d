#include "FuzzJuce.h"

#include <juce_events/juce_events.h>

void initialiseJuceForFuzzing()
{
    static juce::ScopedJuceInitialiser_GUI juce; // lives for the whole fuzzing run
}
