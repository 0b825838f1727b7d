/*
 * Builds both channel panels from the same parameter tree. Switching the right channel changes its
 * controls, its parameter attachments and its titles together.
 */
#include "VizizeruZiPanel.h"

VizizeruZiPanel::VizizeruZiPanel (juce::AudioProcessorValueTreeState& state)
    : leftChannel (state, "left"), rightChannel (state, "right")
{
    addAndMakeVisible (leftChannel);
    addAndMakeVisible (rightChannel);
    addAndMakeVisible (titleSection);
}

void VizizeruZiPanel::enableRightChannel()
{
    rightChannel.setControlsEnabled (true);
    rightChannel.resetAttachments();
    titleSection.setRightTitlesEnabled (true);
}

void VizizeruZiPanel::disableRightChannel()
{
    rightChannel.setControlsEnabled (false);
    rightChannel.releaseAttachments();
    titleSection.setRightTitlesEnabled (false);
}
