/*
 * Builds and binds one channel's controls. The add methods place the buttons and switches on a
 * parent, give them styles owned here and register two listeners on each. resetAttachments binds
 * every knob and button to the parameter named from the button's name and the channel, and
 * releaseAttachments drops those bindings. allButtons lists the eight buttons for enabling, lookup
 * and teardown. bindings pairs the seven bound buttons with their attachment slots; the divider
 * has no parameter.
 */
#include "ChannelPanel.h"

#include "EmbeddedDrawables.h"
#include "Images.h"

namespace
{
// Names of a switch's four drawings: on and off, each plain and under the pointer.
struct SwitchArtwork
{
    const char* active;
    const char* activeHover;
    const char* inactive;
    const char* inactiveHover;
};

const SwitchArtwork redSet { "switch_act_red_svg", "switch_act_red_over_svg",
                             "switch_deact_red_svg", "switch_deact_red_over_svg" };
const SwitchArtwork greenSet { "switch_act_green_svg", "switch_act_green_over_svg",
                               "switch_deact_green_svg", "switch_deact_green_over_svg" };
const SwitchArtwork magentaSet { "switch_act_magenta_svg", "switch_act_magenta_over_svg",
                                 "switch_deact_magenta_svg", "switch_deact_magenta_over_svg" };
const SwitchArtwork plainSet { "switch_act_svg", "switch_act_over_svg",
                               "switch_deact_svg", "switch_deact_over_svg" };

Images imagesOf (const SwitchArtwork& artwork, EmbeddedDrawables& drawings)
{
    return { drawings.get (artwork.active), drawings.get (artwork.inactive),
             drawings.get (artwork.inactiveHover), drawings.get (artwork.activeHover) };
}
} // namespace

ChannelPanel::ChannelPanel (juce::AudioProcessorValueTreeState& stateToUse, juce::String channelName)
    : knobSection (stateToUse), state (stateToUse), channel (std::move (channelName))
{
    // Channel "left" is titled "Channel 1"; any other name is titled "Channel 2".
    knobSection.setAccessibleTitles (channel == "left" ? "Channel 1" : "Channel 2");
}

ChannelPanel::~ChannelPanel()
{
    // The styles are members declared after the buttons, so they go first.
    for (auto* button : allButtons())
        button->setLookAndFeel (nullptr);
}

void ChannelPanel::addFilterDivider (juce::Component& parent)
{
    juce::SharedResourcePointer<EmbeddedDrawables> drawings;
    // If the drawing is not found, the divider gets no image.
    if (const auto* image = drawings->get ("filter_divider_svg"))
        divider.setImages (image);

    divider.setLookAndFeel (&dividerLookAndFeel);
    parent.addAndMakeVisible (divider);
}

void ChannelPanel::addButtons (juce::Button::Listener& first, juce::Button::Listener& second, juce::Component& parent)
{
    inButton.setButtonText ("IN");
    insButton.setButtonText ("INS");

    for (auto* button : { &inButton, &insButton })
    {
        parent.addAndMakeVisible (*button);
        button->setLookAndFeel (&buttonBuilder.textButtonLookAndFeel);
        button->setClickingTogglesState (true);
        button->addListener (&first);
        button->addListener (&second);
    }
}

void ChannelPanel::addSwitches (juce::Button::Listener& first, juce::Button::Listener& second, juce::Component& parent)
{
    // The three band switches each have their own colour; both cut switches share the plain
    // artwork.
    const std::pair<BoundSwitch*, const SwitchArtwork*> switches[] = {
        { &loSwitch, &redSet }, { &midSwitch, &greenSet }, { &hiSwitch, &magentaSet },
        { &loCutSwitch, &plainSet }, { &hiCutSwitch, &plainSet },
    };

    juce::SharedResourcePointer<EmbeddedDrawables> drawings;
    for (auto [entry, artwork] : switches)
    {
        auto& button = entry->button;
        const auto images = imagesOf (*artwork, *drawings); // the button keeps copies of its own

        parent.addAndMakeVisible (button);
        button.setLookAndFeel (&buttonBuilder.buttonLookAndFeel);
        button.addListener (&first);
        button.setClickingTogglesState (true);
        // The off state shows the inactive pair and the toggled-on state the active pair; the down
        // and disabled images are left unset.
        button.setImages (images.inactive, images.inactiveHover, nullptr, nullptr, images.active, images.activeHover);
        button.addListener (&second);
    }
}

