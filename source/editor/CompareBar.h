#pragma once

#include "state/CompareSlots.h"
#include "hardware/IRemoteControl.h"
#include "lookandfeel/TextButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The A/B comparison in the window's header: a compare button showing the live setting ("A" or
// "B") that switches to the other one, and a copy button that copies the live setting over the
// other. Follows the slots when a project is restored.
class CompareBar : public juce::Component,
                   private juce::Button::Listener,
                   private juce::ChangeListener
{
public:
    CompareBar (CompareSlots& slots, IRemoteControl& remoteControl);
    ~CompareBar() override;

    void resized() override;

    static constexpr int width = 95;
    static constexpr int height = 25;

    juce::Button& getCompareButton() { return compareButton; }
    juce::Button& getCopyButton() { return copyButton; }

private:
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showActiveSlot();

    CompareSlots& slots;
    IRemoteControl& remoteControl;
    juce::TextButton compareButton { "compare_button" };
    juce::TextButton copyButton { "copy_button" };
    TextButtonLookAndFeel textButtonLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareBar)
};
