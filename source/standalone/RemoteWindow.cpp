/*
 * A desktop window that owns one plug-in processor and its editor. createPlugin builds the
 * processor, restores the state kept in the property set, then makes the editor; deletePlugin
 * removes them in reverse order. The options menu saves, loads or resets that state through files
 * or the property set. The window's position is stored on destruction and restored, kept on a
 * screen, at construction. settings may be null, in which case nothing is read from or written to
 * it.
 */
#include "RemoteWindow.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

RemoteWindow::RemoteWindow (const juce::String& title, juce::PropertySet* settingsToUse)
    : juce::DocumentWindow (title,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      settings (settingsToUse)
{
    // The buttons on the right, as in JUCE's standalone window, leaving the left for the options.
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);

    juce::Component::addAndMakeVisible (optionsButton);
    optionsButton.setTriggeredOnMouseDown (true);
    // The menu opens on mouse down and runs asynchronously. The SafePointer drops the result if
    // the window was deleted while the menu was open.
    optionsButton.onClick = [this]
    {
        createOptionsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (optionsButton),
                                           [safeThis = juce::Component::SafePointer<RemoteWindow> (this)] (int result)
                                           {
                                               if (safeThis != nullptr)
                                                   safeThis->handleMenuResult (result);
                                           });
    };

    // The plug-in is made before placing, so getWidth and getHeight already match the editor's
    // size.
    createPlugin();
    placeOnScreen();
}

RemoteWindow::~RemoteWindow()
{
    if (settings != nullptr)
    {
        // Only the position is stored here. RemoteApp::shutdown calls saveState before destroying
        // the window, then saves the properties.
        settings->setValue (windowXKey, getX());
        settings->setValue (windowYKey, getY());
    }

    deletePlugin();
}

juce::PopupMenu RemoteWindow::createOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (saveStateItem, TRANS ("Save current state..."));
    menu.addItem (loadStateItem, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (resetStateItem, TRANS ("Reset to default state"));
    return menu;
}

void RemoteWindow::handleMenuResult (int result)
{
    switch (result)
    {
        case saveStateItem: askUserToSaveState(); break;
        case loadStateItem: askUserToLoadState(); break;
        case resetStateItem: resetToDefaultState(); break;
        // Dismissing the menu gives 0, which does nothing.
        default: break;
    }
}

void RemoteWindow::saveState()
{
    // Without a property set or a processor there is nothing to store, or nowhere to store it.
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);
    // The state is stored as base64 text because the property set holds strings.
    settings->setValue (stateKey, data.toBase64Encoding());
}

void RemoteWindow::closeButtonPressed()
{
    // Closing quits the whole application, whose shutdown stores the state.
    juce::JUCEApplicationBase::quit();
}

void RemoteWindow::resized()
{
    juce::DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void RemoteWindow::createPlugin()
{
    // The processor is made before the editor, because the editor is created from it.
    processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone);

    // The state before the window, as a host restores a project before it opens the plug-in's window.
    if (settings != nullptr)
    {
        juce::MemoryBlock data;
        // The size test also covers an empty stored value, so a fresh processor keeps its
        // defaults.
        if (data.fromBase64Encoding (settings->getValue (stateKey)) && data.getSize() > 0)
            processor->setStateInformation (data.getData(), (int) data.getSize());
    }

    // The window shows the editor without owning it, so deletePlugin must detach it before editor
    // is reset.
    editor.reset (processor->createEditorIfNeeded());
    setContentNonOwned (editor.get(), true);
    // The window is resizable only when the editor is; false asks for a border resizer instead of
    // a corner one.
    setResizable (editor->isResizable(), false);
}

void RemoteWindow::deletePlugin()
{
    // The window lets go of the editor, and the editor goes before its processor.
    clearContentComponent();
    editor = nullptr;
    processor = nullptr;
}

void RemoteWindow::resetToDefaultState()
{
    // The plug-in is rebuilt, not just given new state: with the stored state removed,
    // createPlugin starts from the processor's defaults and makes a new editor.
    deletePlugin();

    if (settings != nullptr)
        settings->removeValue (stateKey);

    createPlugin();
}

juce::File RemoteWindow::getLastFile() const
{
    const auto last = settings != nullptr ? juce::File (settings->getValue (lastFileKey)) : juce::File();
    // A missing path gives juce::File(), which falls back to the user's Documents folder.
    return last != juce::File() ? last : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void RemoteWindow::askUserToSaveState()
{
    chooseStateFile (TRANS ("Save current state"),
                     juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                     [this] (const juce::File& file)
    {
        juce::MemoryBlock data;
        // Files hold the raw state block, while the property set holds it as base64.
        processor->getStateInformation (data);

        if (! file.replaceWithData (data.getData(), data.getSize()))
            alerts.showWarning (TRANS ("Error whilst saving"), TRANS ("Couldn't write to the specified file!"));
    });
}

void RemoteWindow::askUserToLoadState()
{
    chooseStateFile (TRANS ("Load a saved state"), juce::FileBrowserComponent::openMode, [this] (const juce::File& file)
    {
        juce::MemoryBlock data;

        // Only a read failure warns; whatever data the file holds goes to the processor.
        if (file.loadFileAsData (data))
            processor->setStateInformation (data.getData(), (int) data.getSize());
        else
            alerts.showWarning (TRANS ("Error whilst loading"), TRANS ("Couldn't read from the specified file!"));
    });
}

void RemoteWindow::chooseStateFile (const juce::String& title, int modes, std::function<void (const juce::File&)> withFile)
{
    // The chooser is kept as a member because launchAsync returns at once and the chooser must
    // last until its callback runs. A new call replaces the previous chooser.
    stateFileChooser = std::make_unique<juce::FileChooser> (title, getLastFile());

    stateFileChooser->launchAsync (modes | juce::FileBrowserComponent::canSelectFiles,
                                   [this, withFile = std::move (withFile)] (const juce::FileChooser& chooser)
    {
        const auto file = chooser.getResult();
        // A cancelled dialog gives an empty File, and then nothing is remembered or done.
        if (file == juce::File() || processor == nullptr)
            return;

        if (settings != nullptr)
            settings->setValue (lastFileKey, file.getFullPathName());

        withFile (file);
    });
}

void RemoteWindow::placeOnScreen()
{
    // Where the user left it, kept on a screen that still exists; centred the first time.
    if (settings != nullptr && settings->containsKey (windowXKey) && settings->containsKey (windowYKey))
    {
        // Only the position was stored; the size comes from the current editor.
        const juce::Rectangle<int> saved (settings->getIntValue (windowXKey), settings->getIntValue (windowYKey),
                                          getWidth(), getHeight());

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (saved))
        {
            // The saved rectangle is moved and, if needed, shrunk into the display's usable area,
            // so the window comes back fully on a screen.
            setBounds (saved.constrainedWithin (display->userArea));
            return;
        }
    }

    // This covers the first run, a missing property set, and a position with no display found for
    // it.
    centreWithSize (getWidth(), getHeight());
}
