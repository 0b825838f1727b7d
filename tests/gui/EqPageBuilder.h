#pragma once

#include "editor/VizizeruZiPanel.h"

// Assembles the EQ page the way the plug-in window does: each channel panel is built in steps
// with itself as parent and first listener, then bound; the children get the window's bounds.
struct EqPageBuilder
{
    static constexpr int width = 1110;
    static constexpr int height = 530; // the tab component's content area

    struct IgnoringListener : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override {}
    };

    static void build (VizizeruZiPanel& page, juce::Button::Listener& window)
    {
        for (auto* channel : { &page.getLeftChannel(), &page.getRightChannel() })
        {
            channel->addFilterDivider (*channel);
            channel->getKnobSection().addKnobsAndLabels (*channel);
            channel->addButtons (*channel, window, *channel);
            channel->addSwitches (*channel, window, *channel);
            channel->resetAttachments();
        }

        page.setBounds (0, 0, width, height);
        page.getTitleSection().setBounds (0, 10, 1100, 30);

        for (auto* channel : { &page.getLeftChannel(), &page.getRightChannel() })
            channel->resizeChannel (0);

        page.getLeftChannel().setBounds (0, 50, 550, 630);
        page.getRightChannel().setBounds (550, 50, 550, 630);
    }
};
