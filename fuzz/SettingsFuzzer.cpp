// Arbitrary bytes as the computer's settings file. Nothing may crash; the lookups answer, and
// whatever was loaded saves and reads back the same.
#include "FuzzHome.h"
#include "FuzzJuce.h"
#include "state/GlobalSettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    useTemporaryHome();
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Velmora_Audio/Pellaro_PX3_Control/settings.xml");
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);

    GlobalSettings settings;
    juce::ignoreUnused ((bool) settings.settings.getProperty (juce::Identifier (settings.enableNetworkDiscoveryKey)));
    fuzzCheck (settings.getSerialNumber ("no such name") == "no such name" || settings.settings.getNumChildren() > 0);
    juce::ignoreUnused (settings.getAlternativeDeviceName ("AB12"));

    if (settings.saveToFile (settings.fileName))
    {
        const GlobalSettings reloaded;
        fuzzCheck (reloaded.settings.isEquivalentTo (settings.settings));
    }
    return 0;
}