std::array<juce::Button*, 8> ChannelPanel::allButtons()
{
    return { &inButton, &insButton, &loSwitch.button, &midSwitch.button,
             &hiSwitch.button, &loCutSwitch.button, &hiCutSwitch.button, &divider };
}

std::array<ChannelPanel::Binding, 7> ChannelPanel::bindings()
{
    return { { { &inButtonAttachment, &inButton },
               { &insButtonAttachment, &insButton },
               { &loSwitch.attachment, &loSwitch.button },
               { &midSwitch.attachment, &midSwitch.button },
               { &hiSwitch.attachment, &hiSwitch.button },
               { &loCutSwitch.attachment, &loCutSwitch.button },
               { &hiCutSwitch.attachment, &hiCutSwitch.button } } };
}

void ChannelPanel::resetAttachments()
{
    // The knobs are rebound before the buttons, which follow in bindings order.
    knobSection.resetAttachments (channel);

    for (auto [attachment, button] : bindings())
        resetAttachment (*attachment, *button);
}

void ChannelPanel::resetAttachment (std::unique_ptr<Attachment>& attachment, juce::Button& button)
{
    // The parameter ID joins the button name and the channel: "lo_switch" on "left" gives
    // "lo_switch_left".
    const auto id = button.getName() + "_" + channel;
    jassert (state.getParameter (id) != nullptr);

    // In release builds, a missing parameter leaves the button on whatever binding it had.
    if (state.getParameter (id) == nullptr)
        return;

    // The new attachment brings the button to the parameter's value before the old one lets go.
    auto fresh = std::make_unique<Attachment> (state, id, button);
    // After the swap, fresh holds the old attachment, which is destroyed when this function
    // returns.
    std::swap (attachment, fresh);
}

void ChannelPanel::releaseAttachments()
{
    knobSection.releaseAttachments();

    for (auto [attachment, button] : bindings())
        attachment->reset();
}

void ChannelPanel::setControlsEnabled (bool enabled)
{
    knobSection.setControlsEnabled (enabled);

    // The divider is enabled and disabled along with the rest.
    for (auto* button : allButtons())
        button->setEnabled (enabled);
}

void ChannelPanel::resizeChannel (int)
{
    knobSection.layOutKnobs();

    // Fixed positions within whatever parent the add calls placed each button on.
    inButton.setBounds (55, 220, 50, 50);
    insButton.setBounds (455, 220, 50, 50);
    loSwitch.button.setBounds (155, 260, 50, 25);
    midSwitch.button.setBounds (255, 260, 50, 25);
    hiSwitch.button.setBounds (355, 260, 50, 25);
    loCutSwitch.button.setBounds (180, 445, 50, 25);
    hiCutSwitch.button.setBounds (340, 445, 50, 25);
    divider.setBounds (30, 290, 500, 25);
}

void ChannelPanel::buttonClicked (juce::Button*)
{
    // The parameters change through the attachments.
}

juce::Button* ChannelPanel::findButton (const juce::String& name)
{
    // Returns the first match among all eight buttons, the divider included; an unknown name gives
    // nullptr.
    for (auto* button : allButtons())
        if (button->getName() == name)
            return button;

    return nullptr;
}

bool ChannelPanel::isAttached (const juce::String& buttonName)
{
    // Only bound buttons are searched, so the divider and unknown names give false.
    for (auto [attachment, button] : bindings())
        if (button->getName() == buttonName)
            return *attachment != nullptr;

    return false;
}
