#pragma once

// Settings and presets are real files: fuzzers point HOME and the XDG folders at a temporary
// folder of their own before JUCE or the plug-in look anything up.
void useTemporaryHome();
