#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The asynchronous message boxes a component shows. Each box is the look-and-feel's alert window,
// with its title and message also set as the window's accessible title and description, so a
// screen reader reads the whole question. Boxes still open when their owner goes are closed with
// it, and their callbacks are then dropped: a question about a closed window has no one to answer.
class AlertBoxes
{
public:
    AlertBoxes() = default;
    ~AlertBoxes();

    // buttons: one to three texts. onClose receives 1 for the first button of a two-button box,
    // 0 for the second (or when the box is closed otherwise), and 0 for the single button of a
    // one-button box, as juce::AlertWindow's own asynchronous boxes do.
    void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
               const juce::StringArray& buttons, std::function<void (int)> onClose = {});

    // A warning with a single "OK" button and no callback.
    void showWarning (const juce::String& title, const juce::String& message);

    // A question answered with a line of text, which starts as initialText. onEntered receives the
    // text when acceptButton (or Return) is chosen; "Cancel", Escape or closing the box do nothing.
    void askForText (const juce::String& title, const juce::String& message, const juce::String& initialText,
                     const juce::String& acceptButton, std::function<void (const juce::String&)> onEntered);

private:
    static std::unique_ptr<juce::AlertWindow> create (juce::MessageBoxIconType, const juce::String& title,
                                                      const juce::String& message, const juce::StringArray& buttons);
    void open (std::unique_ptr<juce::AlertWindow>, std::function<void (int)> onClose);

    std::vector<juce::Component::SafePointer<juce::Component>> openBoxes;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (AlertBoxes)
};
