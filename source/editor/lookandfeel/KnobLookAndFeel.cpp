/*
 * Routes every rotary slider to a KnobDrawer fixed at construction. The slider's text box takes
 * that drawer's colour, the same as its pointer and value ring.
 */
#include "KnobLookAndFeel.h"

KnobLookAndFeel::KnobLookAndFeel (juce::Colour knobColour, LedRingType ringType)
    : drawer (knobColour, ringType)
{
}

void KnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawer.drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
}

juce::Label* KnobLookAndFeel::createSliderTextBox (juce::Slider&)
{
    // JUCE's Slider takes ownership of the label returned here.
    auto* label = new juce::Label ("slider", "slider");
    label->setColour (juce::Label::textColourId, drawer.getColour());
    return label;
}
