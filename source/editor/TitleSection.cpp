/*
 * Builds six image buttons as channel titles, two for each mode. Each mode's pair sits on the same
 * left and right rectangles as the other pairs, so showTitlesOfMode alone decides which pair is
 * seen. The right-hand three can be greyed out together, and findTitle looks titles up by
 * component name.
 */
#include "TitleSection.h"

#include "EmbeddedDrawables.h"

namespace
{
// Both places are 500 pixels wide with a 50-pixel gap between them. Every left title shares the
// first place and every right title shares the second.
const juce::Rectangle<int> leftPlace { 30, 0, 500, 30 };
const juce::Rectangle<int> rightPlace { 580, 0, 500, 30 };
} // namespace

TitleSection::TitleSection()
{
    const std::pair<juce::DrawableButton*, const char*> titles[] = {
        { &leftTitle, "title_ch1_mid_svg" },           { &rightTitle, "title_ch2_side_svg" },
        { &chan1MonoTitle, "title_ch1_mono_svg" },     { &chan2MonoTitle, "title_ch2_mono_svg" },
        { &stereoTitle1, "title_stereo_linked_svg" },  { &stereoTitle2, "title_stereo_linked_svg" },
    };

    juce::SharedResourcePointer<EmbeddedDrawables> drawings;
    for (auto [title, resourceName] : titles)
    {
        // A missing drawing leaves the button without images, but it is still styled and added.
        if (const auto* image = drawings->get (resourceName))
            title->setImages (image);

        title->setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (*title);
    }
}

void TitleSection::resized()
{
    leftTitle.setBounds (leftPlace);
    rightTitle.setBounds (rightPlace);
    chan1MonoTitle.setBounds (leftPlace);
    chan2MonoTitle.setBounds (rightPlace);
    stereoTitle1.setBounds (leftPlace);
    stereoTitle2.setBounds (rightPlace);
}

void TitleSection::showTitlesOfMode (int mode)
{
    // An out-of-range mode returns early, so the titles shown before stay visible.
    if (mode < 0 || mode > 2)
        return;

    chan1MonoTitle.setVisible (mode == 0);
    chan2MonoTitle.setVisible (mode == 0);
    stereoTitle1.setVisible (mode == 1);
    stereoTitle2.setVisible (mode == 1);
    leftTitle.setVisible (mode == 2);
    rightTitle.setVisible (mode == 2);
}

void TitleSection::setRightTitlesEnabled (bool enabled)
{
    for (auto* title : { &rightTitle, &chan2MonoTitle, &stereoTitle2 })
        title->setEnabled (enabled);
}

juce::DrawableButton* TitleSection::findTitle (const juce::String& name)
{
    for (auto* title : { &leftTitle, &rightTitle, &chan1MonoTitle, &chan2MonoTitle, &stereoTitle1, &stereoTitle2 })
        if (title->getName() == name)
            return title;

    // No title has that name.
    return nullptr;
}
