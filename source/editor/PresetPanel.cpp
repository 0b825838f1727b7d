/*
 * Drives one channel's preset bar. Buttons and list changes go through step or comboBoxChanged
 * into loadAndSend, which loads the preset into this channel and then sends the whole state to the
 * unit. Saving runs through an asynchronous file dialog. Renaming and deleting run through message
 * boxes, and finish refreshes this bar and then tells the window so that the other bar can follow.
 * Every list refill is made without notifications, so refreshing never triggers a load.
 */
#include "PresetPanel.h"

#include "EmbeddedDrawables.h"

PresetPanel::PresetPanel (juce::AudioProcessorValueTreeState& state, juce::String channelName, ParameterGenerator&)
    : presetManager (state), channel (std::move (channelName))
{
    // Any channel name other than "left" gets the "Right" titles.
    const auto side = channel == "left" ? juce::String ("Left") : juce::String ("Right");
    previousButton.setTitle (side + " channel: previous preset");
    nextButton.setTitle (side + " channel: next preset");
    saveButton.setTitle (side + " channel: save preset");
    reloadButton.setTitle (side + " channel: reload preset");
    presetList.setTitle (side + " channel preset");

    previousButton.setTooltip ("Load the previous preset");
    nextButton.setTooltip ("Load the next preset");
    saveButton.setTooltip ("Save this channel as a preset");
    reloadButton.setTooltip ("Reload the current preset, discarding changes");

    // Screen readers get the same wording as the tooltip.
    for (auto* button : { &previousButton, &nextButton, &saveButton, &reloadButton })
        button->setHelpText (button->getTooltip());

    // Rename and delete are enabled only while the manager still reports the current preset as
    // existing; this is checked again each time the pop-up opens.
    presetList.canEditCurrent = [this] { return presetManager.presetExists (presetManager.getCurrentPreset()); };
    presetList.onRename = [this] { askToRename(); };
    presetList.onDelete = [this] { askToDelete(); };
}

PresetPanel::~PresetPanel()
{
    // The styles are members declared after the controls, so they go first.
    for (auto* button : { &previousButton, &nextButton, &saveButton, &reloadButton })
        button->setLookAndFeel (nullptr);

    presetList.setLookAndFeel (nullptr);
}

void PresetPanel::addPresetSection (juce::Button::Listener* listener)
{
    struct Setup
    {
        juce::DrawableButton& button;
        const char* image;
        bool alsoWhenOn;
        int connectedEdges;
        juce::Button::Listener* listener;
    };

    // The save button reports to the caller's listener, so buttonClicked here never sees save. The
    // fifth setImages argument is the image shown while on, and reload has none there.
    const Setup setups[] = {
        { previousButton, "dropdown_button_left_svg", true, juce::Button::ConnectedOnRight, this },
        { nextButton, "dropdown_button_right_svg", true, juce::Button::ConnectedOnLeft, this },
        { saveButton, "save_arrow_svg", true, 0, listener },
        { reloadButton, "reset_arrow_svg", false, 0, this },
    };

    juce::SharedResourcePointer<EmbeddedDrawables> drawings;
    for (const auto& setup : setups)
    {
        addAndMakeVisible (setup.button);
        setup.button.setLookAndFeel (&textButtonLookAndFeel);
        // Clicking does not toggle, so the buttons act as momentary presses.
        setup.button.setClickingTogglesState (false);

        const auto* image = drawings->get (setup.image);
        setup.button.setImages (image, nullptr, nullptr, nullptr, setup.alsoWhenOn ? image : nullptr);
        setup.button.setConnectedEdges (setup.connectedEdges);

        if (setup.listener != nullptr)
            setup.button.addListener (setup.listener);
    }
}

void PresetPanel::addPresetComboBox (juce::ComboBox& box)
{
    addAndMakeVisible (box);
    box.setLookAndFeel (&comboBoxLookAndFeel);
    box.setJustificationType (juce::Justification::centred);
    box.clear();
    // Item ids start at 1, so preset index i has id i + 1 and id 0 means nothing selected.
    box.addItemList (presetManager.getPresets(), 1);
    box.addListener (this);
    box.setTextWhenNothingSelected ("Preset");
}

void PresetPanel::resized()
{
    // Fixed layout 304 pixels wide: 25-pixel buttons with 2-pixel gaps after reload and before
    // save, and the list spans x 52 to 252.
    reloadButton.setBounds (0, 0, 25, 25);
    previousButton.setBounds (27, 0, 25, 25);
    presetList.setBounds (52, 0, 200, 25);
    nextButton.setBounds (252, 0, 25, 25);
    saveButton.setBounds (279, 0, 25, 25);
}

void PresetPanel::buttonClicked (juce::Button* button)
{
    if (button == &previousButton)
        step (Step::previous);
    else if (button == &nextButton)
        step (Step::next);
    else if (button == &reloadButton)
        step (Step::reload);
}

void PresetPanel::step (Step direction)
{
    // Worked example with presets [A, B, C]: from B (index 1), previous loads A (id 1) and next
    // loads C (id 3). From C, next wraps to A. With a current preset not in the list (index -1),
    // previous loads C, next loads A, and reload loads an empty name with id 0.
    const auto names = presetManager.getPresets();
    const auto current = names.indexOf (presetManager.getCurrentPreset());
    const auto count = names.size();

    if (count == 0)
    {
        // With no presets at all, an empty name is loaded and the list shows nothing.
        loadAndSend ({}, 0, true);
        return;
    }

    int index = current;

    if (direction == Step::previous)
        index = current >= 1 ? current - 1 : count - 1;
    else if (direction == Step::next)
        index = current < count - 1 ? current + 1 : 0;

    loadAndSend (index >= 0 ? names[index] : juce::String(), index + 1, true);
}

void PresetPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetList)
        return;

    // The selected item's text; empty when the box shows text that is not an item.
    const auto name = presetList.getText() == presetList.getItemText (presetList.getSelectedItemIndex())
                          ? presetList.getItemText (presetList.getSelectedItemIndex())
                          : juce::String();
    // The list already shows the user's choice, so it is not set again here.
    loadAndSend (name, 0, false);
}

void PresetPanel::loadAndSend (const juce::String& name, int itemIdToSelect, bool selectInList)
{
    // The preset is loaded before sending so that sendState carries the new values.
    presetManager.loadPreset (name, channel);

    // dontSendNotification keeps comboBoxChanged from loading the same preset a second time.
    if (selectInList)
        presetList.setSelectedId (itemIdToSelect, juce::dontSendNotification);

    // Replacing the parameter state has queued the changed values one by one; the unit then gets
    // the whole state at once, so it ends up exactly as the preset says.
    if (remoteControl != nullptr)
        remoteControl->sendState();
}

void PresetPanel::savePreset (juce::ComboBox& otherList)
{
    // The chooser is kept as a member because launchAsync needs it alive until the callback runs.
    fileChooser = std::make_unique<juce::FileChooser> ("Enter the name of the preset.", presetManager.getFolder(),
                                                       "*." + PresetManager::extension);

    // If either the panel or the other list is gone when the dialog returns, nothing is saved.
    juce::Component::SafePointer<PresetPanel> safeThis (this);
    juce::Component::SafePointer<juce::ComboBox> safeOther (&otherList);

    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode, [safeThis, safeOther] (const juce::FileChooser& chooser) {
        if (safeThis == nullptr || safeOther == nullptr)
            return;

        const auto chosen = chooser.getResult();
        safeThis->saveToChosenFile (chosen, *safeOther);
    });
}

void PresetPanel::saveToChosenFile (const juce::File& chosenFile, juce::ComboBox& otherList)
{
    const auto name = chosenFile.getFileNameWithoutExtension();
    // A cancelled dialog returns an empty File, whose name is empty.
    if (name.isEmpty())
        return;

    if (! presetManager.savePreset (chosenFile, channel))
    {
        alerts.showWarning ("Preset Not Saved",
                            "The preset '" + name + "' could not be written to "
                                + presetManager.getFolder().getFullPathName()
                                + ". Check that the folder can be written to and that the disk has free space.");
        return;
    }

    // This list selects the new preset. The other list is refilled but keeps the text it was
    // showing.
    refill (presetList, name);
    refill (otherList, otherList.getText());
}

void PresetPanel::refill (juce::ComboBox& list, const juce::String& nameToSelect)
{
    list.clear (juce::dontSendNotification);

    const auto names = presetManager.getPresets();
    list.addItemList (names, 1);

    const auto index = names.indexOf (nameToSelect);
    // A name that is not found gives indexOf -1, so the id is 0 and nothing is selected.
    list.setSelectedId (index + 1, juce::dontSendNotification);
}

void PresetPanel::askToRename()
{
    // The name is captured now, so the answer applies to this preset even if the current preset
    // changes while the box is open.
    const auto name = presetManager.getCurrentPreset();

    // The box drops this callback if the panel goes first.
    alerts.askForText ("Rename Preset", "Enter a new name for the preset '" + name + "'.", name, "Rename",
                       [this, name] (const juce::String& text) {
                           // Surrounding spaces are removed before the manager sees the name.
                           const auto newName = text.trim();
                           finish (presetManager.renamePreset (name, newName), "Preset Not Renamed", name, newName);
                       });
}

void PresetPanel::askToDelete()
{
    const auto name = presetManager.getCurrentPreset();

    alerts.show (juce::MessageBoxIconType::WarningIcon, "Delete Preset",
                 "Delete the preset '" + name + "'? This cannot be undone.", { "Delete", "Cancel" },
                 [this, name] (int answer) {
                     if (answer == 1)
                         finish (presetManager.deletePreset (name), "Preset Not Deleted", name, {});
                 });
}

void PresetPanel::finish (const juce::Result& result, const juce::String& failureTitle, const juce::String& oldName,
                          const juce::String& newName)
{
    // On failure, neither this list nor the other bar is touched.
    if (result.failed())
    {
        alerts.showWarning (failureTitle, result.getErrorMessage());
        return;
    }

    // This bar is updated first, and then the window is told so that the other bar follows.
    followRename (oldName, newName);

    if (onPresetRenamed != nullptr)
        onPresetRenamed (oldName, newName);
}

void PresetPanel::followRename (const juce::String& oldName, const juce::String& newName)
{
    // A deletion passes an empty newName, so the current preset becomes empty.
    if (presetManager.getCurrentPreset() == oldName)
        presetManager.setCurrentPreset (newName);

    const auto shown = presetList.getText();
    // Example: a list showing "Bright" that was renamed to "Warm" now selects "Warm". After a
    // delete, the empty name is not found, so nothing is selected.
    refill (presetList, shown == oldName ? newName : shown);
}
