// The EQ page bound to the plug-in's real parameter set: every control follows and changes the
// parameter "<name>_<channel>", and the right channel is switched off and unbound in stereo.
#include "EqPageBuilder.h"
#include "MessageThread.h"
#include "ParameterState.h"

#include <gtest/gtest.h>

namespace
{
// These are the base names of each channel's knob parameters. The parameter id is the base name,
// an underscore, then "left" or "right".
const char* const knobNames[] = { "lo", "mid", "hi", "gain_lo", "gain_mid", "gain_hi",
                                   "gain_input", "gain_output", "lo_cut", "hi_cut" };
// These are the toggle buttons' base names, joined to the channel the same way. The divider button
// is not among them, and a later test shows that clicking it changes no parameter.
const char* const buttonNames[] = { "in_button", "ins_button", "lo_switch", "mid_switch",
                                    "hi_switch", "lo_cut_switch", "hi_cut_switch" };

// Members are built in declaration order and destroyed in reverse. So the parameter set exists
// before the page binds to it, and it outlives the page.
struct Page
{
    ParameterState parameters;
    EqPageBuilder::IgnoringListener window;
    VizizeruZiPanel page { parameters.state };

    Page() { EqPageBuilder::build (page, window); }

    ChannelPanel& channel (const juce::String& name)
    {
        // Any name other than "left" gives the right channel.
        return name == "left" ? page.getLeftChannel() : page.getRightChannel();
    }

    juce::Slider& knob (const juce::String& channelName, const juce::String& name)
    {
        return *channel (channelName).getKnobSection().findKnob (name);
    }

    juce::Button& button (const juce::String& channelName, const juce::String& name)
    {
        return *channel (channelName).findButton (name);
    }
};

// Moves a knob the way a drag does: the slider reports the change to its listeners at once.
void turn (juce::Slider& knob, double value)
{
    // The notification is synchronous, so the bound parameter is already written when the next
    // line reads it. An asynchronous one would only arrive with a later message.
    knob.setValue (value, juce::sendNotificationSync);
}
} // namespace

TEST (ChannelPanel, EveryControlIsBoundToItsNameAndChannel)
{
    px3test::runOnMessageThread ([] {
        Page page;

        for (const juce::String channel : { "left", "right" })
        {
            for (const juce::String name : knobNames)
            {
                const auto id = name + "_" + channel;
                SCOPED_TRACE (id.toStdString());
                auto* parameter = page.parameters.state.getParameter (id);

                // Parameter to knob: the knob shows the parameter's value.
                parameter->setValueNotifyingHost (0.8f);
                // setValueNotifyingHost takes a value from 0 to 1, so the knob is compared with
                // that value converted into the parameter's own range.
                EXPECT_NEAR (page.knob (channel, name).getValue(), parameter->convertFrom0to1 (0.8f), 1e-3);

                // Knob to parameter.
                auto& knob = page.knob (channel, name);
                // The minimum lies within the range and differs from the value just set. A binding
                // that ignored the knob would therefore leave the parameter elsewhere.
                turn (knob, knob.getMinimum());
                EXPECT_NEAR (page.parameters.get (id), knob.getMinimum(), 1e-3);
            }

            for (const juce::String name : buttonNames)
            {
                const auto id = name + "_" + channel;
                SCOPED_TRACE (id.toStdString());
                auto& button = page.button (channel, name);

                // Setting 1 and then 0 shows that the button follows the parameter both ways, not
                // only once.
                page.parameters.set (id, 1.0f);
                EXPECT_TRUE (button.getToggleState());
                page.parameters.set (id, 0.0f);
                EXPECT_FALSE (button.getToggleState());
            }
        }
    });
}

TEST (ChannelPanel, ClickingAButtonTogglesItsParameter)
{
    // The page is made on the heap and outlives the first call. triggerClick only posts the click,
    // and its effect arrives in a message that runs after this call returns.
    Page* page = nullptr;
    px3test::runOnMessageThread ([&] {
        page = new Page();
        page->parameters.set ("ins_button_left", 0.0f);
        page->parameters.set ("hi_cut_switch_right", 0.0f);
        page->button ("left", "ins_button").triggerClick();
        page->button ("right", "hi_cut_switch").triggerClick();
        page->button ("left", "divider").triggerClick();
    });

    // Lets the posted clicks run before the parameters are read.
    px3test::drainMessageThread();

    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (page->parameters.get ("ins_button_left"), 1.0f);
        EXPECT_EQ (page->parameters.get ("hi_cut_switch_right"), 1.0f);
        // Both channels have an ins_button parameter, so this shows the left click did not reach
        // the right channel's parameter of the same name.
        EXPECT_EQ (page->parameters.get ("ins_button_right"), 0.0f);
        EXPECT_FALSE (page->button ("left", "divider").getToggleState()); // the divider does nothing
        // The page is deleted on the message thread, where it was made and bound.
        delete page;
    });
}

