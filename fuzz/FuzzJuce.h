#pragma once

class AudioPluginAudioProcessor;

// JUCE needs its message manager even when nothing is shown (parameter state trees run timers).
// Fuzzers create it once, before the first input.
void initialiseJuceForFuzzing();

// One instance for the whole run: building one per input would be most of the work.
AudioPluginAudioProcessor& fuzzedProcessor();

// Ends the run with a crash report when an invariant does not hold.
void fuzzCheck (bool condition);
