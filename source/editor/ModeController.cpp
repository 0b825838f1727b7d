/*
 * Labels the three channel-mode buttons and maps between them and the mode indices 0, 1 and 2 of
 * the "mode" parameter. No listener is attached to the buttons in this file; the window listens to
 * them, asks getModeOfButton which mode a click belongs to and calls setValue. setValue converts
 * the index to the parameter's 0-to-1 range and hands it to ParameterGenerator::setValueAsync.
 */
#include "ModeController.h"

#include "parameters/ParameterGenerator.h"

ModeController::ModeController (juce::AudioProcessorValueTreeState& stateToUse)
    : state (stateToUse)
{
    dualMonoButton.setTitle ("Dual Mono");
    stereoButton.setTitle ("Stereo");
    midSideButton.setTitle ("Mid Side");

    dualMonoButton.setTooltip ("Dual Mono: two independent channels");
    stereoButton.setTooltip ("Stereo: the left channel's settings govern both channels");
    midSideButton.setTooltip ("Mid Side: the channels process mid and side");

    // Each button's help text is set to the tooltip set just above.
    for (auto* button : { &dualMonoButton, &stereoButton, &midSideButton })
        button->setHelpText (button->getTooltip());
}

ModeController::~ModeController()
{
    // The style is declared after the buttons, so it goes first.
    for (auto* button : { &dualMonoButton, &stereoButton, &midSideButton })
        button->setLookAndFeel (nullptr);
}

void ModeController::setValue (float mode)
{
    if (auto* parameter = state.getParameter ("mode"))
        ParameterGenerator::setValueAsync (parameter, parameter->convertTo0to1 (mode));
}

juce::DrawableButton* ModeController::getButtonForMode (int mode)
{
    switch (mode)
    {
        case 0: return &dualMonoButton;
        case 1: return &stereoButton;
        case 2: return &midSideButton;
        default: return nullptr;
    }
}

int ModeController::getModeOfButton (const juce::Button* button) const
{
    if (button == &dualMonoButton) return 0;
    if (button == &stereoButton) return 1;
    if (button == &midSideButton) return 2;
    return -1;
}
