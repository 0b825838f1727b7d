#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A combo box that screen readers announce by its title ("Left channel preset") with the chosen
// item as its value. JUCE 7's own combo box announces only the chosen item, so an empty box had
// no name at all.
class AccessibleComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
