#pragma once

#include "AlertBoxes.h"
#include "PresetList.h"
#include "lookandfeel/ComboBoxLookAndFeel.h"
#include "lookandfeel/TextButtonLookAndFeel.h"

#include "parameters/ParameterGenerator.h"
#include "state/PresetManager.h"
#include "hardware/IRemoteControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The preset bar over one channel: reload, previous, the preset list, next and save. A preset is
// always loaded into and saved from this bar's channel; after a load the whole state goes to the
// unit in one command. The list's pop-up also renames and deletes the current preset, after asking.
class PresetPanel : public juce::Button::Listener,
                    public juce::ComboBox::Listener,
                    public juce::Component
{
public:
    PresetPanel (juce::AudioProcessorValueTreeState& state, juce::String channel, ParameterGenerator& generator);
    ~PresetPanel() override;

    // Sets up the four buttons; the save button reports to `listener` only (the window decides
    // which other list to refresh).
    void addPresetSection (juce::Button::Listener* listener);

    // Shows `box` as this bar's preset list, filled from the preset folder.
    void addPresetComboBox (juce::ComboBox& box);

    // Asks for a name in a save dialog, then saves this channel (see saveToChosenFile).
    void savePreset (juce::ComboBox& otherList);

    // What happens once the save dialog returns `chosenFile`: writes the preset under the file's
    // name into the preset folder, then refreshes both lists. An empty name (cancelled) does
    // nothing; a preset that cannot be written is reported in a message box and selected nowhere.
    void saveToChosenFile (const juce::File& chosenFile, juce::ComboBox& otherList);

    void setRemoteControl (IRemoteControl* control) { remoteControl = control; }

    // Called after this bar renamed a preset, or deleted it (newName empty), so that the window
    // can have the other bar follow.
    std::function<void (const juce::String& oldName, const juce::String& newName)> onPresetRenamed;

    // Refreshes the list after a preset was renamed or deleted (newName empty). A list or current
    // preset that was the old name takes the new one; a deleted one shows nothing.
    void followRename (const juce::String& oldName, const juce::String& newName);

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& getPresetList() { return presetList; }
    juce::Button& getSaveButton() { return saveButton; }
    juce::Button& getPreviousButton() { return previousButton; }
    juce::Button& getNextButton() { return nextButton; }
    juce::Button& getReloadButton() { return reloadButton; }
    PresetManager& getPresetManager() { return presetManager; }
    juce::FileChooser* getSaveDialog() const { return fileChooser.get(); }

private:
    enum class Step { previous, next, reload };

    void step (Step);
    void loadAndSend (const juce::String& name, int itemIdToSelect, bool selectInList);
    void refill (juce::ComboBox& list, const juce::String& nameToSelect);
    void askToRename();
    void askToDelete();
    void finish (const juce::Result&, const juce::String& failureTitle, const juce::String& oldName,
                 const juce::String& newName);

    juce::DrawableButton previousButton { "presetButtonLeft", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton nextButton { "presetButtonRight", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton saveButton { "savePreset", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton reloadButton { "link", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    PresetList presetList { "preset" };
    PresetManager presetManager;
    ComboBoxLookAndFeel comboBoxLookAndFeel;
    const juce::String channel;
    IRemoteControl* remoteControl = nullptr;
    std::unique_ptr<juce::FileChooser> fileChooser;
    TextButtonLookAndFeel textButtonLookAndFeel;
    AlertBoxes alerts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
