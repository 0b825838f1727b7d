#include "platform/Folders.h"

namespace px3::platform
{
juce::File ownFolderIn (const juce::File& base)
{
    return base.getChildFile ("Velmora_Audio").getChildFile ("Pellaro_PX3_Control");
}

// On Windows %APPDATA%: the roaming profile, which follows the user to other computers of a domain.
juce::File settingsFolder()
{
    return ownFolderIn (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}
} // namespace px3::platform
