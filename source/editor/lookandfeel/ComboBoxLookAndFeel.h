#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Combo boxes and their pop-up menus on the grey surface. Each corner of a box's frame is rounded
// only when the box sets the matching property ("curveTopLeft", "curveTopRight",
// "curveBottomLeft", "curveBottomRight"), so a box can sit flush against its neighbours.
class ComboBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ComboBoxLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    static inline const juce::Identifier curveTopLeft { "curveTopLeft" };
    static inline const juce::Identifier curveTopRight { "curveTopRight" };
    static inline const juce::Identifier curveBottomLeft { "curveBottomLeft" };
    static inline const juce::Identifier curveBottomRight { "curveBottomRight" };

private:
    // Text shown while nothing is selected: the box text colour at half strength.
    const juce::Colour nothingSelectedColour;
};
