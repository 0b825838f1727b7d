// Arbitrary bytes as the computer's settings file. Nothing may crash; the lookups answer, and
// whatever was loaded saves and reads back the same.
#include "FuzzHome.h"
#include "FuzzJuce.h"
#include "devices/GlobalSettings.h"

#include <cstdlib>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}
} // namespace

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
    check (settings.getSerialNumber ("no such name") == "no such name" || settings.settings.getNumChildren() > 0);
    juce::ignoreUnused (settings.getAlternativeDeviceName ("AB12"));

    if (settings.saveToFile (settings.fileName))
    {
        const GlobalSettings reloaded;
        check (reloaded.settings.isEquivalentTo (settings.settings));
    }
    return 0;
}
