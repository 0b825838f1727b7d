#include "ModeController.h"

#include "ParameterGenerator.h"

ModeController::ModeController (juce::AudioProcessorValueTreeState& stateToUse)
    : state (stateToUse)
{
}

void ModeController::setValue (float mode)
{
    if (auto* parameter = state.getParameter ("mode"))
        ParameterGenerator::setValueAsync (parameter, parameter->convertTo0to1 (mode));
}
