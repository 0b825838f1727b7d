#include "platform/Folders.h"

namespace px3::platform
{
// The user's data folder rather than the common documents folder: JUCE names /opt for that on
// Linux, which users cannot write to.
juce::File sharedPresetFolder()
{
    const auto xdgDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    return ownFolderIn (juce::File::isAbsolutePath (xdgDataHome)
                            ? juce::File (xdgDataHome)
                            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share"));
}

juce::String standaloneSettingsFolderName()
{
    return "~/.config";
}
} // namespace px3::platform
