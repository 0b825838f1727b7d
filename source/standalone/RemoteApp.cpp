#include "RemoteWindow.h"

#include "platform/Folders.h"

// The standalone app: one remote window for a unit. On Linux it keeps its settings in the file
// JUCE's standalone app used (~/.config/Pellaro PX3 Control.settings), so that the unit and state
// an earlier version kept come back.
class RemoteApp : public juce::JUCEApplication
{
public:
    RemoteApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = px3::platform::standaloneSettingsFolderName();
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        window = std::make_unique<RemoteWindow> (getApplicationName(), properties.getUserSettings());
        window->setVisible (true);
    }

    // Every way out ends here, Ctrl-C in a terminal included: the state is kept whichever it was.
    void shutdown() override
    {
        if (window != nullptr)
            window->saveState();

        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // An open file chooser or message box is closed first; quitting waits for it.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<RemoteWindow> window;
};

// JUCE's standalone wrapper starts the application this returns (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new RemoteApp();
}
