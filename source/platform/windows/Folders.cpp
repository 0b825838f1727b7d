#include "platform/Folders.h"

namespace px3::platform
{
// The Public Documents folder, which every user of the computer can write to.
juce::File sharedPresetFolder()
{
    return ownFolderIn (juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory));
}

// Beside settingsFolder()'s file: PropertiesFile puts it in %APPDATA%\<folder name>.
juce::String standaloneSettingsFolderName()
{
    return "Velmora_Audio\\Pellaro_PX3_Control";
}
} // namespace px3::platform
