// The knob and caption builders on their own, before any parameter is involved.
#include "editor/KnobBuilder.h"
#include "MessageThread.h"
#include "editor/lookandfeel/KnobLookAndFeel.h"

#include <gtest/gtest.h>

// Checks that createKnob turns a bare slider into a rotary knob with a 50 by 20 editable value box
// below it, the given range and suffix, and the given parent.
TEST (KnobBuilder, UnattachedKnobShowsWholeNumbersWithItsSuffix)
{
    px3test::runOnMessageThread ([] {
        juce::Component parent;
        KnobLookAndFeel lookAndFeel (juce::Colours::white, LedRingType::fromStart);
        juce::Slider knob;
        // The arguments are the knob, its minimum 20 and maximum 400, the suffix, the
        // look-and-feel and the parent, matching the checks below.
        KnobBuilder::createKnob (knob, 20, 400, " Hz", &lookAndFeel, &parent);

        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (knob.isTextBoxEditable());
        EXPECT_EQ (knob.getTextBoxWidth(), 50);
        EXPECT_EQ (knob.getTextBoxHeight(), 20);
        EXPECT_EQ (knob.getRange(), juce::Range<double> (20, 400));
        // Only the whole-number part is shown before the suffix, so 123.4 reads "123 Hz".
        EXPECT_EQ (knob.getTextFromValue (123.4), "123 Hz");
        EXPECT_EQ (knob.getParentComponent(), &parent);
        EXPECT_TRUE (knob.isVisible());

        // The rotary arc is the slider's own default.
        const auto arc = knob.getRotaryParameters();
        EXPECT_FLOAT_EQ (arc.startAngleRadians, 1.2f * juce::MathConstants<float>::pi);
        EXPECT_FLOAT_EQ (arc.endAngleRadians, 2.8f * juce::MathConstants<float>::pi);

        // The value box reads in the knob's colour.
        knob.setBounds (0, 0, 100, 100);
        // The knob's value box is the Label among its children; if there are several, the loop
        // keeps the last one.
        juce::Label* valueBox = nullptr;
        for (auto* child : knob.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                valueBox = label;
        ASSERT_NE (valueBox, nullptr);
        EXPECT_EQ (valueBox->getName(), "slider");
        EXPECT_EQ (valueBox->findColour (juce::Label::textColourId), juce::Colours::white);

        // Detaches the local look-and-feel before the lambda ends and the local objects are
        // destroyed.
        knob.setLookAndFeel (nullptr);
    });
}

// The caption is attached above the knob rather than to its left, so it follows the knob to any
// new bounds.
TEST (KnobBuilder, CaptionStaysCentredAboveItsKnob)
{
    px3test::runOnMessageThread ([] {
        juce::Component parent;
        juce::Slider knob;
        juce::Label caption;
        parent.addAndMakeVisible (knob);
        KnobBuilder::createLabel (caption, knob, "LO CUT", juce::Colours::red, &parent);

        EXPECT_EQ (caption.getText(), "LO CUT");
        EXPECT_EQ (caption.getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), juce::Colours::red);
        EXPECT_EQ (caption.getParentComponent(), &parent);
        EXPECT_FALSE (caption.isAttachedOnLeft());

        // For example, a knob at (155, 340, 100, 100) must get a caption whose bottom is at 340,
        // with x 155 and width 100; a second position proves the caption moves with the knob.
        for (auto bounds : { juce::Rectangle<int> (155, 340, 100, 100), juce::Rectangle<int> (30, 60, 100, 100) })
        {
            knob.setBounds (bounds);
            EXPECT_EQ (caption.getBottom(), knob.getY());
            EXPECT_EQ (caption.getX(), knob.getX());
            EXPECT_EQ (caption.getWidth(), knob.getWidth());
        }
    });
}
