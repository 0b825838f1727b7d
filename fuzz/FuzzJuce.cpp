#include "FuzzJuce.h"

#include "PluginProcessor.h"

#include <cstdlib>

void initialiseJuceForFuzzing()
{
    // Kept for the whole run and never shut down: at exit, JUCE's list of objects deleted at
    // shutdown may already be gone when a static initialiser's destructor would walk it.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

AudioPluginAudioProcessor& fuzzedProcessor()
{
    static auto* instance = new AudioPluginAudioProcessor(); // kept for the whole run
    return *instance;
}

void fuzzCheck (bool condition)
{
    if (! condition)
        std::abort();
}
