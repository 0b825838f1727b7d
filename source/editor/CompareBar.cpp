/*
 * Wires the A/B bar's two buttons to the compare slots: a click switches or copies through the
 * slots, and the slots' change broadcasts come back in through changeListenerCallback. Every path
 * ends in showActiveSlot, which rebuilds the captions, the toggle state and the copy button's
 * accessible title from isBActive. The bar keeps no flag of its own for which slot is live; it
 * always asks the slots.
 */
#include "CompareBar.h"

CompareBar::CompareBar (CompareSlots& slotsToUse, IRemoteControl& remote)
    : slots (slotsToUse), remoteControl (remote)
{
    compareButton.setTitle ("Compare settings A and B");
    compareButton.setTooltip ("Switch between settings A and B");
    compareButton.setHelpText (compareButton.getTooltip());
    // The two buttons sit edge to edge (see resized), so their touching sides are drawn square and
    // read as one joined control.
    compareButton.setConnectedEdges (juce::Button::ConnectedOnRight);

    copyButton.setTooltip ("Copy the live setting to the other one");
    copyButton.setHelpText (copyButton.getTooltip());
    copyButton.setConnectedEdges (juce::Button::ConnectedOnLeft);

    for (auto* button : { &compareButton, &copyButton })
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&textButtonLookAndFeel);
        button->addListener (this);
    }

    slots.addChangeListener (this);
    // Sets the captions from the slots' current state before any click or broadcast arrives.
    showActiveSlot();
}

CompareBar::~CompareBar()
{
    slots.removeChangeListener (this);

    // The style is declared after the buttons, so it goes first.
    for (auto* button : { &compareButton, &copyButton })
        button->setLookAndFeel (nullptr);
}

void CompareBar::resized()
{
    // The compare button takes the first 30 pixels and the copy button fills the rest, 95 - 30 =
    // 65 pixels wide.
    compareButton.setBounds (0, 0, 30, height);
    copyButton.setBounds (30, 0, width - 30, height);
}

void CompareBar::buttonClicked (juce::Button* button)
{
    if (button == &compareButton)
        slots.switchSlots (remoteControl);
    else if (button == &copyButton)
        slots.copyToOther();

    showActiveSlot();
}

void CompareBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    showActiveSlot();
}

void CompareBar::showActiveSlot()
{
    const auto b = slots.isBActive();
    const juce::String live = b ? "B" : "A";
    const juce::String other = b ? "A" : "B";

    // The button is lit while B is live, so the two settings look different at a glance.
    compareButton.setButtonText (live);
    // dontSendNotification keeps this from calling buttonClicked, which would switch the slots
    // again.
    compareButton.setToggleState (b, juce::dontSendNotification);
    copyButton.setButtonText (live + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) + other);
    copyButton.setTitle ("Copy setting " + live + " to " + other);
}