TEST (ChannelPanel, StereoSwitchesTheRightChannelOffAndUnbindsIt)
{
    px3test::runOnMessageThread ([] {
        Page page;
        page.parameters.set ("gain_lo_right", 3.5f);
        page.parameters.set ("lo_switch_right", 1.0f);

        page.page.disableRightChannel();

        auto& right = page.page.getRightChannel();
        auto& knobs = right.getKnobSection();

        for (const juce::String name : knobNames)
        {
            EXPECT_FALSE (knobs.findKnob (name)->isEnabled()) << name;
            // Each knob must be disabled and also unbound, so that it can no longer change a
            // parameter.
            EXPECT_FALSE (knobs.isAttached (name)) << name;
            // Captions with text are greyed out; the empty gain captions are left alone.
            EXPECT_EQ (knobs.findCaption (name)->isEnabled(), knobs.findCaption (name)->getText().isEmpty()) << name;
        }

        for (const juce::String name : buttonNames)
        {
            EXPECT_FALSE (right.findButton (name)->isEnabled()) << name;
            EXPECT_FALSE (right.isAttached (name)) << name;
        }

        // The divider has no parameter, but it is greyed out with the rest of the right channel.
        EXPECT_FALSE (right.findButton ("divider")->isEnabled());

        auto& titles = page.page.getTitleSection();
        // The titles naming the right channel or the second stereo side are greyed out, while the
        // left ones stay enabled.
        for (auto* name : { "rightTitle", "chan2MonoTitle", "stereoTitle2" })
            EXPECT_FALSE (titles.findTitle (name)->isEnabled()) << name;
        for (auto* name : { "leftTitle", "chan1MonoTitle", "stereoTitle1" })
            EXPECT_TRUE (titles.findTitle (name)->isEnabled()) << name;

        // The right controls neither follow nor change their parameters any more.
        turn (page.knob ("right", "gain_lo"), -8.0);
        // The knob moved to -8, yet the parameter keeps its 3.5. Setting the parameter to -2
        // likewise leaves the knob at -8, so neither direction is bound.
        EXPECT_EQ (page.parameters.get ("gain_lo_right"), 3.5f);
        page.parameters.set ("gain_lo_right", -2.0f);
        EXPECT_EQ (page.knob ("right", "gain_lo").getValue(), -8.0);
        page.button ("right", "lo_switch").setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (page.parameters.get ("lo_switch_right"), 1.0f);

        // The left channel still works.
        turn (page.knob ("left", "gain_lo"), 6.5);
        EXPECT_EQ (page.parameters.get ("gain_lo_left"), 6.5f);
        EXPECT_TRUE (page.knob ("left", "gain_lo").isEnabled());
    });
}

TEST (ChannelPanel, BackToDualMonoTheRightKnobsShowTheRightParameters)
{
    px3test::runOnMessageThread ([] {
        Page page;
        page.page.disableRightChannel();
        // A second disable must neither fail nor leave anything bound.
        page.page.disableRightChannel(); // twice is the same as once

        page.parameters.set ("hi_right", 8000.0f);
        page.parameters.set ("gain_input_right", -7.0f);
        page.parameters.set ("mid_switch_right", 0.0f);

        page.page.enableRightChannel();
        // The page must not end up with two bindings per control after a second enable. The
        // unbinding check at the end of this test relies on that.
        page.page.enableRightChannel(); // a second enable simply binds again

        EXPECT_EQ (page.knob ("right", "hi").getValue(), page.parameters.get ("hi_right")); // the nearest step
        EXPECT_NE (page.knob ("right", "hi").getValue(), 12000.0);
        EXPECT_EQ (page.knob ("right", "gain_input").getValue(), -7.0);
        EXPECT_FALSE (page.button ("right", "mid_switch").getToggleState());
        EXPECT_TRUE (page.knob ("right", "hi").isEnabled());
        EXPECT_TRUE (page.page.getTitleSection().findTitle ("chan2MonoTitle")->isEnabled());

        // Bound once, not twice: moving the knob writes the parameter, and after unbinding
        // nothing is left that could still write it.
        turn (page.knob ("right", "gain_input"), 5.0);
        EXPECT_EQ (page.parameters.get ("gain_input_right"), 5.0f);
        page.page.disableRightChannel();
        turn (page.knob ("right", "gain_input"), -3.0);
        // After unbinding, the turn to -3 must leave the parameter at the 5 written while it was
        // bound.
        EXPECT_EQ (page.parameters.get ("gain_input_right"), 5.0f);
    });
}

TEST (ChannelPanel, AttachedKnobTakesTheParameterRangeAndText)
{
    px3test::runOnMessageThread ([] {
        Page page;
        auto& loCut = page.knob ("left", "lo_cut");
        EXPECT_EQ (loCut.getMinimum(), 18.0);  // the parameter's range, not the 20 to 400 of the builder
        EXPECT_EQ (loCut.getMaximum(), 180.0);
        // The knob's text comes from the parameter as well as its range: hertz, kilohertz and
        // decibels as the parameter writes them.
        EXPECT_EQ (loCut.getTextFromValue (18.0), "18 Hz");
        EXPECT_EQ (page.knob ("left", "hi").getTextFromValue (12000.0), "12.0 kHz");
        EXPECT_EQ (page.knob ("left", "gain_lo").getTextFromValue (-2.5), "-2.5 dB");
    });
}
