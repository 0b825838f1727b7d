/*
 * Builds alert windows from the default look-and-feel and hands each one to the modal manager,
 * which deletes it when dismissed; only safe pointers to the boxes are kept here. Each callback
 * holds a weak pointer to alive, so once the owner's destructor has run, the callbacks are
 * skipped.
 */
#include "AlertBoxes.h"

AlertBoxes::~AlertBoxes()
{
    // alive is expired first, so the callbacks run by the cancellations below do nothing.
    alive.reset();

    // Boxes already dismissed have null safe pointers here.
    for (auto& box : openBoxes)
        delete box.getComponent(); // the modal manager notices and cancels the box
}

void AlertBoxes::show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                       const juce::StringArray& buttons, std::function<void (int)> onClose)
{
    open (create (icon, title, message, buttons), std::move (onClose));
}

void AlertBoxes::showWarning (const juce::String& title, const juce::String& message)
{
    show (juce::MessageBoxIconType::WarningIcon, title, message, { "OK" });
}

void AlertBoxes::askForText (const juce::String& title, const juce::String& message, const juce::String& initialText,
                             const juce::String& acceptButton, std::function<void (const juce::String&)> onEntered)
{
    auto box = create (juce::MessageBoxIconType::QuestionIcon, title, message, { acceptButton, "Cancel" });
    box->addTextEditor ("text", initialText);

    auto* editor = box->getTextEditor ("text");
    editor->setTitle (title);

    // The modal callback runs before the box is deleted, so the text can still be read there.
    juce::Component::SafePointer<juce::AlertWindow> safeBox (box.get());
    open (std::move (box), [safeBox, onEntered = std::move (onEntered)] (int result) {
        // A result of 1 means acceptButton, the first of the two buttons, was chosen.
        if (result == 1 && safeBox != nullptr && onEntered)
            onEntered (safeBox->getTextEditorContents ("text"));
    });

    // The buttons come first in the box's focus order; typing should go to the text.
    if (editor->isShowing())
        editor->grabKeyboardFocus();
}

std::unique_ptr<juce::AlertWindow> AlertBoxes::create (juce::MessageBoxIconType icon, const juce::String& title,
                                                       const juce::String& message, const juce::StringArray& buttons)
{
    // Takes one to three buttons; the texts are passed by index, and the count tells the window
    // how many to use.
    jassert (buttons.size() >= 1 && buttons.size() <= 3);

    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    std::unique_ptr<juce::AlertWindow> box (lookAndFeel.createAlertWindow (title, message, buttons[0], buttons[1],
                                                                           buttons[2], icon, buttons.size(), nullptr));
    box->setTitle (title);
    box->setDescription (message);
    return box;
}

void AlertBoxes::open (std::unique_ptr<juce::AlertWindow> box, std::function<void (int)> onClose)
{
    // Drops the pointers of boxes already dismissed, so the list holds only open boxes.
    openBoxes.erase (std::remove_if (openBoxes.begin(), openBoxes.end(), [] (auto& b) { return b == nullptr; }),
                     openBoxes.end());
    openBoxes.emplace_back (box.get());

    std::weak_ptr<bool> ownerAlive = alive;
    auto callback = juce::ModalCallbackFunction::create ([ownerAlive, onClose = std::move (onClose)] (int result) {
        if (! ownerAlive.expired() && onClose)
            onClose (result);
    });

    // release hands ownership to the modal state; its last argument makes the box delete itself
    // when dismissed.
    box.release()->enterModalState (true, callback, true);
}
