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
    juce::ignoreUnused (settings.isNetworkDiscoveryEnabled());
    const auto serial = settings.getSerialNumber ("no such name");
    juce::ignoreUnused (settings.getAlternativeDeviceName ("AB12"));

    // What was loaded and saved reads back as the same document; a name lookup answers with the
    // name itself unless the document names a unit so.
    if (settings.save())
    {
        const auto saved = file.loadFileAsString();
        fuzzCheck (serial == "no such name" || saved.contains ("\"no such name\""));
        GlobalSettings reloaded;
        fuzzCheck (reloaded.save() && file.loadFileAsString() == saved);
    }
    return 0;
}
