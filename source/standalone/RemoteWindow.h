#pragma once

#include "editor/AlertBoxes.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The standalone app's window: the plug-in window as a remote for a unit, without a host. The
// plug-in processes no audio, so unlike JUCE's standalone window this one opens no audio device:
// no audio settings, no warning about a feedback loop through an input it never plays, and no
// probing of ALSA or JACK at start (which prints errors where no sound server runs).
// The plug-in's state (its unit, both compare settings, ...) is kept in the app's settings and
// given back at the next start, as a host recalls it with a project.
class RemoteWindow : public juce::DocumentWindow
{
public:
    // The settings may be null; they must outlive the window.
    RemoteWindow (const juce::String& title, juce::PropertySet* settings);
    ~RemoteWindow() override;

    enum MenuItem
    {
        saveStateItem = 1,
        loadStateItem,
        resetStateItem
    };

    // What the options button in the title bar offers.
    static juce::PopupMenu createOptionsMenu();
    void handleMenuResult (int result);

    // Keeps the plug-in's state in the settings.
    void saveState();

    juce::AudioProcessor* getProcessor() const { return processor.get(); }
    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }
    juce::Button& getOptionsButton() { return optionsButton; }

    void closeButtonPressed() override;
    void resized() override;

    // The keys of JUCE's standalone app, so that what an earlier version kept is found.
    static inline const juce::String stateKey { "filterState" };
    static inline const juce::String lastFileKey { "lastStateFile" };
    static inline const juce::String windowXKey { "windowX" };
    static inline const juce::String windowYKey { "windowY" };

private:
    void createPlugin();
    void deletePlugin();
    void resetToDefaultState();
    void askUserToSaveState();
    void askUserToLoadState();
    // Asks for a state file, remembers its folder and hands it on, unless the user cancelled.
    void chooseStateFile (const juce::String& title, int modes, std::function<void (const juce::File&)> withFile);
    juce::File getLastFile() const;
    void placeOnScreen();

    juce::PropertySet* settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::TextButton optionsButton { "Options" };
    std::unique_ptr<juce::FileChooser> stateFileChooser;
    AlertBoxes alerts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemoteWindow)
};
